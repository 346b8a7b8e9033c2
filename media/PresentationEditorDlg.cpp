/*
 * Edits one presentation event that is kept as text in the "name" key of a bookmarks section. Open
 * parses that text into event and fills the controls; the handlers bound in the constructor then
 * keep event in step with the typed time, content and options, and Accept rebuilds the text and
 * writes it back. The caller must set bookmarks and section after construction and before the
 * dialog is shown, because Open reads them when the dialog initialises. While filling_ is set, the
 * text handlers leave event alone.
 */
#include "media/PresentationEditorDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include <cstdlib>

#include "foundation/config/ConfigFile.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "media/MediaHost.h"
#include "media/PlayerDlg.h"
#include "media/PresentationEditorRules.h"
#include "media/PresentationPlayback.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kPresentationEditorDlgXrc;

namespace {

using cp1255::W;

// Null when the dialog has no such control or it is of another class, as in the bare frame made
// without the resource; the result has to be tested before use.
template <class T>
T* Item(wxWindow* dlg, int id) {
  return dynamic_cast<T*>(dlg->FindWindow(id));
}

// A missing file, key or value comes out as an empty string, so callers need no null test.
std::string Key(ConfigFile* file, const std::string& section, const char* key) {
  if (!file) return {};
  const char* v = file->GetString(section, key, "");
  return v ? v : "";
}

std::string Text(wxTextCtrl* box) { return box ? plat::FromWx(box->GetValue()) : std::string(); }
// ChangeValue, unlike SetValue, sends no wxEVT_TEXT: code that fills a box this way must update
// event itself if the two are to agree.
void SetText(wxTextCtrl* box, const std::string& text) {
  if (box) box->ChangeValue(plat::ToWx(text));
}

}  // namespace

bool LoadPresentationDialogsResource() {
  return plat::LoadEmbeddedXrc(kPresentationEditorDlgXrc, "di7-presentation-editor-dlg.xrc");
}

void ShowPresentationEditorHelp() {
  ShowUserMessage(
      W("בחלון זה ניתן להכניס: טקסט, שם קובץ תמונה או קובץ HTML\r\nקבצי התמונה המומלצים ביותר הם JPG ו GIF אבל "
        "תומך גם ב BMP, \r\nותומך גם בצורה גרועה ב PNG אבל לא מתאים בצורה נכונה את הגודל שלו\r\n\r\nכאשר מכניסים "
        "שם קובץ - אין להוסיף עליו כלום - שם קובץ אחד בלבד ללא ספריית המיקום שלו\r\n\r\nקובץ זה אמור להיות ממוקם "
        "בספריית הקבצים הנלווים הנגישה על ידי כפתור - שונות\r\n\r\nכאשר מכניסים טקסט:\r\n\r\nניתן להוסיף [[ ]] "
        "מסביב לטקסט כדי להדגישו\r\nאו (_  _) מסביבו כדי להוסיף לו קו תחתי\r\nאו להוסיף מסביבו (( )) כדי להקטינו "
        "או ((( ))) כדי להגדילו\r\nאו {{ }}  {{{ }}} {{{{ }}}} כדי לשנות את צבע הרקע שלו\r\nאו [[[ ]]]  [[[[ ]]]] "
        "כדי לשנות את צבע הטקסט\r\n\r\nכמו כן למרכוז הטקסט כאשר יש יותר משורה אחת - הוסף <<  >> מסביבו\r\nכאשר "
        "יש רק שורה אחת הטקסט ממורכז אוטומטית- במקרה זה ניתן לבטל את המירכוז על ידי >> \r\n\r\nגודל האותיות "
        "הבסיסי משתנה באופן אוטומטי ותלוי במספר השורות\r\n\r\nבמקרה של שימוש בקובץ תמונה - בגלל בעיה טכנית יש "
        "לשים לב שסיומות קבצי התמונה יהיו באותיות קטנות באנגלית - lowercase"),
      W("עזרה"), kMsgOk | kMsgRightToLeft);
}

PresentationEditorDlg::PresentationEditorDlg(wxWindow* parent) : selectTimer_(this) {
  if (LoadPresentationDialogsResource()) wxXmlResource::Get()->LoadDialog(this, parent, "IDD_PRESENTATION_EDITOR");
  // No window handle means that the form was not loaded; a plain frame is created then, since the
  // code below needs a real window.
  if (!GetHandle()) Create(parent, wxID_ANY, wxString::FromUTF8("עורך מצגת"), wxDefaultPosition, wxSize(640, 520));
  fontMade_ = CreateHebrewFont(font_, "arial", false, false, false, 20, 0);
  type_ = Item<wxComboBox>(this, kTypeId);
  info_ = Item<wxTextCtrl>(this, kInfoId);
  hours_ = Item<wxTextCtrl>(this, kHoursId);
  minutes_ = Item<wxTextCtrl>(this, kMinutesId);
  seconds_ = Item<wxTextCtrl>(this, kSecondsId);
  tenths_ = Item<wxTextCtrl>(this, kTenthsId);
  content_ = Item<wxTextCtrl>(this, kContentId);
  options_ = Item<wxTextCtrl>(this, kOptionsId);
  mainPane_ = Item<wxCheckBox>(this, kMainPaneId);
  secondPane_ = Item<wxCheckBox>(this, kSecondPaneId);
  // The toolkit draws a spin button no smaller than its best size (the form's 22 by 28 cuts
  // its parts below nothing): it gets that size, its inner edge beside the time fields and its
  // middle on theirs, growing over the type box, which this dialog hides.
  if (auto* spin = Item<wxSpinButton>(this, kSpinId)) {
    const wxRect at = spin->GetRect();
    wxSize size = spin->GetBestSize();
    size.IncTo(at.GetSize());
    // The right edge stays and the height grows evenly both ways: a 22 by 28 button at x = 100
    // that needs 40 by 34 moves to x = 121 + 1 - 40 = 82 and up by 3.
    spin->SetSize(at.GetRight() + 1 - size.x, at.y + (at.height - size.y) / 2, size.x, size.y);
  }
  // Has to come before the next loop, which sets some of these same boxes back to left to right.
  for (wxWindow* child : GetChildren()) child->SetLayoutDirection(wxLayout_RightToLeft);
  // Times and options are written left to right.
  for (wxTextCtrl* box : {hours_, minutes_, seconds_, tenths_, options_})
    if (box) box->SetLayoutDirection(wxLayout_LeftToRight);
  if (type_) {
    // The position in the list is the event type: Open selects by event.type and Accept takes the
    // selection as the type, although the box is hidden. Changing the order would change the saved
    // types.
    for (const char* item : {"", "סימניה בספר", "הודעת טקסט", "הגדרות כלליות", "הודעת טקסט משנית"})
      type_->Append(wxString::FromUTF8(item));
    type_->Hide();
    type_->Disable();
  }
  for (wxTextCtrl* box : {hours_, minutes_, seconds_, tenths_})
    if (box) box->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTimeField(); });
  if (content_)
    content_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!filling_) event.text = ConvertEventTextLines(Text(content_), true);
    });
  if (options_)
    options_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      if (!filling_) event.extra = Text(options_);
    });
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetPaneChecks(true); }, kMainPaneId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { SetPaneChecks(false); }, kSecondPaneId);
  Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { Spin(true, wxGetKeyState(WXK_CONTROL)); }, kSpinId);
  Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { Spin(false, wxGetKeyState(WXK_CONTROL)); }, kSpinId);
  // The time is read at the click, so the player can be tried with a time that is edited but not
  // yet saved.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GlobalSeekPlayer(event.time, true); }, kSeekPlayId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { GlobalSeekPlayer(event.time, false); }, kSeekId);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { GlobalPlayerPlayPause(false); }, kPauseId);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { GlobalPlayerPlayPause(true); }, kPlayId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        const std::string key = Key(bookmarks, section, "bookmark");
        // atoi takes the leading digits and gives 0 for an empty key; the full key text is passed
        // on beside the number.
        const int id = std::atoi(key.c_str());
        GlobalActivateBookPage(id);
        GlobalShowEventBook(key, id, false);
      },
      kJumpId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ChoosePicture(); }, kPictureId);
  Bind(wxEVT_BUTTON, [](wxCommandEvent&) { ShowPresentationEditorHelp(); }, kHelpId);
  Bind(
      wxEVT_BUTTON,
      [](wxCommandEvent&) {
        ShowUserMessage(
            W("          עד שנוסיף תפריט - הנה כמה דוגמאות מה ניתן לעשות\r\n\r\nzoom=150                  "
              "                               <= שינוי גודל אותיות בטקסט\r\nfadein=700                       "
              "                         <= זמן הופעה\r\nfadeout=500                                       "
              "      <= זמן העלמות\r\nfadein=500 show=2000 fadeout=500    <= הצגה והעלמה\r\n"),
            {}, kMsgOk);
      },
      kOptionsHelpId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (Accept()) EndModal(wxID_OK);
      },
      wxID_OK);
  // The bookmarks need no undoing here: edits stay in event until Accept writes them.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_CANCEL); }, wxID_CANCEL);
  // The hook sees a key before the focused control does, so Ctrl+A selects the content wherever
  // the focus is. The modifiers must be exactly Ctrl; Ctrl+Shift+A passes on. Without Skip the
  // other keys would never reach the controls.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
    if (e.GetModifiers() == wxMOD_CONTROL && (e.GetKeyCode() == 'A' || e.GetKeyCode() == 'a')) {
      SelectContent();
      return;
    }
    e.Skip();
  });
  Bind(wxEVT_TIMER, &PresentationEditorDlg::OnSelectTimer, this);
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { Open(); });
}

// The one-shot timer from Open may still be pending when the dialog goes away.
PresentationEditorDlg::~PresentationEditorDlg() { selectTimer_.Stop(); }

wxTextCtrl* PresentationEditorDlg::Field(int id) const {
  switch (id) {
    case kHoursId: return hours_;
    case kMinutesId: return minutes_;
    case kSecondsId: return seconds_;
    case kTenthsId: return tenths_;
    case kContentId: return content_;
    case kOptionsId: return options_;
    case kInfoId: return info_;
    default: return nullptr;
  }
}

void PresentationEditorDlg::Open() {
  if (content_ && fontMade_) content_->SetFont(font_);
  if (bookmarks) SetText(info_, PresentationEditorInfo(*bookmarks, section, false));
  ParsePresentationEvent(Key(bookmarks, section, "name"), event);
  // A name without a time parses to -1.0. The editor starts such an event at 0, and OK then stores
  // it as tm=0.0.
  if (event.time < 0) event.time = 0;
  filling_ = true;
  FillTimeFields();
  if (type_) type_->SetSelection(event.type >= 0 && event.type <= 4 ? event.type : 0);
  SetText(content_, ConvertEventTextLines(event.text, false));
  SetText(options_, event.extra);
  filling_ = false;
  const bool book = event.type == EventBookLocation;
  if (wxWindow* picture = FindWindow(kPictureId)) picture->Enable(!book);
  if (wxWindow* jump = FindWindow(kJumpId)) jump->Enable(book);
  // The title of a book event is locked unless Ctrl is held down while the dialog opens.
  if (content_ && book) content_->Enable(wxGetKeyState(WXK_CONTROL));
  // The selection is left to the timer, 100 ms later, so that it is made after the dialog has
  // finished opening.
  if (selectContent) selectTimer_.StartOnce(100);
  const std::string caption = PresentationEditorCaption(event.type);
  if (!caption.empty()) SetTitle(plat::ToWx(caption));
  // This event has no content of its own. The fixed caption put into the box is also what gets
  // saved as its title, because Accept reads the box even when it is disabled.
  if (event.type == EventCloseSecondPanel) {
    filling_ = true;
    SetText(content_, W("סגור פנל משני"));
    filling_ = false;
    for (wxWindow* w :
         {static_cast<wxWindow*>(content_), static_cast<wxWindow*>(mainPane_), static_cast<wxWindow*>(secondPane_)})
      if (w) w->Disable();
  }
  // Panel 0 is the main pane and other numbers count as the second; Accept writes back just 0 or
  // 1.
  SetPaneChecks(event.panel == 0);
}

// The fields show whole tenths, while event.time keeps its finer part until a field is typed in:
// 12.37 shows as 00, 12 and 3. The old filling_ is put back instead of false because Open calls
// this in the middle of its own filling.
void PresentationEditorDlg::FillTimeFields() {
  const EventTimeFields f = TimeFieldsOf(event.time);
  const bool was = filling_;
  filling_ = true;
  SetText(hours_, f.hours);
  SetText(minutes_, f.minutes);
  SetText(seconds_, f.seconds);
  SetText(tenths_, f.tenths);
  filling_ = was;
}

// One edited field is enough to recompute the time from all four, so any part finer than a tenth
// is dropped here.
void PresentationEditorDlg::OnTimeField() {
  if (filling_) return;
  event.time = TimeFromFields({Text(hours_), Text(minutes_), Text(seconds_), Text(tenths_)});
}

// Steps from event.time and not from the fields; the fields are then rewritten from the result.
void PresentationEditorDlg::Spin(bool up, bool ctrl) {
  event.time = SpinEventTime(event.time, up, ctrl);
  FillTimeFields();
}

// Makes the two boxes act as a pair of radio buttons: a click on the checked box clears it, and
// this sets it again. SetValue sends no checkbox event, so the handlers do not call themselves.
// event.panel is not touched; Accept reads the main box instead.
void PresentationEditorDlg::SetPaneChecks(bool mainPane) {
  if (mainPane_) mainPane_->SetValue(mainPane);
  if (secondPane_) secondPane_->SetValue(!mainPane);
}

void PresentationEditorDlg::SelectContent() {
  if (!content_) return;
  content_->SetFocus();
  content_->SelectAll();
}

void PresentationEditorDlg::OnSelectTimer(wxTimerEvent&) {
  selectTimer_.Stop();
  SelectContent();
}

// Puts the chosen file into the attached files folder and its bare name into the content. With no
// host or no folder the copying is skipped and the name alone is entered.
void PresentationEditorDlg::ChoosePicture() {
  MediaHost* host = GlobalMediaHost();
  const std::string folder = host ? host->CurrentAttachedFilesFolder(true) : std::string();
  const std::optional<std::string> chosen =
      BrowseForFile(true, nullptr, W("בחר קובץ להצגה").c_str(), folder.empty() ? nullptr : folder.c_str(), nullptr);
  if (!chosen || chosen->empty()) return;
  const std::string name = plat::FileNameOf(*chosen);
  if (!folder.empty()) {
    const std::string target = plat::JoinPath(folder, name);
    // A file picked from the attached folder itself is already in place and must not be copied
    // onto itself; separators are normalised first so that two spellings of one path compare
    // equal.
    bool copy = plat::NormalizeSeparators(target) != plat::NormalizeSeparators(*chosen);
    if (copy && plat::FileExists(target)) {
      // Another slide may show the attached file of that name: replace it only when asked.
      std::string mine, theirs;
      // Equal bytes need neither a copy nor a question. If either file cannot be read they count
      // as different, and the user is asked.
      if (plat::ReadFile(*chosen, mine) && plat::ReadFile(target, theirs) && mine == theirs) copy = false;
      else if (copy)
        copy = ShowUserMessage(W("בתקיית הקבצים הנלווים כבר יש קובץ אחר בשם זה:\r\n") + name +
                                   W("\r\n\r\nלהחליף אותו בקובץ שנבחר?"),
                               {}, kMsgYesNo | kMsgIconQuestion | kMsgRightToLeft) == kIdYes;
    }
    if (copy) {
      wxBusyCursor wait;
      plat::CopyFile(*chosen, target, true);
    }
  }
  // Replaces the whole content. No text event follows, so event.text is set by hand.
  SetText(content_, name);
  event.text = name;
}

// Reads the boxes afresh, so the result does not depend on the handlers having run. On refusal the
// section keeps its old name, though event already holds the new text.
bool PresentationEditorDlg::Accept() {
  event.text = ConvertEventTextLines(Text(content_), true);
  event.extra = Text(options_);
  std::string refused;
  const std::string name =
      PresentationEditorName(event, type_ ? type_->GetSelection() : event.type, mainPane_ && mainPane_->GetValue(),
                             Text(content_), Text(options_), &refused);
  if (!refused.empty()) {
    ShowUserMessage(W("התוכן אינו יכול להכיל את הרצף: ") + refused, {}, kMsgOk | kMsgRightToLeft | kMsgIconWarning);
    return false;
  }
  if (bookmarks) bookmarks->SetString(section, "name", name);
  return true;
}
