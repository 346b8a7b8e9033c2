// The dictionary pane's page and the timer's poll that decides when to build it.
//
// DictionaryPage builds "DictTemp0.htm" in the temporary folder for a word: its heading, the
// gematria line, the engine's results (dictionary entries and commentary candidates) with the
// dictionary's picture before each, and the notice when the results were cut. The window that
// shows the page (DicionaryDlg's browser view) navigates to it the first time and refreshes it
// afterwards; the builder tells which.
//
// DictionaryPoll holds the rules of the main timer's dictionary step over the clock of
// platform/Clock.h: it acts only while the pane's view is visible, once the view has loaded
// (or waited long enough), at least 30 ms after its last action, with the left button up and
// at least 3 s after the pane was first seen; a word is passed on only when it differs from the
// last poll's word and from the anchor text of the book link followed last.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// 0 = the typed word, 1 = the text selected in the book page, 2 = the whole dictionary.
extern int g_DictMode;
// The typed word of mode 0 (the dictionary text before any '=', trimmed).
extern std::string g_PendingSearchText;
// The normalised word of the page built last.
extern std::string g_DictCurrentWord;

// Mode texts of the main window's skin object "DictText" (UTF-8).
inline constexpr const char* kDictModeText1 = "במצב זה מתורגם הטקסט הנבחר בגוף הספר";
inline constexpr const char* kDictModeText2 = "במצב זה מוצג כל המילון";

// A normal lookup shows this many results; with Ctrl held while the page is built, the larger
// number, and releasing Ctrl stops the listing after kDictCtrlStopAfter results.
inline constexpr int kDictResultLimit = 100;
inline constexpr int kDictCtrlResultLimit = 10000;
inline constexpr int kDictCtrlStopAfter = 200;
inline constexpr std::size_t kDictMaxWordLength = 256;

struct DictionaryPageOptions {
  bool translateDirection = false;   // look among the meanings (check box 1161)
  bool useCommentators = false;      // also scan the commentary books (check box 1158)
  bool showGematria = false;         // check box 1159
  bool showPointedHeadword = false;  // the user setting "DictionaryEnableNikudExample"
  bool ctrlDown = false;             // Ctrl held when the build began
  // Whether Ctrl is still held (asked while the results are listed); null: never released.
  std::function<bool()> ctrlStillDown;
};

class DictionaryPage {
 public:
  enum class Outcome {
    kNothing,  // nothing built (an empty word after the first call, or nothing to refresh)
    kShown,    // the page file was written
    kFailed,   // a message was shown; no page
  };
  struct Result {
    Outcome outcome = Outcome::kNothing;
    bool firstShow = false;  // navigate to the page (else refresh it and scroll to the top)
    std::string path;
  };

  // Builds the page for word ("refresh": the last word again).
  Result Build(std::string_view word, const DictionaryPageOptions& options);

  // The page file, "DictTemp0.htm" of the temporary folder.
  static std::string PagePath();
  const std::string& LastWord() const { return m_lastWord; }
  bool BuiltOnce() const { return !m_firstCall; }

 private:
  std::string m_lastWord;
  bool m_firstCall = true;
  bool m_firstShow = true;
};

// The normalised word of a page: trimmed, without points, "''" as '"', runs of blanks shortened.
std::string NormalizeDictionaryWord(std::string_view word);

// Lowers ASCII letters and replaces the Latin keys of a Hebrew keyboard by their letters
// ("tcdsvuzjyhflknobixgp;m.era," for "אבגדהוזחטיכךלמםנןסעפףצץקרשת"); true when a key was
// replaced. The text is Windows-1255.
bool MapLatinKeysToHebrew(std::string& text);
// The part of the dictionary text before its first '=' (all of it when there is none).
std::string DictionaryKeyPart(std::string_view text);

class DictionaryPoll {
 public:
  static constexpr std::int64_t kFirstSeenDelayMs = 3000;
  static constexpr std::int64_t kMinIntervalMs = 30;
  static constexpr int kLoadWaitMs = 2000;

  // Whether the poll acts now. visible: the pane's view is shown; loadDone: the view has loaded
  // or waited kLoadWaitMs since its last navigation. When it acts, the time is recorded.
  bool ShouldAct(bool visible, bool loadDone, bool leftButtonDown);
  // True at the first action after the view was seen hidden (or at the very first one): the
  // pane is then drawn once. Its later actions leave the drawing to the toolkit, since drawing
  // at each of them repaints the whole window every few tens of milliseconds.
  bool TakeRedraw();
  // How many times the poll has acted.
  std::int64_t Actions() const { return m_actions; }
  // The word of the mode: 0 the typed word, 1 the selection (question marks already dropped),
  // 2 "*"; in modes 0 and 1 each '"' becomes two apostrophes.
  static std::string WordForMode(int mode, std::string_view pendingText, std::string_view selection);
  // True when the word is to be shown: it differs from the last poll's word and from the anchor
  // text of the book link followed last. The word is then remembered.
  bool TakeWord(const std::string& word, std::string_view lastFollowedReference);
  // Reading the book page's selection runs a script in the page, which is too heavy for every
  // step of the timer: it is read again after the left button was released, while Shift is
  // held (a selection by keys), when another page is shown, and otherwise once a second.
  // Called on every tick with the button, Shift and the shown page; true when the selection
  // is to be read at the next action.
  void NoteInput(bool leftButtonDown, bool shiftDown, std::string_view shownPage);
  bool SelectionMayHaveChanged();
  static constexpr std::int64_t kSelectionRecheckMs = 1000;
  // The selection read last (mode 1 uses it while nothing suggests a change).
  std::string lastSelection;
  void Reset();

 private:
  std::int64_t m_firstSeenMs = -1;
  std::int64_t m_lastActMs = INT64_MIN / 2;
  std::int64_t m_actions = 0;
  bool m_redrawDue = true;
  std::string m_lastWord;
  bool m_leftWasDown = false;
  bool m_selectionDirty = true;
  std::int64_t m_lastSelectionReadMs = INT64_MIN / 2;
  std::string m_shownPage;
};
