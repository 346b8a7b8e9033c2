// The translation merge without its window: the two alignment maps and their files, the source
// book read into paragraphs, the translation file read into entries and written back, the
// editing operations on maps and entries, the rows of the merge view with their marker colours,
// the search, the combined book, the question-mark transfer and the one-entry editor's work
// file. MergeTargumDlg is the window over one TargumMerge.
//
// Text is Windows-1255. Files are read in text mode (every CR LF, LF or lone CR ends a line)
// and written in text mode (every "\n" written as CR LF).
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

inline constexpr int kMergePositions = 32000;      // positions of a map (rows of the merged view)
inline constexpr int kMaxMergeParagraphs = 20000;  // paragraphs of the source
inline constexpr int kMaxMergeEntries = 20000;     // entries of the translation
inline constexpr int kMaxMergeCategories = 64;     // search categories kept
inline constexpr std::size_t kIndexMapBytes = 160008;
inline constexpr int kMergeFirstRow = -3;
inline constexpr int kMergeLastRow = 4;
inline constexpr int kMergeRows = kMergeLastRow - kMergeFirstRow + 1;

// ---- Text functions of the merge ------------------------------------------------------------

// Leading and trailing blanks removed and every run of blanks made one (only ' ' is a blank).
std::string TrimAndCollapseBlanks(std::string_view text);
// The number of Hebrew letters (bytes 0xE0 to 0xFA).
int CountHebrewLetters(const char* text);
// The number of ' ' characters; the merge's word count of a text is this + 1.
int CountBlanks(const char* text);
// Without vowel points and accents (0xC0 to 0xD3), '+', '\', '&', '#' and the digits.
std::string StripMarks(std::string_view text);
// The same characters removed only inside round, square and curly brackets (the brackets stay).
std::string StripMarksInBrackets(std::string_view text);

// ---- Alignment maps --------------------------------------------------------------------------

// Which paragraph or entry stands at each position of the merged view (-1: a gap), and a mark
// per position. Its file image is 160,008 bytes, little-endian: 32,000 indexes, a reserved
// word, 32,000 mark bytes, a reserved word. The reserved words are kept as read.
class IndexMap {
 public:
  IndexMap() { Reset(); }
  // The identity, no marks (the reserved words stay).
  void Reset();
  // The index at a position; -1 outside 0..31999.
  int Get(int position) const;
  unsigned char IsMarked(int position) const;
  void ToggleMark(int position);
  // n > 0: n gaps inserted at the position (the last indexes fall off); n < 0: up to |n| gaps
  // removed at the position, stopping at the first position that holds an index.
  void Shift(int position, int n);

  std::string Image() const;
  // The image's front over this map (a short image fills only the front).
  void ReadImage(std::string_view bytes);
  // Reads the file over the map; false (map unchanged) when it does not open.
  bool ReadFrom(const std::string& path);
  // Writes the whole image (temporary sibling, then renamed over); false when it fails.
  bool WriteTo(const std::string& path) const;

 private:
  std::array<std::int32_t, kMergePositions> index_{};
  std::uint32_t reserved1_ = 0;
  std::array<unsigned char, kMergePositions> mark_{};
  std::uint32_t reserved2_ = 0;
};

// The process-wide state of the merge (one merge at a time).
extern IndexMap g_SourceIndexMap;       // position -> source paragraph
extern IndexMap g_TranslationIndexMap;  // position -> translation entry, and the marks
extern int g_MergeRangeBegin;           // the marked range of positions, -999 when unset
extern int g_MergeRangeEnd;
extern int g_MergeRowFontSize;                            // the rows' font height, 8 to 32
extern std::time_t g_MergePendingSaveTime;                // not 0: a save of the translation file is due
extern std::vector<std::string> g_MergeSearchCategories;  // of the last Find

// ---- The rows of the view ---------------------------------------------------------------------

// A colour as 0xBBGGRR; kNoColour: not painted.
inline constexpr std::int32_t kNoColour = -1;
constexpr std::int32_t MergeRgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

struct MergeRow {
  int position = 0;
  std::string source;               // the text of the source edit, with its prefixes
  std::string translation;          // the text of the translation edit
  std::int32_t marker = kNoColour;  // the square beside the translation edit
  bool inRange = false;             // the position lies in the marked range (the range bar)
};

// Keys of the merge view.
enum class MergeKey { kOther, kEscape, kE, kUp, kDown, kPageUp, kPageDown, kHome, kEnd, kLeft, kRight, kF2, kF3 };
struct MergeKeyResult {
  bool eaten = false;      // the key goes no further
  bool editEntry = false;  // the caller runs the one-entry editor
  bool find = false;       // the caller runs Find with the backward option given here
  bool findBackward = false;
};

// ---- The merge --------------------------------------------------------------------------------

class TargumMerge {
 public:
  explicit TargumMerge(ToolHost& host) : host_(host) {}

  // What the window does when the data changed: show the rows again; move the slider to top.
  std::function<void()> onRefresh;
  std::function<void(int top)> onSliderFollow;
  // Runs the one-entry editor over the work file and returns once it has ended. Empty: the
  // program of [General] MergeEditProgram in Config.txt, waited for; nothing without one.
  std::function<void(const std::string& path)> runEditor;
  // The main window shows its active page again.
  std::function<void()> refreshPage;

  // Starts a merge, or resumes it when the destination is the current one.
  bool Load(const std::string& source, const std::string& destination, const std::string& translation,
            const std::string& sourceMap, const std::string& translationMap, const std::string& workFolder);
  // "Reload": the source and the translation read again.
  void Reload();

  bool LoadSource(const std::string& path);
  // joinAt, splitAt: -3 for a plain read.
  bool LoadTranslation(const std::string& path, int joinAt, int splitAt);
  // Rewrites the translation file leaving out entries from..to and putting insertion before
  // entry at (a file's lines when insertionMayBeFile and it opens as a file, else the text).
  // The number of inserted lines with a blank when a file was inserted, else 1; 0 when the
  // file could not be written ("ERROR: fail to write output file!", the file as it was).
  int SaveTranslation(int from, int to, const std::string* insertion, int at, bool insertionMayBeFile = true);
  int SavePlain() { return SaveTranslation(-1, -1, nullptr, 0); }

  // The view.
  void ScrollBy(int delta, bool sliderFollows = true);
  std::array<MergeRow, kMergeRows> Rows() const;
  std::string Caption() const;  // "Offset: %03d / %03d"
  void Refresh() const;
  // The timer's turn: the slider's position (followed when it moved), and the pending save.
  void OnTimer(int sliderPosition);

  // The editing operations.
  void ShiftMap(int n);  // the translation map, the source map with Shift held
  void Mark();
  void JumpToMark();
  void Reset();                              // after the question, with Ctrl held at Yes
  void Join();                               // "M ^"
  void Split();                              // "Sv"
  void Update(const std::string& editText);  // "Upd"
  void PutAside();
  void InsertFile();
  void Move();
  void UnMove();
  void RangeBegin();
  void RangeEnd();
  void GotoRangeBegin();
  bool Create();
  void SwapTranslationEntries(int delta);

  // Find: the categories from the search text, then the walk. False when nothing was searched.
  bool Find();
  bool MatchesCategories(const std::string& text) const;
  static std::vector<std::string> SearchCategories(const std::string& searchText);

  // The key table; the caller runs what the result asks for.
  MergeKeyResult Key(MergeKey key, bool ctrl, bool shift);
  // A wheel turn: delta above 0 scrolls up.
  void Wheel(int delta, bool ctrl);
  // The spin buttons: up is a positive step.
  void SpinScroll(bool up, bool ctrl) { ScrollBy((up ? 1 : -1) * (ctrl ? 10 : 1)); }
  void SpinMove(bool up, bool ctrl) { ShiftMap((up ? 1 : -1) * (ctrl ? 10 : 1)); }

  // The one-entry editor: the work file written, the editor run, and with Ctrl held as it ended
  // the entry taken back. False after a failure that leaves the focus where it is.
  bool EditEntry();
  static std::string EditFilePath();
  std::string EditFileContent() const;
  // The new text from the edited file; nothing (after the message) when its shape changed.
  static std::optional<std::string> ParseEditedFile(std::string_view bytes);

  // MergeQM: the question marks of the copy carried over; the result opened.
  bool MergeQm();
  std::string QmPath() const;      // the translation path, ".txt" made ".qm.txt"
  std::string MergedPath() const;  // ".txt" made ".mrg.txt"

  // State.
  int top = 0;
  int sliderPosition = -1;
  bool caretAtEnd = false;
  bool showIndexes = false, showCount = false, backwardSearch = false, searchSource = false, searchTranslation = false;
  std::string searchText;

  std::string sourcePath, destinationPath, translationPath, sourceMapPath, translationMapPath, putAsideFolder;
  std::vector<std::string> raw, display;  // of the paragraphs
  std::vector<std::string> entries;

  int ParagraphCount() const { return static_cast<int>(display.size()); }
  int EntryCount() const { return static_cast<int>(entries.size()); }
  ToolHost& host() { return host_; }

 private:
  int EntryAt(int position) const;  // the translation index at a position
  ToolHost& host_;
};

// Runs the program named by [General] MergeEditProgram of Config.txt over the file and waits
// until it ends; false when no program is named.
bool RunConfiguredMergeEditor(const std::string& path);

// The question-mark transfer on two texts: the translation with the copy's question marks
// carried over where their 29-word neighbourhood matches once, then "\r\n\r\n\r\n" and the
// report of the others.
std::string TransferQuestionMarks(std::string_view copy, std::string_view translation);

// One word of a text for the transfer.
struct WordEntry {
  std::string word;  // StripMarks of the token
  bool followedByQuestionMark = false;
  std::size_t offset = 0;  // of the token in the text
};
inline constexpr std::size_t kMaxQmWords = 2000000;
// The words of a text; false when it holds more than kMaxQmWords. The texts are read whole, so
// the table holds the words of a text of some 12 MB.
bool LoadWords(std::string_view text, std::vector<WordEntry>& words);

// ---- Opening the merge for the Zohar books ----------------------------------------------------

struct BookInfo;

// The source book's UniqueId of a destination of the fixed table; 0 for any other book.
int ZoharTargumSourceId(int destinationId);

// The six paths a merge of a destination starts with.
struct MergeFiles {
  std::string source, destination, translation, sourceMap, translationMap, workFolder;
};
// The files of a Zohar destination: its source book through the table, and "TargumZohar" in
// the program folder with "%04d.txt", "%04d_associate1.cfg" and "%04d_associate2.cfg". Nothing,
// after the message, when the book is not a destination, its source is not in the library or
// its translation file is missing.
std::optional<MergeFiles> FindZoharTargum(ToolHost& host, const BookInfo* book);
