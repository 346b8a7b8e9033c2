/*
 * Lets a translation entry's work file be edited as plain text in a modal window. The constructor
 * reads the file, converts it with TextOfFile and fills the edit control; leaving the window by
 * the button or the close box runs Save, which converts back with FileOfText. The caller waits in
 * the modal loop and finds the result in the file, not in a return value.
 */
#include "bibletools/MergeEntryEditorDlg.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "authoring/ToolFiles.h"
#include "bibletools/MergeTargumDlg.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

MergeEntryEditorDlg::MergeEntryEditorDlg(wxWindow* parent, const std::string& path)
    : wxDialog(parent, wxID_ANY, plat::ToWx(plat::FileNameOf(path)), wxDefaultPosition, wxSize(900, 520),
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      path_(path) {
  std::string bytes;
  plat::ReadFile(path, bytes);
  edit_ =
      new wxTextCtrl(this, wxID_ANY, plat::ToWx(TextOfFile(bytes)), wxDefaultPosition, wxDefaultSize, wxTE_MULTILINE);
  wxFont font;
  // Uses the row size of the merge window, so text appears here as large as there. If the font
  // cannot be made, the control keeps its default.
  if (MakeHebrewFont(font, "Arial", false, false, false, g_MergeRowFontSize, 0)) edit_->SetFont(font);
  auto* close = new wxButton(this, wxID_OK, "Close");
  auto* hint = new wxStaticText(
      this, kCtrlHintId,
      plat::ToWx(
          cp1255::W("כדי שהתרגום הערוך ייקלט - החזק את מקש Ctrl לחוץ בעת סגירת החלון (בלי Ctrl הקובץ נשמר בלבד)")));
  hint->SetLayoutDirection(wxLayout_RightToLeft);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(edit_, 1, wxEXPAND | wxALL, 4);
  sizer->Add(close, 0, wxALIGN_RIGHT | wxALL, 4);
  sizer->Add(hint, 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  SetSizer(sizer);
  // Closing in either way writes the file and ends the wait.
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        Save();
        EndModal(wxID_OK);
      },
      wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) {
    // The file is written before the modal loop ends, so it is up to date when the waiting caller
    // continues.
    Save();
    EndModal(wxID_OK);
  });
}

std::string MergeEntryEditorDlg::TextOfFile(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // This test must come before the one for a single CR, which would turn the three bytes into
    // two line breaks. "ab" CR CR LF "cd" CR LF is shown as "abcd" and one break.
    if (bytes.compare(i, 3, "\r\r\n") == 0) {  // a soft break of the file's wrapping
      i += 2;
      continue;
    }
    if (bytes[i] == '\r') {
      // A CR without an LF also counts as one break.
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      text += '\n';
      continue;
    }
    text += bytes[i];
  }
  return text;
}

std::string MergeEntryEditorDlg::FileOfText(std::string_view text) {
  std::string bytes;
  for (char c : text) {
    // CRs are dropped and put back before each LF, so a break is written as CR LF whether the text
    // had "\n" or "\r\n".
    if (c == '\r') continue;
    if (c == '\n') bytes += '\r';
    bytes += c;
  }
  return bytes;
}

bool MergeEntryEditorDlg::Save() { return plat::WriteFileAtomic(path_, FileOfText(plat::FromWx(edit_->GetValue()))); }
