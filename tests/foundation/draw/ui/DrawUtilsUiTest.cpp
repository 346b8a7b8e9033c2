/*
 * Draws a known bitmap, saves parts of it through SaveDcAreaAsImage and loads the files again to
 * compare size, format and colours. Further tests cover fonts, window transparency and the pick
 * menu. The menu tests need a real display: PickFromPopupMenu blocks until the menu closes, so a
 * timer started beforehand sends the keys, and the menu's position is found by comparing screen
 * grabs from before and after it opened.
 */
#include "foundation/draw/DrawUtilsUi.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

// Gives each test a folder of its own and a two-coloured source bitmap, so a wrong offset or scale
// shows up as a wrong colour.
class DrawUtilsUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plat::JoinPath(plat::SystemTempFolder(), "drawutilsui_" + std::to_string(::getpid()));
    ASSERT_TRUE(plat::MakeFolders(dir));
    // A 200 x 100 drawing: red left half, blue right half.
    source = wxBitmap(200, 100, 24);
    // The DC goes out of scope with SetUp and releases the bitmap. That matters because a bitmap
    // may be selected into only one DC at a time, and the tests select it again.
    wxMemoryDC dc(source);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.DrawRectangle(0, 0, 100, 100);
    dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
    dc.DrawRectangle(100, 0, 100, 100);
  }
  void TearDown() override {
    // The files go first so that the folder is empty when it is removed.
    for (const auto& e : plat::ListFolder(dir)) plat::RemoveFile(plat::JoinPath(dir, e.name));
    plat::RemoveFolder(dir);
  }
  // Finds the format from the content, not from the file name, so a wrong extension does not hide
  // here. A failed load shows as an image that is not Ok.
  wxImage Load(const std::string& path) {
    std::string data;
    EXPECT_TRUE(plat::ReadFile(path, data));
    wxMemoryInputStream in(data.data(), data.size());
    wxImage image;
    image.LoadFile(in, wxBITMAP_TYPE_ANY);
    return image;
  }
  // The read result is ignored on purpose of the comparison: a file that is too short gives a
  // shorter string, which then fails to match.
  std::string Magic(const std::string& path, std::size_t n) {
    std::string data;
    plat::ReadFile(path, data);
    return data.substr(0, n);
  }
  std::string dir;
  wxBitmap source;
};

TEST_F(DrawUtilsUiTest, SaveAsJpegAtHalfScale) {
  wxMemoryDC dc(source);
  std::string path = plat::JoinPath(dir, "shot.JPG");
  // Half of 200 x 100 is 100 x 50, which moves the colour boundary from x 100 to x 50. The pixels
  // sampled below, at x 20 and x 80, lie well away from it, and their limits leave room for JPEG
  // loss.
  ASSERT_TRUE(SaveDcAreaAsImage(path, 50, 200, 100, RGB(255, 255, 255), dc, wxRect(0, 0, 200, 100), false));
  EXPECT_EQ(Magic(path, 3), "\xFF\xD8\xFF");
  wxImage image = Load(path);
  ASSERT_TRUE(image.IsOk());
  EXPECT_EQ(image.GetWidth(), 100);
  EXPECT_EQ(image.GetHeight(), 50);
  EXPECT_GT(image.GetRed(20, 25), 200);
  EXPECT_LT(image.GetBlue(20, 25), 60);
  EXPECT_GT(image.GetBlue(80, 25), 200);
  EXPECT_LT(image.GetRed(80, 25), 60);
}

TEST_F(DrawUtilsUiTest, SaveAsPngFromAnOffset) {
  wxMemoryDC dc(source);
  // A name without an extension is saved as PNG too.
  for (const char* name : {"part.png", "noextension"}) {
    std::string path = plat::JoinPath(dir, name);
    // The area covers source x 70 to 129, so the boundary at 100 falls on image x 30. PNG is
    // lossless, hence the exact colour values below.
    ASSERT_TRUE(SaveDcAreaAsImage(path, 100, 60, 40, RGB(255, 255, 255), dc, wxRect(70, 10, 60, 40), true)) << name;
    EXPECT_EQ(Magic(path, 4), "\x89PNG") << name;
    wxImage image = Load(path);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(60, 40));
    EXPECT_EQ(image.GetRed(0, 0), 255);     // x 70: red
    EXPECT_EQ(image.GetBlue(59, 39), 255);  // x 129: blue
    EXPECT_EQ(GetPictureSize(path), wxSize(60, 40));
  }
}

TEST_F(DrawUtilsUiTest, SaveFailuresAreReported) {
  wxMemoryDC dc(source);
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "x.unknownkind"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "missing/x.png"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "missing/x.jpg"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  // One percent of 10 pixels is less than a whole pixel, so there is no image to write.
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "tiny.png"), 1, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage("", 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_TRUE(plat::ListFolder(dir).empty());  // no half-written or temporary file is left
  // A picture that cannot be read has size 0 x 0.
  EXPECT_EQ(GetPictureSize(plat::JoinPath(dir, "none.png")), wxSize(0, 0));
}

TEST(DrawUtilsUi, HebrewFonts) {
  wxFont font;
  ASSERT_TRUE(MakeHebrewFont(font, "David", true, true, true, 20, 0));
  EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_ITALIC);
  EXPECT_TRUE(font.GetUnderlined());
  EXPECT_FALSE(font.GetStrikethrough());
  EXPECT_NEAR(font.GetPixelSize().GetHeight(), 20, 1);  // the toolkit sizes fonts in fractional points
  wxFont plain;
  // An empty face name still gives a usable font, and a negative height counts by its absolute
  // value: -14 gives 14 pixels.
  ASSERT_TRUE(CreateHebrewFont(plain, "", false, false, false, -14, 0));
  EXPECT_EQ(plain.GetWeight(), wxFONTWEIGHT_NORMAL);
  EXPECT_EQ(plain.GetStyle(), wxFONTSTYLE_NORMAL);
  EXPECT_FALSE(plain.GetUnderlined());
  EXPECT_NEAR(plain.GetPixelSize().GetHeight(), 14, 1);
}

TEST(DrawUtilsUi, WindowTransparency) {
  wxFrame frame(nullptr, wxID_ANY, "t");
  frame.Show();
  const bool can = frame.CanSetTransparent();
  // The result has to match what the window system can do, so the test also passes where
  // transparency is missing. Percentages below 0, such as -30 further down, are accepted as well.
  EXPECT_EQ(SetWindowTransparency(&frame, 50), can);
  EXPECT_EQ(SetWindowTransparency(&frame, 100), can);  // invisible, but still there
  EXPECT_TRUE(frame.IsShown());
  EXPECT_EQ(SetWindowTransparency(&frame, -30), can);
  // Colour keys are not available on this platform.
  EXPECT_FALSE(SetWindowTransparency(&frame, 0, RGB(0, 255, 0)));
  EXPECT_FALSE(SetWindowTransparency(nullptr, 10));
}

TEST(DrawUtilsUi, PickMenu) {
  std::vector<std::string> items = {"A", "", "B"};
  std::unique_ptr<wxMenu> menu(BuildPickMenu(items));
  // The empty string becomes a separator but keeps its place in the list, so B stays at index 2
  // and item ids can be turned back into indexes.
  ASSERT_EQ(menu->GetMenuItemCount(), 3u);
  const wxMenuItemList& list = menu->GetMenuItems();
  auto it = list.begin();
  EXPECT_EQ((*it)->GetItemLabelText(), "A");
  EXPECT_EQ((*it)->GetId(), 1);
  ++it;
  EXPECT_TRUE((*it)->IsSeparator());
  ++it;
  EXPECT_EQ((*it)->GetItemLabelText(), "B");
  EXPECT_EQ(PickedIndexFromCommand((*it)->GetId()), 2);  // choosing B returns 2
  EXPECT_EQ(PickedIndexFromCommand(wxID_NONE), -1);
  EXPECT_EQ(PickFromPopupMenu(std::vector<std::string>{}, nullptr), -1);
}

// The screen as it is now.
wxImage GrabScreen() {
  std::string file = "/tmp/screen-grab-" + std::to_string(getpid()) + ".png";
  // Runs synchronously, so the picture is complete before it is loaded.
  wxExecute(wxString::Format("import -window root %s", file.c_str()), wxEXEC_SYNC);
  wxImage image;
  {
    // Keeps a failed load from raising a log message; logging is back on at the end of the block.
    wxLogNull quiet;
    image.LoadFile(file, wxBITMAP_TYPE_PNG);
  }
  plat::RemoveFile(file);
  return image;
}

// The box of the pixels that differ between two grabs of the screen; empty for none.
wxRect ChangedBox(const wxImage& before, const wxImage& after) {
  // The edges start reversed, so the first differing pixel sets all four. If none differs, right
  // stays at -1 and marks the empty result.
  int left = after.GetWidth(), top = after.GetHeight(), right = -1, bottom = -1;
  const unsigned char* a = before.GetData();
  const unsigned char* b = after.GetData();
  for (int y = 0; y < after.GetHeight(); ++y)
    for (int x = 0; x < after.GetWidth(); ++x) {
      // Three bytes per pixel. The width of the second image is used to index both, so the two
      // grabs must have the same size.
      std::size_t i = (static_cast<std::size_t>(y) * after.GetWidth() + x) * 3;
      if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  // Both edges are inclusive: pixels from x 10 to x 14 give a width of 5.
  return right < 0 ? wxRect() : wxRect(left, top, right - left + 1, bottom - top + 1);
}

TEST(DrawUtilsUi, PickMenusOpenRightToLeftAndStayOnTheScreen) {
  std::vector<std::string> items = {"\xe0\xe7\xfa", "", "\xf9\xfa\xe9\xed \xe5\xf2\xe5\xe3"};
  std::unique_ptr<wxMenu> built(BuildPickMenu(items));
  EXPECT_TRUE(plat::IsMenuRightToLeft(*built));
  wxMenu plain;
  plain.Append(1, "A");
  EXPECT_FALSE(plat::IsMenuRightToLeft(plain));

  wxFrame frame(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(300, 200));
  frame.Show();
  frame.Raise();
  wxYield();
  const wxSize screen = wxGetDisplaySize();
  wxUIActionSimulator sim;
  struct Case {
    const char* what;
    wxPoint mouse;
  } cases[] = {
      {"the middle of the screen", {screen.x / 2, screen.y / 2}},
      {"the left edge", {3, screen.y / 2}},
      {"the bottom right corner", {screen.x - 3, screen.y - 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PickFromPopupMenu takes no position, so the pointer is placed first. The yields let the move
    // take effect before the reference grab.
    sim.MouseMove(c.mouse);
    for (int i = 0; i < 5; ++i) wxYield();
    wxImage before = GrabScreen();
    wxRect menuBox;
    int step = 0;
    wxTimer keys;
    // Runs while PickFromPopupMenu is still waiting. The grab must come before Escape, or the menu
    // would be gone from the picture. Escape is repeated on later ticks in case the first one is
    // lost.
    keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      // The menu has been drawn by the second tick.
      if (++step == 2) menuBox = ChangedBox(before, GrabScreen());
      if (step >= 2) sim.Char(WXK_ESCAPE);
    });
    keys.Start(250);
    EXPECT_EQ(PickFromPopupMenu(items, &frame), -1);
    keys.Stop();
    ASSERT_FALSE(menuBox.IsEmpty());
    // Whole on the screen.
    EXPECT_GE(menuBox.x, 0);
    EXPECT_GE(menuBox.y, 0);
    EXPECT_LE(menuBox.GetRight(), screen.x - 1);
    EXPECT_LE(menuBox.GetBottom(), screen.y - 1);
    // Where there is room, to the left of the pointer.
    if (c.mouse.x > screen.x / 4) {
      // A few pixels of overlap with the pointer are allowed. With the pointer at x 960, the box
      // must end by 984 and start before 940.
      EXPECT_LE(menuBox.GetRight(), c.mouse.x + 24);
      EXPECT_LT(menuBox.x, c.mouse.x - 20);
    }
  }
}

TEST(DrawUtilsUi, PickFromPopupMenuReturnsTheChosenIndex) {
  wxFrame frame(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(300, 200));
  frame.Show();
  frame.Raise();
  wxYield();
  wxUIActionSimulator sim;
  sim.MouseMove(frame.GetScreenPosition() + wxPoint(150, 100));
  wxYield();
  std::vector<std::string> items = {"A", "", "B"};
  // Keys for the open menu: down to A, over the separator to B, Enter. A timer closes the
  // menu with Escape should the keys go astray.
  int step = 0;
  wxTimer keys;
  keys.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    static const int kKeys[] = {WXK_DOWN, WXK_DOWN, WXK_RETURN};
    // One key per tick, so the menu can react to each before the next arrives.
    if (step < 3) sim.Char(kKeys[step]);
    else sim.Char(WXK_ESCAPE);
    ++step;
  });
  keys.Start(150);
  int chosen = PickFromPopupMenu(items, &frame);
  keys.Stop();
  // Counted in items, separator included; a count of the selectable entries would give 1.
  EXPECT_EQ(chosen, 2);
}

}  // namespace
