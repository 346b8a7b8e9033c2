// The downloads table: the books that can be fetched from the web and turned into book files of
// the library. The table file (DownloadsManager/WikiDownloadsTable.txt of the program folder) is
// first expanded by the macro pass, then parsed into book records ([Book] blocks) and sub
// records (one per downloadable book: [Sub] blocks and their clones). Every sub record gets the
// list of pages to fetch and the local files that receive them, and the state of the book file
// that the library holds. The table decides which files are written and which addresses are
// fetched, so a record whose folder, file names or addresses leave their place is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The folders the downloads code works in. The main window fills it from the path globals that
// start-up sets; tests give folders of their own.
struct DownloadsFolders {
  std::string programFolder;      // base of every book's Folder
  std::string tempFolder;         // the program's temporary folder (download stubs)
  std::string tablePath;          // DownloadsManager/WikiDownloadsTable.txt
  std::string resolvedTablePath;  // the table after the macro pass
  std::string pagesFolder;        // receives the downloaded pages
  std::string backupsFolder;      // "DownloadBackups" of the user-data folder
};
// The folders from the path globals of start-up.
DownloadsFolders DownloadsFoldersFromGlobals();

// Where the downloads code shows its messages (Windows-1255). The default shows them through
// ShowUserMessage; a table loaded off the user-interface thread passes one that posts them.
using DownloadsMessageSink = std::function<void(const std::string& text)>;

struct DownloadsBookRecord {
  std::string BookName;
  std::string BookNameEnglish;
  std::string Folder;  // relative to the program folder
  std::string HomePage;
  int MixedBookId = 0;
  int SubCount = 0;  // sub records created under this book, clones included
  std::string ExtraHeaderInfo;
  std::string ProgramFolder;  // the program folder of the table that holds the record
};

struct DownloadsRejectedRange {
  std::string StartText;
  int StartSkip = 0;
  std::string EndText;
  int EndSkip = 0;
};

struct DownloadsTextMark {
  std::string Text;
  int Skip = 0;
};

struct DownloadsTitleRule {
  std::string Label;
  std::string Substring;
  bool Remove = false;
};

struct DownloadsSubRecord {
  static constexpr int kAutoTo = 9999;  // a To field of "auto"
  // The most pages one record may list (its two ranges multiplied); the largest books of real
  // tables list a few thousand. A record beyond it is skipped with a message.
  static constexpr long long kMaxPages = 100000;

  DownloadsBookRecord* Book = nullptr;  // not owned
  std::string SubName;
  std::string DisplayRavName;
  int Utf8Covertion = 2;
  std::string WikiKey;
  int BookId = 0;
  std::string FileName;
  std::string Var1, Var2, Var3;
  std::string TempUrl, TempHtml, TempTitle, TempTitle2, TempTitle3;
  int Numer1From = 0, Numer1To = 0, Numer2From = 0, Numer2To = 0;
  std::string Convertor;
  int DaatCosmetics = 0;
  std::string FinlizeReplacerScript;
  std::vector<std::string> Enum1, Enum2;
  std::vector<std::string> Title, Title2, Title3;
  std::vector<std::string> CopiedAsIsTabs;
  std::vector<DownloadsRejectedRange> RejectedRange;
  std::vector<DownloadsTextMark> RelevantTextStart, RelevantTextEnd;
  std::vector<DownloadsTitleRule> DaatTitleSubstring;
  std::vector<std::string> PageUrls, PageFiles;
  int Marked = 0;
  int TableIndex = -1;
  bool FetchPages = false;
  int LocalQuality = 0, LocalQuantity = 0;
  int LocalDownTime2 = 0;

  // The program folder, the book's Folder and FileName joined with '/'; the folder's letter case
  // is looked up, so that a table written on Windows finds its books.
  std::string GetBookFilePath() const;
  // " book - sub ", " book " or " sub " (the blanks belong to the name), "UNDEFINED BOOK NAME"
  // when both are empty, "UNDEFINED MAIN BOOK" without a book record.
  std::string GetDisplayName() const;
};

class DownloadsManagerDbase {
 public:
  // The macro store holds at most this many lines; later lines of a definition are dropped.
  static constexpr int kMaxMacroLines = 4096;

  DownloadsManagerDbase() = default;
  explicit DownloadsManagerDbase(DownloadsFolders folders) : folders_(std::move(folders)) {}
  ~DownloadsManagerDbase() { Clear(); }
  DownloadsManagerDbase(const DownloadsManagerDbase&) = delete;
  DownloadsManagerDbase& operator=(const DownloadsManagerDbase&) = delete;

  void SetFolders(DownloadsFolders folders) { folders_ = std::move(folders); }
  const DownloadsFolders& Folders() const { return folders_; }
  // Messages of LoadTable and WriteBundle go here (empty: ShowUserMessage).
  void SetMessageSink(DownloadsMessageSink sink) { sink_ = std::move(sink); }

  // The macro pass: copies the table to outputPath with every MACRO_USE expanded. False when
  // either file cannot be opened.
  static bool ResolveMacros(std::string_view inputPath, std::string_view outputPath);
  // Parses a macro-resolved table file, adding its records to those already held, then makes
  // the page lists, leaves out unsafe records and refreshes the local state.
  bool LoadTable(std::string_view path);
  // The macro pass from the folders' table to the resolved copy, then LoadTable of the copy.
  bool LoadFromFolders();

  int GetBookCount() const { return static_cast<int>(books_.size()); }
  DownloadsBookRecord* GetBook(int index) const;
  int GetSubCount() const { return static_cast<int>(subs_.size()); }
  DownloadsSubRecord* GetSub(int index) const;

  // Re-reads the header line of every sub's book file.
  void RefreshLocalState();
  void Clear();

  // Writes the book files of the marked sub records (every sub record with allBooks), in table
  // order and byte for byte, into one bundle file. A book file that cannot be read is skipped.
  bool WriteBundle(std::string_view path, bool showErrors, bool allBooks);

 private:
  void Report(const std::string& text) const;
  bool ParseTable(std::string_view path);
  // Makes the page lists; false when a page's file name is not a plain name.
  bool MakePageLists(DownloadsSubRecord& sub) const;
  // The number of pages the record's ranges give ("auto" ends resolved), at most one more
  // than kMaxPages.
  static long long PageCount(const DownloadsSubRecord& sub);
  // Whether the record's folder, book file and page addresses stay where they belong.
  bool IsSafeRecord(const DownloadsSubRecord& sub) const;

  DownloadsFolders folders_;
  DownloadsMessageSink sink_;
  std::vector<std::unique_ptr<DownloadsBookRecord>> books_;
  std::vector<std::unique_ptr<DownloadsSubRecord>> subs_;
};

// The numeral for "<NumAlefBet_1>" and "<NumAlefBet_2>": HebrewNumber below 500, "תק", "תר" or
// "תש" followed by the rest from 500, 600 and 700 on (Windows-1255).
std::string HebrewNumeralText(int n);

// Reads "&Quality=", "&Quantity=" and "&DownTime2=" from the first line of a book file; false
// when the file cannot be read or one of the keys is missing.
bool ReadDownloadHeaderValues(std::string_view path, int& quantity, int& quality, int& downTime2);

// The table of the whole program, loaded on first need by FindDownloadSubByFile and then kept
// for the life of the process. A failed load is tried again at the next call.
extern DownloadsManagerDbase g_DownloadsTable;
extern bool g_DownloadsTableLoaded;

// The first sub record of g_DownloadsTable whose FileName equals the path's file name exactly
// (the text after the last separator; a path without one gives null). Loads the table from the
// folders on first use; safe to call from any thread. Messages of the load go to sink (empty:
// ShowUserMessage).
const DownloadsSubRecord* FindDownloadSubByFile(std::string_view bookPath, const DownloadsFolders& folders,
                                                const DownloadsMessageSink& sink = {});
// How often g_DownloadsTable has been loaded successfully (for tests).
int DownloadsTableLoadCount();
// Empties g_DownloadsTable so that the next FindDownloadSubByFile loads it again (for tests).
void ResetDownloadsTable();
