// A text pane of the main window (the input and the output pane): a child window of the panel
// window whose edit fills it.
#pragma once

#include <wx/panel.h>

#include "replacer/TextPaneUi.h"

namespace replacer {

class BigEditDlg : public wxPanel {
 public:
  explicit BigEditDlg(wxWindow* parent);

  void SetText(std::string_view text) { pane_.SetText(text); }
  const std::string& GetText() { return pane_.GetText(); }
  bool IsEdited() const { return pane_.IsEdited(); }
  void SetWrap(bool wrap) { pane_.SetWrap(wrap); }
  bool GetWrap() const { return pane_.GetWrap(); }
  void CopyAll() { pane_.CopyAll(); }
  void PasteAll() { pane_.PasteAll(); }
  void RequestRedraw();
  TextPane& Pane() { return pane_; }

 private:
  void OnSize(wxSizeEvent& e);
  TextPane pane_;
};

}  // namespace replacer
