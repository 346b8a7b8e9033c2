// The dialogs in front of the global replacer, the title prefix merger, scope removal and the
// note counters, and the tools that run them over a book. The dialogs share one layout file and
// the way they are run (tests put their own runner here to set the values and press a button).
//
// Text is Windows-1255.
#pragma once

#include <wx/dialog.h>

#include <functional>
#include <string>

#include "authoring/MarkedBookReplace.h"
#include "authoring/NoteCounters.h"
#include "authoring/ScopeRemoval.h"

class ToolHost;
struct BookInfo;

// Runs a dialog modally: wxID_OK or wxID_CANCEL. Empty: ShowModal.
using BookRewriteDialogRunner = std::function<int(wxDialog& dialog)>;
BookRewriteDialogRunner SetBookRewriteDialogRunner(BookRewriteDialogRunner runner);
int RunBookRewriteDialog(wxDialog& dialog);
// Loads the layout of one of the dialogs; false when it cannot be read.
bool LoadBookRewriteDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name);

// The global replacer's nine pairs and three options. The pairs are kept in
// "ReplacesList.cfg" of the user-data folder, section "General", keys "m_f1".."m_f9" and
// "m_r1".."m_r9", every blank stored as 0xFF; the options start as on, on, off at every opening.
class GlobalReplacerDlg : public wxDialog {
 public:
  static constexpr int kFindIds[9] = {1321, 1323, 1325, 1327, 1329, 1333, 1335, 1337, 1339};
  static constexpr int kPromptBox = 1331, kTempShowBox = 1332, kMishnaBox = 1551;
  // The captions over the two columns: the old text (on the right) and its replacement.
  static constexpr int kOldCaption = 1341, kNewCaption = 1342;

  explicit GlobalReplacerDlg(wxWindow* parent);
  // The values as the dialog closed (ordinary blanks).
  const GlobalReplaceOptions& Options() const { return m_options; }
  // "<user-data>/ReplacesList.cfg".
  static std::string SettingsPath();
  // The books the walk over the marked books changed, counted as it goes.
  int booksChanged = 0;
  // The message at the end of the walk, with the number of books changed.
  static std::string DoneText(int booksChanged);

 private:
  void ReadFields();
  void OnOK(wxCommandEvent& event);

  GlobalReplaceOptions m_options;
};
// The dialog whose pairs the walk over the marked books applies; null while none runs.
extern GlobalReplacerDlg* g_ActiveGlobalReplacerDlg;

// The title prefix merger on one book. Its three values last for the run.
class TitlePrefixMergerDlg : public wxDialog {
 public:
  static constexpr int kLevelsEdit = 1856, kTempFileBox = 1855, kDelimiterEdit = 1857, kRemoveButton = 1120;

  TitlePrefixMergerDlg(wxWindow* parent, ToolHost& host, const BookInfo& book);
  // Whether the dialog ended with "Output to temporary file" on.
  bool ToTempFile() const;
  void MergeTitles();

 private:
  void StoreFields();
  bool RefuseMixedDisplay();
  void OnOK(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);

  ToolHost& m_host;
  const BookInfo& m_book;
};
// The values that last for the run.
extern std::string g_TitleMergeLevels;
extern bool g_TitleMergeToTempFile;
extern std::string g_TitleMergeDelimiter;

// Scope removal's dialog; its six values last for the run.
class RemoveScopeContentsDlg : public wxDialog {
 public:
  static constexpr int kBeginEdit = 1597, kEndEdit = 1598, kSmallestEdit = 1600, kLargestEdit = 1601, kUpdateBox = 1599,
                       kWithMarkersBox = 1602;
  explicit RemoveScopeContentsDlg(wxWindow* parent);

 private:
  void ShowTexts(const std::string& begin, const std::string& end);
  void Store();
  void OnPreset(wxCommandEvent& event);
};
struct ScopeRemovalValues {
  std::string begin, end, smallest = "0", largest = "512";
  bool updateSourceFile = false, withMarkers = false;
};
extern ScopeRemovalValues g_ScopeRemovalValues;
// The tool of the maintenance menu: the dialog (again after a wrong value), then the removal.
// True only when the book was replaced.
bool RemoveScopeContents(ToolHost& host, wxWindow* parent, const BookInfo& book);

// The note counters' dialog; its five values last for the run.
class AddCountersDlg : public wxDialog {
 public:
  static constexpr int kPrefixEdit = 1576, kSuffixEdit = 1577, kResetEdit = 1848, kFormChoice = 1579, kUpdateBox = 1847,
                       kHebrewNote = 1580;
  explicit AddCountersDlg(wxWindow* parent);

 private:
  void Store();
};
struct NoteCounterValues {
  NoteCounterOptions options;
  bool updateRealBook = false;
};
extern NoteCounterValues g_NoteCounterValues;
// The tool of the maintenance menu. True only when the book was replaced.
bool AddCounters(ToolHost& host, wxWindow* parent, const BookInfo& book);
