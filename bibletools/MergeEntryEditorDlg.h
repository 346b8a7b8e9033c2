// The plain-text editor of one translation entry's work file: the file's CR CR LF soft breaks
// are left out of the text (never written back), a typed line break is written as CR LF.
// Closing the window writes the file; the entry is taken back only when Ctrl is held as the
// window closes, which a line under the button tells.
#pragma once

#include <string>
#include <string_view>

#include <wx/dialog.h>

class wxTextCtrl;

class MergeEntryEditorDlg : public wxDialog {
 public:
  static constexpr int kCtrlHintId = 1990;

  MergeEntryEditorDlg(wxWindow* parent, const std::string& path);

  // The file's bytes as the editor shows them (Windows-1255, "\n" for a line break), and back.
  static std::string TextOfFile(std::string_view bytes);
  static std::string FileOfText(std::string_view text);

  wxTextCtrl* Editor() const { return edit_; }
  bool Save();

 private:
  std::string path_;
  wxTextCtrl* edit_ = nullptr;
};
