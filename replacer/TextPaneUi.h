// The two edits of a text pane (one without and one with wrapping, one of them shown at a time)
// and the text they show. The text is Windows-1255 bytes; the pane shows it and gives back the
// same bytes until the user edits it (every byte has a character of its own, a NUL only while
// the pane is not edited, which the edit cannot hold).
#pragma once

#include <wx/gdicmn.h>

#include <functional>
#include <string>
#include <string_view>

class wxTextCtrl;
class wxWindow;
class wxCommandEvent;

namespace replacer {

class TextPane {
 public:
  // Makes the edits as children of parent, both hidden until Place.
  explicit TextPane(wxWindow* parent);

  void SetText(std::string_view text);
  // The same as a change of the user's (the window takes it back into its texts).
  void ReplaceText(std::string_view text);
  // The pane's text (read back from the edit when the user changed it).
  const std::string& GetText();
  // Whether the user changed the text since it was set or read.
  bool IsEdited() const { return edited_; }
  void SetWrap(bool wrap);
  bool GetWrap() const { return wrap_; }
  // Puts the shown edit into r and hides the other.
  void Place(const wxRect& r);
  // The whole text to the clipboard, and the clipboard's text in place of the pane's.
  void CopyAll();
  void PasteAll();
  wxTextCtrl* ActiveEdit() const { return edits_[wrap_ ? 1 : 0]; }
  // Told when the user changes the text.
  std::function<void()> onEdited;

 private:
  void OnText(wxCommandEvent& e);
  void Fill();

  wxTextCtrl* edits_[2] = {nullptr, nullptr};
  wxRect area_;
  std::string text_;
  bool wrap_ = false;
  bool edited_ = false;
};

}  // namespace replacer
