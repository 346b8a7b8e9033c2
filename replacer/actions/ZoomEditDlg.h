// "Zoom edit": a larger editor for one text, a line for each alternative of a condition, with a
// menu of the character-set macros. Its text is Windows-1255 with CR LF line breaks.
#pragma once

#include <wx/dialog.h>

#include <cstddef>
#include <string>
#include <string_view>

class wxTextCtrl;

namespace replacer {

class ZoomEditDlg : public wxDialog {
 public:
  // The longest text the editor accepts.
  static constexpr std::size_t kMaxChars = 2000000;

  explicit ZoomEditDlg(wxWindow* parent);

  void SetText(std::string_view text) { text_ = text; }
  const std::string& GetText() const { return text_; }

  // Shows the text in the editor and runs the dialog; wxID_OK when the text was accepted.
  int ShowModal() override;
  // Button "...": offers the macros at the mouse cursor; the chosen one becomes the text's last
  // line and empty lines are dropped. No choice: nothing changes.
  void OnInsertMacro();
  // OK: takes the editor's text; a text over the limit is refused with a message and the
  // dialog stays open with the text as it is. True when the text was taken.
  bool AcceptText();

  wxTextCtrl* Editor() const { return edit_; }

 private:
  void OnOk(wxCommandEvent& event);

  std::string text_;
  wxTextCtrl* edit_ = nullptr;
};

}  // namespace replacer
