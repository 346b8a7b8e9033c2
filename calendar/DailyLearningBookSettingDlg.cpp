/*
 * Edits the daily-learning settings of one book: whether it is on, its unit, quantity, starting
 * place and what happens at its end. The book must be set before the dialog opens, since its id
 * gives the configuration section and the file paths. Opening reads g_DailyLearningConfig into
 * fields, and the fields and controls are then kept in step by TakeControlValues and
 * ShowControlValues. OK builds the daily file if needed, checks the starting place against it, and
 * only then stores the settings and updates the daily page.
 */
#include "calendar/DailyLearningBookSettingDlg.h"

#include <algorithm>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "calendar/DailyLearningFiles.h"
#include "calendar/DailyLearningPage.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"
#include "skin/dialogs/SelectionListDlg.h"

extern const char* const kCalendarDialogsXrc;

namespace {

using cp1255::W;

bool LoadCalendarDialogsResource() { return plat::LoadEmbeddedXrc(kCalendarDialogsXrc, "di7-calendar-dialogs.xrc"); }

// Null when the control is missing or of another class, which is why the control pointers are
// tested before use.
template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

std::function<bool()>& PageRefreshHook() {
  static std::function<bool()> hook;
  return hook;
}

}  // namespace

void SetDailyLearningPageRefreshHook(std::function<bool()> hook) { PageRefreshHook() = std::move(hook); }

// The hook is asked first, and its true ends the work. Without a hook, or when it answers false,
// the places are recorded and the configuration is saved here.
void UpdateDailyLearningAfterSettings() {
  if (PageRefreshHook() && PageRefreshHook()()) return;
  RecordDailyPlaces(g_DailyLearningConfig, g_DailyLearningDataFolder, DefaultDailyBookLookup());
  SaveDailyLearningConfig();
}

DailyLearningBookSettingDlg::DailyLearningBookSettingDlg(wxWindow* parent) : XDialog(kDialogId, parent) {
  if (LoadCalendarDialogsResource()) CreateFromResource("IDD_DAILY_LEARNING_BOOK_SETTING");
  // Without the resource the dialog still opens as a bare window; its control pointers are then
  // null and the fields keep their loaded values.
  if (!GetHandle()) Create(wxString::FromUTF8("הגדרות לימוד יומי"), wxDefaultPosition, wxSize(470, 290));
  enabled_ = Item<wxCheckBox>(this, kEnabledId);
  startDay_ = Item<wxTextCtrl>(this, kStartDayId);
  unit_ = Item<wxComboBox>(this, kUnitId);
  onFinish_ = Item<wxComboBox>(this, kOnFinishId);
  quantity_ = Item<wxComboBox>(this, kQuantityId);
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  if (unit_) {
    // The position in the list is the number stored: Unit 0 is by headings and 1 by paragraphs,
    // and OnFinish below is 0 for stop and 1 for back to the start. Another order would change the
    // meaning of saved settings.
    unit_->Append(wxString::FromUTF8("רגיל - לפי כותרות"));
    unit_->Append(wxString::FromUTF8("מצומצם - לפי פסקאות"));
  }
  if (onFinish_) {
    onFinish_->Append(wxString::FromUTF8("עצור"));
    onFinish_->Append(wxString::FromUTF8("חזור להתחלה"));
  }
  if (quantity_)
    for (int i = 1; i <= kMaxQuantityChoice; ++i) quantity_->Append(std::to_string(i));
  shiftHeld = [] { return wxGetKeyState(WXK_SHIFT); };
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  // Cancel stores no settings, but a daily file already rebuilt with the build button stays as it
  // is.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLocate(); }, kLocateId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRebuild(); }, kRebuildId);
  if (startDay_) startDay_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnStartDayEdited(); });
}

int DailyLearningBookSettingDlg::DoModal() { return ShowModal(); }

void DailyLearningBookSettingDlg::OnInitDialog() {
  InitXDialog("DailyLearningBookSettingDlg", "Dialog", "Galery.xdl", true, false, kDialogId, "");
  if (!m_Book) return;
  const int id = m_Book->uniqueId;
  m_WindowTitle = W("לימוד יומי: ") + m_Book->title;
  m_SectionName = DailySectionName(id);
  m_BasePagePath = DailyBasePagePath(g_DailyLearningDataFolder, id);
  m_DailyFilePath = DailyFilePath(g_DailyLearningDataFolder, id);
  m_Enabled = IsDailyLearningBook(id);
  ConfigFile& cfg = g_DailyLearningConfig;
  const char* start = cfg.GetString(m_SectionName, "StartDay", DailyStartText().c_str());
  m_StartDay = start ? start : "";
  // The list starts at 1, so a stored Quantity of 3 is index 2; OnOK adds the 1 back.
  m_QuantityIndex = cfg.GetInt(m_SectionName, "Quantity", "1") - 1;
  m_Unit = cfg.GetInt(m_SectionName, "Unit", "0");
  m_OnFinish = cfg.GetInt(m_SectionName, "OnFinish", "0");
  // Kept so that OnOK can tell whether the unit changed, which calls for a new daily file, and
  // whether the book was switched on or off.
  m_InitialUnit = m_Unit;
  m_InitialEnabled = m_Enabled;
  ShowControlValues();
  SetTitle(plat::ToWx(m_WindowTitle));
  Refresh(false);
}

void DailyLearningBookSettingDlg::TakeControlValues() {
  if (enabled_) m_Enabled = enabled_->GetValue();
  if (startDay_) m_StartDay = plat::FromWx(startDay_->GetValue());
  // A choice the list does not show (a Quantity the page raised past 20) is kept as it is.
  if (unit_ && unit_->GetSelection() != wxNOT_FOUND) m_Unit = unit_->GetSelection();
  if (onFinish_ && onFinish_->GetSelection() != wxNOT_FOUND) m_OnFinish = onFinish_->GetSelection();
  if (quantity_ && quantity_->GetSelection() != wxNOT_FOUND) m_QuantityIndex = quantity_->GetSelection();
}

void DailyLearningBookSettingDlg::ShowControlValues() {
  // While this is set, OnStartDayEdited ignores text events, so filling the field does not count
  // as typing.
  refilling_ = true;
  if (enabled_) enabled_->SetValue(m_Enabled);
  if (startDay_) startDay_->ChangeValue(plat::ToWx(m_StartDay));
  auto select = [](wxComboBox* box, int index) {
    if (!box) return;
    if (index >= 0 && index < static_cast<int>(box->GetCount())) box->SetSelection(index);
    else box->SetSelection(wxNOT_FOUND);
  };
  select(unit_, m_Unit);
  select(onFinish_, m_OnFinish);
  select(quantity_, m_QuantityIndex);
  refilling_ = false;
}

void DailyLearningBookSettingDlg::OnStartDayEdited() {
  if (refilling_ || !startDay_) return;
  // With Shift the typed text stays in the control and reaches m_StartDay at the next
  // TakeControlValues. Without it the last accepted place is put back; ChangeValue sends no text
  // event, so the handler is not called again.
  if (shiftHeld && shiftHeld()) return;
  // The place is chosen with "locate"; it is typed only with Shift held.
  refilling_ = true;
  startDay_->ChangeValue(plat::ToWx(m_StartDay));
  refilling_ = false;
}

void DailyLearningBookSettingDlg::OnLocate() {
  wxBusyCursor busy;
  // Edits not yet taken over must be read first, because ShowControlValues at the end rewrites
  // every control from the fields.
  TakeControlValues();
  // The places are picked from the daily file itself, so it has to be built before one can be
  // chosen.
  if (!plat::FileExists(m_DailyFilePath)) {
    ShowUserMessage(W("בכדי לבחור מיקום בספר חדש - לחץ על כפתור - \"בנה\" - וחזור על הפעולה"), {}, kMsgOk);
    return;
  }
  SelectionListDlg list(this);
  list.mode = SelectionListCore::kPickRecord;
  list.filePath = m_DailyFilePath;
  list.initialSelection = m_StartDay;
  list.title = W(" בחר מיקום בספר: ") + (m_Book ? m_Book->title : std::string()) + " ";
  if (list.DoModal() != wxID_OK) return;
  m_StartDay = list.chosenText;
  ShowControlValues();
}

bool DailyLearningBookSettingDlg::BuildDailyFile(const std::string& basePagePath, const std::string& dailyFilePath) {
  wxBusyCursor busy;
  const DailyPageLook look = CurrentDailyPageLook();
  DailyBuildSettings s;
  s.unit = m_Unit;
  // A stored Quantity of 0 gives index -1; the lower bound still builds with 1.
  s.quantity = std::max(1, m_QuantityIndex + 1);
  s.bookTitle = m_Book ? m_Book->title : std::string();
  s.uniqueId = m_Book ? m_Book->uniqueId : 0;
  s.linkColorText = look.linkColorText;
  s.extraZoomNikud = g_ExtraZoomNikud;
  // The leading :: is needed, since the member of the same name hides the free function.
  return ::BuildDailyFile(basePagePath, dailyFilePath, s);
}

std::string DailyLearningBookSettingDlg::SplitIntoParagraphs(const std::string& body, const std::string& heading,
                                                             const std::string& key) {
  return ::SplitIntoParagraphs(body, heading, key);
}

void DailyLearningBookSettingDlg::OnRebuild() {
  TakeControlValues();
  // A given source page renews the base page before the build; without one, the build uses the
  // base page that is already there.
  if (!m_SourcePagePath.empty()) CopySourcePageToBasePage(m_SourcePagePath, m_BasePagePath);
  BuildDailyFile(m_BasePagePath, m_DailyFilePath);
}

bool DailyLearningBookSettingDlg::StartDayExists() {
  TakeControlValues();
  // The controls are read just before, so a place typed with Shift is checked as it now stands.
  return ::StartDayExists(m_DailyFilePath, m_StartDay);
}

bool DailyLearningBookSettingDlg::UpdateEnabledBooks(bool enable) {
  return m_Book && ::UpdateEnabledBooks(g_DailyLearningConfig, m_Book->uniqueId, enable);
}

void DailyLearningBookSettingDlg::OnOK() {
  TakeControlValues();
  if (!m_Book) {
    // Without a book there is no section to write to, so OK closes like Cancel.
    EndModal(wxID_CANCEL);
    return;
  }
  // Only a changed unit or a missing file calls for a build here; a new quantity alone does not. A
  // book that is switched off is not built.
  if (m_Enabled && (m_Unit != m_InitialUnit || !plat::FileExists(m_DailyFilePath))) {
    if (!m_SourcePagePath.empty()) CopySourcePageToBasePage(m_SourcePagePath, m_BasePagePath);
    BuildDailyFile(m_BasePagePath, m_DailyFilePath);
  }
  // Checked after the build, because another unit may no longer contain the chosen place. On
  // failure the dialog stays open and no setting has been stored; a switched-off book skips the
  // check.
  if (m_Enabled && !StartDayExists()) {
    ShowUserMessage(W("המיקום המבוקש לא נמצא - הדבר יכול לנבוע משינוי יחידה או שינוי גירסה\r\n\r\nאנא בחר שוב מיקום "
                      "וחזור על הפעולה"),
                    {}, kMsgOk);
    return;
  }
  UpdateEnabledBooks(m_Enabled);
  ConfigFile& cfg = g_DailyLearningConfig;
  cfg.SetString(m_SectionName, "StartDay", m_StartDay);
  cfg.SetInt(m_SectionName, "Quantity", m_QuantityIndex + 1);
  cfg.SetInt(m_SectionName, "Unit", m_Unit);
  cfg.SetInt(m_SectionName, "OnFinish", m_OnFinish);
  // Saved before the page is updated, because a hook that answers true returns without saving
  // here.
  SaveDailyLearningConfig();
  UpdateDailyLearningAfterSettings();
  // At most one of the two is true, and both are false when the switch stayed as it was. They are
  // set before EndModal, so they are ready when DoModal returns.
  m_BecameDisabled = m_InitialEnabled && !m_Enabled;
  m_BecameEnabled = !m_InitialEnabled && m_Enabled;
  EndModal(wxID_OK);
}
