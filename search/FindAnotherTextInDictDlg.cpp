/*
 * Turns the word typed in a small window into the dictionary's pending search text. Each handler
 * first copies the controls into text and react, then cuts the key out of text and hands it to
 * SetWord, which publishes it trimmed in g_PendingSearchText. With react on this happens at every
 * edit; otherwise it waits for the find button or for a typed line break.
 */
#include "search/FindAnotherTextInDictDlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/textctrl.h>

#include "foundation/text/utils.h"
#include "platform/WxText.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"

namespace {
constexpr int kWidth = 380;
constexpr int kHeight = 190;
}  // namespace

FindAnotherTextInDictDlg::FindAnotherTextInDictDlg(wxWindow* parent) : XDialog(kIdd, parent) {
  Create(wxString::FromUTF8("חפש במילון ערך שאינו מופיע בספר"), wxDefaultPosition, wxSize(kWidth, kHeight),
         wxDEFAULT_DIALOG_STYLE | wxFRAME_SHAPED);
  SetLayoutDirection(wxLayout_LeftToRight);
  const wxSize client = GetClientSize();
  m_edit = new wxTextCtrl(this, kTextId, wxEmptyString, wxPoint(12, 40), wxSize(client.x - 24, 50),
                          wxTE_MULTILINE | wxTE_RIGHT);
  m_edit->SetLayoutDirection(wxLayout_RightToLeft);
  m_react = new wxCheckBox(this, kReactId, wxString::FromUTF8("הגב על כל שינוי"), wxPoint(client.x - 182, 98),
                           wxSize(170, 24));
  m_react->SetLayoutDirection(wxLayout_RightToLeft);
  new wxButton(this, wxID_OK, wxString::FromUTF8("חפש"), wxPoint(client.x - 102, client.y - 40), wxSize(90, 30));
  new wxButton(this, wxID_CANCEL, wxString::FromUTF8("סגור חלון"), wxPoint(client.x - 198, client.y - 40),
               wxSize(90, 30));
  new wxButton(this, kShowAllId, "Show all list", wxPoint(12, client.y - 40), wxSize(110, 30));
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Hide(); }, wxID_CANCEL);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnShowAllList(); }, kShowAllId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnReactToChange(); }, kReactId);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnTextChange(); }, kTextId);
  // Closing only hides the window, so the object, its text and the tick stay for the next showing.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Hide(); });
}

FindAnotherTextInDictDlg::~FindAnotherTextInDictDlg() = default;

void FindAnotherTextInDictDlg::OnInitDialog() {
  InitXDialog("FindAnotherTextInDictDlg", "Dialog", "Galery.xdl", true, false, kIdd, "");
  CentreOnParent();
}

void FindAnotherTextInDictDlg::TakeValues() {
  text = plat::FromWx(m_edit->GetValue());
  react = m_react->GetValue();
}

void FindAnotherTextInDictDlg::ShowValues() {
  m_showing = true;
  // The field is rewritten only when it differs, so that the caret does not jump while the user
  // types. ChangeValue sends no text event.
  if (plat::FromWx(m_edit->GetValue()) != text) m_edit->ChangeValue(plat::ToWx(text));
  m_react->SetValue(react);
  m_showing = false;
}

void FindAnotherTextInDictDlg::SetWord(const std::string& word) {
  m_word = word;
  g_PendingSearchText = TrimSpaces(word);
}

// With react on, the whole text goes to the user's dictionary before the field is cut down:
// "key=value" is handed over entire and "key" stays in the field.
void FindAnotherTextInDictDlg::OnOK() {
  TakeValues();
  std::string key = DictionaryKeyPart(text);
  if (react) {
    GlobalAddUserDictionaryEntry(text);
    text = key;
    ShowValues();
  }
  SetWord(key);
}

void FindAnotherTextInDictDlg::OnReactToChange() {
  TakeValues();
  if (react) SetWord(DictionaryKeyPart(text));
}

void FindAnotherTextInDictDlg::OnTextChange() {
  if (m_showing) return;
  TakeValues();
  // The field is multi-line, so Enter arrives as a line break in the text and stands for the find
  // button. A pasted "ab\ncd" becomes "abcd" and is looked up too. ShowValues must come before
  // OnOK, which reads the field again and would bring the line break back.
  if (text.find_first_of("\r\n") != std::string::npos) {
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
    ShowValues();
    OnOK();
    return;
  }
  if (react) SetWord(DictionaryKeyPart(text));
}

void FindAnotherTextInDictDlg::OnShowAllList() {
  // OnTextChange reads the controls, not the members, so the star and the tick must be shown
  // first. The star holds no line break, so OnOK is not reached and no dictionary entry is added.
  // Afterwards the user's own tick returns while the star stays in the field.
  const bool saved = react;
  text.assign(1, '*');
  react = true;
  ShowValues();
  OnTextChange();
  react = saved;
  ShowValues();
}
