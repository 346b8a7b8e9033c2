/*
 * Shows a dialog for editing one line of text: wrapping a selection in a prefix and suffix,
 * inserting points and changing the font size. The constructor builds the controls and copies
 * g_OnlineEditSettings into m_settings; OnInitDialog fills the controls, and a one-shot timer then
 * sets the selection and focus. The handlers first bring the controls into m_lineText and
 * m_settings through ReadFields, change the text and show it again. OK and Cancel both save the
 * settings and close through End. The font and its height are shared by the whole program.
 */
#include "authoring/OnlineEditDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/clipbrd.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "authoring/OnlineLineEdit.h"
#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"
#include "skin/dialogs/FontList.h"

namespace {

// One editor serves the whole program; it stays empty until InstallCantillationEditor is called,
// and OnCantillationEditor tests for that.
OnlineEditDlg::CantillationEditor& InstalledCantillationEditor() {
  static OnlineEditDlg::CantillationEditor editor;
  return editor;
}

// The program-wide font of the line edit and the height it was made at.
wxFont& SharedFont() {
  static wxFont font;
  return font;
}
int& SharedFontHeight() {
  static int height = 0;
  return height;
}

// A point shown on a dotted circle, the way the letters carry it.
wxString PointLabel(unsigned char byte) {
  return wxString(wxUniChar(0x25CC)) + plat::ToWx(std::string(1, static_cast<char>(byte)));
}

// The picture of a point button: "PointIcon<number>.png" in the program's skin folder.
wxBitmap PointPicture(int icon) {
  const std::string path = XDialogCore::ProgramSkinFolder() + "PointIcon" + std::to_string(icon) + ".png";
  if (!plat::FileExists(path)) return wxBitmap();
  // Keeps wxWidgets from showing its own error message for a picture it cannot read; the caller
  // falls back to a text label when the bitmap is not valid.
  wxLogNull quiet;
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(plat::ToSystemPath(path)), wxBITMAP_TYPE_PNG)) return wxBitmap();
  return wxBitmap(image);
}

void PutTextOnClipboard(const std::string& text) {
  if (wxTheClipboard->Open()) {
    // The clipboard takes ownership of the data object, so it must not be deleted here. When the
    // clipboard cannot be opened the text is simply not copied.
    wxTheClipboard->SetData(new wxTextDataObject(plat::ToWx(text)));
    wxTheClipboard->Close();
  }
}

}  // namespace

void OnlineEditDlg::InstallCantillationEditor(CantillationEditor editor) {
  InstalledCantillationEditor() = std::move(editor);
}

const wxFont& OnlineEditDlg::LineFont() {
  const int height = g_OnlineEditSettings.fontHeight;
  // The font is made anew only when the height has changed since the last call, so a change from
  // the size buttons is picked up at the next use.
  if (!SharedFont().IsOk() || SharedFontHeight() != height) {
    // "David" where the system has it, else the culmus face of the same design.
    const char* face = IsFontInstalled("David") ? "David" : "David CLM";
    MakeHebrewFont(SharedFont(), face, false, false, false, height, 0);
    SharedFontHeight() = height;
  }
  return SharedFont();
}

OnlineEditDlg::OnlineEditDlg(wxWindow* parent, ToolHost& host)
    : wxDialog(parent, kDialogId, "Online edit", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_host(host),
      m_timer(this, kTimerId) {
  LoadSettings();
  auto* top = new wxBoxSizer(wxVERTICAL);
  // The stored line (read-only) and the line being edited.
  m_stored = new wxTextCtrl(this, kStoredLineId, {}, wxDefaultPosition, wxSize(760, -1), wxTE_READONLY);
  m_line = new wxTextCtrl(this, kLineTextId, {}, wxDefaultPosition, wxSize(760, 160), wxTE_MULTILINE);
  for (wxTextCtrl* t : {m_stored, m_line}) t->SetLayoutDirection(wxLayout_RightToLeft);
  top->Add(m_stored, 0, wxEXPAND | wxALL, 4);
  top->Add(new wxStaticText(this, kLabelId, {}), 0, wxLEFT, 4);
  top->Add(m_line, 1, wxEXPAND | wxALL, 4);

  auto* points = new wxBoxSizer(wxHORIZONTAL);
  for (const onlineedit::PointButton& p : onlineedit::kPointButtons) {
    // The point's picture, the point itself as its tooltip; the point as the label where the
    // picture is missing.
    const wxBitmap picture = PointPicture(p.icon);
    auto* b = new wxButton(this, p.id, picture.IsOk() ? wxString() : PointLabel(p.byte), wxDefaultPosition,
                           wxSize(38, 34), wxBU_EXACTFIT);
    if (picture.IsOk()) {
      b->SetBitmap(picture);
    } else {
      wxFont f;
      if (MakeHebrewFont(f, IsFontInstalled("David") ? "David" : "David CLM", false, false, false, 20, 0))
        b->SetFont(f);
    }
    b->SetToolTip(PointLabel(p.byte));
    // The handler runs long after the loop has ended, so it captures its own copy of the byte; the
    // prefix buttons below do the same with their strings.
    const unsigned char byte = p.byte;
    b->Bind(wxEVT_BUTTON, [this, byte](wxCommandEvent&) { InsertPoint(byte); });
    points->Add(b, 0, wxALL, 1);
  }
  top->Add(points, 0, wxALL, 3);

  auto* prefixes = new wxBoxSizer(wxHORIZONTAL);
  for (const onlineedit::PrefixButton& p : onlineedit::kPrefixButtons) {
    auto* b = new wxButton(this, p.id, p.prefix, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    const std::string prefix = p.prefix, suffix = p.suffix;
    b->Bind(wxEVT_BUTTON, [this, prefix, suffix](wxCommandEvent&) { SetPrefixSuffix(prefix, suffix); });
    prefixes->Add(b, 0, wxALL, 1);
  }
  top->Add(prefixes, 0, wxALL, 3);

  auto* options = new wxBoxSizer(wxHORIZONTAL);
  const wxString choices[] = {"OFF", "ADD Prefix - suffix", "REMOVE Prefix - suffix"};
  // The order of the choices is the stored value: modeChoice is 0 for OFF, 1 for ADD and 2 for
  // REMOVE.
  m_modeChoice = new wxComboBox(this, kModeChoiceId, {}, wxDefaultPosition, wxDefaultSize, 3, choices, wxCB_READONLY);
  options->Add(m_modeChoice, 0, wxALL, 2);
  options->Add(new wxStaticText(this, wxID_ANY, "Prefix"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  m_prefix = new wxTextCtrl(this, kPrefixId, {}, wxDefaultPosition, wxSize(90, -1));
  options->Add(m_prefix, 0, wxALL, 2);
  options->Add(new wxStaticText(this, wxID_ANY, "Suffix"), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  m_suffix = new wxTextCtrl(this, kSuffixId, {}, wxDefaultPosition, wxSize(90, -1));
  options->Add(m_suffix, 0, wxALL, 2);
  options->Add(new wxButton(this, kExecId, "EXEC"), 0, wxALL, 2);
  top->Add(options, 0, wxALL, 3);

  auto* boxes = new wxBoxSizer(wxHORIZONTAL);
  m_closeAfterExec = new wxCheckBox(this, kCloseAfterExecId, "Close after exec");
  m_effectAll = new wxCheckBox(this, kEffectAllId, "EffectAll");
  m_ctrlX = new wxCheckBox(this, kCtrlXId, "Ctrl+X oper");
  m_paintEditedLine = new wxCheckBox(this, kPaintEditedLineId, "Paint edited line");
  m_refresh = new wxCheckBox(this, kRefreshId, "Rfrsh");
  for (wxCheckBox* c : {m_closeAfterExec, m_effectAll, m_ctrlX, m_paintEditedLine, m_refresh})
    boxes->Add(c, 0, wxALL | wxALIGN_CENTER_VERTICAL, 4);
  top->Add(boxes, 0, wxALL, 3);

  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  const struct {
    int id;
    const char* label;
  } small[] = {{kCaretToStartId, ">>"}, {kCaretToEndId, "<<"},  {kMarkAllId, "MRK"},   {kClearSelectionId, "CLR"},
               {kFontBiggerId, "+"},    {kFontSmallerId, "--"}, {kCantillationId, "T"}};
  for (const auto& s : small)
    buttons->Add(new wxButton(this, s.id, s.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0, wxALL, 2);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL, 2);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 2);
  top->Add(buttons, 0, wxEXPAND | wxALL, 3);
  // Must follow the last Add, because the window's size and its minimum are computed from what the
  // sizer holds now.
  SetSizerAndFit(top);

  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Exec(); }, kExecId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_line->SetInsertionPoint(0);
        m_line->SetFocus();
      },
      kCaretToStartId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_line->SetInsertionPointEnd();
        m_line->SetFocus();
      },
      kCaretToEndId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        m_line->SetFocus();
        m_line->SelectAll();
      },
      kMarkAllId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // The selection range is not changed here; the focus just moves from the line to the OK
        // button.
        if (wxWindow* ok = FindWindow(wxID_OK)) ok->SetFocus();
      },
      kClearSelectionId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFontBigger(); }, kFontBiggerId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFontSmaller(); }, kFontSmallerId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCantillationEditor(); }, kCantillationId);
  // This box is taken into m_settings at once; the other boxes wait for the next ReadFields.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadFields(); }, kEffectAllId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  // The close box acts as Cancel. The event is not skipped, so End alone decides how the window
  // goes away.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { OnCancel(); });
  // Without Skip the default wxWidgets handler and its validator transfer do not run; the controls
  // are filled by ShowFields instead.
  Bind(wxEVT_INIT_DIALOG, [this](wxInitDialogEvent&) { OnInitDialog(); });
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) { OnTimer(); }, kTimerId);
}

OnlineEditDlg::~OnlineEditDlg() { m_timer.Stop(); }

void OnlineEditDlg::LoadSettings() { m_settings = g_OnlineEditSettings; }

void OnlineEditDlg::SaveSettings() {
  // The font height is the program's own; the buttons change it there.
  const int height = g_OnlineEditSettings.fontHeight;
  // m_settings still holds the height from when the dialog was made. Opened at 20 and enlarged
  // twice, the program's height is 24, and a plain copy would set it back to 20.
  g_OnlineEditSettings = m_settings;
  g_OnlineEditSettings.fontHeight = height;
}

void OnlineEditDlg::ShowFields() {
  m_stored->ChangeValue(plat::ToWx(m_storedLine));
  m_line->ChangeValue(plat::ToWx(m_lineText));
  m_modeChoice->SetSelection(m_settings.modeChoice);
  m_closeAfterExec->SetValue(m_settings.closeAfterExec);
  m_effectAll->SetValue(m_settings.effectAll);
  m_ctrlX->SetValue(m_settings.ctrlXOperation);
  m_paintEditedLine->SetValue(m_settings.paintEditedLine);
  m_refresh->SetValue(m_settings.refresh);
  m_prefix->ChangeValue(plat::ToWx(m_settings.prefix));
  m_suffix->ChangeValue(plat::ToWx(m_settings.suffix));
}

void OnlineEditDlg::ReadFields() {
  m_lineText = plat::FromWx(m_line->GetValue());
  // The combo box gives -1 when nothing is chosen; that is stored as 0, the OFF choice.
  m_settings.modeChoice = std::max(0, m_modeChoice->GetSelection());
  m_settings.closeAfterExec = m_closeAfterExec->GetValue();
  m_settings.effectAll = m_effectAll->GetValue();
  m_settings.ctrlXOperation = m_ctrlX->GetValue();
  m_settings.paintEditedLine = m_paintEditedLine->GetValue();
  m_settings.refresh = m_refresh->GetValue();
  m_settings.prefix = plat::FromWx(m_prefix->GetValue());
  m_settings.suffix = plat::FromWx(m_suffix->GetValue());
}

void OnlineEditDlg::ApplyFont() {
  m_line->SetFont(LineFont());
  m_line->Refresh();
}

void OnlineEditDlg::OnInitDialog() {
  ShowFields();
  ApplyFont();
  // The selection and focus wait for OnTimer, so that they are set after the dialog has come up
  // and not undone by its first focus change.
  m_timer.StartOnce(10);
}

void OnlineEditDlg::OnTimer() {
  if (g_AppClosing) {
    m_timer.Stop();
    return;
  }
  // The edit that gets the focus is selected last: where the display keeps one selection for
  // all windows (X11's primary selection), the last one set is the one that stays.
  wxTextCtrl* focused = m_paintEditedLine->GetValue() ? m_line : m_stored;
  wxTextCtrl* other = focused == m_line ? m_stored : m_line;
  other->SetSelection(m_selStart, m_selEnd);
  focused->SetSelection(m_selStart, m_selEnd);
  focused->SetFocus();
  m_timer.Stop();
  // With the Ctrl+X box set and m_mode 1 the dialog does its work unattended: it wraps the
  // selection and closes with OK. Exec may already have closed it through "Close after exec", so
  // m_endCode is tested to keep OnOk from running twice.
  if (m_ctrlX->GetValue() && m_mode == 1) {
    Exec();
    if (m_endCode == 0) OnOk();
  }
}

void OnlineEditDlg::Exec() {
  // m_lineText must match the control before the selection is used, because the control's
  // positions serve directly as offsets into it.
  ReadFields();
  long from = 0, to = 0;
  m_line->GetSelection(&from, &to);
  const onlineedit::EditResult r =
      onlineedit::Exec(m_lineText, from, to, m_settings.prefix, m_settings.suffix, m_settings.effectAll);
  m_lineText = r.text;
  m_line->ChangeValue(plat::ToWx(m_lineText));
  // Set after ChangeValue, since replacing the text loses the selection. The wrapped text also
  // goes to the clipboard, replacing what was there.
  m_line->SetSelection(r.selStart, r.selEnd);
  PutTextOnClipboard(r.wrapped);
  if (m_settings.closeAfterExec && m_endCode == 0) OnOk();
}

void OnlineEditDlg::InsertPoint(unsigned char point) {
  long from = 0, to = 0;
  m_line->GetSelection(&from, &to);
  ReadFields();
  // A line already longer than this limit takes no more points and stays unchanged.
  if (m_lineText.size() > 2 * onlineedit::kMaxHalf) return;
  // Only the end of the selection is passed on: with letters 3 to 5 selected the point goes in at
  // 5, and without a selection at the caret.
  const onlineedit::EditResult r = onlineedit::InsertPoint(m_lineText, to, static_cast<char>(point));
  m_lineText = r.text;
  m_line->ChangeValue(plat::ToWx(m_lineText));
  m_line->SetSelection(r.selStart, r.selEnd);
  m_line->Refresh();
  // The click gave the focus to the point button; it goes back so that typing can continue in the
  // line.
  m_line->SetFocus();
}

void OnlineEditDlg::SetPrefixSuffix(const std::string& prefix, const std::string& suffix) {
  // Both the settings and the controls are set, because the next ReadFields takes the controls'
  // texts. The line itself does not change until Exec.
  m_settings.prefix = prefix;
  m_settings.suffix = suffix;
  m_prefix->ChangeValue(plat::ToWx(prefix));
  m_suffix->ChangeValue(plat::ToWx(suffix));
}

void OnlineEditDlg::OnFontBigger() {
  // The height is changed in the program-wide settings at once, so Cancel does not undo it.
  g_OnlineEditSettings.fontHeight += 2;
  ApplyFont();
}

void OnlineEditDlg::OnFontSmaller() {
  // The test keeps the height above zero: 4 goes to 2 and stays there, and 3 goes to 1 and stays
  // there.
  if (g_OnlineEditSettings.fontHeight > 2) g_OnlineEditSettings.fontHeight -= 2;
  ApplyFont();
}

void OnlineEditDlg::OnCantillationEditor() {
  ReadFields();
  const CantillationEditor& editor = InstalledCantillationEditor();
  if (!editor) {
    m_host.Tell(cp1255::W("עורך הטעמים אינו זמין בגרסה זו"));
    return;
  }
  // The editor works on a copy, so when it returns false the line stays as it was.
  std::string text = m_lineText;
  if (!editor(this, text)) return;
  m_lineText = text;
  m_line->ChangeValue(plat::ToWx(m_lineText));
}

void OnlineEditDlg::End(int code) {
  // A code other than 0 marks the dialog as ended, which Exec and OnTimer test before calling
  // OnOk. EndModal is valid only for a modal dialog, so a modeless one is hidden.
  m_endCode = code;
  m_timer.Stop();
  if (IsModal()) EndModal(code);
  else Hide();
}

void OnlineEditDlg::OnOk() {
  ReadFields();
  SaveSettings();
  End(wxID_OK);
}

void OnlineEditDlg::OnCancel() {
  // Cancel keeps the settings and even takes the edited text into m_lineText, just as OK does.
  // Only the end code tells the two apart, so a caller must go by that code before using the text.
  ReadFields();
  SaveSettings();
  End(wxID_CANCEL);
}
