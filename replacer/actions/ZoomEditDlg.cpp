/*
 * Edits one text in a modal dialog. SetText stores it, ShowModal puts it into the editor, and OK
 * takes it back through AcceptText, which keeps the dialog open when the text is too long. The
 * macro button rewrites the editor's content in between.
 */
#include "replacer/actions/ZoomEditDlg.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/textctrl.h>

#include "foundation/messages/UserMessage.h"
#include "replacer/PopupChoice.h"
#include "replacer/PopupChoiceUi.h"
#include "replacer/actions/ActionDialogsUi.h"
#include "replacer/actions/ActionEditing.h"
#include "replacer/actions/ActionHelp.h"

namespace replacer {

namespace {

constexpr int kIdEditor = 1041;
constexpr int kIdMacroButton = 1009;
constexpr int kEditorPointSize = 12;

}  // namespace

ZoomEditDlg::ZoomEditDlg(wxWindow* parent) {
  if (!LoadActionDialogLayout(this, parent, "IDD_ZOOM_EDIT")) Create(parent, wxID_ANY, "Zoom edit");
  edit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kIdEditor));
  if (edit_) {
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    font.SetPointSize(kEditorPointSize);
    edit_->SetFont(font);
  }
  Bind(wxEVT_BUTTON, &ZoomEditDlg::OnOk, this, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnInsertMacro(); }, kIdMacroButton);
}

int ZoomEditDlg::ShowModal() {
  if (edit_) {
    edit_->ChangeValue(ToWxLines(text_));
    edit_->SetFocus();
  }
  return wxDialog::ShowModal();
}

// Starts from the editor's present content, so typing not yet accepted is kept. The result goes
// into text_ at once, before OK; a caller should therefore use GetText only when ShowModal
// returned wxID_OK.
void ZoomEditDlg::OnInsertMacro() {
  std::vector<std::string> names(kConditionMacroNames, kConditionMacroNames + kConditionMacroCount);
  int chosen = PickFromPopupMenu(names, kConditionMacroCount, 0, {}, kPopupItemMaxLength, this);
  if (chosen < 0 || !edit_) return;
  text_ = InsertMacroLine(FromWxLines(edit_->GetValue()), names[static_cast<std::size_t>(chosen)]);
  edit_->ChangeValue(ToWxLines(text_));
}

bool ZoomEditDlg::AcceptText() {
  // Without an editor there is nothing to read, and the text given to SetText counts as accepted.
  if (!edit_) return true;
  std::string text = FromWxLines(edit_->GetValue());
  if (text.size() > kMaxChars) {
    ShowUserMessage(TooManyCharactersMessage(kMaxChars), {}, kMsgOk | kMsgIconWarning);
    edit_->SetFocus();
    return false;
  }
  text_ = std::move(text);
  return true;
}

void ZoomEditDlg::OnOk(wxCommandEvent&) {
  if (AcceptText()) EndModal(wxID_OK);
}

}  // namespace replacer
