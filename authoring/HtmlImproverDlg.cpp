/*
 * Moves the improver's settings between a config file, the struct in m_core and the dialog's
 * controls, and runs the conversion from the buttons. Two tables tie control numbers to settings
 * members, so reading and filling the window are loops over the same rows. Once filled, the
 * controls lead: loading, converting and making statistics each copy them into m_core.settings
 * before calling the core, so they must be filled before anything is taken from them. Results are
 * copied to numbered pages in the temporary folder and shown through the callbacks in m_services,
 * which may be unset.
 */
#include "authoring/HtmlImproverDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "authoring/HtmlPasteImporterDlg.h"
#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kHtmlImproverDlgXrc;

// Each counter holds the number the next page will take, since a name is made first and the
// counter moved on afterwards.
int g_ImproverPageCounter = 0;
int g_ScriptSyntaxPageCounter = 0;

// The paste importer calls this too, because its dialog comes from the same resource. Each
// constructor calls it before LoadDialog, so neither relies on the other having run.
bool LoadHtmlImproverResource() { return plat::LoadEmbeddedXrc(kHtmlImproverDlgXrc, "di7-html-improver-dlg.xrc"); }

namespace {

// A check box and the int it sets. The pointer to member lets one loop serve every box in both
// directions, with 1 for checked and 0 for clear.
struct BoxSetting {
  int id;
  int HtmlImproverSettings::* member;
};
struct EditSetting {
  int id;
  std::string HtmlImproverSettings::* member;
};
using S = HtmlImproverSettings;
// A row here is enough for a box to be read, filled and saved with the others. Where no check box
// has the number, the row is passed over and the setting keeps its value.
const BoxSetting kBoxes[] = {
    {HtmlImproverDlg::kAutoShowId, &S::m_auto_show_when_exec},
    {HtmlImproverDlg::kEverytimeId, &S::m_load_everytime},
    {HtmlImproverDlg::kShowRangeId, &S::m_show_range},
    {HtmlImproverDlg::kZoomId, &S::m_zoom},
    {HtmlImproverDlg::kTooltipId, &S::m_tooltip},
    {HtmlImproverDlg::kCopyColorId, &S::m_copy_color_to_start_paragraph},
    {1639, &S::m_set_start_to_bold},
    {1648, &S::m_set_start_to_italic},
    {1649, &S::m_set_start_to_big},
    {1650, &S::m_set_start_to_small},
    {1651, &S::m_set_start_to_underline},
    {1652, &S::m_set_start_to_sup},
    {HtmlImproverDlg::kBalanceId, &S::m_balance_every_paragraph},
    {HtmlImproverDlg::kCopyIdenticalId, &S::m_copy_identical_attrib_around_inside_bold},
    {HtmlImproverDlg::kRejectFontsId, &S::m_enable_reject_fonts},
    {HtmlImproverDlg::kSogarsId, &S::m_copy_attrib_around_inside_sogars},
};
// These settings are kept as typed, the range and default size included: the members are strings
// and nothing here checks that they hold numbers.
const EditSetting kEdits[] = {
    {HtmlImproverDlg::kFromId, &S::m_show_from},
    {HtmlImproverDlg::kUntilId, &S::m_show_until},
    {HtmlImproverDlg::kDefaultSizeId, &S::m_default_size},
    {1763, &S::m_bold_begin},
    {1764, &S::m_bold_end},
    {1765, &S::m_big_begin},
    {1766, &S::m_big_end},
    {1767, &S::m_small_begin},
    {1768, &S::m_small_end},
    {1769, &S::m_underline_begin},
    {1770, &S::m_underline_end},
    {1771, &S::m_sup_begin},
    {1772, &S::m_sup_end},
    {1773, &S::m_italic_begin},
    {1774, &S::m_italic_end},
    {HtmlImproverDlg::kRejectedFontsId, &S::m_rejected_fonts},
    {HtmlImproverDlg::kMarkedGroupId, &S::m_marked_group},
};

std::string WriteFailedMessage(const std::string& path) { return "ERROR: fail to write file " + path + " !"; }

}  // namespace

HtmlImproverDlg::HtmlImproverDlg(wxWindow* parent, ToolHost& host, Services services)
    : m_host(host), m_services(std::move(services)), m_core(host) {
  // Command events that nothing handles here stop at this window instead of climbing to the
  // parent's handlers.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  // The fallback is a bare window with none of the dialog's controls. For that reason each control
  // lookup below tests for null before using the result.
  if (!LoadHtmlImproverResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_HTML_IMPROVER"))
    Create(parent, wxID_ANY, "Html Improver", wxDefaultPosition, wxSize(900, 490));
  // Both callbacks hold a plain pointer to this window. That works because m_core is a member and
  // is destroyed along with it.
  m_core.progress = [this](const std::string& text) { SetTitle(plat::ToWx(text)); };
  m_core.readScript = [this](std::string& text) {
    const std::string path = UserFile("HtmlImproverScript.txt");
    // An empty path means the main window refused the file. The core gets false for that just as
    // for a script that cannot be read.
    return !path.empty() && plat::ReadFile(path, text);
  };

  const struct {
    int id;
    void (HtmlImproverDlg::*fn)();
  } buttons[] = {{kLoadId, &HtmlImproverDlg::OnLoad},
                 {kShowInputId, &HtmlImproverDlg::OnShowInput},
                 {kOpenInputId, &HtmlImproverDlg::OnOpenInput},
                 {kShowOutputId, &HtmlImproverDlg::OnShowOutput},
                 {kOpenOutputId, &HtmlImproverDlg::OnOpenOutput},
                 {kHtmlPasteId, &HtmlImproverDlg::OnHtmlPaste},
                 {kStatisticsId, &HtmlImproverDlg::OnShowStatistics},
                 {kShowWithTagsId, &HtmlImproverDlg::OnShowWithTags},
                 {kFinalId, &HtmlImproverDlg::OnFinal},
                 {kScriptId, &HtmlImproverDlg::OnScript},
                 {kScriptSyntaxId, &HtmlImproverDlg::OnScriptSyntax}};
  for (const auto& b : buttons) {
    // Copied so that the lambda holds the method pointer itself: the table is a local of the
    // constructor, while the handler runs long after it has returned.
    auto fn = b.fn;
    Bind(wxEVT_BUTTON, [this, fn](wxCommandEvent&) { (this->*fn)(); }, b.id);
  }
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { UpdateRangeControls(); }, kShowRangeId);
  // These boxes reach the settings at the click, without waiting for the next run or save.
  for (int id : {kEverytimeId, kAutoShowId, kBalanceId})
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { TakeControlValues(); }, id);
  // The click only marks a reload as needed. The box's new value reaches the settings at the next
  // TakeControlValues.
  Bind(wxEVT_CHECKBOX, [](wxCommandEvent&) { g_ImproverReloadNeeded = true; }, kRejectFontsId);
  // Only the editor's typing sends these: the window fills its edits through ChangeValue.
  for (int id : {kRejectedFontsId, kMarkedGroupId})
    Bind(wxEVT_TEXT, [](wxCommandEvent&) { g_ImproverReloadNeeded = true; }, id);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that may be refused becomes a hide, so the window and its loaded state survive for
    // the next showing. A forced close goes on to the default handling.
    if (event.CanVeto()) {
      event.Veto();
      OnCancel();
    } else {
      event.Skip();
    }
  });
  Bind(wxEVT_CHAR_HOOK, &HtmlImproverDlg::OnCharHook, this);
  // The mark texts and the fonts hold book markup and Hebrew; the window reads right to left
  // only in its Hebrew texts, so the edits keep the system's direction.
  OnInitDialog();
}

// The hook sees a key before the focused control does, so Escape and Enter act even while an edit
// is being typed in. Other keys must be skipped, or they would never reach the edit.
void HtmlImproverDlg::OnCharHook(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_ESCAPE: OnCancel(); return;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER: OnOK(); return;
    default: event.Skip();
  }
}

// The order matters. UpdateRangeControls starts by taking the controls' values, so run first it
// would copy unfilled controls over the settings and enable the range edits from a box not yet
// set.
void HtmlImproverDlg::OnInitDialog() {
  ReadSettings();
  UpdateRangeControls();
}

std::string HtmlImproverDlg::SettingsPath() { return plat::JoinPath(g_UserDataFolder, "HtmlImproverConfig.cfg"); }

void HtmlImproverDlg::ReadSettings() {
  ReadImproverSettings(SettingsPath(), m_core.settings);
  PushControlValues();
}

// Takes the controls first, so the file receives what the window shows. A failure is told to the
// user and returned, but the callers here carry on with their conversion or closing.
bool HtmlImproverDlg::SaveSettings() {
  TakeControlValues();
  if (SaveImproverSettings(SettingsPath(), m_core.settings)) return true;
  m_host.Tell(WriteFailedMessage(SettingsPath()));
  return false;
}

void HtmlImproverDlg::TakeControlValues() {
  HtmlImproverSettings& s = m_core.settings;
  for (const BoxSetting& b : kBoxes)
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(b.id))) s.*b.member = box->GetValue() ? 1 : 0;
  for (const EditSetting& e : kEdits)
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(e.id))) s.*e.member = plat::FromWx(edit->GetValue());
  // A row's three edits sit at the same offset from their base numbers: row 2 is 1642, 1662 and
  // 1682. Rows 0 to 7 use mark numbers 1640 to 1647, and 1648 is already a check box, so a ninth
  // row would find no mark edit.
  for (int i = 0; i < HtmlImproverSettings::kFreeMarkRows; ++i) {
    auto* id = dynamic_cast<wxTextCtrl*>(FindWindow(kFreeMarkId + i));
    auto* begin = dynamic_cast<wxTextCtrl*>(FindWindow(kFreeBeginId + i));
    auto* end = dynamic_cast<wxTextCtrl*>(FindWindow(kFreeEndId + i));
    // Only the ids of the remaining rows are emptied. Their begin and end texts stay as they were.
    if (!id || !begin || !end) {
      // The rows end at the first one whose controls are missing.
      for (int j = i; j < HtmlImproverSettings::kFreeMarkRows; ++j) s.markId[j].clear();
      break;
    }
    s.markId[i] = plat::FromWx(id->GetValue());
    s.markBegin[i] = plat::FromWx(begin->GetValue());
    s.markEnd[i] = plat::FromWx(end->GetValue());
  }
}

// SetValue on a check box sends no event, so filling the boxes does not enable or disable the
// range edits. UpdateRangeControls has to be called afterwards, as OnInitDialog does.
void HtmlImproverDlg::PushControlValues() {
  const HtmlImproverSettings& s = m_core.settings;
  for (const BoxSetting& b : kBoxes)
    if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(b.id))) box->SetValue(s.*b.member != 0);
  for (const EditSetting& e : kEdits)
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(e.id))) edit->ChangeValue(plat::ToWx(s.*e.member));
  for (int i = 0; i < HtmlImproverSettings::kFreeMarkRows; ++i) {
    const int ids[3] = {kFreeMarkId + i, kFreeBeginId + i, kFreeEndId + i};
    const std::string* texts[3] = {&s.markId[i], &s.markBegin[i], &s.markEnd[i]};
    for (int k = 0; k < 3; ++k)
      if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(ids[k]))) edit->ChangeValue(plat::ToWx(*texts[k]));
  }
}

void HtmlImproverDlg::UpdateRangeControls() {
  TakeControlValues();
  const bool on = m_core.settings.m_show_range != 0;
  for (int id : {kFromId, kUntilId})
    if (wxWindow* w = FindWindow(id)) w->Enable(on);
}

// An empty result means that the service is unset or refused the file. Callers test for it and
// stop without a message.
std::string HtmlImproverDlg::UserFile(const char* name) {
  std::string path;
  if (!m_services.userFile || !m_services.userFile(path, name)) return {};
  return path;
}

// The settings are taken before the core starts, so it works with what the window shows now. The
// wait cursor lasts until the function returns.
bool HtmlImproverDlg::LoadInput(const std::string& path, bool reload) {
  TakeControlValues();
  wxBusyCursor wait;
  return m_core.LoadInput(path, reload);
}

bool HtmlImproverDlg::WriteOutput(const std::string& inputPath, const std::string& outputPath,
                                  bool withParagraphNumbers) {
  // Each conversion also stores the settings in the config file.
  SaveSettings();
  TakeControlValues();
  wxBusyCursor wait;
  return m_core.WriteOutput(inputPath, outputPath, withParagraphNumbers);
}

bool HtmlImproverDlg::WriteStatistics(const std::string& inputPath, const std::string& pagePath) {
  TakeControlValues();
  wxBusyCursor wait;
  return m_core.WriteStatistics(inputPath, pagePath);
}

void HtmlImproverDlg::SaveAndRelease() {
  ReleaseImproverRecords();
  SaveSettings();
}

std::string HtmlImproverDlg::NextPreviewPage() {
  char name[64];
  std::snprintf(name, sizeof name, "ImprovedHtml%d.html", g_ImproverPageCounter);
  // After page 9 the counter returns to 0, so the eleventh preview overwrites ImprovedHtml0.html.
  // The number is used up even when the page is then not written.
  g_ImproverPageCounter = (g_ImproverPageCounter + 1) % 10;
  return plat::JoinPath(g_TempFolder, name);
}

// Help pages have names and a counter of their own, so opening help does not use up preview
// numbers.
std::string HtmlImproverDlg::NextScriptSyntaxPage() {
  char name[64];
  std::snprintf(name, sizeof name, "ScriptSyntax_%d.html", g_ScriptSyntaxPageCounter);
  g_ScriptSyntaxPageCounter = (g_ScriptSyntaxPageCounter + 1) % 10;
  return plat::JoinPath(g_TempFolder, name);
}

bool HtmlImproverDlg::ShowPage(const std::string& page, const std::string& text, const std::string& title) {
  // Written as a new file: the history's earlier copy of the page keeps its own text.
  if (!plat::WriteFileAtomic(page, text)) {
    m_host.Tell(WriteFailedMessage(page));
    return false;
  }
  // With no navigate callback the page is still written and the result is true; false means only
  // that the write failed.
  if (m_services.navigate) m_services.navigate(page, title);
  return true;
}

// The pane shows a copy, so a later run can rewrite the source file without touching a page
// already shown. An empty name from UserFile ends here, which spares the callers a test.
void HtmlImproverDlg::ShowFileAsPage(const std::string& file, const std::string& title) {
  if (file.empty()) return;
  std::string text;
  plat::ReadFile(file, text);
  ShowPage(NextPreviewPage(), text, title);
}

void HtmlImproverDlg::OnLoad() {
  const std::string input = UserFile("input.txt");
  if (!input.empty()) LoadInput(input, true);
}

void HtmlImproverDlg::OnShowInput() { ShowFileAsPage(UserFile("input.txt"), cp1255::W("קובץ מקור")); }
void HtmlImproverDlg::OnShowOutput() { ShowFileAsPage(UserFile("output.txt"), cp1255::W("קובץ תוצאה")); }

void HtmlImproverDlg::OnOpenInput() {
  const std::string path = UserFile("input.txt");
  if (!path.empty()) m_host.OpenWithDesktop(path);
}

void HtmlImproverDlg::OnOpenOutput() {
  const std::string path = UserFile("output.txt");
  if (!path.empty()) m_host.OpenWithDesktop(path);
}

void HtmlImproverDlg::OnScript() {
  const std::string path = UserFile("HtmlImproverScript.txt");
  if (!path.empty()) m_host.OpenWithDesktop(path);
}

void HtmlImproverDlg::OnHtmlPaste() {
  const std::string input = UserFile("input.txt");
  if (input.empty()) return;
  HtmlPasteImporterDlg dlg(nullptr, m_host);
  // Must be set before ShowModal: the importer's OK button writes to this path, and with an empty
  // one it would close without saving.
  dlg.m_target_path = input;
  if (beforePasteImporter) beforePasteImporter(dlg);
  dlg.ShowModal();
}

void HtmlImproverDlg::OnShowStatistics() {
  const std::string input = UserFile("input.txt");
  if (input.empty()) return;
  // With Shift held the input is loaded again with the script ignored. The flag is a global that
  // stays set through WriteStatistics, so it covers the load and the statistics alike.
  if (m_host.ShiftHeld()) {
    g_ImproverIgnoreScript = true;
    LoadInput(input, true);
  }
  // Written through a new file: the history's earlier copy of the page keeps its own text.
  const std::string page = NextPreviewPage();
  // The core writes this page itself, so ShowPage is not used and the navigation and the error
  // message are done here.
  if (WriteStatistics(input, page)) {
    if (m_services.navigate) m_services.navigate(page, cp1255::W("סטטיסטיקה"));
  } else {
    m_host.Tell(WriteFailedMessage(page));
  }
  // Cleared on success and failure alike, or later runs would ignore the script too. The early
  // return above comes before the flag is set.
  g_ImproverIgnoreScript = false;
}

void HtmlImproverDlg::OnScriptSyntax() {
  const std::string page = NextScriptSyntaxPage();
  // A help page that cannot be written is not shown (ShowPage says so).
  ShowPage(page, HtmlImprover::ScriptSyntaxPage(), cp1255::W("סטטיסטיקה"));
}

// Converts input.txt into output.txt, reads the result back and shows it under a preview name.
// Both paths are needed before anything starts, and a failed conversion leaves the pane as it was.
void HtmlImproverDlg::RunAndShow(bool withParagraphNumbers) {
  const std::string input = UserFile("input.txt");
  const std::string output = UserFile("output.txt");
  if (input.empty() || output.empty()) return;
  const std::string page = NextPreviewPage();
  if (!WriteOutput(input, output, withParagraphNumbers)) {
    m_host.Tell(WriteFailedMessage(output));
    return;
  }
  std::string text;
  plat::ReadFile(output, text);
  // Read before ShowPage navigates, while the pane still shows the old page. It is handed back as
  // a deferred scroll, so the user stays at the same place after a rerun.
  const int scroll = m_services.scrollPos ? m_services.scrollPos() : 0;
  if (!ShowPage(page, text, "Debug with additional data")) return;
  if (m_services.setScrollPosDeferred) m_services.setScrollPosDeferred(scroll);
}

void HtmlImproverDlg::OnCancel() {
  SaveSettings();
  Hide();
}

// The controls keep what was typed while the window is hidden, so the next run or save still picks
// it up.
void HtmlImproverDlg::OnOK() { Hide(); }
