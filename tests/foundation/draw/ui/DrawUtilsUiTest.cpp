#include "foundation/draw/DrawUtilsUi.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/mstream.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "platform/Files.h"

namespace {

class DrawUtilsUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plat::JoinPath(plat::SystemTempFolder(), "drawutilsui_" + std::to_string(::getpid()));
    ASSERT_TRUE(plat::MakeFolders(dir));
    // A 200 x 100 drawing: red left half, blue right half.
    source = wxBitmap(200, 100, 24);
    wxMemoryDC dc(source);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(wxColour(255, 0, 0)));
    dc.DrawRectangle(0, 0, 100, 100);
    dc.SetBrush(wxBrush(wxColour(0, 0, 255)));
    dc.DrawRectangle(100, 0, 100, 100);
  }
  void TearDown() override {
    for (const auto& e : plat::ListFolder(dir)) plat::RemoveFile(plat::JoinPath(dir, e.name));
    plat::RemoveFolder(dir);
  }
  wxImage Load(const std::string& path) {
    std::string data;
    EXPECT_TRUE(plat::ReadFile(path, data));
    wxMemoryInputStream in(data.data(), data.size());
    wxImage image;
    image.LoadFile(in, wxBITMAP_TYPE_ANY);
    return image;
  }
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
  for (const char* name : {"part.png", "noextension"}) {
    std::string path = plat::JoinPath(dir, name);
    ASSERT_TRUE(SaveDcAreaAsImage(path, 100, 60, 40, RGB(255, 255, 255), dc, wxRect(70, 10, 60, 40), true)) << name;
    EXPECT_EQ(Magic(path, 4), "\x89PNG") << name;
    wxImage image = Load(path);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetSize(), wxSize(60, 40));
    EXPECT_EQ(image.GetRed(0, 0), 255);    // x 70: red
    EXPECT_EQ(image.GetBlue(59, 39), 255);  // x 129: blue
    EXPECT_EQ(GetPictureSize(path), wxSize(60, 40));
  }
}

TEST_F(DrawUtilsUiTest, SaveFailuresAreReported) {
  wxMemoryDC dc(source);
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "x.unknownkind"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "missing/x.png"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "missing/x.jpg"), 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage(plat::JoinPath(dir, "tiny.png"), 1, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_FALSE(SaveDcAreaAsImage("", 100, 10, 10, 0, dc, wxRect(0, 0, 10, 10)));
  EXPECT_TRUE(plat::ListFolder(dir).empty());  // no half-written or temporary file is left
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
    if (step < 3) sim.Char(kKeys[step]);
    else sim.Char(WXK_ESCAPE);
    ++step;
  });
  keys.Start(150);
  int chosen = PickFromPopupMenu(items, &frame);
  keys.Stop();
  EXPECT_EQ(chosen, 2);
}

}  // namespace
