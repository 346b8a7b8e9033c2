// The windows that the main window's keys and menus open over its panes, opened as a user opens
// them on the sample library: printing (into a PDF file in place of the print dialog), the
// contents jump, the list of the open tabs, the accessibility mode's key menu and the colour
// picker of the page background. Each modal window is worked from inside its own loop.
#include <gtest/gtest.h>

#include <wx/modalhook.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "app/SettingsRows.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/pages/IndexJumpDlg.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "skin/dialogs/SelectColorDlg.h"
#include "skin/dialogs/SpecialAccessKeysDlg.h"
#include "skin/dialogs/TreeSelectionListDlg.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;
using cp1255::W;

// Acts in each modal dialog of type D that opens while it lives, from inside the dialog's loop.
template <class D>
class OnModal : public wxModalDialogHook {
 public:
  explicit OnModal(std::function<void(D*)> act) : act_(std::move(act)) { Register(); }
  ~OnModal() override { Unregister(); }
  int opened = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* d = dynamic_cast<D*>(dialog)) {
      ++opened;
      d->CallAfter([this, d] { act_(d); });
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(D*)> act_;
};

// A key as the dialog's own key handling gets it.
void PressIn(wxWindow* w, int code) {
  wxKeyEvent ev(wxEVT_CHAR_HOOK);
  ev.m_keyCode = code;
  ev.SetEventObject(w);
  w->GetEventHandler()->ProcessEvent(ev);
}

class WindowsUi : public MainWindowTest<> {
 protected:
  void TearDown() override {
    MainWindowTest::TearDown();
    CHHCtrl::SetPrintFile("");
    SetMainMenuTracker(oldTracker_);
    g_ProtectPrinting = false;
    g_ExtendedEscapeMode = false;
  }

  // Shows a book of the sample in the active pane's current tab and waits for its text.
  void Open(int uniqueId, const std::string& textUtf8) {
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(uniqueId), nullptr, 0, -1, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && PageText(view).find(W(textUtf8)) != std::string::npos;
        },
        15000))
        << textUtf8;
  }
  // Real keys: the mouse over the book tree (without a window manager the keys go to the
  // window under the pointer), a click there, then the key.
  void FocusTree() {
    wxUIActionSimulator sim;
    wxTreeCtrl* tree = dlg_->BookTree();
    sim.MouseMove(tree->ClientToScreen(wxPoint(tree->GetClientSize().x / 2, tree->GetClientSize().y - 20)));
    Pump(60);
    sim.MouseClick();
    Pump(60);
  }
  // Letters are given small: the simulator would add Shift to a capital.
  void Press(int wxKey, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator sim;
    sim.Char(wxKey, modifiers);
    Pump(120);
  }
  // Whether a PDF file has been written whole.
  static bool PdfDone(const std::string& path) {
    std::string bytes;
    if (!plat::ReadFile(path, bytes) || bytes.compare(0, 5, "%PDF-") != 0) return false;
    return bytes.find("%%EOF", bytes.size() > 64 ? bytes.size() - 64 : 0) != std::string::npos;
  }
  std::string UserConfigText() {
    std::string text;
    plat::ReadFile(plat::JoinPath(userData_, "UserConfig.txt"), text);
    return text;
  }

  MainMenuTracker oldTracker_;
};

TEST_F(WindowsUi, CtrlPAndTheTabMenuPrintTheActivePageUnlessPrintingIsProtected) {
  Start();
  Open(1001, "בראשית ברא");
  const std::string out = temp_.Sub("out");
  ASSERT_TRUE(plat::MakeFolder(out));
  const std::string byKey = out + "/key.pdf";
  const std::string blocked = out + "/blocked.pdf";
  const std::string byMenu = out + "/menu.pdf";

  CHHCtrl::SetPrintFile(byKey);
  FocusTree();
  Press('p', wxMOD_CONTROL);
  EXPECT_TRUE(WaitFor([&] { return PdfDone(byKey); }, 30000)) << "Ctrl+P printed nothing";

  // Protected: the tab menu offers the entry disabled, and neither the key nor the command prints.
  g_ProtectPrinting = true;
  CHHCtrl::SetPrintFile(blocked);
  std::vector<MenuEntry> shownMenu;
  oldTracker_ = SetMainMenuTracker([&](const std::vector<MenuEntry>& menu) {
    shownMenu = menu;
    return maincmd::kPrint;
  });
  MyCTabCtrl* pane = dlg_->GetPane(0);
  dlg_->ShowTabMenu(pane, pane->GetCurSel(), wxDefaultPosition);
  auto printEntry = [&]() -> const MenuEntry* {
    for (const MenuEntry& e : shownMenu)
      if (e.id == maincmd::kPrint) return &e;
    return nullptr;
  };
  ASSERT_NE(printEntry(), nullptr);
  EXPECT_EQ(printEntry()->text, W("הדפס"));
  EXPECT_FALSE(printEntry()->enabled);
  FocusTree();
  Press('p', wxMOD_CONTROL);

  // Unprotected again, the tab menu's entry prints.
  g_ProtectPrinting = false;
  CHHCtrl::SetPrintFile(byMenu);
  dlg_->ShowTabMenu(pane, pane->GetCurSel(), wxDefaultPosition);
  ASSERT_NE(printEntry(), nullptr);
  EXPECT_TRUE(printEntry()->enabled);
  EXPECT_TRUE(WaitFor([&] { return PdfDone(byMenu); }, 30000)) << "the tab menu printed nothing";
  // The protected attempts came before it, and printed nothing.
  EXPECT_FALSE(plat::FileExists(blocked));
}

TEST_F(WindowsUi, CtrlJJumpsToTheHeadingChosenInTheContents) {
  Start();
  Open(1001, "בראשית ברא");
  std::string anchor;
  OnModal<IndexJumpDlg> jump([&](IndexJumpDlg* d) {
    // The second chapter chosen, then the dialog's OK.
    wxTreeCtrl* tree = d->Tree();
    std::function<wxTreeItemId(wxTreeItemId)> find = [&](wxTreeItemId parent) -> wxTreeItemId {
      wxTreeItemIdValue cookie;
      for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
        if (plat::FromWx(tree->GetItemText(c)).find(W("פרק ב")) != std::string::npos) return c;
        if (wxTreeItemId deeper = find(c); deeper.IsOk()) return deeper;
      }
      return {};
    };
    wxTreeItemId item = find(tree->GetRootItem());
    if (!item.IsOk()) {
      ADD_FAILURE() << "no heading in the contents";
      d->EndModal(wxID_CANCEL);
      return;
    }
    tree->SelectItem(item);
    d->Accept();
    anchor = d->chosenAnchor;
  });
  FocusTree();
  Press('j', wxMOD_CONTROL);
  ASSERT_EQ(jump.opened, 1) << "Ctrl+J opened no contents";
  ASSERT_FALSE(anchor.empty());
  CHHCtrl* view = CurrentView(dlg_->GetPane(0));
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000) && Script(view, "location.hash") == anchor; }, 15000))
      << anchor << " / " << view->GetLocationURL();
  // The anchor stands at the chosen heading.
  const std::string heading =
      Script(view,
             "(function(){var a=document.getElementsByName(location.hash.substring(1))[0];if(!a)return 'no anchor';"
             "for(var e=a.nextElementSibling,i=0;e&&i<6;e=e.nextElementSibling,i++)"
             "if(/^H[1-6]$/.test(e.tagName))return e.innerText;return 'no heading';})()");
  EXPECT_NE(heading.find(W("פרק ב")), std::string::npos) << heading;
}

TEST_F(WindowsUi, CtrlShiftABringsTheTabChosenFromTheListToTheFront) {
  Start();
  Open(1001, "בראשית ברא");
  MyCTabCtrl* pane = dlg_->GetPane(0);
  const int first = pane->GetCurSel();
  const std::string firstTitle = pane->GetTabTitle(first);
  dlg_->AddNewTab();
  Open(1002, "מאימתי");
  ASSERT_NE(pane->GetCurSel(), first);
  std::vector<std::string> listed;
  OnModal<TreeSelectionListDlg> chooser([&](TreeSelectionListDlg* d) {
    wxTreeCtrl* tree = d->Tree();
    wxTreeItemIdValue cookie;
    wxTreeItemId pick;
    for (wxTreeItemId c = tree->GetFirstChild(tree->GetRootItem(), cookie); c.IsOk();
         c = tree->GetNextChild(tree->GetRootItem(), cookie)) {
      listed.push_back(plat::FromWx(tree->GetItemText(c)));
      if (listed.back() == firstTitle) pick = c;
    }
    if (pick.IsOk()) tree->SelectItem(pick);
    d->OnOK();
    if (d->IsModal()) d->EndModal(wxID_CANCEL);
  });
  FocusTree();
  Press('a', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_EQ(chooser.opened, 1) << "Ctrl+Shift+A opened no list";
  // Every tab of the shown panes.
  const int shownTabs = pane->GetItemCount() + (g_SplitScreen ? dlg_->GetPane(1)->GetItemCount() : 0);
  EXPECT_EQ(static_cast<int>(listed.size()), shownTabs);
  EXPECT_EQ(pane->GetCurSel(), first);
  EXPECT_EQ(dlg_->GetActivePane(), pane);
}

TEST_F(WindowsUi, TheAccessibilityModeOpensItsKeyMenuAndCarriesOutTheKey) {
  Start();
  Open(1001, "בראשית ברא");
  MyCTabCtrl* pane = dlg_->GetPane(0);
  int key = WXK_F7;
  OnModal<SpecialAccessKeysDlg> menu([&](SpecialAccessKeysDlg* d) { PressIn(d, key); });

  // Ctrl+Shift+1 switches the mode on (saved) and shows the menu; F7 there opens a new tab.
  const int tabs = pane->GetItemCount();
  FocusTree();
  Press('1', wxMOD_CONTROL | wxMOD_SHIFT);
  ASSERT_TRUE(WaitFor([&] { return menu.opened == 1 && pane->GetItemCount() == tabs + 1; }, 5000))
      << "menu " << menu.opened << ", tabs " << pane->GetItemCount();
  EXPECT_TRUE(g_ExtendedEscapeMode);
  EXPECT_NE(UserConfigText().find("ExtendedEscapeMode=1"), std::string::npos);

  // Escape in the mode: the menu again; F8 closes the current tab.
  key = WXK_F8;
  FocusTree();
  Press(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return menu.opened == 2 && pane->GetItemCount() == tabs; }, 5000));

  // 0 ends the mode; Escape then opens nothing.
  key = '0';
  FocusTree();
  Press(WXK_ESCAPE);
  ASSERT_TRUE(WaitFor([&] { return menu.opened == 3 && !g_ExtendedEscapeMode; }, 5000));
  EXPECT_NE(UserConfigText().find("ExtendedEscapeMode=0"), std::string::npos);
  FocusTree();
  Press(WXK_ESCAPE);
  Pump(200);
  EXPECT_EQ(menu.opened, 3);
}

TEST_F(WindowsUi, TheBackgroundRowOpensTheColourPickerAndThePageTakesTheColour) {
  Start();
  Open(1001, "בראשית ברא");
  const COLORREF chosen = RGB(40, 90, 160);
  OnModal<SelectColorDlg> picker([&](SelectColorDlg* d) {
    d->ShowColor(chosen, true);
    d->OnOK();
  });
  MyListCtrl* list = dlg_->SettingsListCtrl();
  ASSERT_NE(list, nullptr);
  const int row = SettingsList::RowOfKey("BkColor");
  ASSERT_GE(row, 0);
  // The cell's own action, as a click on the cell runs it.
  list->PickCellColor(SettingsList::kValueColumn, row);
  ASSERT_EQ(picker.opened, 1);
  EXPECT_EQ(g_BkColor, chosen);
  CHHCtrl* view = CurrentView(dlg_->GetPane(0));
  EXPECT_TRUE(WaitFor(
      [&] {
        return view->IsLoadDone(100000) &&
               Script(view, "getComputedStyle(document.body).backgroundColor") == "rgb(40, 90, 160)";
      },
      15000))
      << Script(view, "getComputedStyle(document.body).backgroundColor");
  EXPECT_NE(UserConfigText().find("BkColor="), std::string::npos);
}

}  // namespace
