/*
 * Runs the window in which a book's glossary is edited, saved on each change, and applied to the
 * book file as marks. LoadForBook must come first: it sets the two paths and enables the edit and
 * buttons, and the book commands do nothing while the book path is empty. Typing raises wxEVT_TEXT
 * and so a save, while text the dialog puts in itself goes through ChangeValue, which raises none.
 * Text crosses between edit and file through ToEditText and ToFileText, and book changes go
 * through ReplaceBook, which makes a backup first.
 */
#include "authoring/SetDictionaryDlg.h"

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "authoring/BookRewrite.h"
#include "authoring/BookRewriteDlg.h"
#include "authoring/Glossary.h"
#include "authoring/ToolHost.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

const char* const kHelpText =
    "Available line formats:\r\n\r\n1) NameAsItInZidizavGmara * NameAsItInTheKelvaroBook * Perush\r\n2) "
    "NameAsItInTheKelvaroBook * Perush\r\n\r\nIstead of * sign you can use ; or | or / or \\ signs\r\n\r\nThe "
    "contenet of this window automaticlly saved locally for every change, to export it:\r\n\r\n 1. Ensure you "
    "are in HE (the keboard in hebrew)\r\n\r\n 2. Copy and Paste to notepad or Word\r\n\r\n 3. Save to file and "
    "send to me\r\n";

// The glossary's line ends in the file: the edit holds line feeds only.
std::string ToFileText(const wxString& value) {
  std::string text = plat::FromWx(value);
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A line feed that already follows a carriage return is left alone, so "a\nb" and "a\r\nb"
    // both come out as "a\r\nb".
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
    out += text[i];
  }
  return out;
}

// The edit holds line feeds only.
wxString ToEditText(const std::string& text) {
  // Only a carriage return directly before a line feed is dropped; a lone one stays in the text.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return plat::ToWx(out);
}

}  // namespace

SetDictionaryDlg::SetDictionaryDlg(wxWindow* parent, ToolHost& host, Services services)
    : m_host(host), m_services(std::move(services)) {
  // Keeps command events of the dialog's controls from travelling on to the parent window, where
  // equal ids could be handled.
  SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
  LoadBookRewriteDialogLayout(this, parent, "IDD_SET_DICTIONARY");
  m_edit = dynamic_cast<wxTextCtrl*>(FindWindow(kGlossaryEdit));
  if (m_edit) m_edit->Enable(false);
  for (int id : {kTestButton, kClearButton})
    if (wxWindow* w = FindWindow(id)) w->Enable(false);
  if (m_edit)
    m_edit->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
      // There is no file to write to until a book has been loaded.
      if (!m_glossaryPath.empty()) SaveGlossary();
    });
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkTarget(); }, kTestButton);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // ClearMarks is also true when the book held no marks, so the page is refreshed then too.
        if (ClearMarks() && m_services.refreshPage) m_services.refreshPage();
      },
      kClearButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnHelp(); }, kHelpButton);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRemoveQuestionMarks(); }, kRemoveMarksButton);
  // The event is neither skipped nor answered with Destroy, so the window and its text live on,
  // hidden.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { ShowGlossary(false); });
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // The hook sees keys before the focused control does. Enter inside the edit must be skipped
    // on, or no new line could be typed there.
    const int key = event.GetKeyCode();
    const bool inEdit = m_edit && wxWindow::FindFocus() == m_edit;
    if (key == WXK_ESCAPE || ((key == WXK_RETURN || key == WXK_NUMPAD_ENTER) && !inEdit)) ShowGlossary(false);
    else event.Skip();
  });
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    LayOutEdit();
    event.Skip();
  });
  LayOutEdit();
}

void SetDictionaryDlg::LayOutEdit() {
  if (!m_edit) return;
  const wxPoint at = m_edit->GetPosition();
  const wxSize client = GetClientSize();
  // The floor of 1 matters in a tiny window: a negative size would be wrong, and -1 means
  // "default" to wxWidgets. A client width of 200 with the edit at x = 12 gives 200 - 10 - 12 =
  // 178.
  m_edit->SetSize(at.x, at.y, std::max(1, client.x - kEditMargin - at.x), std::max(1, client.y - kEditMargin - at.y));
}

void SetDictionaryDlg::ShowGlossary(bool show) {
  Show(show);
  if (show) Raise();
  if (m_services.visibility) m_services.visibility(show);
}

void SetDictionaryDlg::LoadForBook(const std::string& bookPath, const std::string& glossaryPath,
                                   const std::string& title) {
  if (m_edit) m_edit->Enable(true);
  for (int id : {kTestButton, kClearButton})
    if (wxWindow* w = FindWindow(id)) w->Enable(true);
  m_bookPath = bookPath;
  m_glossaryPath = glossaryPath;
  std::string text;
  if (!plat::ReadFile(glossaryPath, text)) text.clear();
  // ChangeValue raises no wxEVT_TEXT, so loading a glossary does not write it straight back.
  if (m_edit) m_edit->ChangeValue(ToEditText(text));
  SetTitle(plat::ToWx("Dictionary: " + title));
}

std::string SetDictionaryDlg::GlossaryText() const { return m_edit ? ToFileText(m_edit->GetValue()) : std::string(); }

bool SetDictionaryDlg::SaveGlossary() {
  if (m_glossaryPath.empty()) return false;
  if (plat::WriteFileAtomic(m_glossaryPath, GlossaryText())) return true;
  m_host.Tell("ERROR: fail to save dictionary file " + m_glossaryPath + "!");
  return false;
}

void SetDictionaryDlg::ParseGlossary() {
  std::vector<std::string> errors;
  // Replaces the whole global list with what the edit holds now, saved or not.
  g_GlossaryEntries = ParseGlossaryText(GlossaryText(), &errors);
  for (const std::string& e : errors) m_host.Tell(e);
}

void SetDictionaryDlg::PutText(const std::string& text) {
  if (!m_edit) return;
  // The first line on show, found at the edit's top-left corner, is on show again after.
  long first = 0, column = 0, line = 0;
  if (m_edit->HitTest(wxPoint(3, 3), &first) == wxTE_HT_UNKNOWN) first = 0;
  m_edit->PositionToXY(first, &column, &line);
  m_edit->ChangeValue(ToEditText(text));
  // XYToPosition gives -1 when the new text no longer has that line; the view is then left where
  // it is.
  const long target = m_edit->XYToPosition(0, line);
  if (target >= 0) {
    // To the end first, so that coming back puts the line at the top.
    m_edit->ShowPosition(m_edit->GetLastPosition());
    m_edit->ShowPosition(target);
  }
  m_edit->Refresh();
}

bool SetDictionaryDlg::ReplaceBook(const std::string& text) {
  // Never a rewrite without a copy of what the book held.
  if (!BookRewrite::Backup(m_host, m_bookPath)) return false;
  if (plat::WriteFileAtomic(m_bookPath, text)) return true;
  m_host.Tell("ERROR: fail to write book file!");
  return false;
}

// True also when there was nothing to clear; in that case the book is neither backed up nor
// written.
bool SetDictionaryDlg::ClearMarks() {
  if (m_bookPath.empty()) return false;
  std::string book;
  if (!plat::ReadFile(m_bookPath, book)) {
    m_host.Tell("ERROR: fail to open book file!");
    return false;
  }
  const std::string cleared = ClearGlossaryMarks(book);
  if (cleared == book) return true;
  return ReplaceBook(cleared);
}

bool SetDictionaryDlg::MarkTarget() {
  if (m_bookPath.empty()) return false;
  // The glossary comes from the edit, not its file, so the marking uses exactly what is on show.
  const std::string glossary = GlossaryText();
  std::string book;
  if (!plat::ReadFile(m_bookPath, book)) {
    m_host.Tell("ERROR: fail to open book file!");
    return false;
  }
  GlossaryMarking marking;
  {
    // The block ends the busy cursor before any message is told.
    wxBusyCursor wait;
    marking = MarkGlossary(book, glossary);
  }
  for (const std::string& e : marking.errors) m_host.Tell(e);
  bool ok = marking.book == book || ReplaceBook(marking.book);
  // The edit takes the glossary as the marking returned it, even when writing the book failed.
  // PutText does not save it; the next change typed by the user does.
  if (marking.glossary != glossary) PutText(marking.glossary);
  if (ok && m_services.refreshPage) m_services.refreshPage();
  return ok;
}

void SetDictionaryDlg::OnRemoveQuestionMarks() { PutText(RemoveQuestionMarks(GlossaryText())); }

void SetDictionaryDlg::OnHelp() { m_host.Tell(kHelpText); }
