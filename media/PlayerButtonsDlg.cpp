/*
 * Lays out the strip's buttons and check boxes and turns their clicks into calls on the player,
 * the presentation host or the settings. CreateStrip makes and places the controls, then fills the
 * checks; OnItem is the single entry for clicks. The three check values live twice, as ints and in
 * the boxes: TakeChecks must run before the ints are read after a click, and PutChecks after code
 * changes them. When the player drops following it calls StopSync, which clears the box and may
 * warn.
 */
#include "media/PlayerButtonsDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>

#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "media/MediaHost.h"
#include "media/PlayerDlg.h"
#include "media/PlayerRules.h"
#include "media/PlayerState.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "skin/XDialogObject.h"
#include "skin/dialogs/SpecialWarningsMessageDlg.h"

namespace {

struct StripButton {
  int id;
  const char* label;
  const char* tip;  // UTF-8
};

// Left to right on the screen as a right-to-left strip reads them: the start first.
constexpr StripButton kTransport[] = {
    {1024, "| <", "לתחילה"},   {1022, "<<", "דקה אחורה"}, {1021, "<", "שניה אחורה"},
    {1503, ">", "שניה קדימה"}, {1504, ">>", "דקה קדימה"}, {1028, "> |", "לסוף"},
    {1027, "L", "פתח קובץ"},   {1026, "M", "תפריט"},      {1025, "*", "הוסף סימניה"},
};

constexpr int kRowTop = 4;
constexpr int kRowHeight = 24;
constexpr int kTextTop = 32;
constexpr int kSyncTop = 62;

void Message(const char* utf8) { ShowUserMessage(cp1255::W(utf8), {}, kMsgOk | kMsgRightToLeft); }

// The edit-mode test comes first, so with both conditions unmet the user sees only that message.
// The event is passed on when each condition asked for holds: code 2 asks for the panel alone,
// code 44 for edit mode alone.
void AddPresentationEventChecked(int code, bool needEditMode, bool needPanel) {
  if (needEditMode && !g_PresentationEditMode) {
    Message("כפתור זה פעיל רק במצב עריכה");
    return;
  }
  if (needPanel && !IsBookmarksPanelShown()) {
    Message("כפתור זה פעיל רק כאשר דפית הסמניות מוצגת");
    return;
  }
  AddPresentationEvent(code);
}

}  // namespace

PlayerButtonsDlg::PlayerButtonsDlg(PlayerDlg* owner, wxWindow* parent) : XDialogPanel(kIdd, parent), owner_(owner) {
  warnSyncLost = [](const std::string& title, const std::string& text, int showAgain) {
    return ShowSpecialWarningMessage(title, text, showAgain, 0);
  };
}

// Nothing is made when the window itself cannot be created. OnInitDialog comes last because it
// puts the starting checks into boxes that must exist by then.
bool PlayerButtonsDlg::CreateStrip(wxWindowID id, const wxPoint& pos, const wxSize& size) {
  if (!Create(pos, size)) return false;
  SetId(id);
  for (const StripButton& b : kTransport) {
    auto* button = new wxButton(this, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->SetToolTip(wxString::FromUTF8(b.tip));
    button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { OnItem(id); });
  }
  syncBox_ = new wxCheckBox(this, kSyncId, wxString::FromUTF8("התאם תוכן לנגינה"));
  showEditorBox_ = new wxCheckBox(this, kShowEditorId, wxString::FromUTF8("עורך"));
  auto* correct = new wxButton(this, 1834, wxString::FromUTF8("תקן"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  (void)correct;
  // The editor's band: its buttons lie in a window of their own, shown with the editor.
  editorBand_ = new wxWindow(this, kEditorBandId);
  struct BandItem {
    int id;
    const char* label;
  };
  constexpr BandItem kBand[] = {{1815, "אירוע"}, {1820, "אירוע 2"}, {1816, "EvntStop"},
                                {1818, "תפריט"}, {1821, "סגור 2"},  {1836, "X"}};
  for (const BandItem& b : kBand) {
    auto* button =
        new wxButton(editorBand_, b.id, wxString::FromUTF8(b.label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    // The id is captured by value: kBand is local to this function, and a reference to its entry
    // would dangle by the time of a click.
    button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { OnItem(id); });
    // 1816 is made and wired but stays hidden; PlaceControls gives it no room.
    if (b.id == 1816) button->Hide();
  }
  recordBox_ = new wxCheckBox(editorBand_, kRecordId, wxString::FromUTF8("עריכה"));
  for (wxCheckBox* box : {syncBox_, showEditorBox_, recordBox_}) {
    box->SetLayoutDirection(wxLayout_RightToLeft);
    box->Bind(wxEVT_CHECKBOX, [this, id = box->GetId()](wxCommandEvent&) { OnItem(id); });
  }
  FindWindow(1834)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnItem(1834); });
  PlaceControls();
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    PlaceControls();
  });
  OnInitDialog();
  return true;
}

void PlayerButtonsDlg::OnInitDialog() {
  InitXDialog("PlayerButtonsDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  showEditor = g_MediaPlayerPresentaionEditor ? 1 : 0;
  PutChecks();
}

void PlayerButtonsDlg::PlaceControls() {
  const int width = GetClientSize().x;
  // The transport row, right to left from the right end.
  int x = width - 4;
  for (const StripButton& b : kTransport) {
    wxWindow* w = FindWindow(b.id);
    if (!w) continue;
    // At least 26 pixels wide, with a gap of 2: in a width of 400, the first two narrow buttons
    // land at 370 and 342.
    const int bw = std::max(26, w->GetBestSize().x);
    x -= bw;
    w->SetSize(x, kRowTop, bw, kRowHeight);
    x -= 2;
  }
  if (syncBox_) {
    const wxSize sync = syncBox_->GetBestSize();
    // The offsets leave 12 pixels between neighbours: with a width of 400, boxes of 100 and 60 and
    // a button of 40, the three start at 294, 222 and 170.
    syncBox_->SetSize(width - 6 - sync.x, kSyncTop, sync.x, sync.y);
    const wxSize editor = showEditorBox_->GetBestSize();
    showEditorBox_->SetSize(width - 18 - sync.x - editor.x, kSyncTop, editor.x, editor.y);
    wxWindow* correct = FindWindow(1834);
    const wxSize c = correct->GetBestSize();
    correct->SetSize(width - 30 - sync.x - editor.x - c.x, kSyncTop - 2, c.x, kRowHeight);
  }
  if (editorBand_) {
    editorBand_->SetSize(0, kBandTop, width, kBandHeight);
    int bx = width - 4;
    // Children come in the order they were made, so recordBox_, made last, ends up leftmost. The
    // hidden 1816 is skipped and leaves no gap.
    for (wxWindow* child : editorBand_->GetChildren()) {
      if (!child->IsShown() && child->GetId() == 1816) continue;
      const wxSize s = child->GetBestSize();
      bx -= s.x;
      child->SetSize(bx, 2, s.x, kRowHeight);
      bx -= 4;
    }
  }
}

// SetValue on a wx check box sends no event, so putting the values cannot run OnItem again. The
// null tests allow a call before CreateStrip has made the boxes.
void PlayerButtonsDlg::PutChecks() {
  if (recordBox_) recordBox_->SetValue(record != 0);
  if (syncBox_) syncBox_->SetValue(sync != 0);
  if (showEditorBox_) showEditorBox_->SetValue(showEditor != 0);
}

void PlayerButtonsDlg::TakeChecks() {
  if (recordBox_) record = recordBox_->GetValue() ? 1 : 0;
  if (syncBox_) sync = syncBox_->GetValue() ? 1 : 0;
  if (showEditorBox_) showEditor = showEditorBox_->GetValue() ? 1 : 0;
}

void PlayerButtonsDlg::SetStatusText(const std::string& text) {
  const StatusSplit split = SplitStatusText(text);
  SetObjectTooltip("text2", split.tooltip);
  SetObjectText("text1", split.time);
  SetObjectText("text2", split.name);
  SetToolTip(plat::ToWx(split.tooltip));
}

namespace {
// Only text set at run time counts; a missing object, or one without such text, gives an empty
// string.
std::string ObjectText(XDialogBehaviour& dlg, const char* name) {
  XDialogObject* o = dlg.FindObject(name, false, true);
  return o && o->runtimeTextSet ? o->runtimeText : std::string();
}
}  // namespace

std::string PlayerButtonsDlg::TimeText() { return ObjectText(*this, "text1"); }
std::string PlayerButtonsDlg::NameText() { return ObjectText(*this, "text2"); }
std::string PlayerButtonsDlg::NameTooltip() {
  XDialogObject* o = FindObject("text2", false, true);
  return o ? o->tooltip : std::string();
}

// Reads the boxes first, so a click not yet taken counts, and returns at once if following is
// already off, so a repeated stop does not warn again. An empty reason clears the check silently.
void PlayerButtonsDlg::StopSync(const std::string& reason) {
  TakeChecks();
  if (!sync) return;
  sync = 0;
  PutChecks();
  if (reason.empty() || !g_EnableWarningPresentationSyncLost) return;
  const int shown = warnSyncLost(
      cp1255::W("הפסקת התאמת תוכן המצגת"),
      cp1255::W("התאמת התוכן לנגן הופסקה בגלל הפעולה שבצעת\r\n\r\nניתן לחזור ולהפעילה על ידי לחיצה על כפתור  - התאם "
                "תוכן לנגינה"),
      g_EnableWarningPresentationSyncLost);
  if (shown != g_EnableWarningPresentationSyncLost) {
    g_EnableWarningPresentationSyncLost = shown;
    RefreshSettingsAndSave();
  }
}

void PlayerButtonsDlg::OnItem(int id) {
  switch (id) {
    case 1021:
    case 1503:
    case 1022:
    case 1504:
    case 1024:
    case 1028:
    case 1027:
    case 1026:
    case 1025:
      if (owner_) owner_->OnCommandButton(id);
      return;
    case 1815: AddPresentationEventChecked(0, true, true); return;
    case 1820: AddPresentationEventChecked(1, true, true); return;
    case 1816: AddPresentationEvent(1); return;
    case 1818: AddPresentationEventChecked(2, false, true); return;
    case 1821: AddPresentationEventChecked(44, true, false); return;
    case kRecordId:
      TakeChecks();
      g_PresentationEditMode = record != 0;
      // Edit mode has already switched when following stops. StopContentSync comes back to
      // StopSync, which clears the box and may warn.
      if (sync && owner_) owner_->StopContentSync(cp1255::W("שינוי צמב עריכה"));
      return;
    case kSyncId:
      TakeChecks();
      // Turning following off is always accepted; turning it on needs a presentation in the player
      // or edit mode. Otherwise the click is undone by writing 0 back to the box before the
      // message is shown.
      if (!sync || (owner_ && owner_->IsPresentationMedia()) || g_PresentationEditMode) {
        if (owner_) owner_->SetContentSync(sync != 0);
      } else {
        sync = 0;
        PutChecks();
        Message("התאמת תוכן לנגינה אפשרית רק כאשר טעון לנגן קובץ מצגת או במצב עריכת מצגת");
      }
      return;
    case 1834:
      if (owner_) owner_->ReapplyPresentation();
      return;
    case 1836:
      if (owner_) owner_->ClosePresentationEditor();
      ShowHidePresentationEditor(g_MediaPlayerPresentaionEditor != 0);
      return;
    case kShowEditorId:
      TakeChecks();
      // The setting is flipped, not copied from the box; the box is then written from the setting,
      // so the two agree even if they differed before the click.
      g_MediaPlayerPresentaionEditor = g_MediaPlayerPresentaionEditor ? 0 : 1;
      ShowHidePresentationEditor(g_MediaPlayerPresentaionEditor != 0);
      showEditor = g_MediaPlayerPresentaionEditor;
      PutChecks();
      return;
    default: return;
  }
}
