// "REPLACES": the editor of the replace pairs of a ReplaceTable ADD action, the OLD texts on the
// left and the NEW texts on the right, one pair a line. Texts are Windows-1255 with CR LF line
// breaks.
#pragma once

#include <wx/dialog.h>

#include <cstddef>
#include <string>
#include <string_view>

class wxTextCtrl;

namespace replacer {

class ReplacesListDlg : public wxDialog {
 public:
  // The longest text each list accepts.
  static constexpr std::size_t kMaxChars = 10000000;

  explicit ReplacesListDlg(wxWindow* parent);

  void SetTexts(std::string_view oldText, std::string_view newText);
  const std::string& GetOldText() const { return old_; }
  const std::string& GetNewText() const { return new_; }

  // Shows the texts in the two lists and runs the dialog; wxID_OK when they were accepted.
  int ShowModal() override;
  // OK: takes both lists; a list over the limit is refused with a message and the dialog stays
  // open with the texts as they are. True when the texts were taken.
  bool AcceptTexts();

  wxTextCtrl* OldEditor() const { return oldEdit_; }
  wxTextCtrl* NewEditor() const { return newEdit_; }

 private:
  std::string old_, new_;
  wxTextCtrl* oldEdit_ = nullptr;
  wxTextCtrl* newEdit_ = nullptr;
};

}  // namespace replacer
