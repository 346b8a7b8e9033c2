// The main window's dictionary pane: the pane window with its browser view, the controls
// around it in the right column (the text field with its buttons, the three mode boxes, the
// option boxes and the two selection buttons), their handlers, the editors' dictionary tools,
// and the step of the main timer that watches the chosen word.
#include <wx/button.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/eventfilter.h>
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
#include "skin/XDialogObject.h"
#include "search/DicionaryDlg.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"
#include "search/FindAnotherTextInDictDlg.h"

namespace {

using cp1255::W;

// Runs the dictionary pane from word to page. The handlers of the text field put the typed word in
// g_PendingSearchText; the timer's step, PollDictionary, picks that or the book's selected text
// according to g_DictMode and calls ShowDictionaryPage, which builds the page and loads it in the
// pane's browser. The option boxes and source lists rebuild the page directly. DictionaryUi keeps
// the controls beside a copy of their values: TakeDictionaryValues reads the controls into the
// copy and ShowDictionaryValues writes it back. InitDictionaryPane must run before the pane is
// laid out as shown.
constexpr int kRowHeight = 26;
constexpr int kEditRowHeight = 28;
constexpr int kModeTextHeight = 20;

bool ShiftHeld() { return wxGetKeyState(WXK_SHIFT); }

// Tells whether a window of the program's own runs nested while the main window waits for it:
// a modal dialog other than the main window (which itself runs modally) or an open menu. The
// main window's own modal loop is the loop the program lives in, so the active loop alone
// cannot tell a nested dialog from the main window.
class NestedWindowWatch : public wxModalDialogHook, public wxEventFilter {
 public:
  // Registers with both of wxWidgets' global lists, which hold bare pointers; the destructor must
  // take the object off both. Dialogs and menus opened before this point are not known to it.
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
  // wxID_NONE lets the dialog run normally; any other value would be taken as its result and the
  // dialog would not appear.
  int Enter(wxDialog* dialog) override {
    // Counting the main window would make AnyOpen true for as long as its own modal loop runs, and
    // the timer's step would not get past its check.
    if (dialog != m_main) m_dialogs.insert(dialog);
    return wxID_NONE;
  }
  // Erasing a pointer that was not inserted does nothing, so the main window needs no test here.
  void Exit(wxDialog* dialog) override { m_dialogs.erase(dialog); }
  // The cast holds because wxWidgets sends these two types as wxMenuEvent. Event_Skip lets the
  // event go on to its usual handlers.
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
  // Both sets use the pointers as identities and do not follow them, so an entry may outlive its
  // object.
  std::set<const void*> m_dialogs;
  std::set<const void*> m_menus;
};

}  // namespace

// The controls and the two dialogs are children of the main window, which destroys them; deleting
// this struct frees the values and the watch but not the windows.
struct CDi7Dlg::DictionaryUi {
  DicionaryDlg* pane = nullptr;
  FindAnotherTextInDictDlg* other = nullptr;
  wxTextCtrl* text = nullptr;
  wxButton* find = nullptr;
  wxButton* clear = nullptr;
  wxButton* all = nullptr;
  wxButton* findOther = nullptr;
  wxCheckBox* autoBox = nullptr;
  // The index of a box is its value of g_DictMode. The three act as radio buttons because
  // ShowDictionaryValues sets them all from that one number.
  wxCheckBox* mode[3] = {};
  wxCheckBox* mefarshim = nullptr;
  wxCheckBox* gim = nullptr;
  wxCheckBox* translate = nullptr;
  wxButton* settings = nullptr;
  wxButton* source = nullptr;

  // The window's values of these controls.
  std::string dictText;
  bool autoOn = false;
  bool useCommentators = false;
  bool showGematria = false;
  bool translateDirection = false;

  DictionaryPage page;
  DictionaryPoll poll;
  // True while a step is reading the selection or building the page; a timer tick that arrives
  // meanwhile returns at once.
  bool inPoll = false;
  std::unique_ptr<NestedWindowWatch> nested;
  // Where the skin object "DictText" belongs now (its Location), from the layout.
  std::string textLocation;
};



void CDi7Dlg::DeleteDictionaryUi(DictionaryUi* ui) {
  // The entries the user adds go to the main window only while it exists.
  SetUserDictionaryEntryHandler({});
  delete ui;
}

DicionaryDlg* CDi7Dlg::DictionaryPane() const { return m_dict ? m_dict->pane : nullptr; }
CHHCtrl* CDi7Dlg::DictionaryBrowser() const { return m_dict && m_dict->pane ? m_dict->pane->Browser() : nullptr; }
FindAnotherTextInDictDlg* CDi7Dlg::FindAnotherTextDlg() const { return m_dict ? m_dict->other : nullptr; }
// Reads the control itself, so it is right even when dictText has not been taken yet.
std::string CDi7Dlg::DictionaryText() const { return m_dict ? plat::FromWx(m_dict->text->GetValue()) : std::string(); }

// SetValue sends the text event, so with the automatic box on this also queues a search.
// ShowDictionaryValues uses ChangeValue where that must not happen.
void CDi7Dlg::SetDictionaryText(const std::string& text) {
  if (!m_dict) return;
  m_dict->text->SetValue(plat::ToWx(text));  // as typed: the change handler runs
}

// A second call returns at once, so the controls and their handlers are made a single time.
void CDi7Dlg::CreateDictionaryControls() {
  if (m_dict) return;
  m_dict.reset(new DictionaryUi);
  DictionaryUi& d = *m_dict;
  auto button = [this](int id, const char* label, const char* name) {
    auto* b = new wxButton(this, id, wxString::FromUTF8(label), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                           wxDefaultValidator, name);
    return b;
  };
  auto check = [this](int id, const char* label, const char* name) {
    auto* c = new wxCheckBox(this, id, wxString::FromUTF8(label), wxDefaultPosition, wxDefaultSize, 0,
                             wxDefaultValidator, name);
    c->SetLayoutDirection(wxLayout_RightToLeft);
    return c;
  };
  // Without wxTE_PROCESS_ENTER the field would not send the event that the Enter handler below is
  // bound to.
  d.text = new wxTextCtrl(this, kDictTextId, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                          wxTE_PROCESS_ENTER | wxTE_RIGHT);
  d.text->SetLayoutDirection(wxLayout_RightToLeft);
  d.find = button(kDicFindId, "חפש", "DicFind");
  d.clear = button(kDicClearId, "נקה", "DicClear");
  d.all = button(kDicAllId, "*", "DicAll *");
  d.findOther = button(kFindOtherDictTextId, "ערך אחר", "FindOtherDictText");
  d.autoBox = check(kDicAutoId, "אוטומטי", "DicAuto");
  d.mode[0] = check(kDicMode0Id, "טקסט ידני", "DicMode0");
  d.mode[1] = check(kDicMode1Id, "טקסט מסומן בספר", "DicMode1");
  d.mode[2] = check(kDicMode2Id, "כל המילון", "DicMode2");
  d.mefarshim = check(kCheckDictMefarshimId, "מפרשים", "CheckDictMefarshi,");
  d.gim = check(kCheckDictShowGimId, "גימטריה", "CheckDictShowGim");
  d.translate = check(kTranslateDirectionId, "תרגום הפוך", "TranslateDirection");
  d.settings = button(kDictSettingsId, "בחר מפרשים", "DictSettings");
  d.source = button(kDictSourceId, "בחר מילונים", "DictSource");
  // Hidden in the window's design; the code still reaches them.
  d.all->Hide();
  d.findOther->Hide();

  // Command events climb from a control to its parent, so binding on the window with the control's
  // id is enough.
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) { OnDictTextChange(); }, kDictTextId);
  Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnDicFind(); }, kDictTextId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicFind(); }, kDicFindId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicClear(); }, kDicClearId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDicAll(); }, kDicAllId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnFindOtherDictText(); }, kFindOtherDictTextId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicAuto(); }, kDicAutoId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode0(); }, kDicMode0Id);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode1(); }, kDicMode1Id);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnDicMode2(); }, kDicMode2Id);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckDictMefarshim(); }, kCheckDictMefarshimId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnCheckDictShowGim(); }, kCheckDictShowGimId);
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnTranslateDirection(); }, kTranslateDirectionId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDictSettings(); }, kDictSettingsId);
  Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDictSource(); }, kDictSourceId);
}

// May be called again: what already exists is kept. The controls come first because m_dict is
// dereferenced right after, and the layout comes last because it sizes the pane created here.
void CDi7Dlg::InitDictionaryPane() {
  CreateDictionaryControls();
  DictionaryUi& d = *m_dict;
  if (!d.pane) {
    d.pane = new DicionaryDlg(this, kDictPaneId);
    d.pane->OnInitDialog();
    d.pane->Show();
  }
  if (!d.other) {
    d.other = new FindAnotherTextInDictDlg(this);
    d.other->OnInitDialog();
    d.other->Hide();
  }
  // The handler holds the window's pointer; DeleteDictionaryUi clears it before the rest is freed.
  SetUserDictionaryEntryHandler([this](const std::string& entry) { AddUserDictionaryEntry(entry); });
  if (!d.nested) d.nested = std::make_unique<NestedWindowWatch>(this);
  if (m_nav) m_nav->hub.Duties().dictionaryPoll = [this] { PollDictionary(); };
  LayoutPanes(true);
}

// Works upward from the bottom. With top 100 and bottom 600, the three rows of controls start at
// 574, 548 and 522, the strip of the mode text runs from 500 to 520 and the pane ends at 498. In
// typing mode the text row takes 100 to 128, and the pane starts at 132 and is 366 high.
void CDi7Dlg::LayoutDictionary(int x, int top, int width, int bottom, bool shown) {
  if (!m_dict) return;
  DictionaryUi& d = *m_dict;
  ShowSkinObject("DictText", shown);
  // The buttons all and findOther are left out of this list on purpose: showing the others must
  // not bring them out of hiding.
  wxWindow* all[] = {d.pane,       d.text,    d.find,      d.clear,   d.autoBox, d.mode[0], d.mode[1], d.mode[2],
                     d.mefarshim, d.gim,     d.translate, d.settings, d.source};
  if (!shown) {
    for (wxWindow* w : all)
      if (w) w->Hide();
    return;
  }
  const bool typing = g_DictMode == 0;
  for (wxWindow* w : all)
    if (w) w->Show();
  // Runs after the loop that shows everything, and hides the typing controls again unless the mode
  // is 0.
  for (wxWindow* w : {static_cast<wxWindow*>(d.text), static_cast<wxWindow*>(d.find),
                      static_cast<wxWindow*>(d.clear), static_cast<wxWindow*>(d.autoBox)})
    w->Show(typing);
  // Right to left: each row fills from the column's right edge.
  auto row = [&](std::initializer_list<wxWindow*> windows, int y, int h) {
    // With x 10 and width 200 the right edge is 210. A control whose best width is 52 gets 60 and
    // starts at 150, and the next one ends at 146, leaving a gap of 4.
    int right = x + width;
    for (wxWindow* w : windows) {
      // Limited to the column, so a long label cannot make a control wider than it.
      const int wWidth = std::min(width, w->GetBestSize().x + 8);
      w->SetSize(right - wWidth, y, wWidth, h);
      right -= wWidth + 4;
    }
  };
  int y = bottom - kRowHeight;
  row({d.source, d.settings}, y, kRowHeight);
  y -= kRowHeight;
  row({d.mefarshim, d.gim, d.translate}, y, kRowHeight);
  y -= kRowHeight;
  row({d.mode[0], d.mode[1], d.mode[2]}, y, kRowHeight);
  const int paneBottom = y - kModeTextHeight - 4;
  {
    // The strip of the mode text spans the column (the object is moved with it).
    d.textLocation = std::to_string(x) + "," + std::to_string(paneBottom + 2) + "," + std::to_string(x + width) +
                     "," + std::to_string(y - 2);
    PlaceDictionaryText();
  }
  int paneTop = top;
  if (typing) {
    // The box and the two buttons are placed from the right edge first, and the text field gets
    // what is left down to x, but at least 40.
    int right = x + width;
    for (wxWindow* w : {static_cast<wxWindow*>(d.autoBox), static_cast<wxWindow*>(d.clear),
                        static_cast<wxWindow*>(d.find)}) {
      const int wWidth = w->GetBestSize().x + 8;
      w->SetSize(x + (right - x) - wWidth, top, wWidth, kEditRowHeight);
      right -= wWidth + 4;
    }
    d.text->SetSize(x, top, std::max(40, right - x), kEditRowHeight);
    paneTop = top + kEditRowHeight + 4;
  }
  // The pane must exist by now. The floor of 40 keeps the height positive when the column is too
  // short for all the rows.
  d.pane->SetSize(x, paneTop, width, std::max(40, paneBottom - paneTop));
}

// Also called from the timer's step, so a location that arrived before the skin was read is
// applied later. Comparing the locations avoids a repaint on each tick.
void CDi7Dlg::PlaceDictionaryText() {
  if (!m_dict || m_dict->textLocation.empty()) return;
  XDialogObject* o = FindObject("Dialog.DictText", false);
  XDialogObjectLook* look = o ? o->GetStateLook(kPlacementLookKey, false) : nullptr;
  // The look is read from the skin at the first drawing; until then there is nothing to move.
  if (!look || !look->read || look->location == m_dict->textLocation) return;
  look->location = m_dict->textLocation;
  Refresh(false);
}

// Must run before a handler uses the values, which otherwise are those of the last take. The mode
// is not read here, as g_DictMode holds it.
void CDi7Dlg::TakeDictionaryValues() {
  if (!m_dict) return;
  DictionaryUi& d = *m_dict;
  d.dictText = plat::FromWx(d.text->GetValue());
  d.autoOn = d.autoBox->GetValue();
  d.useCommentators = d.mefarshim->GetValue();
  d.showGematria = d.gim->GetValue();
  d.translateDirection = d.translate->GetValue();
}

void CDi7Dlg::ShowDictionaryValues() {
  if (!m_dict) return;
  DictionaryUi& d = *m_dict;
  // ChangeValue sends no text event, so OnDictTextChange is not entered again. The comparison
  // leaves the field and its caret alone when the text is already right.
  if (plat::FromWx(d.text->GetValue()) != d.dictText) d.text->ChangeValue(plat::ToWx(d.dictText));
  d.autoBox->SetValue(d.autoOn);
  d.mefarshim->SetValue(d.useCommentators);
  d.gim->SetValue(d.showGematria);
  d.translate->SetValue(d.translateDirection);
  // Clicking the box of the current mode clears it for a moment; this loop checks it again, so a
  // mode cannot be switched off.
  for (int m = 0; m < 3; ++m) d.mode[m]->SetValue(g_DictMode == m);
}

// ShowItem is tried first, and the control is looked up by its id when that returns false.
void CDi7Dlg::ShowDictionaryItem(int id, bool show) {
  // The main window's skin swaps objects, not controls: a control without an object of its
  // own is shown or hidden directly.
  if (!ShowItem(id, show))
    if (wxWindow* w = FindWindow(id)) w->Show(show);
}

// ---- Configuration -------------------------------------------------------------------------

void CDi7Dlg::LoadDictionaries() {
  g_DictionaryEngine.Load(DictionaryFilePath("FinalDictionary.txt"), false, 0);
  BuildDictionaryPictures(g_ProgramConfig);
}

void CDi7Dlg::LoadDictionarySources() { ::LoadDictionarySources(g_ProgramConfig, g_UserConfig); }

// The names, checks and keys are parallel lists indexed by the dictionary's number, so an entry
// must go into all three.
void CDi7Dlg::OnDictSource() {
  const int count = std::min(DictionaryCount(g_ProgramConfig), kMaxDictionaryChoices);
  std::vector<std::string> names;
  std::vector<bool> checked;
  std::vector<std::string> keys;
  char section[32];
  for (int d = 0; d < count; ++d) {
    // The spelling of the section is part of the configuration's format and must match it exactly.
    std::snprintf(section, sizeof section, "Dictinary%d", d);
    names.emplace_back(g_ProgramConfig.GetString(section, "name", ""));
    keys.emplace_back(g_ProgramConfig.GetString(section, "UserDataKey", ""));
    // A dictionary the user has not decided on counts as checked, because the default is 1.
    checked.push_back(g_UserConfig.GetInt("DictionarySources", keys.back(), "1") != 0);
  }
  // Leaving the dialog without confirming returns before anything is written.
  if (!RunSelectionListDialog(this, W("בחר את המילונים המשתתפים"), names, checked)) return;
  for (int d = 0; d < count; ++d) g_UserConfig.SetInt("DictionarySources", keys[d], checked[d] ? 1 : 0);
  ShowDictionaryValues();
  SaveUserConfig();
  // Comes after the new choices are in g_UserConfig, since that is what it loads from; the page is
  // rebuilt last, with the new sources.
  LoadDictionarySources();
  ShowDictionaryPage("refresh");
}

void CDi7Dlg::OnDictSettings() {
  const int count = std::min(g_ProgramConfig.GetInt("MefarshimForDictionary", "size", "0"), kMaxDictionaryChoices);
  std::vector<std::string> names;
  std::vector<bool> checked;
  std::vector<std::string> keys;
  char key[48];
  for (int g = 0; g < count; ++g) {
    std::snprintf(key, sizeof key, "Name%d", g);
    names.emplace_back(g_ProgramConfig.GetString("MefarshimForDictionary", key, ""));
    std::snprintf(key, sizeof key, "DefaultEnabled%d", g);
    // Each entry brings its own default: if DefaultEnabled3 is 0 and the user has stored nothing,
    // entry 3 starts unchecked, and a stored choice takes precedence.
    std::string defaultEnabled = g_ProgramConfig.GetString("MefarshimForDictionary", key, "1");
    keys.push_back(CommentatorChoiceKey(g_ProgramConfig, g));
    checked.push_back(g_UserConfig.GetInt("MefarshimForDictionary", keys.back(), defaultEnabled.c_str()) != 0);
  }
  if (!RunSelectionListDialog(this, W("בחר מפרשים לשימוש המילון"), names, checked)) return;
  for (int g = 0; g < count; ++g) g_UserConfig.SetInt("MefarshimForDictionary", keys[g], checked[g] ? 1 : 0);
  // Confirming the list turns the commentators on, whatever was checked in it. It is set before
  // ShowDictionaryValues so that the box on the window agrees.
  if (m_dict) m_dict->useCommentators = true;
  ShowDictionaryValues();
  SaveUserConfig();
  LoadDictionarySources();
  ShowDictionaryPage("refresh");
}

void CDi7Dlg::BuildFinalDictionary() {
  std::string path;
  {
    // The inner block ends the busy cursor before the finished file is opened.
    wxBusyCursor wait;
    path = ::BuildFinalDictionary(g_ProgramConfig, ShiftHeld());
  }
  if (!path.empty()) MainShellOpen(path);
}

void CDi7Dlg::NormalizeDictionaryFile(const std::string& path, bool mergeRepeats, bool foldHeadwords) {
  ::NormalizeDictionaryFile(path, mergeRepeats, foldHeadwords, ShiftHeld());
}

void CDi7Dlg::AddUserDictionaryEntry(const std::string& entry) {
  // If the entry was not appended there is nothing new to read, so the reload and the rebuild are
  // skipped.
  if (!AppendUserDictionaryEntry(entry, ShiftHeld())) return;
  LoadDictionaries();
  ShowDictionaryPage("refresh");
}

// ---- The page ------------------------------------------------------------------------------

void CDi7Dlg::ShowDictionaryPage(const std::string& word) {
  if (!m_dict) return;
  // The welcome page comes first, even when a word asks for the page before it was shown.
  if (std::exchange(m_dictionaryWelcomePending, false) && !word.empty()) ShowDictionaryPage("");
  DictionaryUi& d = *m_dict;
  DictionaryPageOptions options;
  options.translateDirection = d.translateDirection;
  options.useCommentators = d.useCommentators;
  options.showGematria = d.showGematria;
  options.showPointedHeadword = g_DictionaryEnableNikudExample;
  // ctrlDown is the key's state now; ctrlStillDown is a function, so the builder can ask again
  // later and notice a release.
  options.ctrlDown = wxGetKeyState(WXK_CONTROL);
  options.ctrlStillDown = [] { return wxGetKeyState(WXK_CONTROL); };
  DictionaryPage::Result r = d.page.Build(word, options);
  CHHCtrl* view = DictionaryBrowser();
  if (r.outcome != DictionaryPage::Outcome::kShown || !view) return;
  // The first page is opened by its path. After that the view reloads the page it already has, and
  // is scrolled up so that a new word starts at its beginning.
  if (r.firstShow) {
    view->Navigate2(r.path);
  } else {
    view->Refresh();
    view->ScrollToTop();
  }
}

// ---- Handlers ------------------------------------------------------------------------------

void CDi7Dlg::OnDicMode0() {
  // Set first, because both ShowDictionaryValues and LayoutPanes read it: they check the right box
  // and give the typing row its room.
  g_DictMode = 0;
  ShowDictionaryValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowDictionaryItem(id, true);
  SetObjectText("DictText", "");
  LayoutPanes(false);
  if (m_dict) m_dict->text->SetFocus();
}

// Selected-text mode: the typing controls are hidden and the strip tells the user what to do. No
// page is built here; the timer's step picks up the selection.
void CDi7Dlg::OnDicMode1() {
  g_DictMode = 1;
  ShowDictionaryValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowDictionaryItem(id, false);
  SetObjectText("DictText", W(kDictModeText1));
  LayoutPanes(false);
}

void CDi7Dlg::OnDicMode2() {
  g_DictMode = 2;
  ShowDictionaryValues();
  for (int id : {kDictTextId, kDicFindId, kDicClearId, kDicAutoId}) ShowDictionaryItem(id, false);
  SetObjectText("DictText", W(kDictModeText2));
  LayoutPanes(false);
}

void CDi7Dlg::OnDicClear() {
  if (!m_dict) return;
  m_dict->dictText.clear();
  // Without this the timer's step would still find the old word although the field is empty.
  g_PendingSearchText.clear();
  ShowDictionaryValues();
  m_dict->text->SetFocus();
}

void CDi7Dlg::OnDicFind() {
  if (!m_dict) return;
  TakeDictionaryValues();
  DictionaryUi& d = *m_dict;
  // Taken before the automatic branch below empties dictText.
  const std::string key = DictionaryKeyPart(d.dictText);
  // With the automatic box on, typing has already queued the search, so Enter or the find button
  // also stores the whole text as a user entry and empties the field.
  if (d.autoOn) {
    GlobalAddUserDictionaryEntry(d.dictText);
    d.dictText.clear();
    ShowDictionaryValues();
  }
  // The page is not built here: the word waits for the next timer step.
  g_PendingSearchText = TrimSpaces(key);
}

// Runs for each change of the field by typing, pasting or SetDictionaryText, and brings the text
// into its final form before it may become a search.
void CDi7Dlg::OnDictTextChange() {
  if (!m_dict) return;
  TakeDictionaryValues();
  DictionaryUi& d = *m_dict;
  // A pasted line break counts as Enter: "abc" followed by a newline becomes "abc" and goes to
  // OnDicFind.
  if (d.dictText.find_first_of("\r\n") != std::string::npos) {
    std::erase_if(d.dictText, [](char c) { return c == '\r' || c == '\n'; });
    ShowDictionaryValues();
    OnDicFind();
    return;
  }
  std::string text = d.dictText;
  std::string mapped = text;
  // Debug mode keeps Latin letters and lowers them, so "Ab" becomes "ab"; otherwise they are
  // mapped to Hebrew ones.
  if (g_DebugMode) {
    for (char& c : mapped)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  } else {
    MapLatinKeysToHebrew(mapped);
  }
  if (mapped != text) {
    // Replacing the text loses the caret's place, so it is kept and put back; typing in the middle
    // of a word would otherwise jump.
    const long caret = d.text->GetInsertionPoint();
    d.text->ChangeValue(plat::ToWx(mapped));
    d.dictText = mapped;
    ShowDictionaryValues();
    d.text->SetInsertionPoint(caret);
  }
  ShowDictionaryValues();
  TakeDictionaryValues();
  // With the box off, typing queues nothing, and the word waits for Enter or the find button.
  if (d.autoOn) g_PendingSearchText = TrimSpaces(DictionaryKeyPart(d.dictText));
}

void CDi7Dlg::OnDicAuto() {
  if (!m_dict) return;
  TakeDictionaryValues();
  // Switching the box on queues the text already in the field; switching it off leaves a queued
  // word as it is.
  if (m_dict->autoOn) g_PendingSearchText = TrimSpaces(DictionaryKeyPart(m_dict->dictText));
}

void CDi7Dlg::OnDicAll() {
  if (!m_dict) return;
  TakeDictionaryValues();
  DictionaryUi& d = *m_dict;
  // Works as a toggle: a field holding just the star is emptied, and anything else is replaced by
  // the star.
  d.dictText = d.dictText == "*" ? std::string() : std::string("*");
  const bool saved = d.autoOn;
  // The change handler takes its values from the controls, so the forced automatic state must also
  // be shown in the box before the call. The user's own state returns afterwards.
  d.autoOn = true;
  ShowDictionaryValues();
  OnDictTextChange();
  d.autoOn = saved;
  ShowDictionaryValues();
}

void CDi7Dlg::OnFindOtherDictText() {
  FindAnotherTextInDictDlg* dlg = FindAnotherTextDlg();
  if (!dlg) return;
  if (dlg->IsShown()) {
    dlg->Hide();
    return;
  }
  dlg->Show();
  dlg->SetFocus();
}

// The box changes how the page is built, not which word it shows, so the rebuild is asked for
// directly. The values are taken first because ShowDictionaryPage reads the stored copy.
void CDi7Dlg::OnCheckDictShowGim() {
  TakeDictionaryValues();
  ShowDictionaryPage("refresh");
}

void CDi7Dlg::OnCheckDictMefarshim() {
  TakeDictionaryValues();
  ShowDictionaryPage("refresh");
}

void CDi7Dlg::OnTranslateDirection() {
  TakeDictionaryValues();
  ShowDictionaryPage("refresh");
}

// ---- The main timer's step -----------------------------------------------------------------

void CDi7Dlg::PollDictionary() {
  if (!m_dict || m_dict->inPoll) return;
  // While a page script waits for its answer, or a dialog or menu of the program is open over
  // the window, the step waits: reading the selection would start a page script within another
  // one. The main window runs modally itself, so its own loop is no sign of either.
  wxEventLoopBase* active = wxEventLoopBase::GetActive();
  if (active && active->IsYielding()) return;
  if (m_dict->nested && m_dict->nested->AnyOpen()) return;
  // A window on its way out keeps ticking until it is deleted; its pages may be gone already.
  if (IsBeingDeleted() || (wxTheApp && wxTheApp->IsScheduledForDestruction(this)) || !IsShown()) return;
  DictionaryUi& d = *m_dict;
  CHHCtrl* view = DictionaryBrowser();
  if (!view) return;
  // Retried here because the look can be filled in at a drawing that comes after the layout.
  PlaceDictionaryText();
  // A link of the page (a candidate's place in its book) goes to the window's dispatcher.
  std::string command = view->TakeCommand();
  // Done before the active pane is fetched, as following a link may change which page is on top.
  if (!command.empty()) DispatchPageCommand(command, m_activePane);
  MyCTabCtrl* pane = GetActivePane();
  TabPage* page = pane ? pane->GetPage(-1) : nullptr;
  CHHCtrl* bookView = page ? page->GetView() : nullptr;
  // A view being deleted or without a browser counts as no book, which gives an empty source and
  // an empty selection below.
  if (bookView && (bookView->IsBeingDeleted() || !bookView->GetBrowser())) bookView = nullptr;
  const bool leftDown = wxGetMouseState().LeftIsDown();
  // The source joins the view's address and its URL, so two tabs with the same page differ, and so
  // does one tab after moving to another page.
  d.poll.NoteInput(leftDown, wxGetKeyState(WXK_SHIFT),
                   bookView ? std::to_string(reinterpret_cast<std::uintptr_t>(bookView)) + bookView->GetLocationURL()
                            : std::string());
  if (!d.poll.ShouldAct(view->IsShownOnScreen(), view->IsLoadDone(DictionaryPoll::kLoadWaitMs), leftDown)) return;
  // There is no return between here and the reset at the end, and none may be added: the flag
  // would stay set and each later step would stop at the first test.
  d.inPoll = true;
  d.pane->RedrawNow();
  view->Show();
  // Reading the selection runs a script in the book's page, so it is done in mode 1 and after
  // input that may have changed it; otherwise the last selection is used again.
  if (g_DictMode == 1 && d.poll.SelectionMayHaveChanged())
    d.poll.lastSelection = bookView ? bookView->GetSelectionText(false, false, true) : std::string();
  const std::string word = DictionaryPoll::WordForMode(g_DictMode, g_PendingSearchText, d.poll.lastSelection);
  const std::string followed = m_nav ? m_nav->dispatcher.LastFollowedReference() : std::string();
  if (d.poll.TakeWord(word, followed)) ShowDictionaryPage(word);
  d.inPoll = false;
}
