// The glossary editor: the glossary of one book's foreign words, typed in a multi-line edit
// and saved to "<user-data>/<book file name>.dic.txt" at every change the editor makes; one
// button marks its words in the book, another removes the marks. Modeless; the main window
// makes it hidden at start-up and keeps it for the run. Enter, Escape and the close box hide
// it.
//
// Text is Windows-1255.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

class ToolHost;
class wxTextCtrl;

class SetDictionaryDlg : public wxDialog {
 public:
  static constexpr int kGlossaryEdit = 1024, kTestButton = 1114, kClearButton = 1001, kHelpButton = 1115,
                       kRemoveMarksButton = 1116;
  // The edit's right and bottom edges stay this far inside the client area.
  static constexpr int kEditMargin = 10;

  struct Services {
    std::function<void()> refreshPage;             // the active page shown again
    std::function<void(bool visible)> visibility;  // the dialog was shown or hidden
  };
  SetDictionaryDlg(wxWindow* parent, ToolHost& host, Services services);

  // The book to mark, its glossary file (read whole; empty when it cannot be read) and the
  // title for the caption "Dictionary: %s". Enables the edit and the two target buttons.
  void LoadForBook(const std::string& bookPath, const std::string& glossaryPath, const std::string& title);
  // Shows or hides the dialog and says so to the main window.
  void ShowGlossary(bool show);

  // Writes the glossary text over its file (a temporary file renamed over it); false after
  // "ERROR: fail to save dictionary file %s!".
  bool SaveGlossary();
  // The glossary into g_GlossaryEntries; each line with too few tokens is told.
  void ParseGlossary();
  // "Clear from target": the glossary's marks removed from the book, one backup first.
  bool ClearMarks();
  // "Test on target": the old marks cleared and the new ones written in one replacement.
  bool MarkTarget();
  // "Remove ???".
  void OnRemoveQuestionMarks();

  std::string GlossaryText() const;
  const std::string& BookPath() const { return m_bookPath; }
  const std::string& GlossaryPath() const { return m_glossaryPath; }
  wxTextCtrl* Edit() const { return m_edit; }

 private:
  // A text the dialog itself puts into the edit: no change event, so no save; the same lines
  // stay on show.
  void PutText(const std::string& text);
  bool ReplaceBook(const std::string& text);
  void LayOutEdit();
  void OnHelp();

  ToolHost& m_host;
  Services m_services;
  wxTextCtrl* m_edit = nullptr;
  std::string m_bookPath, m_glossaryPath;
};
