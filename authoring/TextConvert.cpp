/*
 * Puts a wxWidgets window on the conversion logic of TextConvertCore: eight parameter fields, a
 * mode list, and an input and an output pane. ReadFields copies the controls into the members and
 * WriteFields copies the members back, so a handler that changes texts or parameters reads first,
 * edits the members, then writes. Work on the marked files and the choice of a book go through the
 * callbacks in m_services, each tested before use. Closing only hides the window, and a timer
 * keeps running behind it.
 */
#include "authoring/TextConvert.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>
#include <wx/xrc/xmlres.h>

#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kTextConvertXrc;

const char* const TextConvert::kHelpText =
    "In Tanach len.conv. the modes are KN and appears in right top field:\r\nK values:  0:kri  1:ktiv  2:both\r\n"
    "N values:  0: no nikud  1:nikud  2:nikud and maamid\r\n\r\nall XMLs should be located on input folder\r\n\r\n"
    "I use 0 for no nikud as ktiv   and 11 for nikud as kri\r\n"
    "(21 for nikud with kri and ktiv and 22 for nikud kri and ktiv and maamid)\r\n";

// The workbench's and the settings panel's resources, loaded once.
bool LoadTextConvertResource() { return plat::LoadEmbeddedXrc(kTextConvertXrc, "di7-text-convert.xrc"); }

namespace {

// The panes' controls end lines with a line feed; the workbench's texts with CR LF.
std::string PaneToText(const wxString& value) {
  const std::string s = plat::FromWx(value);
  std::string out;
  out.reserve(s.size() + s.size() / 20);
  for (char c : s) {
    // A line feed that already follows a CR is left alone, so "a\nb" and "a\r\nb" both become
    // "a\r\nb".
    if (c == '\n' && (out.empty() || out.back() != '\r')) out += '\r';
    out += c;
  }
  return out;
}

wxString TextToPane(const std::string& text) {
  std::string s;
  s.reserve(text.size());
  // Only a CR directly before a line feed is dropped; a lone CR stays in the text.
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) s += text[i];
  return plat::ToWx(s);
}

}  // namespace

TextConvert::TextConvert(wxWindow* parent, ToolHost& host, Services services)
    : TextConvertCore(host), m_services(std::move(services)), m_timer(this) {
  // If the resource fails to load, a bare dialog is created instead. The lookups below then give
  // null pointers, which is why each use of a control tests its pointer.
  if (!LoadTextConvertResource() || !wxXmlResource::Get()->LoadDialog(this, parent, "IDD_TEXT_CONVERT"))
    Create(parent, wxID_ANY, wxString::FromUTF8("המרה"), wxDefaultPosition, wxSize(950, 672));
  for (int i = 0; i < 8; ++i) m_fields[i] = dynamic_cast<wxTextCtrl*>(FindWindow(kFieldIds[i]));
  m_inputPane = dynamic_cast<wxTextCtrl*>(FindWindow(kInputId));
  m_outputPane = dynamic_cast<wxTextCtrl*>(FindWindow(kOutputId));
  m_modes = dynamic_cast<wxComboBox*>(FindWindow(kModeId));
  m_save = dynamic_cast<wxButton*>(FindWindow(kSaveId));
  // The panes hold Hebrew text: they run right to left.
  for (wxTextCtrl* pane : {m_inputPane, m_outputPane})
    if (pane) pane->SetLayoutDirection(wxLayout_RightToLeft);
  // Shows the members' starting values; it must follow the lookups, as it writes through those
  // pointers.
  WriteFields();

  auto on = [this](int id, void (TextConvert::*fn)()) {
    Bind(wxEVT_BUTTON, [this, fn](wxCommandEvent&) { (this->*fn)(); }, id);
  };
  // RunConversion takes a bool, so it does not match the member pointer that "on" accepts and
  // needs its own lambda.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { RunConversion(); }, kConvertId);
  on(kCopyUpId, &TextConvert::OnCopyUp);
  on(kClearId, &TextConvert::OnClear);
  on(kSet1Id, &TextConvert::OnSet1);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ConvertFolder(); }, kConvertFolderId);
  on(kConvertMarkedId, &TextConvert::OnConvertMarked);
  on(kUndoId, &TextConvert::OnUndoMarked);
  on(kLoadId, &TextConvert::OnLoad);
  on(kSaveId, &TextConvert::OnSave);
  on(kNotepadId, &TextConvert::OnNotepad);
  on(kHelpId, &TextConvert::OnHelp);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        plat::MakeFolders(ConvertInFolder());
        Host().OpenWithDesktop(ConvertInFolder());
      },
      kExploreInId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        plat::MakeFolders(ConvertOutFolder());
        Host().OpenWithDesktop(ConvertOutFolder());
      },
      kExploreOutId);
  // "Set 2" to "Set 4" do nothing.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
  // OK hides the window just as closing does, so the texts and parameters are still there when it
  // is shown again.
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_OK);
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTick(); });
  m_timer.Start(kTimerMs);
}

TextConvert::~TextConvert() { m_timer.Stop(); }

void TextConvert::ReadFields() {
  for (int i = 0; i < 8; ++i)
    if (m_fields[i]) m_param[i] = plat::FromWx(m_fields[i]->GetValue());
  // With nothing selected this is -1, which WriteFields skips.
  if (m_modes) m_mode = m_modes->GetSelection();
  // Multi-line controls here enforce no length: the limits are checked as the panes are read.
  auto readPane = [this](wxTextCtrl* pane, std::string& text, std::size_t limit, const char* name) {
    // A missing pane leaves its text as it was.
    if (!pane) return;
    text = PaneToText(pane->GetValue());
    // The limit applies after CRs are added, so each line break counts as two. Only the member is
    // cut here; the pane shows the shortened text at the next WriteFields.
    if (text.size() > limit) {
      text.resize(limit);
      Host().Tell(std::string("The ") + name + " pane holds more than " + std::to_string(limit) +
                  " characters; only the first " + std::to_string(limit) + " are used.");
    }
  };
  readPane(m_inputPane, m_input, kInputLimit, "input");
  readPane(m_outputPane, m_output, kOutputLimit, "output");
}

// Writes just the controls whose content differs, so an unchanged pane keeps its caret and scroll
// position. ChangeValue, unlike SetValue, sends no text event.
void TextConvert::WriteFields() {
  for (int i = 0; i < 8; ++i)
    if (m_fields[i] && plat::FromWx(m_fields[i]->GetValue()) != m_param[i])
      m_fields[i]->ChangeValue(plat::ToWx(m_param[i]));
  if (m_modes && m_mode >= 0 && m_mode < static_cast<int>(m_modes->GetCount())) m_modes->SetSelection(m_mode);
  auto writePane = [](wxTextCtrl* pane, const std::string& text) {
    if (!pane) return;
    const wxString value = TextToPane(text);
    if (pane->GetValue() != value) pane->ChangeValue(value);
  };
  writePane(m_inputPane, m_input);
  writePane(m_outputPane, m_output);
}

void TextConvert::SetCaptionText(const std::string& caption) { SetTitle(plat::ToWx(caption)); }

// Refresh only marks the window for painting; Update paints it at once, without waiting for the
// event loop, so progress can show during long work.
void TextConvert::RedrawNow() {
  Refresh();
  Update();
}

void TextConvert::RunConversion(bool fileFlow) {
  // The line-prefix modes and "Split books" are quick and run without the wait cursor.
  const int mode = m_modes ? m_modes->GetSelection() : m_mode;
  if (mode == 1 || mode == 11 || mode == kSplitBooksMode) return TextConvertCore::RunConversion(fileFlow);
  // The cursor is restored when this object goes out of scope, however the conversion ends.
  wxBusyCursor busy;
  TextConvertCore::RunConversion(fileFlow);
}

void TextConvert::OnCopyUp() {
  ReadFields();
  m_input = m_output;
  WriteFields();
}

void TextConvert::OnClear() {
  // Without this read, WriteFields would put old parameter values over what the user has typed
  // since the last read.
  ReadFields();
  m_input.clear();
  m_output.clear();
  WriteFields();
}

void TextConvert::OnSet1() {
  ReadFields();
  // Sets the first four parameters and empties the other four; the mode and both panes stay.
  m_param = {"{", "C!{", "}", "}C", "", "", "", ""};
  WriteFields();
}

void TextConvert::OnConvertMarked() {
  if (RefuseFileFlow()) return;
  // Without a counting service the question is still asked, with 0 files.
  const int count = m_services.countMarked ? m_services.countMarked() : 0;
  const std::string question =
      "WARNING: Do you really want to change " + std::to_string(count) + " marked files ???????";
  // No and Cancel both leave the files alone.
  if (Host().Message(question, "WARNING", kMsgYesNoCancel) != kIdYes) return;
  if (m_services.convertMarked) m_services.convertMarked();
}

void TextConvert::OnUndoMarked() {
  if (m_services.undoMarked) m_services.undoMarked();
}

void TextConvert::OnLoad() {
  const std::string path = m_services.selectedBookPath ? m_services.selectedBookPath() : std::string();
  // A failed load leaves the remembered path and the Save button unchanged.
  if (path.empty() || !LoadFile(path)) return;
  if (m_save) m_save->Enable();
  g_ConvertBookPath = path;
}

void TextConvert::OnSave() {
  if (g_ConvertBookPath.empty()) return;
  // Saves under the path remembered by OnLoad, even if another book has been selected since.
  SaveOutput(g_ConvertBookPath);
}

void TextConvert::OnNotepad() {
  // Opens the book selected now, which need not be the one loaded.
  const std::string path = m_services.selectedBookPath ? m_services.selectedBookPath() : std::string();
  if (!path.empty()) Host().OpenWithDesktop(path);
}

void TextConvert::OnHelp() { Host().Tell(kHelpText); }

void TextConvert::OnTick() {
  if (g_AppClosing) {
    m_timer.Stop();
    return;
  }
  // Once a tick finds the window hidden, Save stays disabled after it is shown again, until OnLoad
  // succeeds. The loaded path is kept.
  if (!IsShown() && m_save) m_save->Disable();
}
