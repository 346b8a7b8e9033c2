// The search box's line (combo box 1090): the Latin-to-Hebrew keyboard map while the user
// types, the history of searches and the line's saved state in UserSearches.txt, the mode button
// with its menu, Next, Prev, Mark and ClearEdit, the focus of the line, and the book-list
// wizard's commands on the book tree. The ring and the table are the search core's
// (search/SearchHistory.h, search/BookListTable.h); this file binds them to the controls.
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/SearchBoxUi.h"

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

// The wizard's way to the search box and the window's scope.
class WizardHost : public FindSelectWizardHost {
 public:
  WizardHost(SearchBoxUi& box, CDi7Dlg& window) : box_(box), window_(window) {}
  void SelectBooksForWizard(int command, BookListEntry* entry) override { box_.SelectBooksForWizard(command, entry); }
  std::string EncodeBookSelection() override { return window_.EncodeBookSelection(); }

 private:
  SearchBoxUi& box_;
  CDi7Dlg& window_;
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

SearchBoxUi::SearchBoxUi(CDi7Dlg& window) : window_(window), wizardHost_(std::make_unique<WizardHost>(*this, window)) {}

SearchBoxUi::~SearchBoxUi() = default;

wxComboBox* SearchBoxUi::Line() const { return dynamic_cast<wxComboBox*>(window_.FindWindow(CDi7Dlg::kSearchLineId)); }

SearchInputs& SearchBoxUi::Inputs() { return window_.CurrentSearchInputs(); }

void SearchBoxUi::Bind() {
  wxComboBox* line = Line();
  if (!line) return;
  line->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
    event.Skip();
    if (!quiet_) OnEditChange();
  });
  line->Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    event.Skip();
    if (quiet_) return;
    OnSelChange();
    Focus();
  });
  line->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    OnSetFocus();
  });
  line->Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& event) {
    event.Skip();
    OnDropDown();
  });
  line->Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent& event) {
    event.Skip();
    OnCloseUp();
  });
  if (wxWindow* text = window_.FindWindow(CDi7Dlg::kSearchTextId))
    text->Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
      event.Skip();
      if (!quiet_) OnTextEditChange();
    });
  // The result-limit edits of the settings are remembered for the poll's hand-over.
  for (int id : {1017, 1006, 1012})
    if (wxWindow* edit = window_.FindWindow(id))
      edit->Bind(wxEVT_SET_FOCUS, [this, id](wxFocusEvent& event) {
        event.Skip();
        RememberFocusControl(id);
      });
  if (wxWindow* mode = window_.FindWindow(CDi7Dlg::kSearchModeButtonId)) {
    mode->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& event) {
      event.Skip();
      modePressedByMouse_ = true;
    });
    mode->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
      event.Skip();
      modePressedByMouse_ = false;
    });
    mode->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnModeButton(); });
  }
}

void SearchBoxUi::LoadWizardLists() {
  LoadBookListTable(g_UserConfig, g_ProgramConfig);
  listsLoaded_ = true;
}

FindSelectWizardDlg* SearchBoxUi::SelectWizard() {
  if (!wizard_) {
    auto* wizard = new FindSelectWizardDlg(&window_, *wizardHost_);
    wizard->OnInitDialog(listsLoaded_);
    wizard->Hide();
    wizard_ = wizard;
  }
  return wizard_;
}

// ---- The keyboard map ----------------------------------------------------------------------

void SearchBoxUi::OnEditChange() {
  wxComboBox* line = Line();
  if (!line) return;
  window_.TakeSearchInputs();
  std::string text = plat::FromWx(line->GetValue());
  const bool replaced = KeyboardMapApplies() && MapLatinKeysToHebrew(text);
  Inputs().text = text.substr(0, kMaxSearchTextLength);
  if (!replaced) {
    window_.ShowSearchInputs();
    return;
  }
  long from = 0, to = 0;
  line->GetSelection(&from, &to);
  quiet_ = true;
  line->ChangeValue(plat::ToWx(text));
  quiet_ = false;
  window_.ShowSearchInputs();
  line->SetInsertionPoint(to);
}

void SearchBoxUi::OnTextEditChange() {
  auto* edit = dynamic_cast<wxTextCtrl*>(window_.FindWindow(CDi7Dlg::kSearchTextId));
  if (!edit) return;
  std::string text = plat::FromWx(edit->GetValue());
  if (!MapLatinKeysToHebrew(text)) return;
  long from = 0, to = 0;
  edit->GetSelection(&from, &to);
  Inputs().text = text.substr(0, kMaxSearchTextLength);
  quiet_ = true;
  window_.ShowSearchInputs();
  quiet_ = false;
  edit->SetInsertionPoint(from);
}

// ---- The history ---------------------------------------------------------------------------

bool SearchBoxUi::InitHistory() { return ::InitSearchHistory(g_UserSearchesConfig, g_HistorySize); }

void SearchBoxUi::LoadHistory() {
  wxComboBox* line = Line();
  if (!line) return;
  // Emptying the list empties the edit field too: the text typed stays.
  const wxString typed = line->GetValue();
  wxArrayString items;
  for (const std::string& text : SearchHistoryListTexts(g_UserSearchesConfig)) items.Add(plat::ToWx(text));
  quiet_ = true;
  line->Set(items);
  line->ChangeValue(typed);
  quiet_ = false;
}

void SearchBoxUi::AddHistoryEntry() {
  wxComboBox* line = Line();
  if (!line) return;
  const SearchInputs& in = window_.TakeSearchInputs();
  SearchHistoryEntry entry;
  entry.text = plat::FromWx(line->GetValue());
  entry.selection = window_.EncodeBookSelection();
  entry.ktivHaser = in.ktivHaser;
  entry.wholeWord = in.wholeWord;
  entry.mode = in.mode;
  if (!::AddSearchHistoryEntry(g_UserSearchesConfig, g_HistorySize, entry)) return;
  LoadHistory();
  SaveUserSearches();
}

bool SearchBoxUi::ReadHistoryEntry(int listIndex, std::string& text, std::string& selection, bool& ktivHaser,
                                   bool& wholeWord, int& mode) {
  wxComboBox* line = Line();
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

void SearchBoxUi::SelectHistoryEntry(int listIndex, bool setText) {
  std::string text, selection;
  bool ktivHaser = false, wholeWord = false;
  int mode = 0;
  if (!ReadHistoryEntry(listIndex, text, selection, ktivHaser, wholeWord, mode)) return;
  window_.DecodeBookSelection(selection, true, true);
  if (setText) {
    if (wxComboBox* line = Line()) {
      quiet_ = true;
      line->ChangeValue(plat::ToWx(text));
      quiet_ = false;
    }
    Inputs().text = text.substr(0, kMaxSearchTextLength);
  }
  SearchInputs& in = Inputs();
  in.ktivHaser = ktivHaser;
  in.wholeWord = wholeWord;
  in.mode = mode;
  window_.UpdateSearchModeButton();
  window_.ShowSearchInputs();
}

void SearchBoxUi::OnSelChange() {
  wxComboBox* line = Line();
  if (!line || IsEmptyHistoryList(ComboItems(line))) return;
  const int index = line->GetSelection();
  PutCaretAtEnd();
  g_SearchCaretToEndPending = true;
  // The combo box puts the chosen text into its edit field itself.
  SelectHistoryEntry(index, false);
}

void SearchBoxUi::SaveState() {
  wxComboBox* line = Line();
  if (!line) return;
  const SearchInputs& in = window_.TakeSearchInputs();
  SearchHistoryEntry state;
  state.text = plat::FromWx(line->GetValue());
  state.selection = window_.EncodeBookSelection();
  state.ktivHaser = in.ktivHaser;
  state.wholeWord = in.wholeWord;
  state.mode = in.mode;
  WriteSearchState(g_UserSearchesConfig, state);
  SaveUserSearches();
}

void SearchBoxUi::RestoreState() {
  const SearchHistoryEntry state = ReadSearchState(g_UserSearchesConfig);
  // A state without a scope leaves the tree as it is.
  if (!state.selection.empty()) window_.DecodeBookSelection(state.selection, true, true);
  if (wxComboBox* line = Line()) {
    quiet_ = true;
    line->ChangeValue(plat::ToWx(state.text));
    quiet_ = false;
  }
  SearchInputs& in = Inputs();
  in.text = state.text.substr(0, kMaxSearchTextLength);
  in.ktivHaser = state.ktivHaser;
  in.wholeWord = state.wholeWord;
  in.mode = state.mode;
  window_.ShowSearchInputs();
}

void SearchBoxUi::ClearHistory() {
  const int answer = ShowUserMessage(
      cp1255::W("\r\nהאם אתה בטוח שברצונך למחוק את היסטורית החיפוש ?   \r\n\r\nלחיצה על Yes תגרום למחיקת "
                "היסטורית החיפוש\r\n\r\n"),
      cp1255::W("מחיקת היסטורית חיפוש"), kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
  if (answer != kIdYes) return;
  // The past searches leave the file too, not only the ring's numbers.
  ::ClearSearchHistory(g_UserSearchesConfig);
  SaveUserSearches();
  LoadHistory();
}

void SearchBoxUi::SetHistorySize(int capacity) {
  SaveState();
  if (g_UserSearchesConfig.GetInt("General", "MaxHistorySize", "0") == capacity) return;
  ConfigFile resized = ResizeSearchHistory(g_UserSearchesConfig, capacity);
  if (g_UserSearchesPath.empty() || !resized.Save(g_UserSearchesPath, true, true, false) ||
      !g_UserSearchesConfig.Load(g_UserSearchesPath))
    // The new ring stays in memory when its file could not be written or read back.
    g_UserSearchesConfig = std::move(resized);
  LoadHistory();
}

// ---- The line's focus ----------------------------------------------------------------------

void SearchBoxUi::PutCaretAtEnd() {
  if (wxComboBox* line = Line()) line->SetInsertionPointEnd();
}

void SearchBoxUi::NoteFocusHandOver(wxWindow* target) {
  if (target == Line()) focusByHandOver_ = true;
}

void SearchBoxUi::OnSetFocus() {
  wxComboBox* line = Line();
  if (!line) return;
  // The toolkit selects the whole text as the line takes the focus: once its handling is over,
  // a selection collapses to the end of the text.
  window_.CallAfter([this] {
    wxComboBox* l = Line();
    if (!l) return;
    long from = 0, to = 0;
    l->GetSelection(&from, &to);
    if (from != to) l->SetInsertionPointEnd();
  });
  if (focusByHandOver_) {
    focusByHandOver_ = false;
    return;
  }
  g_FocusAfterTimer = line;
}

void SearchBoxUi::OnDropDown() {
  if (!dropped_) g_FocusAfterTimer = nullptr;
  dropped_ = true;
}

void SearchBoxUi::OnCloseUp() {
  dropped_ = false;
  Focus();
  PutCaretAtEnd();
}

void SearchBoxUi::Focus() {
  wxComboBox* line = Line();
  if (!line) return;
  g_FocusAfterTimer = line;
  window_.SetFocus();
  if (g_FocusAfterTimer) g_FocusAfterTimer->SetFocus();
  g_FocusAfterTimer = nullptr;
}

// ---- The mode button -----------------------------------------------------------------------

void SearchBoxUi::OnModeButton() {
  // The click of a button comes as the button is released: a press of the left button on it
  // that led to this click counts as the button being down.
  const bool pressed = wxGetMouseState().LeftIsDown() || modePressedByMouse_;
  modePressedByMouse_ = false;
  OnModeButton(pressed, wxGetMousePosition());
}

void SearchBoxUi::OnModeButton(bool leftDown, wxPoint cursor) {
  if (!leftDown || cursor == wxDefaultPosition) return;
  window_.TakeSearchInputs();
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
    const int width = at.x - plat::RightToLeftMenuPoint(measure, at, &window_).x;
    chosen = TrackPopupMenu(&window_, menu, wxPoint(at.x + width, at.y));
  }
  if (chosen < kModeMenuBase || chosen >= kModeMenuBase + kSearchModeCount) return;
  Inputs().mode = chosen - kModeMenuBase;
  window_.ShowSearchInputs();
  window_.UpdateSearchModeButton();
}

// ---- Next, Prev, Mark, ClearEdit -----------------------------------------------------------

void SearchBoxUi::FindInPage(bool backwards) {
  if (!Submit()) return;
  MyCTabCtrl* pane = window_.GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  CHHCtrl* view = page ? page->GetView() : nullptr;
  if (!view) return;
  const bool wholeWord = Inputs().wholeWord;
  if (g_SearchWordCount == 1) {
    view->FindTextInPage(Inputs().text, backwards, wholeWord);
    return;
  }
  const int count = std::clamp(g_SearchWordCount, 0, kMaxSearchWords);
  view->FindWordsInPage(std::vector<std::string>(g_SearchWords, g_SearchWords + count), backwards, wholeWord);
}

void SearchBoxUi::OnNext() { FindInPage(false); }
void SearchBoxUi::OnPrev() { FindInPage(true); }

void SearchBoxUi::OnMark() {
  window_.TakeSearchInputs();
  Submit();
  g_MarkedWordCount = 0;
  const int count = std::clamp(g_SearchWordCount, 0, kMaxSearchWords);
  for (int i = 0; i < count && g_MarkedWordCount < kMaxMarkedWords; ++i)
    if (!g_SearchWords[i].empty()) g_MarkedWordOffsets[g_MarkedWordCount++] = g_SearchWords[i];
  window_.OnApply();
  g_MarkedWordCount = 0;
}

void SearchBoxUi::OnClearEdit() {
  wxComboBox* line = Line();
  if (!line) return;
  quiet_ = true;
  line->ChangeValue(wxEmptyString);
  quiet_ = false;
  Inputs().text.clear();
  window_.ShowSearchInputs();
  line->SetFocus();
}

// ---- The book-list wizard ------------------------------------------------------------------

void SearchBoxUi::OnSelectBookWizard() { SelectWizard()->ShowWizard(); }

void SearchBoxUi::SelectBooksForWizard(int command, BookListEntry* entry) {
  wxBusyCursor wait;
  ApplyBookListCommand(window_.BookTreeView(), command, entry);
}
