// The HTML paste importer (dialog 259, "Html paste importer"): the editor pastes formatted text
// into its rich-text control and saves it as an HTML page, the HTML improver's next input.
// A paste takes the clipboard's HTML flavour with its bold, italic, underline, colour, size and
// face (plain text when the clipboard offers no HTML).
#pragma once

#include <wx/dialog.h>

#include <string>

#include "personal/RichEditHtmlUi.h"

class ToolHost;
class wxTextCtrl;

class HtmlPasteImporterDlg : public wxDialog {
 public:
  static constexpr int kDialogId = 259;
  static constexpr int kRichEditId = 1803, kSaveFixedId = 1070;

  HtmlPasteImporterDlg(wxWindow* parent, ToolHost& host);

  // The path "Save on input" writes to, set by the caller before the dialog runs.
  std::string m_target_path;

  // "Save on input": the page written to the target; the dialog closes with OK. When the
  // target cannot be written the editor is told and the dialog stays open with its text.
  void OnOK();
  // Button 1070: the page written to "text1.html" in the scratch folder; the dialog stays open.
  void OnSaveToFixedFile();
  void OnCancel();
  // Puts the clipboard's content at the caret (HTML with its formats, or plain text).
  void PasteFromClipboard();
  // Puts a pasted page (Windows-1255) at the caret with its formats.
  void PasteHtml(const std::string& html);

  // The whole page the buttons write.
  std::string PageHtml();
  static std::string FixedFilePath();
  // The fixed file as button 1070 names it: "Scratch/text1.html".
  static std::string FixedFileCaption();
  wxTextCtrl* RichEdit() const { return m_edit; }
  RichEditHtml& Bridge() { return m_html; }

 private:
  bool SavePage(const std::string& path);
  ToolHost& m_host;
  RichEditHtml m_html;
  wxTextCtrl* m_edit = nullptr;
};
