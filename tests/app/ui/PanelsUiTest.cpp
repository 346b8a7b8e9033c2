// The main window's right panel on the sample library: a setting changed through the settings
// list's editor, the panel hidden and shown again (the panes take its room and give it back),
// and the floating tree panel opening a book and closing at the next tick of the poll timer.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/AppSettings.h"
#include "app/AppStartup.h"
#include "app/Di7Dlg.h"
#include "app/FloatingTreeWnd.h"
#include "app/PlayerPaneUi.h"
#include "app/PlugInPanelUi.h"
#include "app/SettingsRows.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/tabs/TabGlobals.h"
#include "library/BookTable.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

std::string H(const char* utf8) { return cp1255::W(utf8); }

// With DI7_PANELS_SHOTS naming a folder, the screen is saved there under the name (to look at).
void Shot(const char* name) {
  const char* folder = std::getenv("DI7_PANELS_SHOTS");
  if (!folder) return;
  Pump(300);
  wxExecute(wxString::Format("import -window root %s/%s.png", folder, name), wxEXEC_SYNC);
}

class PanelsUi : public MainWindowTest<> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    ConfigFile defaults;
    LoadUserSettings(defaults);
  }

  static void ClickCentre(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    ClickAt(window, wxPoint(size.x / 2, size.y / 2));
  }

  // Clicks an item of a tree (made visible first).
  static void ClickItem(wxTreeCtrl* tree, wxTreeItemId item) {
    tree->EnsureVisible(item);
    Pump(30);
    wxRect r;
    ASSERT_TRUE(tree->GetBoundingRect(item, r, true));
    ClickAt(tree, wxPoint(r.x + r.width / 2, r.y + r.height / 2));
  }

  // The value in UserConfig.txt on disk now.
  static std::string Saved(const char* key) {
    ConfigFile saved;
    if (!saved.Load(g_UserConfigPath)) return "<no file>";
    const char* v = saved.GetString("General", key, nullptr);
    return v ? v : "<missing>";
  }
};

TEST_F(PanelsUi, TheSearchHistorySizeIsChosenInTheSettingsList) {
  CDi7Dlg* dlg = Start();
  MyListCtrl* list = dlg->SettingsListCtrl();
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(WaitFor([&] { return list->IsShownOnScreen(); }, 3000));
  // The list sits in the right panel, below the tree, right to left.
  EXPECT_EQ(list->GetParent(), dlg->RightPanel());
  EXPECT_GT(dlg->RightPanel()->GetScreenPosition().y, dlg->BookTree()->GetScreenPosition().y);
  EXPECT_EQ(list->RowsWindow()->GetLayoutDirection(), wxLayout_RightToLeft);
  const int row = SettingsList::RowOfKey("HistorySize");
  ASSERT_EQ(list->GetItemCount(), static_cast<int>(SettingsRows().size()));
  EXPECT_EQ(list->GetText(SettingsList::kLabelColumn, row), H("גודל היסטורית חיפוש"));
  EXPECT_EQ(list->GetText(SettingsList::kValueColumn, row), "100");

  // A real click on the value's mark opens the drop-down list at the present value.
  list->EnsureVisible(row);
  Pump(50);
  const wxRect cell = list->CellRect(SettingsList::kValueColumn, row);
  const int markX = list->FindCell(SettingsList::kValueColumn, row)->indent + 5 + list->Look().MarkWidth() / 2;
  ClickAt(list->RowsWindow(), wxPoint(cell.x + markX, cell.y + cell.height / 2));
  wxComboBox* combo = list->OptionListEditor();
  ASSERT_TRUE(WaitFor([&] { return combo->IsShown(); }, 3000));
  EXPECT_EQ(combo->GetCount(), 12u);
  EXPECT_EQ(combo->GetString(0).ToStdString(wxConvUTF8), "ללא היסטורית חיפוש");
  EXPECT_EQ(combo->GetStringSelection(), "100");
  Pump(300);
  Shot("settings-dropdown");
  // The next entry, taken with Return.
  wxUIActionSimulator sim;
  sim.Char(WXK_DOWN);
  Pump(100);
  sim.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return g_HistorySize == 150; }, 3000)) << g_HistorySize;
  EXPECT_EQ(list->GetText(SettingsList::kValueColumn, row), "150");
  EXPECT_EQ(g_UserSearchesConfig.GetInt("General", "MaxHistorySize"), 150);
  EXPECT_EQ(Saved("HistorySize"), "150");

  // A setting changed elsewhere shows once the list is brought up to date.
  g_PrivateContentsSize = 9;
  dlg->RefreshSettingsList();
  EXPECT_EQ(list->GetText(SettingsList::kValueColumn, SettingsList::RowOfKey("PrivateContentsSize")), "9");
  // A check box of the list, clicked.
  const int findRow = SettingsList::RowOfKey("NewFindInterface2");
  list->EnsureVisible(findRow);
  Pump(50);
  const wxRect box = list->CellRect(SettingsList::kValueColumn, findRow);
  ClickAt(list->RowsWindow(), wxPoint(box.x + markX, box.y + box.height / 2));
  ASSERT_TRUE(WaitFor([&] { return g_NewFindInterface; }, 3000));
  EXPECT_EQ(Saved("NewFindInterface2"), "1");
  list->EnsureVisible(list->GetItemCount() - 1);
  Shot("settings-bottom");
}

// At a small window the right panel's buttons and boxes still show whole: each lies within the
// panel and none covers another; the main window's own buttons lie within the window.
TEST_F(PanelsUi, AtASmallWindowEveryButtonIsWhole) {
  CDi7Dlg* dlg = Start();
  dlg->SetSize(1000, 700);
  ASSERT_TRUE(WaitFor([&] { return dlg->GetSize() == wxSize(1000, 700); }, 3000));
  Pump(200);
  Shot("small-window");
  auto isControl = [](wxWindow* w) {
    return w->IsShown() && (dynamic_cast<wxButton*>(w) || dynamic_cast<wxCheckBox*>(w));
  };
  wxWindow* panel = dlg->RightPanel();
  const wxRect panelRect(wxPoint(0, 0), panel->GetClientSize());
  std::vector<wxWindow*> controls;
  for (wxWindow* w : panel->GetChildren())
    if (isControl(w)) controls.push_back(w);
  ASSERT_GE(controls.size(), 8u);
  for (size_t i = 0; i < controls.size(); ++i) {
    const wxRect r = controls[i]->GetRect();
    const std::string label = controls[i]->GetLabel().ToStdString(wxConvUTF8);
    EXPECT_TRUE(panelRect.Contains(r)) << label << " at " << r.x << "," << r.y << " " << r.width << "x" << r.height;
    EXPECT_GE(r.width, controls[i]->GetBestSize().x) << label;
    for (size_t k = i + 1; k < controls.size(); ++k)
      EXPECT_FALSE(r.Intersects(controls[k]->GetRect()))
          << label << " covers " << controls[k]->GetLabel().ToStdString(wxConvUTF8);
  }
  const wxRect client(wxPoint(0, 0), dlg->GetClientSize());
  for (wxWindow* w : dlg->GetChildren())
    if (isControl(w)) {
      EXPECT_TRUE(client.Contains(w->GetRect())) << w->GetLabel().ToStdString(wxConvUTF8);
    }
}

// The same with the service panel shown in the settings list's place: the panel's rows are not
// laid over by the dictionary pane below them.
TEST_F(PanelsUi, AtASmallWindowThePanelsRowsStayUncovered) {
  CDi7Dlg* dlg = Start();
  dlg->ServicePanel().Show(true);
  dlg->SetSize(1000, 700);
  ASSERT_TRUE(WaitFor([&] { return dlg->GetSize() == wxSize(1000, 700); }, 3000));
  Pump(200);
  Shot("small-window-services");
  wxWindow* panel = dlg->RightPanel();
  for (wxWindow* control : panel->GetChildren()) {
    if (!control->IsShown() || !(dynamic_cast<wxButton*>(control) || dynamic_cast<wxCheckBox*>(control))) continue;
    const wxRect r = control->GetScreenRect();
    for (wxWindow* other : dlg->GetChildren())
      if (other != panel && other->IsShown() && !other->IsTopLevel()) {
        EXPECT_FALSE(r.Intersects(other->GetScreenRect()))
            << control->GetLabel().ToStdString(wxConvUTF8) << " lies under " << other->GetName().ToStdString();
      }
  }
}

TEST_F(PanelsUi, HidingTheRightPanelGivesItsRoomToThePanesAndShowingItTakesItBack) {
  CDi7Dlg* dlg = Start();
  g_SplitScreen = true;  // both panes widen and narrow
  dlg->LayoutPanes(true);
  Pump(100);
  wxCheckBox* box = dlg->HideRightPanelBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetId(), CDi7Dlg::kHideRightPanelId);
  const int upper = dlg->GetPane(0)->GetSize().x, lower = dlg->GetPane(1)->GetSize().x;
  const int panelWidth = dlg->RightPanel()->GetSize().x;
  EXPECT_TRUE(dlg->IsRightPanelShown());
  EXPECT_TRUE(dlg->BookTree()->IsShown());
  EXPECT_TRUE(dlg->RightPanel()->IsShown());
  EXPECT_FALSE(dlg->FloatingTreeButton()->IsShown());
  // The panes end left of the right column.
  EXPECT_LT(dlg->GetPane(0)->GetScreenRect().GetRight(), dlg->RightPanel()->GetScreenPosition().x);
  Shot("panel-shown");

  // The user ticks the box.
  ClickCentre(box);
  ASSERT_TRUE(WaitFor([&] { return !dlg->IsRightPanelShown(); }, 3000));
  EXPECT_TRUE(box->GetValue());
  EXPECT_FALSE(dlg->BookTree()->IsShown());
  EXPECT_FALSE(dlg->RightPanel()->IsShown());
  EXPECT_TRUE(dlg->FloatingTreeButton()->IsShown());
  EXPECT_GE(dlg->GetPane(0)->GetSize().x, upper + panelWidth);
  EXPECT_GE(dlg->GetPane(1)->GetSize().x, lower + panelWidth);
  Shot("panel-hidden");

  // Shown again from code (as a media bookmark does): the panes narrow to where they were.
  dlg->ShowRightPanel();
  EXPECT_FALSE(box->GetValue());
  EXPECT_TRUE(dlg->IsRightPanelShown());
  EXPECT_TRUE(dlg->BookTree()->IsShown());
  EXPECT_TRUE(dlg->RightPanel()->IsShown());
  EXPECT_FALSE(dlg->FloatingTreeButton()->IsShown());
  EXPECT_EQ(dlg->GetPane(0)->GetSize().x, upper);
  EXPECT_EQ(dlg->GetPane(1)->GetSize().x, lower);
  // Asked again while shown: nothing changes.
  dlg->ShowRightPanel();
  EXPECT_EQ(dlg->GetPane(0)->GetSize().x, upper);
  EXPECT_TRUE(dlg->BookTree()->IsShown());
}

TEST_F(PanelsUi, TheShowPlayerBoxShowsThePlayerOnlyWhenTheUserTicksIt) {
  CDi7Dlg* dlg = Start();
  wxCheckBox* box = dynamic_cast<wxCheckBox*>(dlg->FindWindow(CDi7Dlg::kShowPlayerId));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetParent(), dlg->RightPanel());
  EXPECT_FALSE(dlg->IsShowPlayerChecked());
  EXPECT_EQ(dlg->Player(), nullptr);
  ClickCentre(box);
  ASSERT_TRUE(WaitFor([&] { return dlg->IsShowPlayerChecked(); }, 3000));
  ASSERT_NE(dlg->Player(), nullptr);
  wxWindow* player = reinterpret_cast<wxWindow*>(dlg->FindWindow(PlayerPaneUi::kPlayerItemId));
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(player->IsShown());
  ClickCentre(box);
  ASSERT_TRUE(WaitFor([&] { return !dlg->IsShowPlayerChecked(); }, 3000));
  EXPECT_FALSE(player->IsShown());
  for (const std::string& call : dlg->PageCommandCalls()) EXPECT_EQ(call.find("ShowPlayer("), std::string::npos);
  // Set from code (as the player does), the box only shows the state.
  dlg->SetShowPlayerChecked(true);
  EXPECT_TRUE(dlg->IsShowPlayerChecked());
  EXPECT_FALSE(player->IsShown());
}

TEST_F(PanelsUi, TheFloatingTreeOpensABookAndClosesAtTheNextTick) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  dlg->HideRightPanelBox()->SetValue(true);
  dlg->OnHideRightPanel();
  Pump(50);
  ClickCentre(dlg->FloatingTreeButton());
  ASSERT_TRUE(WaitFor([&] { return dlg->AlternativeTree() && dlg->AlternativeTree()->IsShownOnScreen(); }, 3000));
  FloatingTreeWnd* floating = dlg->AlternativeTree();
  wxTreeCtrl* copy = floating->Tree();
  EXPECT_EQ(copy->GetCount(), dlg->BookTree()->GetCount());
  BookInfo* genesis = GlobalFindBookByUniqueId(1001);
  ASSERT_TRUE(genesis);
  wxTreeItemId source(reinterpret_cast<void*>(genesis->treeItem));
  wxTreeItemId item = floating->CopyOf(source);
  ASSERT_TRUE(item.IsOk());
  EXPECT_EQ(copy->GetItemText(item), dlg->BookTree()->GetItemText(source));
  EXPECT_EQ(floating->SourceOf(item), source);
  Shot("floating-tree");

  // A folder only opens in the panel: no book, and the panel stays.
  wxTreeItemId folder = copy->GetItemParent(item);
  ClickItem(copy, folder);
  Pump(100);
  EXPECT_EQ(dlg->AlternativeTree(), floating);
  EXPECT_NE(pane->GetTabTitle(-1), H("בראשית"));

  // A book opens in the active pane, as from the main tree, and the panel goes at the next tick.
  ClickItem(copy, item);
  ASSERT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && v->GetLocationURL().find("#EntryPoint") != std::string::npos;
      },
      15000));
  EXPECT_EQ(pane->GetTabTitle(-1), H("בראשית"));
  ASSERT_TRUE(dlg->GetPaneBook(nullptr));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  EXPECT_TRUE(WaitFor([&] { return dlg->AlternativeTree() == nullptr; }, 3000));

  // Opened again: moving through it with the keys only selects, Return opens.
  ClickCentre(dlg->FloatingTreeButton());
  ASSERT_TRUE(WaitFor([&] { return dlg->AlternativeTree() && dlg->AlternativeTree()->IsShownOnScreen(); }, 3000));
  floating = dlg->AlternativeTree();
  copy = floating->Tree();
  ClickItem(copy, copy->GetItemParent(floating->CopyOf(source)));
  wxUIActionSimulator keys;
  for (int i = 0; i < 2; ++i) {
    keys.Char(WXK_DOWN);
    Pump(100);
  }
  BookInfo* torah = GlobalFindBookByUniqueId(1003);
  ASSERT_TRUE(torah);
  wxTreeItemId torahItem = floating->CopyOf(wxTreeItemId(reinterpret_cast<void*>(torah->treeItem)));
  ASSERT_TRUE(WaitFor([&] { return copy->GetSelection() == torahItem; }, 3000));
  Pump(100);
  EXPECT_EQ(dlg->AlternativeTree(), floating);
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  keys.Char(WXK_RETURN);
  ASSERT_TRUE(WaitFor([&] { return dlg->GetPaneBook(nullptr) && dlg->GetPaneBook(nullptr)->uniqueId == 1003; }, 15000));
  EXPECT_TRUE(WaitFor([&] { return dlg->AlternativeTree() == nullptr; }, 3000));

  // Opened again and asked to close: it is still there until the timer ticks.
  ClickCentre(dlg->FloatingTreeButton());
  ASSERT_TRUE(WaitFor([&] { return dlg->AlternativeTree() != nullptr; }, 3000));
  dlg->RequestCloseAlternativeTree();
  EXPECT_NE(dlg->AlternativeTree(), nullptr);
  EXPECT_TRUE(WaitFor([&] { return dlg->AlternativeTree() == nullptr; }, 3000));

  // Its own close button, pressed.
  ClickCentre(dlg->FloatingTreeButton());
  ASSERT_TRUE(WaitFor([&] { return dlg->AlternativeTree() && dlg->AlternativeTree()->IsShownOnScreen(); }, 3000));
  // It floats over the panes, within the main window.
  EXPECT_EQ(dlg->AlternativeTree()->GetParent(), dlg);
  EXPECT_TRUE(dlg->AlternativeTree()->GetScreenRect().Intersects(dlg->GetPane(0)->GetScreenRect()));
  wxWindow* close = dlg->AlternativeTree()->FindWindow(wxID_CLOSE);
  ASSERT_NE(close, nullptr);
  ClickCentre(close);
  EXPECT_TRUE(WaitFor([&] { return dlg->AlternativeTree() == nullptr; }, 3000));

  // Showing the right panel again closes an open floating tree too.
  ClickCentre(dlg->FloatingTreeButton());
  ASSERT_TRUE(WaitFor([&] { return dlg->AlternativeTree() != nullptr; }, 3000));
  dlg->ShowRightPanel();
  EXPECT_TRUE(WaitFor([&] { return dlg->AlternativeTree() == nullptr; }, 3000));
  EXPECT_FALSE(dlg->FloatingTreeButton()->IsShown());
}

}  // namespace
