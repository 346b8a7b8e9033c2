/*
 * Edits two parallel texts in a modal dialog. SetTexts only stores them, ShowModal fills the
 * lists, and OK runs AcceptTexts, which ends the dialog only if both texts pass; the caller then
 * collects them with the getters.
 */
#include "replacer/actions/ReplacesListDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>

#include "foundation/messages/UserMessage.h"
#include "replacer/actions/ActionDialogsUi.h"
#include "replacer/actions/ActionEditing.h"

namespace replacer {

namespace {

constexpr int kIdOldList = 1511;
constexpr int kIdNewList = 1017;

}  // namespace

ReplacesListDlg::ReplacesListDlg(wxWindow* parent) {
  if (!LoadActionDialogLayout(this, parent, "IDD_REPLACES_LIST")) Create(parent, wxID_ANY, "REPLACES");
  oldEdit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kIdOldList));
  newEdit_ = dynamic_cast<wxTextCtrl*>(FindWindow(kIdNewList));
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        if (AcceptTexts()) EndModal(wxID_OK);
      },
      wxID_OK);
}

void ReplacesListDlg::SetTexts(std::string_view oldText, std::string_view newText) {
  old_ = oldText;
  new_ = newText;
}

int ReplacesListDlg::ShowModal() {
  if (oldEdit_) oldEdit_->ChangeValue(ToWxLines(old_));
  if (newEdit_) newEdit_->ChangeValue(ToWxLines(new_));
  if (oldEdit_) oldEdit_->SetFocus();
  return wxDialog::ShowModal();
}

bool ReplacesListDlg::AcceptTexts() {
  // Both lists are read into locals first, so a NEW text that is too long does not leave the OLD
  // one already replaced.
  std::string oldText = oldEdit_ ? FromWxLines(oldEdit_->GetValue()) : old_;
  std::string newText = newEdit_ ? FromWxLines(newEdit_->GetValue()) : new_;
  for (auto [text, edit] : {std::pair{&oldText, oldEdit_}, std::pair{&newText, newEdit_}}) {
    // The limit counts bytes after conversion: exactly 10000000 pass, 10000001 are refused. The
    // focus goes to the first list that fails.
    if (text->size() > kMaxChars) {
      ShowUserMessage(TooManyCharactersMessage(kMaxChars), {}, kMsgOk | kMsgIconWarning);
      if (edit) edit->SetFocus();
      return false;
    }
  }
  old_ = std::move(oldText);
  new_ = std::move(newText);
  return true;
}

}  // namespace replacer
