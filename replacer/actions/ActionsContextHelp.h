// "Context help": the modeless window that shows the help of the operation chosen in the action
// settings panel. Made once, hidden at first; closing it only hides it.
#pragma once

#include <wx/dialog.h>

#include <string>
#include <string_view>

class wxTextCtrl;

namespace replacer {

class ActionsContextHelp : public wxDialog {
 public:
  explicit ActionsContextHelp(wxWindow* owner);
  ~ActionsContextHelp() override;

  // The text shown (Windows-1255, CR LF line breaks).
  void SetHelpText(std::string_view text);
  const std::string& GetHelpText() const { return text_; }
  // What the window's text box holds now.
  wxString ShownText() const;

 private:
  std::string text_;
  wxTextCtrl* edit_ = nullptr;
};

// The program's one help window (made by the first settings panel); null while there is none.
extern ActionsContextHelp* g_ContextHelp;

}  // namespace replacer
