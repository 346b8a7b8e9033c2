// The main window's right panel and its settings list, the check box that hides the panel, and
// the floating tree panel that keeps the library within reach while the panel is hidden.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/panel.h>
#include <wx/sizer.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/DictionaryPaneUi.h"
#include "app/FavoritesPanelUi.h"
#include "app/FloatingTreeWnd.h"
#include "app/PlayerPaneUi.h"
#include "app/PlugInPanelUi.h"
#include "app/SearchBoxUi.h"
#include "app/SettingsRows.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/SelectFontDlg.h"

namespace {

constexpr int kSettingsRowHeight = 24;
constexpr int kRightColumnMin = 240;
constexpr int kRightColumnMax = 420;
constexpr int kRightColumnPercent = 32;            // of the window's width
constexpr int kTreeSharePercent = 50;              // of the right column's height, the rest is the panel's
constexpr int kDictSharePercent = 34;              // of the right column's height, for the dictionary pane
constexpr int kDictShareWithServicesPercent = 24;  // the same while the service panel is shown
constexpr int kDictBlockMin = 220;
constexpr int kTreeShareWithDictPercent = 44;      // of the rest, with the dictionary pane below
constexpr int kTreeShareWithServicesPercent = 30;  // the same while the service panel is shown
constexpr int kTreeLeast = 60;                     // the book tree's height when the panel below needs room
constexpr int kFloatingTreeWidth = 300;
constexpr int kFloatingTreeHeight = 560;

// Whether an item still belongs to the tree (the tree may have been filled anew meanwhile).
bool IsItemOfTree(const wxTreeCtrl& tree, wxTreeItemId parent, wxTreeItemId item) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree.GetFirstChild(parent, cookie); c.IsOk(); c = tree.GetNextChild(parent, cookie))
    if (c == item || (tree.ItemHasChildren(c) && IsItemOfTree(tree, c, item))) return true;
  return false;
}

}  // namespace

struct CDi7Dlg::SidePanels {
  wxPanel* rightPanel = nullptr;
  MyListCtrl* list = nullptr;
  wxCheckBox* hideBox = nullptr;
  wxCheckBox* showPlayerBox = nullptr;
  wxButton* treeButton = nullptr;
  FloatingTreeWnd* floating = nullptr;
  bool hidden = false;
  bool closeRequested = false;
  std::unique_ptr<SettingsList> settings;

  ~SidePanels() {
    // The windows outlive this state (they go with the main window's children): they must not
    // report to it any more.
    if (list) list->SetOwnerCallback(nullptr, nullptr);
    if (floating) floating->onClosed = nullptr;
  }
};

void CDi7Dlg::DeleteSidePanels(SidePanels* panels) { delete panels; }

void CDi7Dlg::CreateSidePanels() {
  if (m_panels) return;
  m_panels.reset(new SidePanels);
  SidePanels& p = *m_panels;
  p.hideBox = new wxCheckBox(this, kHideRightPanelId, wxString::FromUTF8("הסתר חלונית ימנית"));
  p.hideBox->SetLayoutDirection(wxLayout_RightToLeft);
  p.hideBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnHideRightPanel(); });
  p.treeButton = new wxButton(this, kFloatingTreeButtonId, wxString::FromUTF8("עץ הספרים"));
  p.treeButton->Hide();
  p.treeButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowAlternativeTree(); });
  // The panel stacks its parts top to bottom: the favourites with their buttons, the player's
  // check box and the settings list (the search controls and the player join it in the sizer).
  p.rightPanel = new wxPanel(this, kRightPanelId);
  p.rightPanel->SetSizer(new wxBoxSizer(wxVERTICAL));
  p.showPlayerBox = new wxCheckBox(p.rightPanel, kShowPlayerId, wxString::FromUTF8("הצג נגן"));
  p.showPlayerBox->SetLayoutDirection(wxLayout_RightToLeft);
  p.showPlayerBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { m_playerPane->OnShowPlayer(); });
  p.rightPanel->GetSizer()->Add(p.showPlayerBox, 0, wxALIGN_RIGHT | wxALL, 4);
  // The favourites stand first in the panel, with their buttons under them.
  m_favorites->Create();
}

void CDi7Dlg::CreateSettingsList() {
  if (!m_panels || m_panels->list) return;
  SidePanels& p = *m_panels;
  p.list = new MyListCtrl(p.rightPanel, kSettingsListId, wxPoint(0, 0), p.rightPanel->GetClientSize(),
                          wxLC_REPORT | wxLC_SINGLE_SEL);
  p.list->Init(false, 2, kSettingsRowHeight, true, 16, 1, RGB(255, 255, 255), RGB(222, 226, 232));
  p.list->SetEditorRectPercent(85, 100, 20, 80);
  p.list->SetSelectionLook(RGB(210, 224, 246), false, kNoColor, 0);
  p.list->SetMinSize(wxSize(-1, 80));
  p.rightPanel->GetSizer()->Add(p.list, 1, wxEXPAND);
  p.list->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // The label takes the larger share; the scroll bar's room is left free.
    MyListCtrl* list = m_panels->list;
    const int width = std::max(120, list->GetClientSize().x - 22);
    list->SetColumnWidth(SettingsList::kLabelColumn, width * 58 / 100);
    list->SetColumnWidth(SettingsList::kValueColumn, width - width * 58 / 100);
  });

  SettingsListHooks hooks;
  hooks.setSearchHistorySize = [this](int capacity) { m_searchBox->SetHistorySize(capacity); };
  hooks.applyPlayerSettings = [this](bool relayout) { m_playerPane->ApplySettings(relayout); };
  hooks.refreshActivePage = [this] {
    if (m_startupComplete) RefreshActivePage(1);
  };
  hooks.pickFont = [this](const std::string& title, const std::string& current, std::string& chosen) {
    SelectFontDlg dlg(this);
    dlg.title = title;
    dlg.currentFace = current;
    dlg.DoModal();
    if (dlg.EndedWith() != kIdOk) return false;
    chosen = dlg.chosenFace;
    return true;
  };
  hooks.saveUserConfig = [this] { return SaveUserConfig(); };
  p.settings = std::make_unique<SettingsList>(std::move(hooks));
  p.settings->Build(*p.list);
  p.list->SetColorChooser([this](int column, int row, COLORREF initial, COLORREF* chosen) {
    return PickSettingsColor(column, row, initial, chosen);
  });
  p.rightPanel->Layout();
}

void CDi7Dlg::RefreshSettingsList() {
  if (!m_panels || !m_panels->settings) return;
  m_panels->settings->Refresh();
  m_panels->list->Invalidate();
}

bool CDi7Dlg::IsShowPlayerChecked() const { return m_panels && m_panels->showPlayerBox->GetValue(); }

void CDi7Dlg::SetShowPlayerChecked(bool checked) {
  if (m_panels) m_panels->showPlayerBox->SetValue(checked);
}

MyListCtrl* CDi7Dlg::SettingsListCtrl() const { return m_panels ? m_panels->list : nullptr; }
wxWindow* CDi7Dlg::RightPanel() const { return m_panels ? m_panels->rightPanel : nullptr; }
wxCheckBox* CDi7Dlg::HideRightPanelBox() const { return m_panels ? m_panels->hideBox : nullptr; }
wxButton* CDi7Dlg::FloatingTreeButton() const { return m_panels ? m_panels->treeButton : nullptr; }
FloatingTreeWnd* CDi7Dlg::AlternativeTree() const { return m_panels ? m_panels->floating : nullptr; }
bool CDi7Dlg::IsRightPanelShown() const { return !m_panels || !m_panels->hidden; }

int CDi7Dlg::LayoutSidePanels(int top, int bottom, int margin) {
  const wxSize client = GetClientSize();
  const bool shown = IsRightPanelShown();
  if (m_panels) {
    // In the band at the top, at its right end: the check box, and beside it the button of
    // the floating tree while the panel is hidden.
    SidePanels& p = *m_panels;
    const wxSize box = p.hideBox->GetBestSize();
    // The file-menu button (and the "Lnk" button while shown) hold the band's right end.
    PlaceBandButtons();
    int bandRight = client.x - margin;
    if (m_fileMenuButton) bandRight = std::min(bandRight, m_fileMenuButton->GetPosition().x - 8);
    if (m_lnkButton && m_lnkButton->IsShown()) bandRight = std::min(bandRight, m_lnkButton->GetPosition().x - 8);
    const int boxX = bandRight - box.x - 4;
    p.hideBox->SetSize(boxX, (36 - box.y) / 2, box.x + 4, box.y);
    const wxSize button = p.treeButton->GetBestSize();
    p.treeButton->SetSize(boxX - 12 - button.x, 4, button.x, 28);
    p.treeButton->Show(!shown);
    PlaceAlternativeTree();
  }
  if (!shown) {
    m_tree->Hide();
    PlaceScopeButtons(0, top, 0);
    if (m_panels) m_panels->rightPanel->Hide();
    m_playerPane->Place(0, top, 0);
    m_dictionary->Layout(0, top, 0, bottom, false);
    return client.x;
  }
  const int width = std::min(kRightColumnMax, std::max(kRightColumnMin, client.x * kRightColumnPercent / 100));
  const int x = client.x - margin - width;
  const int height = std::max(100, bottom - top);
  // With the dictionary pane, the column holds the tree, the panel and the pane, top to
  // bottom; the pane's block keeps its share at the bottom.
  const int dictShare = m_servicePanel->IsShown() ? kDictShareWithServicesPercent : kDictSharePercent;
  const bool dict = m_dictionary->Made();
  const int dictHeight = dict ? std::max(kDictBlockMin, height * dictShare / 100) : 0;
  const int upper = std::max(100, height - dictHeight - (dict ? margin : 0));
  // The player's room (0 while it is hidden) lies between the tree and the right panel; they
  // share what it leaves.
  const int room = m_playerPane->RoomHeight();
  const int rest = std::max(100, upper - room);
  const int treeShare = !dict                       ? kTreeSharePercent
                        : m_servicePanel->IsShown() ? kTreeShareWithServicesPercent
                                                    : kTreeShareWithDictPercent;
  int treeHeight = m_panels ? rest * treeShare / 100 : rest;
  m_tree->Show();
  // "ALL" and "NONE" over the tree.
  const int treeTop = PlaceScopeButtons(x, top, width);
  int dictTop = top + upper + margin;
  if (m_panels) {
    // A panel given less room than its rows need would squeeze its controls below their own
    // size, which the toolkit refuses: it keeps the height of its rows at least, taken from
    // the tree first and then from the dictionary pane below, never laid over by it.
    wxPanel* panel = m_panels->rightPanel;
    panel->SetSize(x, panel->GetPosition().y, width, panel->GetSize().y);  // its rows wrap at this width
    const int least = panel->GetSizer() ? panel->GetSizer()->GetMinSize().y : 0;
    if (least > rest - treeHeight - margin) treeHeight = std::max(treeTop - top + kTreeLeast, rest - margin - least);
    const int panelTop = top + treeHeight + margin + room;
    const int panelHeight = std::max({40, least, rest - treeHeight - margin});
    panel->SetSize(x, panelTop, width, panelHeight);
    panel->Show();
    dictTop = std::max(dictTop, panelTop + panelHeight + margin);
  }
  m_tree->SetSize(x, treeTop, width, std::max(40, treeHeight - (treeTop - top)));
  m_playerPane->Place(x, top + treeHeight + margin, width);
  m_dictionary->Layout(x, dictTop, width, bottom, true);
  return x;
}

void CDi7Dlg::OnHideRightPanel() {
  if (!m_panels) return;
  m_panels->hidden = m_panels->hideBox->GetValue();
  LayoutPanes(true);
  // With the panel back, the tree in it is at hand again.
  if (!m_panels->hidden) RequestCloseAlternativeTree();
  Refresh();
}

void CDi7Dlg::ShowRightPanel() {
  if (!m_panels || !m_panels->hidden) return;
  m_panels->hideBox->SetValue(false);
  OnHideRightPanel();
}

void CDi7Dlg::ShowAlternativeTree() {
  if (!m_panels || !m_tree) return;
  SidePanels& p = *m_panels;
  p.closeRequested = false;
  if (p.floating) {
    p.floating->Raise();
    return;
  }
  p.floating = new FloatingTreeWnd(this, *m_tree, [this](wxTreeItemId item) { ChooseInAlternativeTree(item); });
  p.floating->onClosed = [panels = m_panels.get()] { panels->floating = nullptr; };
  // Closed at the next tick: the button's own handler is still running.
  p.floating->onCloseClicked = [this] { RequestCloseAlternativeTree(); };
  PlaceAlternativeTree();
  p.floating->Show();
  p.floating->Raise();
  p.floating->Tree()->SetFocus();
}

void CDi7Dlg::PlaceAlternativeTree() {
  if (!m_panels || !m_panels->floating) return;
  // Over the panes at the right edge, below the button, where the tree stands when shown.
  const wxSize client = GetClientSize();
  const int top = m_contentTop, margin = 6;
  const int height = std::min(kFloatingTreeHeight, std::max(150, client.y - top - 2 * margin));
  const int width = std::min(kFloatingTreeWidth, std::max(150, client.x - 2 * margin));
  m_panels->floating->SetSize(client.x - margin - width, top + margin, width, height);
}

void CDi7Dlg::ChooseInAlternativeTree(wxTreeItemId item) {
  if (!m_tree || !item.IsOk() || !IsItemOfTree(*m_tree, m_tree->GetRootItem(), item)) return;
  // A folder only opens in the panel; a book opens in the active pane and the panel closes.
  if (!GetBookOfTreeItem(item)) return;
  OpenBookOfTreeItem(item);
  RequestCloseAlternativeTree();
}

void CDi7Dlg::RequestCloseAlternativeTree() {
  if (m_panels) m_panels->closeRequested = true;
}

void CDi7Dlg::CloseAlternativeTreeIfRequested() {
  if (!m_panels || !m_panels->closeRequested) return;
  m_panels->closeRequested = false;
  if (FloatingTreeWnd* f = m_panels->floating) {
    m_panels->floating = nullptr;
    f->onClosed = nullptr;
    f->Destroy();
  }
}
