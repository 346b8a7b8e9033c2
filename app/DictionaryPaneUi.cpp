// The main window's dictionary pane: the pane window with its browser view, the controls
// around it in the right column (the text field with its buttons, the three mode boxes, the
// option boxes and the two selection buttons), their handlers, the editors' dictionary tools,
// and the step of the main timer that watches the chosen word.
#include "app/DictionaryPaneUi.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "render/RenderDialogsUi.h"
#include "search/DicionaryDlg.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"
#include "search/FindAnotherTextInDictDlg.h"
#include "skin/XDialogObject.h"

namespace {

using cp1255::W;

constexpr int kRowHeight = 26;
constexpr int kEditRowHeight = 28;
constexpr int kModeTextHeight = 20;

bool ShiftHeld() { return wxGetKeyState(WXK_SHIFT); }

}  // namespace

// Tells whether a window of the program's own runs nested while the main window waits for it:
// a modal dialog other than the main window (which itself runs modally) or an open menu. The
// main window's own modal loop is the loop the program lives in, so the active loop alone
// cannot tell a nested dialog from the main window.
class DictionaryPaneUi::NestedWindowWatch : public wxModalDialogHook, public wxEventFilter {
 public:
  explicit NestedWindowWatch(const wxWindow* mainWindow) : m_main(mainWindow) {
    Register();
    wxEvtHandler::AddFilter(this);
  }
  ~NestedWindowWatch() override {
    wxEvtHandler::RemoveFilter(this);
    Unregister();
  }
  bool AnyOpen() const { return !m_dialogs.empty() || !m_menus.empty(); }

 protected:
  int Enter(wxDialog* dialog) override {
    if (dialog != m_main) m_dialogs.insert(dialog);
    return wxID_NONE;
  }
  void Exit(wxDialog* dialog) override { m_dialogs.erase(dialog); }
  int FilterEvent(wxEvent& event) override {
    const wxEventType type = event.GetEventType();
    if (type == wxEVT_MENU_OPEN || type == wxEVT_MENU_CLOSE) {
      wxMenu* menu = static_cast<wxMenuEvent&>(event).GetMenu();
      if (type == wxEVT_MENU_OPEN) m_menus.insert(menu);
      else m_menus.erase(menu);
    }
    return Event_Skip;
  }

 private:
  const wxWindow* m_main;
  std::set<const void*> m_dialogs;
  std::set<const void*> m_menus;
};

DictionaryPaneUi::DictionaryPaneUi(CDi7Dlg& window) : window_(window) {}

DictionaryPaneUi::~DictionaryPaneUi() {
  // The entries the user adds go to the main window only while it exists.
  if (Made()) SetUserDictionaryEntryHandler({});
}

CHHCtrl* DictionaryPaneUi::Browser() const { return pane_ ? pane_->Browser() : nullptr; }
std::string DictionaryPaneUi::Text() const { return Made() ? plat::FromWx(text_->GetValue()) : std::string(); }

void DictionaryPaneUi::SetText(const std::string& text) {
  if (!Made()) return;
  text_->SetValue(plat::ToWx(text));  // as typed: the change handler runs
}

void DictionaryPaneUi::CreateControls() {
  if (Made()) return;
  CDi7Dlg* parent = &window_;
  auto button = [parent](int id, const char* label, const char* name) {
    auto* b = new wxButton(parent, id, wxString::FromUTF8(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                           wxDefaultValidator, name);
    return b;
  };
  auto check = [parent](int id, const char* label, const char* name) {
    auto* c = new wxCheckBox(parent, id, wxString::FromUTF8(label), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, name);
    c->SetLayoutDirection(wxLayout_RightToLeft);
    return c;
  };
  text_ = new wxTextCtrl(parent, kDictTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                         wxTE_PROCESS_ENTER | wxTE_RIGHT);
  text_->SetLayoutDirection(wxLayout_RightToLeft);
  find_ = button(kDicFindId, "חפש", "DicFind");
  clear_ = button(kDicClearId, "נקה", "DicClear");
  all_ = button(kDicAllId, "*", "DicAll *");
  findOther_ = button(kFindOtherDictTextId, "ערך אחר", "FindOtherDictText");
  autoBox_ = check(kDicAutoId, "אוטומטי", "DicAuto");
  mode_[0] = check(kDicMode0Id, "טקסט ידני", "DicMode0");
  mode_[1] = check(kDicMode1Id, "טקסט מסומן בספר", "DicMode1");
  mode_[2] = check(kDicMode2Id, "כל המילון", "DicMode2");
  mefarshim_ = check(kCheckDictMefarshimId, "מפרשים", "CheckDictMefarshi,");
  gim_ = check(kCheckDictShowGimId, "גימטריה", "CheckDictShowGim");
  translate_ = check(kTranslateDirectionId, "תרגום הפוך", "TranslateDirection");
  settings_ = button(kDictSettingsId, "בחר מפרשים", "DictSettings");
  source_ = button(kDictSourceId, "בחר מילונים", "DictSource");
  // Hidden in the window's design; the code still reaches them.
  all_->Hide();
  findOther_->Hide();

  parent->Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnDictTextChange(); }, kDictTextId);
  parent->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnDicFind(); }, kDictTextId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicFind(); }, kDicFindId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicClear(); }, kDicClearId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicAll(); }, kDicAllId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindOtherDictText(); }, kFindOtherDictTextId);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicAuto(); }, kDicAutoId);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode0(); }, kDicMode0Id);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode1(); }, kDicMode1Id);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode2(); }, kDicMode2Id);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckDictMefarshim(); }, kCheckDictMefarshimId);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckDictShowGim(); }, kCheckDictShowGimId);
  parent->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTranslateDirection(); }, kTranslateDirectionId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDictSettings(); }, kDictSettingsId);
  parent->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDictSource(); }, kDictSourceId);
}

void DictionaryPaneUi::Init() {
  CreateControls();
  if (!pane_) {
    pane_ = new DicionaryDlg(&window_, kDictPaneId);
    pane_->OnInitDialog();
    pane_->Show();
  }
  SetUserDictionaryEntryHandler([this](const std::string& entry) { AddUserEntry(entry); });
  if (!nested_) nested_ = std::make_unique<NestedWindowWatch>(&window_);
  if (PollDuties* duties = window_.Duties()) duties->dictionaryPoll = [this] { Poll(); };
  window_.LayoutPanes(true);
}

void DictionaryPaneUi::Layout(int x, int top, int width, int bottom, bool shown) {
  if (!Made()) return;
  window_.ShowSkinObject("DictText", shown);
  wxWindow* all[] = {pane_,    text_,      find_, clear_,     autoBox_,  mode_[0], mode_[1],
                     mode_[2], mefarshim_, gim_,  translate_, settings_, source_};
  if (!shown) {
    for (wxWindow* w : all)
      if (w) w->Hide();
    return;
  }
  const bool typing = g_DictMode == 0;
  for (wxWindow* w : all)
    if (w) w->Show();
  for (wxWindow* w : {static_cast<wxWindow*>(text_), static_cast<wxWindow*>(find_), static_cast<wxWindow*>(clear_),
                      static_cast<wxWindow*>(autoBox_)})
    w->Show(typing);
  // Right to left: each row fills from the column's right edge.
  auto row = [&](std::initializer_list<wxWindow*> windows, int y, int h) {
    int right = x + width;
    for (wxWindow* w : windows) {
      const int wWidth = std::min(width, w->GetBestSize().x + 8);
      w->SetSize(right - wWidth, y, wWidth, h);
      right -= wWidth + 4;
    }
  };
  int y = bottom - kRowHeight;
  row({source_, settings_}, y, kRowHeight);
  y -= kRowHeight;
  row({mefarshim_, gim_, translate_}, y, kRowHeight);
  y -= kRowHeight;
  row({mode_[0], mode_[1], mode_[2]}, y, kRowHeight);
  const int paneBottom = y - kModeTextHeight - 4;
  {
    // The strip of the mode text spans the column (the object is moved with it).
    textLocation_ = std::to_string(x) + "," + std::to_string(paneBottom + 2) + "," + std::to_string(x + width) + "," +
                    std::to_string(y - 2);
    PlaceText();
  }
  int paneTop = top;
  if (typing) {
    int right = x + width;
    for (wxWindow* w :
         {static_cast<wxWindow*>(autoBox_), static_cast<wxWindow*>(clear_), static_cast<wxWindow*>(find_)}) {
      const int wWidth = w->GetBestSize().x + 8;
      w->SetSize(x + (right - x) - wWidth, top, wWidth, kEditRowHeight);
      right -= wWidth + 4;
    }
    text_->SetSize(x, top, std::max(40, right - x), kEditRowHeight);
    paneTop = top + kEditRowHeight + 4;
  }
  pane_->SetSize(x, paneTop, width, std::max(40, paneBottom - paneTop));
}

void DictionaryPaneUi::PlaceText() {
  if (!Made() || textLocation_.empty()) return;
  XDialogObject* o = window_.FindObject("Dialog.DictText", false);
  XDialogObjectLook* look = o ? o->GetStateLook(kPlacementLookKey, false) : nullptr;
  // The look is read from the skin at the first drawing; until then there is nothing to move.
  if (!look || !look->read || look->location == textLocation_) return;
  look->location = textLocation_;
  window_.Refresh(false);
}

void DictionaryPaneUi::TakeValues() {
  if (!Made()) return;
  dictText_ = plat::FromWx(text_->GetValue());
  autoOn_ = autoBox_->GetValue();
  useCommentators_ = mefarshim_->GetValue();
  showGematria_ = gim_->GetValue();
  translateDirection_ = translate_->GetValue();
}

void DictionaryPaneUi::ShowValues() {
  if (!Made()) return;
  if (plat::FromWx(text_->GetValue()) != dictText_) text_->ChangeValue(plat::ToWx(dictText_));
  autoBox_->SetValue(autoOn_);
  mefarshim_->SetValue(useCommentators_);
  gim_->SetValue(showGematria_);
  translate_->SetValue(translateDirection_);
  for (int m = 0; m < 3; ++m) mode_[m]->SetValue(g_DictMode == m);
}

void DictionaryPaneUi::ShowItem(int id, bool show) {
  // The main window's skin swaps objects, not controls: a control without an object of its
  // own is shown or hidden directly.
  if (!window_.ShowItem(id, show))
    if (wxWindow* w = window_.FindWindow(id)) w->Show(show);
}

// ---- Configuration -------------------------------------------------------------------------

void DictionaryPaneUi::LoadDictionaries() {
  g_DictionaryEngine.Load(DictionaryFilePath("FinalDictionary.txt"), false, 0);
  BuildDictionaryPictures(g_ProgramConfig);
}

void DictionaryPaneUi::LoadSources() { ::LoadDictionarySources(g_ProgramConfig, g_UserConfig); }

void DictionaryPaneUi::OnDictSource() {
  const int count = std::min(DictionaryCount(g_ProgramConfig), kMaxDictionaryChoices);
  std::vector<std::string> names;
  std::vector<bool> checked;
  std::vector<std::string> keys;
  char section[32];
  for (int d = 0; d < count; ++d) {
    std::snprintf(section, sizeof section, "Dictinary%d", d);
    names.emplace_back(g_ProgramConfig.GetString(section, "name", ""));
    keys.emplace_back(g_ProgramConfig.GetString(section, "UserDataKey", ""));
    checked.push_back(g_UserConfig.GetInt("DictionarySources", keys.back(), "1") != 0);
  }
  if (!RunSelectionListDialog(&window_, W("בחר את המילונים המשתתפים"), names, checked)) return;
  for (int d = 0; d < count; ++d) g_UserConfig.SetInt("DictionarySources", keys[d], checked[d] ? 1 : 0);
  ShowValues();
  window_.SaveUserConfig();
  LoadSources();
  ShowPage("refresh");
}

void DictionaryPaneUi::OnDictSettings() {
  const int count = std::min(g_ProgramConfig.GetInt("MefarshimForDictionary", "size", "0"), kMaxDictionaryChoices);
  std::vector<std::string> names;
  std::vector<bool> checked;
  std::vector<std::string> keys;
  char key[48];
  for (int g = 0; g < count; ++g) {
    std::snprintf(key, sizeof key, "Name%d", g);
    names.emplace_back(g_ProgramConfig.GetString("MefarshimForDictionary", key, ""));
    std::snprintf(key, sizeof key, "DefaultEnabled%d", g);
    std::string defaultEnabled = g_ProgramConfig.GetString("MefarshimForDictionary", key, "1");
    keys.push_back(CommentatorChoiceKey(g_ProgramConfig, g));
    checked.push_back(g_UserConfig.GetInt("MefarshimForDictionary", keys.back(), defaultEnabled.c_str()) != 0);
  }
  if (!RunSelectionListDialog(&window_, W("בחר מפרשים לשימוש המילון"), names, checked)) return;
  for (int g = 0; g < count; ++g) g_UserConfig.SetInt("MefarshimForDictionary", keys[g], checked[g] ? 1 : 0);
  if (Made()) useCommentators_ = true;
  ShowValues();
  window_.SaveUserConfig();
  LoadSources();
  ShowPage("refresh");
}

void DictionaryPaneUi::BuildFinalDictionary() {
  std::string path;
  {
    wxBusyCursor wait;
    path = ::BuildFinalDictionary(g_ProgramConfig, ShiftHeld());
  }
  if (!path.empty()) MainShellOpen(path);
}

void DictionaryPaneUi::NormalizeDictionaryFile(const std::string& path, bool mergeRepeats, bool foldHeadwords) {
  ::NormalizeDictionaryFile(path, mergeRepeats, foldHeadwords, ShiftHeld());
}

void DictionaryPaneUi::AddUserEntry(const std::string& entry) {
  if (!AppendUserDictionaryEntry(entry, ShiftHeld())) return;
  LoadDictionaries();
  ShowPage("refresh");
}

// ---- The page ------------------------------------------------------------------------------

void DictionaryPaneUi::ShowPage(const std::string& word) {
  if (!Made()) return;
  // The welcome page comes first, even when a word asks for the page before it was shown.
  if (std::exchange(welcomePending_, false) && !word.empty()) ShowPage("");
  DictionaryPageOptions options;
  options.translateDirection = translateDirection_;
  options.useCommentators = useCommentators_;
  options.showGematria = showGematria_;
  options.showPointedHeadword = g_DictionaryEnableNikudExample;
  options.ctrlDown = wxGetKeyState(WXK_CONTROL);
  options.ctrlStillDown = [] { return wxGetKeyState(WXK_CONTROL); };
  DictionaryPage::Result r = page_.Build(word, options);
  CHHCtrl* view = Browser();
  if (r.outcome != DictionaryPage::Outcome::kShown || !view) return;
  if (r.firstShow) {
    view->Navigate2(r.path);
  } else {
    view->Refresh();
    view->ScrollToTop();
  }
}

// ---- Handlers ------------------------------------------------------------------------------

void DictionaryPaneUi::OnDicMode0() {
  g_DictMode = 0;
  ShowValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowItem(id, true);
  window_.SetObjectText("DictText", "");
  window_.LayoutPanes(false);
  if (Made()) text_->SetFocus();
}

void DictionaryPaneUi::OnDicMode1() {
  g_DictMode = 1;
  ShowValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowItem(id, false);
  window_.SetObjectText("DictText", W(kDictModeText1));
  window_.LayoutPanes(false);
}

void DictionaryPaneUi::OnDicMode2() {
  g_DictMode = 2;
  ShowValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowItem(id, false);
  window_.SetObjectText("DictText", W(kDictModeText2));
  window_.LayoutPanes(false);
}

void DictionaryPaneUi::OnDicClear() {
  if (!Made()) return;
  dictText_.clear();
  g_PendingSearchText.clear();
  ShowValues();
  text_->SetFocus();
}

void DictionaryPaneUi::OnDicFind() {
  if (!Made()) return;
  TakeValues();
  const std::string key = DictionaryKeyPart(dictText_);
  if (autoOn_) {
    GlobalAddUserDictionaryEntry(dictText_);
    dictText_.clear();
    ShowValues();
  }
  g_PendingSearchText = TrimSpaces(key);
}

void DictionaryPaneUi::OnDictTextChange() {
  if (!Made()) return;
  TakeValues();
  if (dictText_.find_first_of("\r\n") != std::string::npos) {
    std::erase_if(dictText_, [](char c) { return c == '\r' || c == '\n'; });
    ShowValues();
    OnDicFind();
    return;
  }
  std::string text = dictText_;
  std::string mapped = text;
  if (g_DebugMode) {
    for (char& c : mapped)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  } else {
    MapLatinKeysToHebrew(mapped);
  }
  if (mapped != text) {
    const long caret = text_->GetInsertionPoint();
    text_->ChangeValue(plat::ToWx(mapped));
    dictText_ = mapped;
    ShowValues();
    text_->SetInsertionPoint(caret);
  }
  ShowValues();
  TakeValues();
  if (autoOn_) g_PendingSearchText = TrimSpaces(DictionaryKeyPart(dictText_));
}

void DictionaryPaneUi::OnDicAuto() {
  if (!Made()) return;
  TakeValues();
  if (autoOn_) g_PendingSearchText = TrimSpaces(DictionaryKeyPart(dictText_));
}

void DictionaryPaneUi::OnDicAll() {
  if (!Made()) return;
  TakeValues();
  dictText_ = dictText_ == "*" ? std::string() : std::string("*");
  const bool saved = autoOn_;
  autoOn_ = true;
  ShowValues();
  OnDictTextChange();
  autoOn_ = saved;
  ShowValues();
}

FindAnotherTextInDictDlg* DictionaryPaneUi::FindAnotherTextDlg() {
  // Made, hidden, when it is first needed: most runs never show it.
  if (!other_ && Made()) {
    other_ = new FindAnotherTextInDictDlg(&window_);
    other_->OnInitDialog();
    other_->Hide();
  }
  return other_;
}

void DictionaryPaneUi::OnFindOtherDictText() {
  FindAnotherTextInDictDlg* dlg = FindAnotherTextDlg();
  if (!dlg) return;
  if (dlg->IsShown()) {
    dlg->Hide();
    return;
  }
  dlg->Show();
  dlg->SetFocus();
}

void DictionaryPaneUi::OnCheckDictShowGim() {
  TakeValues();
  ShowPage("refresh");
}

void DictionaryPaneUi::OnCheckDictMefarshim() {
  TakeValues();
  ShowPage("refresh");
}

void DictionaryPaneUi::OnTranslateDirection() {
  TakeValues();
  ShowPage("refresh");
}

// ---- The main timer's step -----------------------------------------------------------------

void DictionaryPaneUi::Poll() {
  if (!Made() || inPoll_) return;
  // While a page script waits for its answer, or a dialog or menu of the program is open over
  // the window, the step waits: reading the selection would start a page script within another
  // one. The main window runs modally itself, so its own loop is no sign of either.
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active && active->IsYielding()) return;
  if (nested_ && nested_->AnyOpen()) return;
  // A window on its way out keeps ticking until it is deleted; its pages may be gone already.
  if (window_.IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(&window_)) || !window_.IsShown())
    return;
  CHHCtrl* view = Browser();
  if (!view) return;
  PlaceText();
  // A link of the page (a candidate's place in its book) goes to the window's dispatcher.
  std::string command = view->TakeCommand();
  if (!command.empty()) window_.DispatchPageCommand(command, window_.ActivePaneIndex());
  MyCTabCtrl* pane = window_.GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  CHHCtrl* bookView = page ? page->GetView() : nullptr;
  // A view that has shown no page yet has no selection: it is not made for the look (its web
  // view would load the browser engine).
  if (bookView && (bookView->IsBeingDeleted() || !bookView->HasBrowser())) bookView = nullptr;
  const bool leftDown = wxGetMouseState().LeftIsDown();
  poll_.NoteInput(leftDown, wxGetKeyState(WXK_SHIFT),
                  bookView ? std::to_string(reinterpret_cast<std::uintptr_t>(bookView)) + bookView->GetLocationURL()
                           : std::string());
  if (!poll_.ShouldAct(view->IsShownOnScreen(), view->IsLoadDone(DictionaryPoll::kLoadWaitMs), leftDown)) return;
  inPoll_ = true;
  if (poll_.TakeRedraw()) pane_->RedrawNow();
  view->Show();
  if (g_DictMode == 1 && poll_.SelectionMayHaveChanged())
    poll_.lastSelection = bookView ? bookView->GetSelectionText(false, false, true) : std::string();
  const std::string word = DictionaryPoll::WordForMode(g_DictMode, g_PendingSearchText, poll_.lastSelection);
  if (poll_.TakeWord(word, window_.LastFollowedReference())) ShowPage(word);
  inPoll_ = false;
}
