#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stdpaths.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/tooltip.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include "tests/support/WxTestSupport.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

// A failed wx assertion fails the test instead of opening a message box.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
}
const bool g_assertHandlerSet = (wxSetAssertHandler(&FailOnAssert), true);

// What the X server shows now. (A screen device context here keeps showing its first
// picture, so the grab goes through ImageMagick's import.)
wxImage GrabScreen() {
  wxLogNull quiet;
  const wxString file = wxString::Format("screen-grab-%lu.png", wxGetProcessId());
  // std::system waits for the child itself: wx's synchronous execute never notices the
  // child's end under ThreadSanitizer.
  if (std::system(("import -window root " + file.ToStdString()).c_str()) != 0) return wxImage();
  wxImage img;
  img.LoadFile(file, wxBITMAP_TYPE_PNG);
  if (wxFileExists(file)) wxRemoveFile(file);
  return img;
}

// The screen rectangle of a window (right-to-left windows map their corners mirrored).
wxRect ScreenRectOf(wxWindow* w) {
  const wxSize size = w->GetClientSize();
  const wxPoint a = w->ClientToScreen(wxPoint(0, 0)), b = w->ClientToScreen(wxPoint(size.x - 1, size.y - 1));
  return wxRect(wxPoint(std::min(a.x, b.x), std::min(a.y, b.y)), wxPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
      .Intersect(wxRect(0, 0, 1280, 1024));
}

// Saves what the window shows (for looking at) and returns the whole screen.
wxImage SaveShot(wxWindow* w, const char* file) {
  const wxImage screen = GrabScreen();
  if (screen.IsOk()) screen.GetSubImage(ScreenRectOf(w)).SaveFile(file, wxBITMAP_TYPE_PNG);
  return screen;
}

COLORREF PixelAt(const wxImage& img, int x, int y) {
  if (!img.IsOk() || x < 0 || y < 0 || x >= img.GetWidth() || y >= img.GetHeight()) return kNoColor;
  return RGB(img.GetRed(x, y), img.GetGreen(x, y), img.GetBlue(x, y));
}

struct Bound {
  std::int32_t check = 0;
  std::int32_t option = 1;
  std::int32_t number = 7;
  std::string text = "abc";
  std::int32_t color = RGB(0, 160, 60);
  std::vector<MyListCtrlEvent> events;
  std::string ownerAnswer = "owner's choice";

  static int Callback(MyListCtrlEvent* e, void* user) {
    auto* self = static_cast<Bound*>(user);
    self->events.push_back(*e);
    if (e->code == 1) {
      e->newText = self->ownerAnswer;
      return 1;
    }
    return 0;
  }
};

enum Rows { kPlain, kCheck, kOption, kNumber, kText, kColor, kRadioA, kRadioB, kRadioFree, kOwner };

// A dialog with a right-to-left grid of ten rows: every cell kind, bound variables, icons,
// tooltips and a multi-line cell with the font preview.
class GridDialog : public wxDialog {
 public:
  MyListCtrl* grid = nullptr;
  Bound bound;
  wxString iconFile;

  explicit GridDialog(bool rightToLeft = true)
      : wxDialog(nullptr, wxID_ANY, "grid", wxPoint(20, 20), wxSize(640, 520)) {
    grid = new MyListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_REPORT);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    Layout();

    MyListCtrl& g = *grid;
    g.Init(false, 3, 32, rightToLeft, 16, 1, RGB(255, 255, 255), RGB(200, 200, 200));
    g.SetOwnerCallback(&Bound::Callback, &bound);
    g.SetValueLine(0);
    g.SetColumnWidth(0, 170);
    g.SetColumnWidth(1, 200);
    g.SetColumnWidth(2, 220);
    g.SetText(0, -1, cp1255::W("הגדרה"));
    g.SetText(1, -1, cp1255::W("ערך"));
    g.SetText(2, -1, "Notes");
    g.SetSelectionLook(RGB(0, 50, 255), true, RGB(0, 0, 160), 85);
    const int small = g.AddFont("", false, false, false, 13, 0);
    g.SetColumnStyle(0, RGB(0, 0, 0), 0, 3, 1, false);
    g.SetColumnStyle(1, RGB(120, 120, 120), small, -4, 2, true);
    g.SetColumnStyle(2, RGB(0, 90, 200), small, 3, 17, false);
    g.SetColumnStyle(3, RGB(160, 0, 0), 4, -4, 15, true);
    g.SetFontPreviewColumns(2, 3);

    const char* labels[] = {"טקסט רגיל", "תיבת סימון", "רשימת אפשרויות", "מספר",         "טקסט",
                            "צבע",       "בחירה א",    "בחירה ב",        "בחירה חופשית", "עריכה בידי הבעלים"};
    for (int r = 0; r < 10; ++r) {
      g.AddItem(-1);
      g.SetText(0, r, cp1255::W(labels[r]));
      g.SetCellFont(0, r, r == kPlain ? 1 : 0);
      g.SetCellTooltip(0, r, "tip " + std::to_string(r));
    }
    // An icon: red with a blue stripe on its left, which must stay on its left.
    wxImage icon(16, 16);
    icon.SetRGB(wxRect(0, 0, 16, 16), 220, 30, 30);
    icon.SetRGB(wxRect(0, 0, 4, 16), 20, 20, 230);
    iconFile = wxString::Format("grid-icon-%lu.png", wxGetProcessId());
    icon.SaveFile(iconFile, wxBITMAP_TYPE_PNG);
    g.SetCellIcon(0, kPlain, iconFile.ToStdString(), 16, 16);
    wxRemoveFile(iconFile);
    g.SetText(1, kPlain, cp1255::W("שלום עולם"));
    g.SetCellTextColor(1, kPlain, RGB(160, 0, 0));
    g.SetCellBackColor(1, kPlain, RGB(255, 250, 205));
    g.SetCellIndent(1, kPlain, 1);

    g.SetCellCheckBox(1, kCheck, true);
    g.BindCellData(1, kCheck, &bound.check);

    g.SetCellOptionList(1, kOption, true);
    g.SetCellOptions(1, kOption, "Yes", 1);
    g.SetCellOptions(1, kOption, "No", 0);
    g.SetCellOptions(1, kOption, "Maybe", 2);
    g.BindCellData(1, kOption, &bound.option);

    g.SetCellTextEdit(1, kNumber, true);
    g.BindCellData(1, kNumber, &bound.number);
    g.SetCellTextEdit(1, kText, false);
    g.BindCellData(1, kText, &bound.text);

    g.SetCellColorPicker(1, kColor, true);
    g.BindCellData(1, kColor, &bound.color);

    g.SetCellRadio(1, kRadioA, true, 1, false);
    g.SetCellRadio(1, kRadioB, true, 1, false);
    g.SetCellRadio(1, kRadioFree, true, 2, true);
    g.SetText(1, kRadioA, "A");
    g.SetText(1, kRadioB, "B");
    g.SetText(1, kRadioFree, "free");
    g.SetCellChecked(1, kRadioA, true);

    g.SetCellCallbackEditor(1, kOwner, true);
    g.SetText(1, kOwner, "Arial 12");

    // Column 2: multi-line cells; the last one previews the font named on its line 2.
    for (int r = 0; r < 10; ++r) {
      g.SetText(2, r, "line 0 #" + std::to_string(r), 0);
      g.SetText(2, r, "right", 1);
    }
    g.SetText(2, kOwner, "DejaVu Serif - Book", 2);
    g.SetText(2, kOwner, "Preview", 3);
    g.SetText(2, kPlain, "no font named", 2);
    g.SetText(2, kPlain, "", 2);
    g.SetText(2, kPlain, "dots", 3);

    g.UpdateBoundData(false, false);
  }
};

// These tests move the pointer, type and read the screen, so each runs on an X server of its
// own: in a parallel run the windows of other display tests would cover theirs and take their
// keys. Where the build runs every display test through scripts/with-display, that is so
// already; otherwise the test starts this program again under xvfb-run for itself alone and
// reports the outcome. True when that was done here (the body then has nothing left to do).
bool DelegateToOwnDisplay() {
  if (wxGetEnv("DI7_OWN_DISPLAY", nullptr)) return false;
  if (wxFileExists(DI7_SOURCE_DIR "/scripts/with-display")) return false;
  const ::testing::TestInfo* t = ::testing::UnitTest::GetInstance()->current_test_info();
  const wxString filter = wxString(t->test_suite_name()) + "." + t->name();
  const wxString exe = wxStandardPaths::Get().GetExecutablePath();
  wxString log;
  for (int attempt = 0; attempt < 4; ++attempt) {
    const long server = 300 + (static_cast<long>(wxGetProcessId()) * 7 + attempt * 1013) % 5000;
    const wxString cmd = wxString::Format(
        "timeout 120 xvfb-run -n %ld -s \"-screen 0 1280x1024x24\" env DI7_OWN_DISPLAY=1 \"%s\" --gtest_filter=%s",
        server, exe, filter);
    wxArrayString out, err;
    const long rc = wxExecute(cmd, out, err, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    log.clear();
    for (const wxString& line : out) log += line + "\n";
    for (const wxString& line : err) log += line + "\n";
    if (rc == 0 && log.Contains("[  PASSED  ] 1 test")) return true;
    if (log.Contains("[ RUN      ]")) {
      ADD_FAILURE() << "on its own display:\n" << log;
      return true;
    }
    // The server did not start (its number was taken): another one.
  }
  ADD_FAILURE() << "no X server could be started:\n" << log;
  return true;
}

class MyListCtrlUi : public ::testing::Test {
 protected:
  void SetUp() override {
    delegated = DelegateToOwnDisplay();
    if (delegated) return;
    // Logged errors go to the output, not into message boxes nobody closes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    dlg = new GridDialog();
    dlg->Show();
    ASSERT_TRUE(WaitFor([&] { return dlg->IsShownOnScreen(); }));
    Pump(300);
  }
  void TearDown() override {
    if (delegated) return;
    g_DebugMode = false;
    dlg->Hide();
    dlg->Destroy();
    wxTheApp->ProcessIdle();  // top-level windows go away at idle time
    Pump(50);
  }

  MyListCtrl& G() { return *dlg->grid; }

  // A screen point x pixels into a cell (left-to-right coordinates of the rows' window).
  wxPoint Screen(int column, int row, int x) {
    const wxRect r = G().CellRect(column, row);
    return G().RowsWindow()->ClientToScreen(wxPoint(r.x + x, r.y + r.height / 2));
  }
  wxPoint MarkPoint(int column, int row) {
    const int markWidth = G().Look().MarkWidth();
    return Screen(column, row, G().FindCell(column, row)->indent + 5 + markWidth / 2);
  }
  void Click(const wxPoint& p) {
    sim.MouseMove(p);
    Pump(50);
    sim.MouseClick();
    Pump(150);
  }

  bool delegated = false;
  GridDialog* dlg = nullptr;
  wxUIActionSimulator sim;
};

}  // namespace

TEST_F(MyListCtrlUi, TheGridIsDrawnRightToLeftWithItsHeaderAndSwatch) {
  if (delegated) return;
  wxWindow* rows = G().RowsWindow();
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->GetLayoutDirection(), wxLayout_RightToLeft);
  EXPECT_EQ(G().LineHeight(), 32);
  // Screen coordinates throughout (the dialog has no frame here).
  const wxImage shot = SaveShot(&G(), "MyListCtrl-grid.png");

  // The header strip in its colour.
  wxWindow* header = ListHeaderWindow(&G());
  ASSERT_NE(header, nullptr);
  std::map<COLORREF, int> colours;
  for (int x = 0; x < header->GetClientSize().x; ++x) {
    const wxPoint h = header->ClientToScreen(wxPoint(x, 3));
    ++colours[PixelAt(shot, h.x, h.y)];
  }
  EXPECT_GT(colours[CColorHeaderCtrl::kHeaderColor], header->GetSize().x / 2);

  // Column 0 is on the right: its cells lie right of column 1's on the screen.
  EXPECT_GT(Screen(0, 0, 5).x, Screen(1, 0, 5).x);

  // The colour cell shows its colour in the swatch (the last tenth of its text area).
  const wxRect cell = G().CellRect(1, kColor);
  const int textLeft = 5 + G().Look().MarkWidth();
  const int swatchX = textLeft + (cell.width - textLeft) * 95 / 100;
  const wxPoint s = G().RowsWindow()->ClientToScreen(wxPoint(cell.x + swatchX, cell.y + cell.height / 2));
  EXPECT_EQ(PixelAt(shot, s.x, s.y), static_cast<COLORREF>(dlg->bound.color));

  // The icon, not mirrored: its blue stripe on its left on the screen too.
  const wxRect label = G().CellRect(0, kPlain);
  const int iconY = label.y + 32 / 2 - 8 + 8;
  const int ax = G().RowsWindow()->ClientToScreen(wxPoint(label.x + 5, iconY)).x;
  const int bx = G().RowsWindow()->ClientToScreen(wxPoint(label.x + 5 + 15, iconY)).x;
  const int iconLeft = std::min(ax, bx);
  const int iconTop = G().RowsWindow()->ClientToScreen(wxPoint(label.x, iconY)).y;
  EXPECT_EQ(PixelAt(shot, iconLeft + 1, iconTop), RGB(20, 20, 230));
  EXPECT_EQ(PixelAt(shot, iconLeft + 13, iconTop), RGB(220, 30, 30));

  // The plain cell's own background.
  const wxPoint p = Screen(1, kPlain, G().CellRect(1, kPlain).width - 4);
  EXPECT_EQ(PixelAt(shot, p.x, p.y), RGB(255, 250, 205));
}

TEST_F(MyListCtrlUi, TypingIntoATextCellChangesTheBoundNumber) {
  if (delegated) return;
  Click(MarkPoint(1, kNumber));
  wxTextCtrl* editor = G().TextEditor();
  ASSERT_TRUE(WaitFor([&] { return editor->IsShown() && wxWindow::FindFocus() == editor; }));
  EXPECT_EQ(G().EditingRow(), kNumber);
  EXPECT_EQ(editor->GetValue(), "7");
  EXPECT_EQ(G().FindCell(1, kNumber)->active, 1);
  sim.Text("12a3");
  ASSERT_TRUE(WaitFor([&] { return dlg->bound.number == 123; }));
  EXPECT_EQ(editor->GetValue(), "123");
  Pump(100);
  SaveShot(&G(), "MyListCtrl-editing.png");
  sim.Char(WXK_RETURN);  // closes the editor; the value followed the typing
  ASSERT_TRUE(WaitFor([&] { return !editor->IsShown(); }));
  EXPECT_EQ(dlg->bound.number, 123);
  EXPECT_EQ(G().GetText(1, kNumber), "123");
  EXPECT_EQ(G().EditingCell(), nullptr);
  EXPECT_EQ(G().FindCell(1, kNumber)->active, 0);
  ASSERT_FALSE(dlg->bound.events.empty());
  EXPECT_EQ(dlg->bound.events.back().intValue, 123);
  EXPECT_EQ(dlg->bound.events.back().list, &G());

  // Escape closes it too, and does not close the dialog.
  Click(MarkPoint(1, kText));
  ASSERT_TRUE(WaitFor([&] { return editor->IsShown() && wxWindow::FindFocus() == editor; }));
  sim.Text("xyz");
  ASSERT_TRUE(WaitFor([&] { return dlg->bound.text == "xyz"; }));
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return !editor->IsShown(); }));
  EXPECT_TRUE(dlg->IsShown());
  EXPECT_EQ(dlg->bound.text, "xyz");
}

TEST_F(MyListCtrlUi, ChoosingFromTheDropDownChangesTheBoundOption) {
  if (delegated) return;
  ASSERT_EQ(G().GetText(1, kOption), "Yes");
  Click(MarkPoint(1, kOption));
  wxComboBox* combo = G().OptionListEditor();
  ASSERT_TRUE(WaitFor([&] { return combo->IsShown(); }));
  EXPECT_EQ(combo->GetCount(), 3u);
  EXPECT_EQ(combo->GetSelection(), 0);
  Pump(300);  // the list drops down
  SaveShot(dlg, "MyListCtrl-dropdown.png");
  sim.Char(WXK_DOWN);
  Pump(100);
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return dlg->bound.option == 0; }));
  EXPECT_EQ(G().GetText(1, kOption), "No");
  EXPECT_EQ(G().GetCellValue(1, kOption), 0);
  ASSERT_TRUE(WaitFor([&] { return !combo->IsShown() && G().EditingCell() == nullptr; }));
  EXPECT_EQ(G().FindCell(1, kOption)->active, 0);
}

TEST_F(MyListCtrlUi, TheDropDownIsWideEnoughForItsLongestOption) {
  if (delegated) return;
  const std::string longOption = cp1255::W("אפשרות ארוכה מאוד שאינה נכנסת בתא הצר");
  G().SetCellOptions(1, kOption, longOption.c_str(), 3);
  const wxRect cell = G().CellRect(1, kOption);
  Click(MarkPoint(1, kOption));
  wxComboBox* combo = G().OptionListEditor();
  ASSERT_TRUE(WaitFor([&] { return combo->IsShown(); }));
  // The whole text of the longest option, and room for the box's button beside it.
  EXPECT_GE(combo->GetSize().x, combo->GetTextExtent(plat::ToWx(longOption)).x + 24);
  EXPECT_GT(combo->GetSize().x, cell.width);
  EXPECT_GE(combo->GetPosition().x, 0);
  sim.Char(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return G().EditingCell() == nullptr; }));
}

TEST_F(MyListCtrlUi, MarksToggleAndOtherClicksSelect) {
  if (delegated) return;
  Click(MarkPoint(1, kCheck));
  EXPECT_EQ(dlg->bound.check, 1);
  EXPECT_TRUE(G().IsCheckBoxChecked(1, kCheck));
  Click(MarkPoint(1, kRadioB));
  EXPECT_TRUE(G().IsRadioChecked(1, kRadioB));
  EXPECT_FALSE(G().IsRadioChecked(1, kRadioA));
  // A click beside the mark is an ordinary click: the list selects the row.
  Click(Screen(1, kRadioA, G().CellRect(1, kRadioA).width - 10));
  EXPECT_TRUE(G().IsSelected(kRadioA));
  EXPECT_FALSE(G().IsRadioChecked(1, kRadioA));
  EXPECT_EQ(G().GetSelectionMark(), kRadioA);
  EXPECT_EQ(G().GetMarkedRow(), kRadioA);
  // The focus row is drawn in the selection colour blended into the cells' white.
  Pump(100);
  const wxImage shot = SaveShot(&G(), "MyListCtrl-selected.png");
  const wxPoint p = Screen(0, kRadioA, G().CellRect(0, kRadioA).width - 8);
  EXPECT_EQ(PixelAt(shot, p.x, p.y), BlendColors(RGB(0, 50, 255), RGB(255, 255, 255), 85));
  // The owner edits its cell.
  Click(MarkPoint(1, kOwner));
  EXPECT_EQ(G().GetText(1, kOwner), "owner's choice");
  bool asked = false;
  for (const MyListCtrlEvent& e : dlg->bound.events) asked = asked || (e.code == 1 && e.row == kOwner);
  EXPECT_TRUE(asked);
}

TEST_F(MyListCtrlUi, CtrlUpAndDownChangeTheRowHeightWithinLimits) {
  if (delegated) return;
  G().SetFocus();
  Click(Screen(0, kPlain, 30));
  G().SetRowHeight(14);
  Pump(50);
  EXPECT_EQ(G().LineHeight(), 14);
  sim.Char(WXK_UP, wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return G().Look().rowHeight == 13; }));
  sim.Char(WXK_UP, wxMOD_CONTROL);
  Pump(100);
  EXPECT_EQ(G().Look().rowHeight, 13);
  EXPECT_EQ(G().LineHeight(), 13);
  G().SetRowHeight(63);
  sim.Char(WXK_DOWN, wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return G().Look().rowHeight == 64; }));
  sim.Char(WXK_DOWN, wxMOD_CONTROL);
  Pump(100);
  EXPECT_EQ(G().Look().rowHeight, 64);
  EXPECT_EQ(G().LineHeight(), 64);
  sim.Char('a', wxMOD_CONTROL);
  ASSERT_TRUE(WaitFor([&] { return G().IsSelected(9); }));
  for (int r = 0; r < 10; ++r) EXPECT_TRUE(G().IsSelected(r)) << r;
}

TEST_F(MyListCtrlUi, TheTooltipFollowsTheCellUnderTheMouse) {
  if (delegated) return;
  sim.MouseMove(Screen(0, kCheck, 40));
  ASSERT_TRUE(WaitFor([&] {
    wxToolTip* tip = G().RowsWindow()->GetToolTip();
    return tip != nullptr && tip->GetTip() == "tip 1";
  }));
  sim.MouseMove(Screen(0, kColor, 40));
  ASSERT_TRUE(WaitFor([&] {
    wxToolTip* tip = G().RowsWindow()->GetToolTip();
    return tip != nullptr && tip->GetTip() == "tip 5";
  }));
  // Below the last row there is no cell and no tooltip.
  G().SetRowHeight(20);
  Pump(50);
  sim.MouseMove(G().RowsWindow()->ClientToScreen(wxPoint(40, G().RowsWindow()->GetClientSize().y - 5)));
  ASSERT_TRUE(WaitFor([&] { return G().RowsWindow()->GetToolTip() == nullptr; }));
}

TEST_F(MyListCtrlUi, ColourPickedWithCtrlInDeveloperModeShowsInTheTitle) {
  if (delegated) return;
  std::string title;
  MainTitleSetter old = SetMainTitleSetter([&](const std::string& t) { title = t; });
  g_DebugMode = true;
  // The colour dialog runs a modal loop of its own while the cell is active: a timer confirms
  // it with Return and then holds Ctrl.
  wxTimer timer;
  bool confirmed = false;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (G().FindCell(1, kColor)->active == 0) return;
    // The keys go to the window under the pointer: the colour dialog, once the server shows it
    // (a dialog of the toolkit's own, which wx does not list among its windows): the window of
    // this process made last, not where the grid's dialog is.
    wxArrayString out, err;
    const wxString windows = wxString::Format(
        "xdotool search --all --onlyvisible --pid %lu --class . getwindowgeometry --shell %%@", wxGetProcessId());
    wxExecute(windows, out, err, wxEXEC_SYNC | wxEXEC_NOEVENTS);
    wxRect r, at;
    long window = 0, last = 0;
    for (const wxString& line : out) {
      if (line.StartsWith("WINDOW=")) line.Mid(7).ToLong(&window);
      std::sscanf(line.utf8_str(), "X=%d", &at.x);
      std::sscanf(line.utf8_str(), "Y=%d", &at.y);
      std::sscanf(line.utf8_str(), "WIDTH=%d", &at.width);
      if (std::sscanf(line.utf8_str(), "HEIGHT=%d", &at.height) == 1 && window > last && at != dlg->GetScreenRect()) {
        last = window;
        r = at;
      }
    }
    if (r.IsEmpty()) return;
    timer.Stop();
    const wxPoint centre = r.GetPosition() + wxPoint(r.width / 2, r.height / 2);
    sim.MouseMove(centre);
    // The pointer is where the server says it is: no events of ours are needed for that.
    wxStopWatch moving;
    while (wxGetMousePosition() != centre && moving.Time() < wxtest::Slowed(5000)) wxMilliSleep(5);
    sim.KeyDown(WXK_RETURN);
    sim.KeyUp(WXK_RETURN);
    sim.KeyDown(WXK_CONTROL);  // held when the dialog has returned
    confirmed = true;
  });
  timer.Start(300);
  G().SetText(1, kColor, std::to_string(RGB(10, 20, 30)));
  Click(MarkPoint(1, kColor));
  // The dialog's loop runs within the handling of the click: once the timer has confirmed it,
  // the list has taken the colour (reading Ctrl as it did so) before the wait sees it.
  ASSERT_TRUE(WaitFor([&] { return confirmed; }, 10000));
  sim.KeyUp(WXK_CONTROL);
  EXPECT_EQ(title, "Color: 1971210  (0x1e140a)");
  EXPECT_EQ(dlg->bound.color, static_cast<std::int32_t>(RGB(10, 20, 30)));
  EXPECT_EQ(G().FindCell(1, kColor)->active, 0);
  SetMainTitleSetter(old);
}
