// The main window's search line (combo box 1090): the Latin-to-Hebrew keyboard map while the
// user types, the history of searches and the line's saved state in UserSearches.txt, the mode
// button with its menu, Next, Prev, Mark and ClearEdit, the focus of the line, and the book-list
// wizard's commands on the book tree. The ring and the table are the search core's
// (search/SearchHistory.h, search/BookListTable.h); this file binds them to the controls.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainServices.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "search/BookListTable.h"
#include "search/DictionaryPage.h"
#include "search/FindSelectWizardDlg.h"
#include "search/SearchHistory.h"
#include "search/SearchParams.h"

namespace {

// The wizard's way to the main window.
class WizardHost : public FindSelectWizardHost {
 public:
  explicit WizardHost(CDi7Dlg& dlg) : m_dlg(dlg) {}
  void SelectBooksForWizard(int command, BookListEntry* entry) override { m_dlg.SelectBooksForWizard(command, entry); }
  std::string EncodeBookSelection() override { return m_dlg.EncodeBookSelection(); }

 private:
  CDi7Dlg& m_dlg;
};

constexpr int kModeMenuBase = 1000;

bool SaveUserSearches() {
  if (g_UserSearchesPath.empty()) return false;
  return g_UserSearchesConfig.Save(g_UserSearchesPath, true, true, false);
}

// The keyboard map applies in the reader's modes, and in the developer's and co-editor's only
// when their setting asks for it.
bool KeyboardMapApplies() {
  if (!g_DebugMode && !g_CoEditorMode) return true;
  return g_UserConfig.GetInt("General", "DebugTranslateSearchedTextAlsoOnFactory", "0") != 0;
}

std::vector<std::string> ComboItems(const wxComboBox* line) {
  std::vector<std::string> items;
  for (unsigned i = 0; i < line->GetCount(); ++i) items.push_back(plat::FromWx(line->GetString(i)));
  return items;
}

}  // namespace

struct CDi7Dlg::SearchLineState {
  explicit SearchLineState(CDi7Dlg& dlg) : host(dlg) {}
  WizardHost host;
  FindSelectWizardDlg* wizard = nullptr;
  // The wizard's table was read at start-up (its window, made later, shows it as it is).
  bool listsLoaded = false;
  // The list of the line is dropped down (from its drop-down and close-up events).
  bool dropped = false;
  // The list is being refilled, or the text set by the program: the line's events are its own.
  bool quiet = false;
  // The press of the left button that leads to the mode button's click (a keyboard activation
  // has none).
  bool modePressedByMouse = false;
  // The next focus event of the line comes from the poll's hand-over.
  bool focusByHandOver = false;
};

void CDi7Dlg::SearchLineStateDeleter::operator()(SearchLineState* state) const { delete state; }

namespace {

wxComboBox* SearchLine(wxWindow* dlg) { return dynamic_cast<wxComboBox*>(dlg->FindWindow(CDi7Dlg::kSearchLineId)); }

}  // namespace

void CDi7Dlg::BindSearchLine() {
  if (!m_searchLine) m_searchLine.reset(new SearchLineState(*this));
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  line->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    if (!m_searchLine->quiet) OnSearchLineEditChange();
  });
  line->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    event.Skip();
    if (m_searchLine->quiet) return;
    OnSearchLineSelChange();
    FocusSearchLine();
  });
  line->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    OnSearchLineSetFocus();
  });
  line->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
    event.Skip();
    OnSearchLineDropDown();
  });
  line->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
    event.Skip();
    OnSearchLineCloseUp();
  });
  if (wxWindow* text = FindWindow(kSearchTextId))
    text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      event.Skip();
      if (!m_searchLine->quiet) OnSearchTextEditChange();
    });
  // The result-limit edits of the settings are remembered for the poll's hand-over.
  for (int id : {1017, 1006, 1012})
    if (wxWindow* edit = FindWindow(id))
      edit->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
        event.Skip();
        RememberFocusControl(id);
      });
  if (wxWindow* mode = FindWindow(kSearchModeButtonId)) {
    mode->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      event.Skip();
      m_searchLine->modePressedByMouse = true;
    });
    mode->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      event.Skip();
      m_searchLine->modePressedByMouse = false;
    });
    mode->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearchModeButton(); });
  }
}

void CDi7Dlg::LoadSelectWizardLists() {
  if (!m_searchLine) m_searchLine.reset(new SearchLineState(*this));
  LoadBookListTable(g_UserConfig, g_ProgramConfig);
  m_searchLine->listsLoaded = true;
}

void CDi7Dlg::CreateSelectWizard() {
  if (!m_searchLine) m_searchLine.reset(new SearchLineState(*this));
  if (m_searchLine->wizard) return;
  auto* wizard = new FindSelectWizardDlg(this, m_searchLine->host);
  wizard->OnInitDialog(m_searchLine->listsLoaded);
  wizard->Hide();
  m_searchLine->wizard = wizard;
}

FindSelectWizardDlg* CDi7Dlg::SelectWizard() {
  CreateSelectWizard();
  return m_searchLine->wizard;
}

bool CDi7Dlg::IsSearchLineDroppedDown() const { return m_searchLine && m_searchLine->dropped; }

// ---- The keyboard map ----------------------------------------------------------------------

void CDi7Dlg::OnSearchLineEditChange() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  TakeSearchInputs();
  std::string text = plat::FromWx(line->GetValue());
  const bool replaced = KeyboardMapApplies() && MapLatinKeysToHebrew(text);
  m_searchInputs.text = text.substr(0, kMaxSearchTextLength);
  if (!replaced) {
    ShowSearchInputs();
    return;
  }
  long from = 0, to = 0;
  line->GetSelection(&from, &to);
  m_searchLine->quiet = true;
  line->ChangeValue(plat::ToWx(text));
  m_searchLine->quiet = false;
  ShowSearchInputs();
  line->SetInsertionPoint(to);
}

void CDi7Dlg::OnSearchTextEditChange() {
  auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kSearchTextId));
  if (!edit) return;
  std::string text = plat::FromWx(edit->GetValue());
  if (!MapLatinKeysToHebrew(text)) return;
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  m_searchInputs.text = text.substr(0, kMaxSearchTextLength);
  m_searchLine->quiet = true;
  ShowSearchInputs();
  m_searchLine->quiet = false;
  edit->SetInsertionPoint(from);
}

// ---- The history ---------------------------------------------------------------------------

bool CDi7Dlg::InitSearchHistory() { return ::InitSearchHistory(g_UserSearchesConfig, g_HistorySize); }

void CDi7Dlg::LoadSearchHistory() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  // Emptying the list empties the edit field too: the text typed stays.
  const wxString typed = line->GetValue();
  wxArrayString items;
  for (const std::string& text : SearchHistoryListTexts(g_UserSearchesConfig)) items.Add(plat::ToWx(text));
  m_searchLine->quiet = true;
  line->Set(items);
  line->ChangeValue(typed);
  m_searchLine->quiet = false;
}

void CDi7Dlg::AddSearchHistoryEntry() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  TakeSearchInputs();
  SearchHistoryEntry entry;
  entry.text = plat::FromWx(line->GetValue());
  entry.selection = EncodeBookSelection();
  entry.ktivHaser = m_searchInputs.ktivHaser;
  entry.wholeWord = m_searchInputs.wholeWord;
  entry.mode = m_searchInputs.mode;
  if (!::AddSearchHistoryEntry(g_UserSearchesConfig, g_HistorySize, entry)) return;
  LoadSearchHistory();
  SaveUserSearches();
}

bool CDi7Dlg::ReadSearchHistoryEntry(int listIndex, std::string& text, std::string& selection, bool& ktivHaser,
                                     bool& wholeWord, int& mode) {
  wxComboBox* line = SearchLine(this);
  if (!line) return false;
  SearchHistoryEntry entry;
  if (!::ReadSearchHistoryEntry(g_UserSearchesConfig, listIndex, static_cast<int>(line->GetCount()), entry))
    return false;
  text = entry.text;
  selection = entry.selection;
  ktivHaser = entry.ktivHaser;
  wholeWord = entry.wholeWord;
  mode = entry.mode;
  return true;
}

void CDi7Dlg::SelectSearchHistoryEntry(int listIndex, bool setText) {
  std::string text, selection;
  bool ktivHaser = false, wholeWord = false;
  int mode = 0;
  if (!ReadSearchHistoryEntry(listIndex, text, selection, ktivHaser, wholeWord, mode)) return;
  DecodeBookSelection(selection, true, true);
  if (setText) {
    if (wxComboBox* line = SearchLine(this)) {
      m_searchLine->quiet = true;
      line->ChangeValue(plat::ToWx(text));
      m_searchLine->quiet = false;
    }
    m_searchInputs.text = text.substr(0, kMaxSearchTextLength);
  }
  m_searchInputs.ktivHaser = ktivHaser;
  m_searchInputs.wholeWord = wholeWord;
  m_searchInputs.mode = mode;
  UpdateSearchModeButton();
  ShowSearchInputs();
}

void CDi7Dlg::OnSearchLineSelChange() {
  wxComboBox* line = SearchLine(this);
  if (!line || IsEmptyHistoryList(ComboItems(line))) return;
  const int index = line->GetSelection();
  PutSearchCaretAtEnd();
  g_SearchCaretToEndPending = true;
  // The combo box puts the chosen text into its edit field itself.
  SelectSearchHistoryEntry(index, false);
}

void CDi7Dlg::SaveSearchState() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  TakeSearchInputs();
  SearchHistoryEntry state;
  state.text = plat::FromWx(line->GetValue());
  state.selection = EncodeBookSelection();
  state.ktivHaser = m_searchInputs.ktivHaser;
  state.wholeWord = m_searchInputs.wholeWord;
  state.mode = m_searchInputs.mode;
  WriteSearchState(g_UserSearchesConfig, state);
  SaveUserSearches();
}

void CDi7Dlg::RestoreSearchState() {
  const SearchHistoryEntry state = ReadSearchState(g_UserSearchesConfig);
  // A state without a scope leaves the tree as it is.
  if (!state.selection.empty()) DecodeBookSelection(state.selection, true, true);
  if (wxComboBox* line = SearchLine(this)) {
    m_searchLine->quiet = true;
    line->ChangeValue(plat::ToWx(state.text));
    m_searchLine->quiet = false;
  }
  m_searchInputs.text = state.text.substr(0, kMaxSearchTextLength);
  m_searchInputs.ktivHaser = state.ktivHaser;
  m_searchInputs.wholeWord = state.wholeWord;
  m_searchInputs.mode = state.mode;
  ShowSearchInputs();
}

void CDi7Dlg::ClearSearchHistory() {
  const int answer = ShowUserMessage(
      cp1255::W("\r\nהאם אתה בטוח שברצונך למחוק את היסטורית החיפוש ?   \r\n\r\nלחיצה על Yes תגרום למחיקת "
                "היסטורית החיפוש\r\n\r\n"),
      cp1255::W("מחיקת היסטורית חיפוש"), kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
  if (answer != kIdYes) return;
  // The past searches leave the file too, not only the ring's numbers.
  ::ClearSearchHistory(g_UserSearchesConfig);
  SaveUserSearches();
  LoadSearchHistory();
}

void CDi7Dlg::SetSearchHistorySize(int capacity) {
  SaveSearchState();
  if (g_UserSearchesConfig.GetInt("General", "MaxHistorySize", "0") == capacity) return;
  ConfigFile resized = ResizeSearchHistory(g_UserSearchesConfig, capacity);
  if (g_UserSearchesPath.empty() || !resized.Save(g_UserSearchesPath, true, true, false) ||
      !g_UserSearchesConfig.Load(g_UserSearchesPath))
    // The new ring stays in memory when its file could not be written or read back.
    g_UserSearchesConfig = std::move(resized);
  LoadSearchHistory();
}

// ---- The line's focus ----------------------------------------------------------------------

void CDi7Dlg::PutSearchCaretAtEnd() {
  if (wxComboBox* line = SearchLine(this)) line->SetInsertionPointEnd();
}

void CDi7Dlg::NoteFocusHandOver(wxWindow* target) {
  if (m_searchLine && target == SearchLine(this)) m_searchLine->focusByHandOver = true;
}

void CDi7Dlg::OnSearchLineSetFocus() {
  wxComboBox* line = SearchLine(this);
  if (!line || !m_searchLine) return;
  // The toolkit selects the whole text as the line takes the focus: once its handling is over,
  // a selection collapses to the end of the text.
  CallAfter([this] {
    wxComboBox* l = SearchLine(this);
    if (!l) return;
    long from = 0, to = 0;
    l->GetSelection(&from, &to);
    if (from != to) l->SetInsertionPointEnd();
  });
  if (m_searchLine->focusByHandOver) {
    m_searchLine->focusByHandOver = false;
    return;
  }
  g_FocusAfterTimer = line;
}

void CDi7Dlg::OnSearchLineDropDown() {
  if (!m_searchLine) return;
  if (!m_searchLine->dropped) g_FocusAfterTimer = nullptr;
  m_searchLine->dropped = true;
}

void CDi7Dlg::OnSearchLineCloseUp() {
  if (!m_searchLine) return;
  m_searchLine->dropped = false;
  FocusSearchLine();
  PutSearchCaretAtEnd();
}

void CDi7Dlg::FocusSearchLine() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  g_FocusAfterTimer = line;
  SetFocus();
  if (g_FocusAfterTimer) g_FocusAfterTimer->SetFocus();
  g_FocusAfterTimer = nullptr;
}

// ---- The mode button -----------------------------------------------------------------------

void CDi7Dlg::OnSearchModeButton() {
  // The click of a button comes as the button is released: a press of the left button on it
  // that led to this click counts as the button being down.
  bool pressed = wxGetMouseState().LeftIsDown();
  if (m_searchLine) {
    pressed = pressed || m_searchLine->modePressedByMouse;
    m_searchLine->modePressedByMouse = false;
  }
  OnSearchModeButton(pressed, wxGetMousePosition());
}

void CDi7Dlg::OnSearchModeButton(bool leftDown, wxPoint cursor) {
  if (!leftDown || cursor == wxDefaultPosition) return;
  TakeSearchInputs();
  std::vector<MenuEntry> menu;
  for (int mode = 0; mode < kSearchModeCount; ++mode) menu.push_back({kModeMenuBase + mode, g_SearchModeNames[mode]});
  int chosen;
  if (const MainMenuTracker& tracker = InstalledMainMenuTracker()) {
    chosen = tracker(menu);
  } else {
    // Its top-left corner 100 pixels left of the cursor and 10 below: the menu opens to the left
    // of the point it is given, so the point lies its width further right.
    wxMenu measure;
    for (const MenuEntry& e : menu) measure.Append(e.id, plat::ToWx(e.text));
    const wxPoint at(cursor.x - 100, cursor.y + 10);
    const int width = at.x - plat::RightToLeftMenuPoint(measure, at, this).x;
    chosen = TrackPopupMenu(this, menu, wxPoint(at.x + width, at.y));
  }
  if (chosen < kModeMenuBase || chosen >= kModeMenuBase + kSearchModeCount) return;
  m_searchInputs.mode = chosen - kModeMenuBase;
  ShowSearchInputs();
  UpdateSearchModeButton();
}

// ---- Next, Prev, Mark, ClearEdit -----------------------------------------------------------

void CDi7Dlg::FindInPage(bool backwards) {
  if (!SubmitSearchLine()) return;
  MyCTabCtrl* pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  CHHCtrl* view = page ? page->GetView() : nullptr;
  if (!view) return;
  const bool wholeWord = m_searchInputs.wholeWord;
  if (g_SearchWordCount == 1) {
    view->FindTextInPage(m_searchInputs.text, backwards, wholeWord);
    return;
  }
  const int count = std::clamp(g_SearchWordCount, 0, kMaxSearchWords);
  view->FindWordsInPage(std::vector<std::string>(g_SearchWords, g_SearchWords + count), backwards, wholeWord);
}

void CDi7Dlg::OnNext() { FindInPage(false); }
void CDi7Dlg::OnPrev() { FindInPage(true); }

void CDi7Dlg::OnMark() {
  TakeSearchInputs();
  SubmitSearchLine();
  g_MarkedWordCount = 0;
  const int count = std::clamp(g_SearchWordCount, 0, kMaxSearchWords);
  for (int i = 0; i < count && g_MarkedWordCount < kMaxMarkedWords; ++i)
    if (!g_SearchWords[i].empty()) g_MarkedWordOffsets[g_MarkedWordCount++] = g_SearchWords[i];
  OnApply();
  g_MarkedWordCount = 0;
}

void CDi7Dlg::OnClearEdit() {
  wxComboBox* line = SearchLine(this);
  if (!line) return;
  m_searchLine->quiet = true;
  line->ChangeValue(wxEmptyString);
  m_searchLine->quiet = false;
  m_searchInputs.text.clear();
  ShowSearchInputs();
  line->SetFocus();
}

// ---- The book-list wizard ------------------------------------------------------------------

void CDi7Dlg::OnSelectBookWizard() {
  SelectWizard()->ShowWizard();
}

void CDi7Dlg::SelectBooksForWizard(int command, BookListEntry* entry) {
  wxBusyCursor wait;
  ApplyBookListCommand(BookTreeView(), command, entry);
}
