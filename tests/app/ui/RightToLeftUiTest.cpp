// Hebrew typed into the main window's lines stands at their right end, as the reader writes
// it, and so do the items of its drop-down lists: what the screen shows is looked at, not only
// the direction the control was given.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <unistd.h>
#include <cstdlib>
#include <string>

#include "app/Di7Dlg.h"
#include "app/DictionaryPaneUi.h"
#include "app/PlugInPanelUi.h"
#include "app/SearchBoxUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "research/MiscDlg.h"
#include "research/PlugInFiles.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/app/ui/ScreenInk.h"

namespace {

using namespace mainwin;

using screenink::GrabScreen;
using screenink::Ink;
using screenink::InkIn;
using screenink::InkOf;

// The share of a rectangle's pixels that differ between two grabs of the screen.
double ChangedShare(const wxImage& before, const wxImage& after, const wxRect& screenRect) {
  if (!before.IsOk() || !after.IsOk() || before.GetSize() != after.GetSize()) return 1.0;
  const wxRect r = screenRect.Intersect(wxRect(0, 0, after.GetWidth(), after.GetHeight()));
  if (r.IsEmpty()) return 0.0;
  long changed = 0;
  for (int y = r.y; y <= r.GetBottom(); ++y)
    for (int x = r.x; x <= r.GetRight(); ++x)
      if (before.GetRed(x, y) != after.GetRed(x, y) || before.GetGreen(x, y) != after.GetGreen(x, y) ||
          before.GetBlue(x, y) != after.GetBlue(x, y))
        ++changed;
  return static_cast<double>(changed) / (static_cast<double>(r.width) * r.height);
}

// Waits until a control's drop-down list, opening, has been drawn over what the screen showed
// before (the grab given), and shows its items; what it shows.
Ink ShownDropDownInk(wxControlWithItems* box, const wxImage& before) {
  Ink ink;
  WaitFor(
      [&] {
        const wxRect shown = plat::DropDownScreenRect(*box);
        if (shown.IsEmpty()) return false;
        const wxImage now = GrabScreen();
        if (ChangedShare(before, now, shown) < 0.02) return false;
        ink = InkIn(now, shown);
        return ink.fromLeft >= 0;
      },
      8000);
  return ink;
}

class RightToLeftUi : public MainWindowTest<> {};

// The typed lines of the window: the dictionary's and the search line.
TEST_F(RightToLeftUi, TypedHebrewStandsAtTheRightOfEachLine) {
  CDi7Dlg* dlg = Start();
  // The dictionary's line shows with its mode "טקסט ידני".
  wxWindow* manual = dlg->FindWindowByName("DicMode0");
  ASSERT_NE(manual, nullptr);
  ClickAt(manual, wxPoint(manual->GetClientSize().x - 8, manual->GetClientSize().y / 2));
  struct Line {
    const char* name;
    int id;
  };
  for (const Line& line : {Line{"dictionary", DictionaryPaneUi::kDictTextId}, Line{"search", CDi7Dlg::kSearchLineId}}) {
    SCOPED_TRACE(line.name);
    wxWindow* window = dlg->FindWindow(line.id);
    ASSERT_NE(window, nullptr);
    window->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) text->ChangeValue(wxString::FromUTF8("אור"));
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) combo->SetValue(wxString::FromUTF8("אור"));
    ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen() && window->GetSize().x > 100; }, 3000));
    Pump(300);
    const Ink ink = InkOf(window);
    ASSERT_GE(ink.fromLeft, 0) << "no text shows";
    EXPECT_LT(ink.fromRight, ink.fromLeft) << "the text stands at the left: " << ink.fromLeft << " / " << ink.fromRight;
  }
}

// The search line's drop-down list of earlier searches.
TEST_F(RightToLeftUi, TheSearchHistoryListsItsEntriesAtTheRight) {
  CDi7Dlg* dlg = Start();
  auto* line = dynamic_cast<wxComboBox*>(dlg->FindWindow(CDi7Dlg::kSearchLineId));
  ASSERT_NE(line, nullptr);
  for (const char* text : {"אור", "ויאמר אלהים"}) {
    line->SetValue(wxString::FromUTF8(text));
    dlg->SearchBox().AddHistoryEntry();
  }
  ASSERT_EQ(line->GetCount(), 2u);
  ASSERT_TRUE(WaitFor([&] { return line->IsShownOnScreen(); }, 3000));
  const wxImage before = GrabScreen();
  line->Popup();
  const Ink ink = ShownDropDownInk(line, before);
  ASSERT_GE(ink.fromLeft, 0) << "the list did not show";
  EXPECT_TRUE(plat::IsDropDownRightToLeft(*line));
  EXPECT_LT(ink.fromRight, ink.fromLeft) << "the entries stand at the left: " << ink.fromLeft << " / " << ink.fromRight;
  line->Dismiss();
}

// The calendar's location list in the service panel, filled from the zmanim table as the
// program loads the calendar plug-in.
TEST_F(RightToLeftUi, TheCalendarsLocationListStandsAtTheRight) {
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  const std::string plugIns = plat::JoinPath(lib_.program, "PlugIns");
  const std::string luach = plat::JoinPath(lib_.program, "LuachData");
  ASSERT_TRUE(plat::MakeFolders(plugIns));
  ASSERT_TRUE(plat::MakeFolders(luach));
  std::string bytes;
  for (const char* file : {"PlugIns/08_LuachShana.cfg", "LuachData/Zivtar.bin"}) {
    ASSERT_TRUE(plat::ReadFile(plat::JoinPath(samples, file), bytes)) << file;
    ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(lib_.program, file), bytes)) << file;
  }
  CDi7Dlg* dlg = Start();
  dlg->ServicePanel().ChoosePlugIn(plat::JoinPath(plugIns, "08_LuachShana.cfg"));
  dlg->ServicePanel().Show(true);
  MyListCtrl* grid = dlg->ServicePanel().Form()->Grid();
  ASSERT_TRUE(WaitFor([&] { return grid->IsShownOnScreen(); }, 3000));
  const int row = g_PlugInConfig.GetInt("Input_1", "_ListIndex", "-1");
  ASSERT_GE(row, 0);
  grid->EnsureVisible(row);
  Pump(50);
  const wxImage before = GrabScreen();
  grid->BeginCellEdit(0, row, grid->GetCell(0, row, false));
  wxComboBox* locations = grid->OptionListEditor();
  ASSERT_NE(locations, nullptr);
  ASSERT_TRUE(
      WaitFor([&] { return locations->IsShownOnScreen() && !plat::DropDownScreenRect(*locations).IsEmpty(); }, 5000))
      << "the location list did not open";
  ASSERT_GT(locations->GetCount(), 2u) << "the table's locations are missing";
  const Ink ink = ShownDropDownInk(locations, before);
  ASSERT_GE(ink.fromLeft, 0) << "no location shows";
  EXPECT_TRUE(plat::IsDropDownRightToLeft(*locations));
  EXPECT_LT(ink.fromRight, ink.fromLeft) << "the locations stand at the left: " << ink.fromLeft << " / "
                                         << ink.fromRight;
  locations->Dismiss();
}

}  // namespace
