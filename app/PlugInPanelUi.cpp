// The service panel in the right panel: a drop-down of the plug-in definitions of the program
// folder's "PlugIns" folder, the plug-in's caption, its menu button (shown when the plug-in
// has a menu), a button for loading the form's values from a file or saving them into one,
// and the skinned panel MiscDlg with the form. The services reach the window through the
// ServiceHost installed here.
#include "app/PlugInPanelUi.h"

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
#include "app/FavoritesPanelUi.h"
#include "app/MainServices.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/lists/MyListCtrl.h"
#include "foundation/messages/FileDialogs.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "research/DilugCompletionDlg.h"
#include "research/DilugResearchDlg.h"
#include "research/MiscDlg.h"
#include "research/PlugInFiles.h"
#include "research/ServiceHost.h"
#include "research/SkipSearchService.h"
#include "research/SkipServiceMenu.h"

namespace {

constexpr int kPlugInChoiceId = 27001;
constexpr int kPlugInMenuButtonId = 27002;
constexpr int kPlugInValuesButtonId = 27003;
constexpr int kShowServicesId = 27004;
constexpr int kLoadValuesItemId = 27010;
constexpr int kSaveValuesItemId = 27011;
constexpr int kServicePanelMinHeight = 160;

}  // namespace

// The window as the services see it.
class PlugInPanelUi::Host : public ServiceHost {
 public:
  explicit Host(CDi7Dlg& window) : m_window(window) {}
  void ShowPage(const std::string& url, const std::string& title) override { GlobalNavigate(url, title); }
  std::string Caption() override { return plat::FromWx(m_window.GetTitle()); }
  void SetCaption(const std::string& caption) override { m_window.SetTitle(plat::ToWx(caption)); }
  std::string MainFontName() override { return GlobalGetMainFontName(); }
  void ShowCalendarDisclaimer() override { ::ShowCalendarDisclaimer(); }

 private:
  CDi7Dlg& m_window;
};

namespace {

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

PlugInPanelUi::PlugInPanelUi(CDi7Dlg& window) : window_(window) {}

PlugInPanelUi::~PlugInPanelUi() {
  if (!host_) return;
  if (GlobalServiceHost() == host_.get()) SetServiceHost(nullptr);
  SetResearchRunner({});
  SetServiceMenuHandler({});
  SetSkipMenuHooks({});
  SetSkipResultsViewer({});
  SetSkipEscapeProbe({});
}

void PlugInPanelUi::Create() {
  wxWindow* right = window_.RightPanel();
  if (host_ || !right) return;
  CDi7Dlg* window = &window_;
  host_ = std::make_unique<Host>(window_);
  SetServiceHost(host_.get());
  // The letter-skip search runs in the executor and shows its hits in the results window.
  InstallSkipSearchService();
  InstallSkipResultsWindow();
  // The research's real cycle runs behind its progress dialog, owned by this window.
  SetResearchRunner([window](SkipResearchEngine& engine, const ResearchRun& run) {
    RunResearchInProgressDialog(window, engine, run);
  });
  // The research plug-in's menu.
  SkipMenuHooks menu;
  menu.focusedReport = [window](bool newTab) { RunMainFocusedDilugReport(*window, newTab); };
  menu.activePageLocation = [] { return GlobalGetActivePageLocation(); };
  menu.mixCreator = [window](const std::string& folder,
                             const std::vector<std::pair<std::string, std::string>>& sources) {
    DilugMixCreatorDlg creator(window, folder, sources);
    creator.ShowModal();
  };
  SetSkipMenuHooks(std::move(menu));
  SetServiceMenuHandler(&OnSkipServiceMenuCommand);
  paths_ = ListPlugInDefinitions(PlugInsFolder());

  block_ = new wxPanel(right, wxID_ANY);
  block_->SetExtraStyle(block_->GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  auto* column = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  choice_ = new wxChoice(block_, kPlugInChoiceId);
  choice_->SetLayoutDirection(wxLayout_RightToLeft);
  plat::SetDropDownRightToLeft(*choice_);
  for (const std::string& path : paths_) choice_->Append(plat::ToWx(PlugInListedName(path)));
  choice_->SetToolTip(wxString::FromUTF8("בחירת שירות"));
  choice_->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) {
    const int n = event.GetSelection();
    if (n >= 0 && n < static_cast<int>(paths_.size())) ChoosePlugIn(paths_[static_cast<std::size_t>(n)]);
  });
  menuButton_ = new wxButton(block_, kPlugInMenuButtonId, wxString::FromUTF8("תפריט"), wxDefaultPosition, wxDefaultSize,
                             wxBU_EXACTFIT);
  menuButton_->SetToolTip(wxString::FromUTF8("תפריט השירות"));
  menuButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (form_) form_->ShowPlugInMenu();
  });
  valuesButton_ = new wxButton(block_, kPlugInValuesButtonId, wxString::FromUTF8("ערכים"), wxDefaultPosition,
                               wxDefaultSize, wxBU_EXACTFIT);
  valuesButton_->SetToolTip(wxString::FromUTF8("טעינת ערכי הטופס מקובץ או שמירתם בקובץ"));
  valuesButton_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnPlugInValuesButton(); });
  // Right to left: the choice at the right, the buttons to its left.
  row->Add(valuesButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  row->Add(menuButton_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 2);
  row->Add(choice_, 1, wxALIGN_CENTER_VERTICAL);
  column->Add(row, 0, wxEXPAND | wxBOTTOM, 2);
  title_ = new wxStaticText(block_, wxID_ANY, {}, wxDefaultPosition, wxDefaultSize, wxST_NO_AUTORESIZE | wxALIGN_RIGHT);
  title_->SetFont(title_->GetFont().Bold().Larger());
  title_->SetForegroundColour(wxColour(30, 50, 110));
  title_->SetMinSize(wxSize(-1, title_->GetCharHeight() + 4));
  column->Add(title_, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
  // The panel, made after the window's own controls: its item numbers are the dialog's.
  form_ = new MiscDlg(block_);
  form_->SetMinSize(wxSize(-1, kServicePanelMinHeight));
  column->Add(form_, 1, wxEXPAND);
  block_->SetSizer(column);

  // The column has room for the service panel or the settings list, not both: a check box
  // shows the panel in the list's place. It stands at the left end of the favourites' button
  // row, which has room for it, so that nothing above the list moves.
  showBox_ = new wxCheckBox(right, kShowServicesId, wxString::FromUTF8("הצג שירותים"));
  showBox_->SetLayoutDirection(wxLayout_RightToLeft);
  showBox_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { Show(showBox_->GetValue()); });
  wxSizer* sizer = right->GetSizer();
  wxWindow* rowButton = right->FindWindow(FavoritesPanelUi::kBookmarkUpId);
  if (wxSizer* row = rowButton ? rowButton->GetContainingSizer() : nullptr)
    row->Prepend(showBox_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
  else sizer->Add(showBox_, 0, wxALIGN_RIGHT | wxALL, 4);
  // In the settings list's place, or at the end of the right panel.
  int at = -1;
  if (MyListCtrl* list = window_.SettingsListCtrl())
    if (wxSizerItem* item = sizer->GetItem(static_cast<wxWindow*>(list))) {
      int i = 0;
      for (const wxSizerItem* it : sizer->GetChildren()) {
        if (it == item) at = i;
        ++i;
      }
    }
  if (at < 0) at = static_cast<int>(sizer->GetItemCount());
  sizer->Insert(static_cast<std::size_t>(at), block_, 1, wxEXPAND | wxBOTTOM, 4);

  // A plug-in chosen in an earlier run is shown again, found among the program folder's own.
  if (!g_CurrentPlugInPath.empty() && !plat::FileExists(g_CurrentPlugInPath))
    g_CurrentPlugInPath = ListedPlugInOf(g_CurrentPlugInPath, paths_);
  // The panel starts (its skin, its timers and the current plug-in) the first time it is shown.
  Show(!g_CurrentPlugInPath.empty());
}

void PlugInPanelUi::Start() {
  if (!form_ || started_) return;
  started_ = true;
  form_->OnInitDialog();
  const char* name = g_PlugInConfig.GetString("General", "ServiceName", "");
  ApplyPlugInLoad(name ? name : "", g_PlugInConfig.GetInt("Menu", "Size", "0") > 0);
}

void PlugInPanelUi::Show(bool show) {
  if (!host_) return;
  if (show) Start();
  showBox_->SetValue(show);
  block_->Show(show);
  if (MyListCtrl* list = window_.SettingsListCtrl()) list->Show(!show);
  if (wxWindow* right = window_.RightPanel()) right->Layout();
  // The dictionary pane below gives the service panel some of its room.
  window_.LayoutPanes(true);
}

bool PlugInPanelUi::IsShown() const { return host_ && block_->IsShown(); }

void PlugInPanelUi::ApplyPlugInLoad(const std::string& name, bool hasMenu) {
  if (!host_) return;
  title_->SetLabel(plat::ToWx(name));
  title_->SetToolTip(plat::ToWx(name));
  menuButton_->Show(hasMenu);
  int selected = wxNOT_FOUND;
  for (std::size_t i = 0; i < paths_.size(); ++i)
    if (paths_[i] == g_CurrentPlugInPath) selected = static_cast<int>(i);
  choice_->SetSelection(selected);
  block_->Layout();
}

void PlugInPanelUi::ChoosePlugIn(const std::string& path) {
  if (!form_) return;
  Start();
  g_CurrentPlugInPath = path;
  bool hasMenu = false;
  const std::string name = form_->LoadPlugIn(path, &hasMenu);
  ApplyPlugInLoad(name, hasMenu);
}

bool PlugInPanelUi::LoadPlugInValuesFrom(const std::string& path) {
  if (!form_ || path.empty() || !plat::FileExists(path)) return false;
  Start();
  bool hasMenu = false;
  const std::string name = form_->LoadPlugIn(g_CurrentPlugInPath, &hasMenu, path);
  ApplyPlugInLoad(name, hasMenu);
  form_->SavePlugInValues();
  return true;
}

bool PlugInPanelUi::SavePlugInValuesTo(const std::string& path) { return form_ && form_->SavePlugInValues(path); }

void PlugInPanelUi::SavePlugInValues() {
  if (form_) form_->SavePlugInValues();
}

void PlugInPanelUi::OnPlugInValuesButton() {
  if (!host_) return;
  wxMenu menu;
  menu.Append(kLoadValuesItemId, wxString::FromUTF8("טען ערכים מקובץ..."));
  menu.Append(kSaveValuesItemId, wxString::FromUTF8("שמור ערכים בקובץ..."));
  plat::SetMenuRightToLeft(menu);
  wxWindow* button = valuesButton_;
  const wxPoint at = plat::RightToLeftMenuPoint(menu, wxPoint(button->GetSize().x, button->GetSize().y), button);
  const int chosen = button->GetPopupMenuSelectionFromUser(menu, at);
  const bool open = chosen == kLoadValuesItemId;
  if (chosen != kLoadValuesItemId && chosen != kSaveValuesItemId) return;
  const std::string title = cp1255::W(open ? "טעינת ערכי השירות" : "שמירת ערכי השירות");
  const std::optional<std::string> file = BrowseForFile(open, "*.txt", title.c_str(), nullptr, nullptr);
  if (!file || file->empty()) return;
  if (open) LoadPlugInValuesFrom(*file);
  else SavePlugInValuesTo(*file);
}
