// The service panel in the right panel: a drop-down of the plug-in definitions of the program
// folder's "PlugIns" folder, the plug-in's caption, its menu button (shown when the plug-in
// has a menu), a button for loading the form's values from a file or saving them into one,
// and the skinned panel MiscDlg with the form. The services reach the window through the
// ServiceHost installed here.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <optional>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgDayInfoUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/messages/FileDialogs.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "research/MiscDlg.h"
#include "research/PlugInFiles.h"
#include "research/DilugResearchDlg.h"
#include "research/DilugCompletionDlg.h"
#include "research/SkipSearchService.h"
#include "research/ServiceHost.h"
#include "research/SkipServiceMenu.h"

namespace {

constexpr int kPlugInChoiceId = 27001;
constexpr int kPlugInMenuButtonId = 27002;
constexpr int kPlugInValuesButtonId = 27003;
constexpr int kShowServicesId = 27004;
constexpr int kLoadValuesItemId = 27010;
constexpr int kSaveValuesItemId = 27011;
constexpr int kServicePanelMinHeight = 160;

// The window as the services see it.
class MainServiceHost : public ServiceHost {
 public:
  explicit MainServiceHost(CDi7Dlg& window) : m_window(window) {}
  void ShowPage(const std::string& url, const std::string& title) override { GlobalNavigate(url, title); }
  std::string Caption() override { return plat::FromWx(m_window.GetTitle()); }
  void SetCaption(const std::string& caption) override { m_window.SetTitle(plat::ToWx(caption)); }
  std::string MainFontName() override { return GlobalGetMainFontName(); }
  void ShowCalendarDisclaimer() override { ::ShowCalendarDisclaimer(); }

 private:
  CDi7Dlg& m_window;
};

// The stored plug-in among the definitions listed: the same path, or, for a path that is no
// longer there (the program folder moved, or came from another system), the listed definition
// of the same file name; empty when there is none.
std::string ListedPlugInOf(const std::string& stored, const std::vector<std::string>& listed) {
  if (stored.empty()) return {};
  for (const std::string& path : listed)
    if (path == stored) return path;
  const std::string name = stored.substr(stored.find_last_of("/\\") + 1);
  for (const std::string& path : listed)
    if (plat::EqualNoCase(path.substr(path.find_last_of("/\\") + 1), name)) return path;
  return {};
}

}  // namespace

struct CDi7Dlg::ServicePanelUi {
  wxPanel* block = nullptr;
  wxChoice* choice = nullptr;
  wxButton* menuButton = nullptr;
  wxButton* valuesButton = nullptr;
  wxStaticText* title = nullptr;
  wxCheckBox* showBox = nullptr;
  bool started = false;
  std::vector<std::string> paths;
  std::unique_ptr<MainServiceHost> host;

  ~ServicePanelUi() {
    if (GlobalServiceHost() == host.get()) SetServiceHost(nullptr);
    SetResearchRunner({});
    SetServiceMenuHandler({});
    SetSkipMenuHooks({});
    SetSkipResultsViewer({});
    SetSkipEscapeProbe({});
  }
};

void CDi7Dlg::DeleteServicePanel(ServicePanelUi* ui) { delete ui; }

void CDi7Dlg::CreateServicePanel() {
  wxWindow* right = RightPanel();
  if (m_servicePanel || !right) return;
  m_servicePanel.reset(new ServicePanelUi);
  ServicePanelUi& ui = *m_servicePanel;
  ui.host = std::make_unique<MainServiceHost>(*this);
  SetServiceHost(ui.host.get());
  // The letter-skip search runs in the executor and shows its hits in the results window.
  InstallSkipSearchService();
  InstallSkipResultsWindow();
  // The research's real cycle runs behind its progress dialog, owned by this window.
  SetResearchRunner([this](SkipResearchEngine& engine, const ResearchRun& run) {
    RunResearchInProgressDialog(this, engine, run);
  });
  // The research plug-in's menu.
  SkipMenuHooks menu;
  menu.focusedReport = [this](bool newTab) { RunMainFocusedDilugReport(*this, newTab); };
  menu.activePageLocation = [] { return GlobalGetActivePageLocation(); };
  menu.mixCreator = [this](const std::string& folder, const std::vector<std::pair<std::string, std::string>>& sources) {
    DilugMixCreatorDlg creator(this, folder, sources);
    creator.ShowModal();
  };
  SetSkipMenuHooks(std::move(menu));
  SetServiceMenuHandler(&OnSkipServiceMenuCommand);
  ui.paths = ListPlugInDefinitions(PlugInsFolder());

  ui.block = new wxPanel(right, wxID_ANY);
  ui.block->SetExtraStyle(ui.block->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  ui.choice = new wxChoice(ui.block, kPlugInChoiceId);
  ui.choice->SetLayoutDirection(wxLayout_RightToLeft);
  plat::SetDropDownRightToLeft(*ui.choice);
  for (const std::string& path : ui.paths) ui.choice->Append(plat::ToWx(PlugInListedName(path)));
  ui.choice->SetToolTip(wxString::FromUTF8("בחירת שירות"));
  ui.choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    const int n = event.GetSelection();
    if (n >= 0 && n < static_cast<int>(m_servicePanel->paths.size()))
      ChoosePlugIn(m_servicePanel->paths[static_cast<std::size_t>(n)]);
  });
  ui.menuButton = new wxButton(ui.block, kPlugInMenuButtonId, wxString::FromUTF8("תפריט"), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT);
  ui.menuButton->SetToolTip(wxString::FromUTF8("תפריט השירות"));
  ui.menuButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (m_miscDlg) m_miscDlg->ShowPlugInMenu();
  });
  ui.valuesButton = new wxButton(ui.block, kPlugInValuesButtonId, wxString::FromUTF8("ערכים"), wxDefaultPosition,
                                 wxDefaultSize, wxBU_EXACTFIT);
  ui.valuesButton->SetToolTip(wxString::FromUTF8("טעינת ערכי הטופס מקובץ או שמירתם בקובץ"));
  ui.valuesButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlugInValuesButton(); });
  // Right to left: the choice at the right, the buttons to its left.
  row->Add(ui.valuesButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  row->Add(ui.menuButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  row->Add(ui.choice, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
  ui.title = new wxStaticText(ui.block, wxID_ANY, {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE | wxALIGN_RIGHT);
  ui.title->SetFont(ui.title->GetFont().Bold().Larger());
  ui.title->SetForegroundColour(wxColour(30, 50, 110));
  ui.title->SetMinSize(wxSize(-1, ui.title->GetCharHeight() + 4));
  column->Add(ui.title, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  // The panel, made after the window's own controls: its item numbers are the dialog's.
  m_miscDlg = new MiscDlg(ui.block);
  m_miscDlg->SetMinSize(wxSize(-1, kServicePanelMinHeight));
  column->Add(m_miscDlg, 1, wxEXPAND);
  ui.block->SetSizer(column);

  // The column has room for the service panel or the settings list, not both: a check box
  // shows the panel in the list's place. It stands at the left end of the favourites' button
  // row, which has room for it, so that nothing above the list moves.
  ui.showBox = new wxCheckBox(right, kShowServicesId, wxString::FromUTF8("הצג שירותים"));
  ui.showBox->SetLayoutDirection(wxLayout_RightToLeft);
  ui.showBox->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ShowServicePanel(m_servicePanel->showBox->GetValue()); });
  wxSizer* sizer = right->GetSizer();
  wxWindow* rowButton = right->FindWindow(kBookmarkUpId);
  if (wxSizer* row = rowButton ? rowButton->GetContainingSizer() : nullptr)
    row->Prepend(ui.showBox, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  else
    sizer->Add(ui.showBox, 0, wxALIGN_RIGHT | wxALL, 4);
  // In the settings list's place, or at the end of the right panel.
  int at = -1;
  if (MyListCtrl* list = SettingsListCtrl())
    if (wxSizerItem* item = sizer->GetItem(static_cast<wxWindow*>(list))) {
      int i = 0;
      for (const wxSizerItem* it : sizer->GetChildren()) {
        if (it == item) at = i;
        ++i;
      }
    }
  if (at < 0) at = static_cast<int>(sizer->GetItemCount());
  sizer->Insert(static_cast<std::size_t>(at), ui.block, 1, wxEXPAND | wxBOTTOM, 4);

  // A plug-in chosen in an earlier run is shown again, found among the program folder's own.
  if (!g_CurrentPlugInPath.empty() && !plat::FileExists(g_CurrentPlugInPath))
    g_CurrentPlugInPath = ListedPlugInOf(g_CurrentPlugInPath, ui.paths);
  // The panel starts (its skin, its timers and the current plug-in) the first time it is shown.
  ShowServicePanel(!g_CurrentPlugInPath.empty());
}

void CDi7Dlg::StartServicePanel() {
  if (!m_miscDlg || !m_servicePanel || m_servicePanel->started) return;
  m_servicePanel->started = true;
  m_miscDlg->OnInitDialog();
  const char* name = g_PlugInConfig.GetString("General", "ServiceName", "");
  ApplyPlugInLoad(name ? name : "", g_PlugInConfig.GetInt("Menu", "Size", "0") > 0);
}

void CDi7Dlg::ShowServicePanel(bool show) {
  if (!m_servicePanel) return;
  if (show) StartServicePanel();
  m_servicePanel->showBox->SetValue(show);
  m_servicePanel->block->Show(show);
  if (MyListCtrl* list = SettingsListCtrl()) list->Show(!show);
  if (wxWindow* right = RightPanel()) right->Layout();
  // The dictionary pane below gives the service panel some of its room.
  LayoutPanes(true);
}

bool CDi7Dlg::IsServicePanelShown() const { return m_servicePanel && m_servicePanel->block->IsShown(); }

void CDi7Dlg::ApplyPlugInLoad(const std::string& name, bool hasMenu) {
  if (!m_servicePanel) return;
  ServicePanelUi& ui = *m_servicePanel;
  ui.title->SetLabel(plat::ToWx(name));
  ui.title->SetToolTip(plat::ToWx(name));
  ui.menuButton->Show(hasMenu);
  int selected = wxNOT_FOUND;
  for (std::size_t i = 0; i < ui.paths.size(); ++i)
    if (ui.paths[i] == g_CurrentPlugInPath) selected = static_cast<int>(i);
  ui.choice->SetSelection(selected);
  ui.block->Layout();
}

void CDi7Dlg::ChoosePlugIn(const std::string& path) {
  if (!m_miscDlg) return;
  StartServicePanel();
  g_CurrentPlugInPath = path;
  bool hasMenu = false;
  const std::string name = m_miscDlg->LoadPlugIn(path, &hasMenu);
  ApplyPlugInLoad(name, hasMenu);
}

bool CDi7Dlg::LoadPlugInValuesFrom(const std::string& path) {
  if (!m_miscDlg || path.empty() || !plat::FileExists(path)) return false;
  StartServicePanel();
  bool hasMenu = false;
  const std::string name = m_miscDlg->LoadPlugIn(g_CurrentPlugInPath, &hasMenu, path);
  ApplyPlugInLoad(name, hasMenu);
  m_miscDlg->SavePlugInValues();
  return true;
}

bool CDi7Dlg::SavePlugInValuesTo(const std::string& path) { return m_miscDlg && m_miscDlg->SavePlugInValues(path); }

void CDi7Dlg::OnPlugInValuesButton() {
  if (!m_servicePanel) return;
  wxMenu menu;
  menu.Append(kLoadValuesItemId, wxString::FromUTF8("טען ערכים מקובץ..."));
  menu.Append(kSaveValuesItemId, wxString::FromUTF8("שמור ערכים בקובץ..."));
  plat::SetMenuRightToLeft(menu);
  wxWindow* button = m_servicePanel->valuesButton;
  const wxPoint at = plat::RightToLeftMenuPoint(menu, wxPoint(button->GetSize().x, button->GetSize().y), button);
  const int chosen = button->GetPopupMenuSelectionFromUser(menu, at);
  const bool open = chosen == kLoadValuesItemId;
  if (chosen != kLoadValuesItemId && chosen != kSaveValuesItemId) return;
  const std::string title = cp1255::W(open ? "טעינת ערכי השירות" : "שמירת ערכי השירות");
  const std::optional<std::string> file = BrowseForFile(open, "*.txt", title.c_str(), nullptr, nullptr);
  if (!file || file->empty()) return;
  if (open)
    LoadPlugInValuesFrom(*file);
  else
    SavePlugInValuesTo(*file);
}

const std::vector<std::string>& CDi7Dlg::PlugInDefinitions() const {
  static const std::vector<std::string> none;
  return m_servicePanel ? m_servicePanel->paths : none;
}
wxChoice* CDi7Dlg::PlugInChoice() const { return m_servicePanel ? m_servicePanel->choice : nullptr; }
wxStaticText* CDi7Dlg::PlugInTitle() const { return m_servicePanel ? m_servicePanel->title : nullptr; }
wxButton* CDi7Dlg::PlugInMenuButton() const { return m_servicePanel ? m_servicePanel->menuButton : nullptr; }
