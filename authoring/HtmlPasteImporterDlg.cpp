/*
 * Gathers formatted text in a rich edit control and writes it out as an HTML page. The control
 * only displays: pastes and Enter are caught by handlers and passed to the bridge m_html, which
 * types the text and later produces the page. A paste ends either in PasteHtml, run by run with
 * formats, or in plain typed text. Both save buttons write the same PageHtml, one to m_target_path
 * and one to a fixed scratch file.
 */
#include "authoring/HtmlPasteImporterDlg.h"

#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/text/HtmlPasteRuns.h"
#include "platform/ClipboardHtml.h"
#include "platform/Files.h"
#include "platform/WxText.h"

bool LoadHtmlImproverResource();

HtmlPasteImporterDlg::HtmlPasteImporterDlg(wxWindow* parent, ToolHost& host) : m_host(host) {
  if (!LoadHtmlImproverResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_HTML_PASTE_IMPORTER"))
    Create(parent, wxID_ANY, "Html paste importer", wxDefaultPosition, wxSize(800, 600));
  // The rich-text control of the bridge in place of the dialog's control 1803.
  const wxSize client = GetClientSize();
  // The margins are 8 at the left, right and top, and the rest of the 60 is kept below for the
  // buttons: a client area of 800 by 600 gives an edit of 784 by 540 with 52 free beneath it.
  m_edit = new wxTextCtrl(this, kRichEditId, wxEmptyString, wxPoint(8, 8), wxSize(client.x - 16, client.y - 60),
                          wxTE_MULTILINE | wxTE_RICH2 | wxTE_PROCESS_ENTER | wxTE_NOHIDESEL);
  // Right to left: the lines start at the right edge.
  m_edit->SetLayoutDirection(wxLayout_RightToLeft);
  m_html.Attach(m_edit, this);
  if (auto* fixed = dynamic_cast<wxButton*>(FindWindow(kSaveFixedId)))
    fixed->SetLabel(plat::ToWx("Save on " + FixedFileCaption()));

  // The event is not skipped, so the dialog's default OK handling does not follow and a failed
  // save can keep it open.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSaveToFixedFile(); }, kSaveFixedId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // A paste brings the clipboard's formats with it.
  m_edit->Bind(wxEVT_TEXT_PASTE, [this](wxClipboardTextEvent&) { PasteFromClipboard(); });
  m_edit->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    // Returning without Skip keeps the control from doing its own paste after this one.
    if ((event.ControlDown() && (key == 'V' || key == 'v')) || (event.ShiftDown() && key == WXK_INSERT)) {
      PasteFromClipboard();
      return;
    }
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
      m_html.TypeText(std::string("\n"));
      return;
    }
    event.Skip();
  });
  m_edit->SetFocus();
}

std::string HtmlPasteImporterDlg::FixedFilePath() { return ScratchPath("text1.html"); }

std::string HtmlPasteImporterDlg::FixedFileCaption() {
  const std::string path = FixedFilePath();
  return plat::FileNameOf(plat::FolderOf(path)) + "/" + plat::FileNameOf(path);
}

std::string HtmlPasteImporterDlg::PageHtml() {
  std::string out;
  m_html.GetHtml(out, true);
  return out;
}

bool HtmlPasteImporterDlg::SavePage(const std::string& path) {
  if (plat::WriteFileAtomic(path, PageHtml())) return true;
  m_host.Tell("ERROR: fail to write file " + path + " !");
  return false;
}

// With no target set, nothing is written and the dialog still closes with OK.
void HtmlPasteImporterDlg::OnOK() {
  // The pasted text stays in the dialog until it is saved.
  if (!m_target_path.empty() && !SavePage(m_target_path)) return;
  EndModal(wxID_OK);
}

void HtmlPasteImporterDlg::OnSaveToFixedFile() {
  const std::string path = FixedFilePath();
  if (path.empty()) {
    m_host.Tell("ERROR: fail to write file text1.html !");
    return;
  }
  SavePage(path);
}

void HtmlPasteImporterDlg::OnCancel() { EndModal(wxID_CANCEL); }

void HtmlPasteImporterDlg::PasteHtml(const std::string& html) {
  RichDocument* doc = m_html.Document();
  if (!doc) return;
  m_html.RememberForUndo(false);
  // Each run's format is built from this saved one, not from the run before, so a bold run does
  // not make the next one bold. It is put back after the loop, and typing goes on as before the
  // paste.
  const RichFormat typing = doc->TypingFormat();
  for (const PastedRun& run : ParsePastedHtml(html)) {
    doc->SetTypingFormat(kRichAll, FormatOfPastedRun(run, typing));
    m_html.TypeText(run.text);
  }
  doc->SetTypingFormat(kRichAll, typing);
  m_html.SetModified(true);
}

void HtmlPasteImporterDlg::PasteFromClipboard() {
  if (!wxTheClipboard->Open()) return;
  // The page's bytes as the program that copied it offers them (UTF-8 or UTF-16).
  std::string html;
  wxString text;
  const wxDataFormat htmlFormat("text/html");
  if (wxTheClipboard->IsSupported(htmlFormat)) {
    wxCustomDataObject data(htmlFormat);
    if (wxTheClipboard->GetData(data)) html = plat::FromClipboardHtml(data.GetData(), data.GetSize());
  }
  // Plain text is also the fallback when HTML was offered but gave nothing.
  if (html.empty() && (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT))) {
    wxTextDataObject data;
    if (wxTheClipboard->GetData(data)) text = data.GetText();
  }
  // Closed before the text is inserted, so the clipboard is not held during the editing.
  wxTheClipboard->Close();
  if (!html.empty()) {
    PasteHtml(html);
  } else if (!text.empty()) {
    // The pair must go first: replacing lone CRs first would turn one CR LF into two line ends.
    text.Replace("\r\n", "\n");
    text.Replace("\r", "\n");
    m_html.RememberForUndo(false);
    m_html.TypeText(text);
    m_html.SetModified(true);
  }
}
