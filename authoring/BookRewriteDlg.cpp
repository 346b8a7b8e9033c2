/*
 * Shows the forms of four book tools and carries their values into the code that rewrites the
 * books. A constructor loads its layout and fills the fields from remembered values; the buttons
 * copy the fields back before the dialog ends, and the tool reads the values from there. The
 * replacer's pairs are remembered in a settings file, the other tools' values in globals. Storing
 * must therefore come before ending the dialog, because the next step, or the next opening, relies
 * on it.
 */
#include "authoring/BookRewriteDlg.h"

#include <cstdlib>
#include <functional>
#include <utility>

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include "authoring/TitleMerge.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxResources.h"
#include "platform/WxText.h"

extern const char* const kEditorToolDialogsXrc;

// Does not own the dialog: whoever sets it must clear it before the dialog goes out of scope.
GlobalReplacerDlg* g_ActiveGlobalReplacerDlg = nullptr;
std::string g_TitleMergeLevels = "2";
bool g_TitleMergeToTempFile = true;
std::string g_TitleMergeDelimiter = "-";
ScopeRemovalValues g_ScopeRemovalValues;
NoteCounterValues g_NoteCounterValues;

namespace {

// A static inside the function is built at its first use, so a runner can be set whatever the
// order in which other globals are initialized.
BookRewriteDialogRunner& Runner() {
  static BookRewriteDialogRunner runner;
  return runner;
}

// A control that is missing or of another type reads as empty text, so the dialogs need no null
// checks of their own.
std::string Text(wxWindow* dlg, int id) {
  auto* edit = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(id));
  return edit ? plat::FromWx(edit->GetValue()) : std::string();
}
void SetText(wxWindow* dlg, int id, const std::string& text) {
  // ChangeValue, unlike SetValue, sends no text event, so filling a form does not look like
  // typing.
  if (auto* edit = dynamic_cast<wxTextCtrl*>(dlg->FindWindow(id))) edit->ChangeValue(plat::ToWx(text));
}
bool Checked(wxWindow* dlg, int id) {
  auto* box = dynamic_cast<wxCheckBox*>(dlg->FindWindow(id));
  return box && box->GetValue();
}
void SetChecked(wxWindow* dlg, int id, bool on) {
  if (auto* box = dynamic_cast<wxCheckBox*>(dlg->FindWindow(id))) box->SetValue(on);
}

// One object serves every opening of the replacer: the constructor loads it and OnOK changes and
// saves the same one.
ConfigFile& ReplacesListConfig() {
  static ConfigFile config;
  return config;
}

// Ends a dialog run modally; one shown without a loop (a test's runner) keeps the result.
void FinishDialog(wxDialog* dlg, int code) {
  // EndModal may be called only on a dialog that is in its modal loop, hence the test.
  if (dlg->IsModal()) dlg->EndModal(code);
  else dlg->SetReturnCode(code);
}

// OK and Cancel both keep what the form holds (the next opening shows it) and end the dialog
// with their own code.
void BindStoringButtons(wxDialog* dlg, const std::function<void()>& store) {
  // Each button's handler keeps its own copies of store and code, since they are called long after
  // this function has returned.
  for (const int code : {wxID_OK, wxID_CANCEL})
    dlg->Bind(
        wxEVT_BUTTON,
        [dlg, store, code](wxCommandEvent&) {
          // The fields must be read before the dialog ends, because the caller looks at the stored
          // values as soon as the run returns.
          store();
          FinishDialog(dlg, code);
        },
        code);
}

// Key('f', 1) gives "m_f1" and Key('r', 9) gives "m_r9".
std::string Key(char kind, int n) { return std::string("m_") + kind + std::to_string(n); }

std::string Stored(ConfigFile& config, char kind, int n) {
  const char* value = config.GetString("General", Key(kind, n), "");
  return DecodeConfigBlanks(value ? value : "");
}

}  // namespace

// Hands back the runner that was in force, so that a test can restore it afterwards.
BookRewriteDialogRunner SetBookRewriteDialogRunner(BookRewriteDialogRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

// An empty runner is the normal case and shows the dialog modally; a runner that is set decides
// the result code itself.
int RunBookRewriteDialog(wxDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.ShowModal(); }

// The embedded resources must be loaded before a dialog can be found in them by name, so a failure
// there skips the second call. LoadDialog fills the object passed in, which is why the derived
// constructors leave the wxDialog base default-constructed.
bool LoadBookRewriteDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  return plat::LoadEmbeddedXrc(kEditorToolDialogsXrc, "di7-editor-tool-dialogs.xrc") &&
         wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

// ---- The global replacer -------------------------------------------------------------------

std::string GlobalReplacerDlg::SettingsPath() { return plat::JoinPath(g_UserDataFolder, "ReplacesList.cfg"); }

GlobalReplacerDlg::GlobalReplacerDlg(wxWindow* parent) {
  LoadBookRewriteDialogLayout(this, parent, "IDD_GLOBAL_REPLACER");
  ConfigFile& config = ReplacesListConfig();
  config.Load(SettingsPath(), false);
  // The replacement field's id is the find field's id plus one, and the stored keys count from 1.
  // So i = 0 fills 1321 from "m_f1" and 1322 from "m_r1", and i = 5 fills 1333 and 1334 from
  // "m_f6" and "m_r6". The ids jump from 1329 to 1333 because 1331 and 1332 are check boxes.
  for (int i = 0; i < 9; ++i) {
    SetText(this, kFindIds[i], Stored(config, 'f', i + 1));
    SetText(this, kFindIds[i] + 1, Stored(config, 'r', i + 1));
  }
  SetChecked(this, kPromptBox, true);
  SetChecked(this, kTempShowBox, true);
  SetChecked(this, kMishnaBox, false);
  // Hebrew is typed into both columns: they read right to left, the old text on the right.
  for (int id : kFindIds)
    for (int field : {id, id + 1})
      if (wxWindow* edit = FindWindow(field)) edit->SetLayoutDirection(wxLayout_RightToLeft);
  // Makes Options() match the form from the start, before any button is pressed.
  ReadFields();
  Bind(wxEVT_BUTTON, &GlobalReplacerDlg::OnOK, this, wxID_OK);
  // A click on this box refreshes all the options at once, texts included; the other two boxes are
  // otherwise read when OK is pressed.
  Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { ReadFields(); }, kMishnaBox);
}

std::string GlobalReplacerDlg::DoneText(int booksChanged) {
  return cp1255::W("החלפת הטקסט הסתיימה. מספר הספרים ששונו: ") + std::to_string(booksChanged);
}

void GlobalReplacerDlg::ReadFields() {
  for (int i = 0; i < 9; ++i) {
    m_options.pairs[i].find = Text(this, kFindIds[i]);
    m_options.pairs[i].replace = Text(this, kFindIds[i] + 1);
  }
  m_options.promptEveryBook = Checked(this, kPromptBox);
  m_options.tempReplaceAndShow = Checked(this, kTempShowBox);
  m_options.splitMishnaHeadings = Checked(this, kMishnaBox);
}

// Only OK writes the pairs to the file. Cancel has no handler of its own here, so pairs typed
// before it are not saved and the next opening shows the earlier ones.
void GlobalReplacerDlg::OnOK(wxCommandEvent&) {
  ReadFields();
  ConfigFile& config = ReplacesListConfig();
  for (int i = 0; i < 9; ++i) {
    // Blanks are encoded here and decoded again in Stored; the two must stay a pair, or texts with
    // blanks would come back changed.
    config.SetString("General", Key('f', i + 1), EncodeConfigBlanks(m_options.pairs[i].find));
    config.SetString("General", Key('r', i + 1), EncodeConfigBlanks(m_options.pairs[i].replace));
  }
  config.Save(SettingsPath(), true, true, false);
  FinishDialog(this, wxID_OK);
}

// ---- The title prefix merger ---------------------------------------------------------------

TitlePrefixMergerDlg::TitlePrefixMergerDlg(wxWindow* parent, ToolHost& host, const BookInfo& book)
    : m_host(host), m_book(book) {
  LoadBookRewriteDialogLayout(this, parent, "IDD_TITLE_PREFIX_MERGER");
  SetText(this, kLevelsEdit, g_TitleMergeLevels);
  SetChecked(this, kTempFileBox, g_TitleMergeToTempFile);
  SetText(this, kDelimiterEdit, g_TitleMergeDelimiter);
  Bind(wxEVT_BUTTON, &TitlePrefixMergerDlg::OnOK, this, wxID_OK);
  Bind(wxEVT_BUTTON, &TitlePrefixMergerDlg::OnCancel, this, wxID_CANCEL);
  Bind(wxEVT_BUTTON, &TitlePrefixMergerDlg::OnRemove, this, kRemoveButton);
}

// Reads the global and not the box, so the answer is right only after one of the buttons has
// stored the fields.
bool TitlePrefixMergerDlg::ToTempFile() const { return g_TitleMergeToTempFile; }

void TitlePrefixMergerDlg::StoreFields() {
  g_TitleMergeLevels = Text(this, kLevelsEdit);
  g_TitleMergeToTempFile = Checked(this, kTempFileBox);
  g_TitleMergeDelimiter = Text(this, kDelimiterEdit);
}

// True means the dialog has already been ended with Cancel, so a caller must return at once and
// neither merge nor end it a second time.
bool TitlePrefixMergerDlg::RefuseMixedDisplay() {
  if (m_book.mixedDisplay == 0) return false;
  m_host.Tell("Not available on mixed display, please open the basic book and rerun it!");
  FinishDialog(this, wxID_CANCEL);
  return true;
}

void TitlePrefixMergerDlg::MergeTitles() {
  if (!m_book.owner) return;
  // Levels, delimiter and output choice come from the form, not from the globals. OnRemove depends
  // on this when it puts a passing value in the levels field.
  MergeBookTitles(m_host, *m_book.owner, ParseTitleMergeLevels(Text(this, kLevelsEdit)), Text(this, kDelimiterEdit),
                  Checked(this, kTempFileBox));
}

void TitlePrefixMergerDlg::OnOK(wxCommandEvent&) {
  // Stored before the mixed-display test, so a refused run still keeps what was typed for the next
  // opening.
  StoreFields();
  if (RefuseMixedDisplay()) return;
  MergeTitles();
  FinishDialog(this, wxID_OK);
}

void TitlePrefixMergerDlg::OnCancel(wxCommandEvent&) {
  StoreFields();
  FinishDialog(this, wxID_CANCEL);
}

// Runs the same merge with level "0" without losing the editor's choice. With "2" in the field,
// StoreFields keeps "2" in the global, the field becomes "0" for the merge, and then gets "2" back
// from the global. Storing after the change would make "0" the remembered value.
void TitlePrefixMergerDlg::OnRemove(wxCommandEvent&) {
  StoreFields();
  if (RefuseMixedDisplay()) return;
  SetText(this, kLevelsEdit, "0");
  MergeTitles();
  SetText(this, kLevelsEdit, g_TitleMergeLevels);
  FinishDialog(this, wxID_OK);
}

// ---- Scope removal -------------------------------------------------------------------------

RemoveScopeContentsDlg::RemoveScopeContentsDlg(wxWindow* parent) {
  LoadBookRewriteDialogLayout(this, parent, "IDD_REMOVE_SCOPE_CONTENTS");
  const ScopeRemovalValues& v = g_ScopeRemovalValues;
  ShowTexts(v.begin, v.end);
  BindStoringButtons(this, [this] { Store(); });
  // One handler serves the four preset buttons, ids 1000 to 1003.
  Bind(wxEVT_BUTTON, &RemoveScopeContentsDlg::OnPreset, this, 1000, 1003);
}

// The texts given, and the other fields as the dialog opened with them.
void RemoveScopeContentsDlg::ShowTexts(const std::string& begin, const std::string& end) {
  const ScopeRemovalValues& v = g_ScopeRemovalValues;
  SetText(this, kBeginEdit, begin);
  SetText(this, kEndEdit, end);
  SetText(this, kSmallestEdit, v.smallest);
  SetText(this, kLargestEdit, v.largest);
  SetChecked(this, kUpdateBox, v.updateSourceFile);
  SetChecked(this, kWithMarkersBox, v.withMarkers);
}

void RemoveScopeContentsDlg::Store() {
  ScopeRemovalValues& v = g_ScopeRemovalValues;
  v.begin = Text(this, kBeginEdit);
  v.end = Text(this, kEndEdit);
  v.smallest = Text(this, kSmallestEdit);
  v.largest = Text(this, kLargestEdit);
  v.updateSourceFile = Checked(this, kUpdateBox);
  v.withMarkers = Checked(this, kWithMarkersBox);
}

void RemoveScopeContentsDlg::OnPreset(wxCommandEvent& event) {
  static const char* const kPresets[4][2] = {
      {"<!--#autolink", "-->"}, {"[[[[", "]]]]"}, {"<!--", "-->"}, {"{{{{", "}}}}"}};
  // The button's id gives the row: 1001 becomes 1 and fills in "[[[[" and "]]]]". The range test
  // below keeps any other id from reading outside the table.
  const int i = event.GetId() - 1000;
  if (i >= 0 && i < 4) ShowTexts(kPresets[i][0], kPresets[i][1]);
}

bool RemoveScopeContents(ToolHost& host, wxWindow* parent, const BookInfo& book) {
  if (!book.owner) return false;
  ScopeRemovalOptions options;
  // Asks until the values pass or the editor cancels. Each round makes a new dialog, which shows
  // the rejected values again because OK stored them in the globals.
  for (;;) {
    RemoveScopeContentsDlg dlg(parent);
    if (RunBookRewriteDialog(dlg) != wxID_OK) return false;
    const ScopeRemovalValues& v = g_ScopeRemovalValues;
    options.begin = v.begin;
    options.end = v.end;
    // Text that does not begin with a number gives 0, and anything after the digits is ignored, so
    // "12x" counts as 12.
    options.smallest = std::atoll(v.smallest.c_str());
    options.largest = ParseLargestDistance(v.largest);
    options.withMarkers = v.withMarkers;
    // An empty answer means the options are acceptable; otherwise it is the message to show before
    // asking again.
    const std::string wrong = CheckScopeRemovalOptions(options);
    if (wrong.empty()) break;
    host.Tell(wrong);
  }
  return RemoveScopeContentsOfBook(host, *book.owner, options, g_ScopeRemovalValues.updateSourceFile);
}

// ---- Note counters -------------------------------------------------------------------------

AddCountersDlg::AddCountersDlg(wxWindow* parent) {
  LoadBookRewriteDialogLayout(this, parent, "IDD_ADD_COUNTERS");
  const NoteCounterValues& v = g_NoteCounterValues;
  SetText(this, kPrefixEdit, v.options.prefix);
  SetText(this, kSuffixEdit, v.options.suffix);
  SetText(this, kResetEdit, v.options.reset);
  if (auto* form = dynamic_cast<wxChoice*>(FindWindow(kFormChoice))) form->SetSelection(v.options.form);
  SetChecked(this, kUpdateBox, v.updateRealBook);
  BindStoringButtons(this, [this] { Store(); });
}

void AddCountersDlg::Store() {
  NoteCounterValues& v = g_NoteCounterValues;
  v.options.prefix = Text(this, kPrefixEdit);
  v.options.suffix = Text(this, kSuffixEdit);
  v.options.reset = Text(this, kResetEdit);
  if (auto* form = dynamic_cast<wxChoice*>(FindWindow(kFormChoice))) v.options.form = form->GetSelection();
  // GetSelection gives -1 when nothing is selected. Form 1 is stored instead, so the tool and the
  // next opening get a valid index.
  if (v.options.form < 0) v.options.form = 1;
  v.updateRealBook = Checked(this, kUpdateBox);
}

bool AddCounters(ToolHost& host, wxWindow* parent, const BookInfo& book) {
  if (!book.owner) return false;
  for (;;) {
    AddCountersDlg dlg(parent);
    if (RunBookRewriteDialog(dlg) != wxID_OK) return false;
    const NoteCounterOptions& o = g_NoteCounterValues.options;
    // Both texts must be filled before the tool runs; an empty reset text is accepted. The fields
    // already stored come back in the next dialog, so only the missing one has to be typed.
    if (!o.prefix.empty() && !o.suffix.empty()) break;
    host.Tell("Prefix and Suffix are mandatory !!!");
  }
  return AddCountersToBook(host, *book.owner, g_NoteCounterValues.options, g_NoteCounterValues.updateRealBook);
}
