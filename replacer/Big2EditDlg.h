// "Secondary input": the window of the second text, which some operations merge with the main
// text. Its close box only hides it; the text stays.
#pragma once

#include <wx/dialog.h>

#include "replacer/TextPaneUi.h"

class wxCheckBox;

namespace replacer {

class Big2EditDlg : public wxDialog {
 public:
  explicit Big2EditDlg(wxWindow* owner);

  void SetText(std::string_view text) { pane_.SetText(text); }
  const std::string& GetText() { return pane_.GetText(); }
  bool IsEdited() const { return pane_.IsEdited(); }
  // Also sets the window's "Wrap around" box.
  void SetWrap(bool wrap);
  bool GetWrap() const { return pane_.GetWrap(); }
  TextPane& Pane() { return pane_; }

 private:
  void Relayout();
  TextPane pane_;
  wxCheckBox* wrapBox_ = nullptr;
};

}  // namespace replacer
