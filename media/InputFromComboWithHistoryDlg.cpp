/*
 * Asks for a text in a combo box that offers earlier answers. The constructor loads the history
 * and fills the list; both the OK button and the choice of a predefined site end in Confirm, which
 * stores the answer, updates the history file if wanted and closes the dialog.
 * InputFromComboWithHistory wraps this in one modal call. The combo box shows a copy of history_,
 * so code that changes one has to update the other while the dialog stays open.
 */
#include "media/InputFromComboWithHistoryDlg.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include "foundation/config/ProgramSettings.h"
#include "platform/WxText.h"

namespace {
constexpr const char* kSites = "MediaPlayerFreeSites";
}

InputFromComboWithHistoryDlg::InputFromComboWithHistoryDlg(wxWindow* parent, const std::string& title,
                                                           const std::string& prompt, const std::string& historyFile,
                                                           bool saveHistory, const std::string& predefinedCaption)
    : wxDialog(parent, wxID_ANY, plat::ToWx(title), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      historyFile_(historyFile),
      saveHistory_(saveHistory) {
  SetLayoutDirection(wxLayout_RightToLeft);
  std::string shown = prompt;
  // A prompt without any CR gets one before each LF. The search resumes at + 2, past the new pair,
  // or it would find the same LF again: "a\nb" has its LF at 1, becomes "a\r\nb", and the search
  // goes on at 3.
  if (shown.find('\r') == std::string::npos)
    for (std::size_t at = shown.find('\n'); at != std::string::npos; at = shown.find('\n', at + 2))
      shown.insert(at, "\r");
  auto* text = new wxTextCtrl(this, kPromptId, plat::ToWx(shown), wxDefaultPosition, wxSize(460, 90),
                              wxTE_MULTILINE | wxTE_READONLY | wxTE_RIGHT);
  combo_ = new wxComboBox(this, kComboId, wxString(), wxDefaultPosition, wxSize(460, -1));
  // The result needs no test: a file that cannot be read leaves the list empty, which is handled
  // below.
  history_.Load(historyFile_);
  for (int i = 0; i < history_.GetCount(); ++i) combo_->Append(plat::ToWx(history_.GetItem(i)->text));
  // An empty history still gets one blank row, as after ClearHistory; otherwise the newest entry
  // is put into the field.
  if (history_.GetCount() == 0) combo_->Append(wxString());
  else combo_->SetValue(plat::ToWx(history_.GetItem(0)->text));
  auto* ok = new wxButton(this, wxID_OK, wxString::FromUTF8("בחר"));
  auto* clear = new wxButton(this, kClearId, wxString::FromUTF8("נקה היסטוריה"));
  auto* predefined = new wxButton(this, kPredefinedId, plat::ToWx(predefinedCaption));
  auto* cancel = new wxButton(this, wxID_CANCEL, wxString::FromUTF8("בטל פעולה"));
  // The button is created even without a caption, so the sizer and the event binding need no
  // special case; the sizer gives a hidden button no room.
  if (predefinedCaption.empty()) predefined->Hide();
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  for (wxButton* b : {ok, clear, predefined, cancel}) buttons->Add(b, 0, wxALL, 4);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(text, 1, wxEXPAND | wxALL, 8);
  sizer->Add(combo_, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  sizer->Add(buttons, 0, wxALIGN_CENTER | wxALL, 6);
  SetSizerAndFit(sizer);
  // Cancel gets no handler here, since wxDialog itself ends the dialog for wxID_CANCEL.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Confirm(); });
  clear->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ClearHistory(); });
  predefined->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowPredefinedMenu(); });
  CentreOnParent();
}

void InputFromComboWithHistoryDlg::Confirm() {
  // Read from the field, so typed text and a chosen row are treated alike; an empty field is
  // accepted too.
  answer = plat::FromWx(combo_->GetValue());
  if (saveHistory_) {
    history_.Add(answer);
    history_.Save(historyFile_);
  }
  // EndModal is valid only while the dialog runs modally; the test lets Confirm also be called on
  // a dialog that is not shown that way.
  if (IsModal()) EndModal(wxID_OK);
}

void InputFromComboWithHistoryDlg::ClearHistory() {
  // Only the list in memory is emptied. The file keeps its old content until a Confirm with
  // saveHistory_ set writes the new list, so cancelling afterwards leaves the file as it was.
  history_.Clear();
  combo_->Clear();
  combo_->Append(wxString());
  combo_->SetValue(wxString());
}

void InputFromComboWithHistoryDlg::ChoosePredefined(int i) {
  // The address goes through the field because Confirm takes the answer from there.
  combo_->SetValue(plat::ToWx(g_ProgramConfig.GetString(kSites, "SiteAddr" + std::to_string(i), "")));
  Confirm();
}

void InputFromComboWithHistoryDlg::ShowPredefinedMenu() {
  wxMenu menu;
  const int size = g_ProgramConfig.GetInt(kSites, "Size", "0");
  for (int i = 0; i < size; ++i) {
    const std::string address = g_ProgramConfig.GetString(kSites, "SiteAddr" + std::to_string(i), "");
    // An entry without an address becomes a separator but still uses up its index. Menu ids are
    // the index plus 1: with three entries and the middle one blank, the ids are 1 and 3, and id 3
    // leads back to SiteAddr2.
    if (address.empty()) menu.AppendSeparator();
    else menu.Append(i + 1, plat::ToWx(g_ProgramConfig.GetString(kSites, "SiteName" + std::to_string(i), "")));
  }
  // The popup position is relative to the dialog, so the screen position of the mouse is converted
  // first.
  const wxPoint mouse = ScreenToClient(wxGetMousePosition());
  const int chosen = GetPopupMenuSelectionFromUser(menu, wxPoint(mouse.x - 140, mouse.y + 10));
  // A menu closed without a choice returns wxID_NONE, which is negative and fails this range test.
  if (chosen >= 1 && chosen <= size) ChoosePredefined(chosen - 1);
}

std::string InputFromComboWithHistory(wxWindow* parent, const std::string& title, const std::string& prompt,
                                      const std::string& historyFile, bool saveHistory,
                                      const std::string& predefinedCaption) {
  InputFromComboWithHistoryDlg dlg(parent, title, prompt, historyFile, saveHistory, predefinedCaption);
  // Cancelling gives the same empty text as confirming an empty field; the caller cannot tell them
  // apart.
  if (dlg.ShowModal() != wxID_OK) return {};
  return dlg.answer;
}
