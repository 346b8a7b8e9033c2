// Builds the book table: the books of the program's "Books" folder (walked recursively, each
// folder's entries in name order), then the user's own books, with the per-book parameters of
// BooksConfig.txt laid over what the books' header lines say. The folders are walked at every
// start; what each book file of the Books folder gave is kept in a cache in the user-data
// folder (BookTableCache), so that only new and changed files are read again.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "library/BookRecord.h"
#include "platform/Files.h"

class BookTableCache;

struct LibraryFolders {
  std::string programFolder;   // holds Books, BooksConfig.txt and BooksList.txt
  std::string userDataFolder;  // holds the registry of the user's books
  std::string myBooksFolder;   // the user's own books; "MyBooks" in the user-data folder when empty
};

// A file that the scan did not take, and why (a short English text).
struct SkippedBookFile {
  std::string path;
  std::string reason;
};

struct LibraryScanReport {
  bool booksFolderFound = false;
  int libraryBooks = 0;  // records from the Books folder
  int userBooks = 0;     // records from the user's books folder
  bool tableFull = false;
  std::vector<SkippedBookFile> skipped;
  // Ids that several records carry (table indices; the first one is the one found by id).
  std::vector<std::vector<int>> duplicateIds;
  int booksFromCache = 0;   // files of the Books folder taken from the cache, not read
  bool cacheSaved = false;  // the cache was rewritten
};

// What a reload of the user's books did to the book handles held from before it: handles of
// the library's books stay valid, those of the user's books name records that were replaced.
// Given to the books-changed hook, which re-points every handle it knows of; only valid
// during that call (a handle's address may be taken by another record afterwards).
class ReloadedBooks {
 public:
  // The book a handle held from before the reload names now: the same handle for a book of
  // the library (and for null), the new record of the same user's book (by its UniqueId), or
  // null when that book is gone.
  BookInfo* Current(BookInfo* held) const;

 private:
  friend class BookLibrary;
  std::unordered_map<const BookInfo*, int> before_;  // the user's books before: handle -> id
  std::unordered_map<int, BookInfo*> after_;         // the user's books after: id -> handle
};

class BookLibrary {
 public:
  // The name of the registry of the user's books in the user-data folder.
  static constexpr const char* kRegistryFileName = "MyBooksRegistry.txt";
  // A heading or a title is looked for in at most this many bytes at the start of a file.
  static constexpr std::size_t kMaxHeadBytes = 65536;

  static BookLibrary& Instance();
  BookLibrary();
  ~BookLibrary();

  // Builds g_BookTable from the folders and loads BooksConfig.txt, BooksList.txt and the
  // registry. False when the Books folder is missing (the user's books are still read). Uses
  // and refreshes the cache in the user-data folder, except in safe mode, which neither
  // reads nor writes anything there.
  bool Load(const LibraryFolders& folders, LibraryScanReport* report = nullptr);
  // Starts, on a worker thread, the part of the next Load of the same folders that only
  // reads: the listing of every folder below Books, the book table's cache, and the files
  // that changed since it was written. The next Load waits for it and takes it over (a Load
  // of other folders drops it), so that the reading is done while the caller does other
  // work; everything the walk changes (the table, the cache file, the registry) stays in
  // Load. Changes neither the table nor any file.
  void StartReadAhead(const LibraryFolders& folders);
  // Rescans the user's own books into the table and the registry (new files get ids), then
  // calls the books-changed hook. Records of the user's books are replaced, so their BookInfo
  // pointers change (the hook is told how); those of the library's books stay.
  bool ReloadMyBooks(LibraryScanReport* report = nullptr);

  // Adds the books of folders of the Books folder that a download or an import wrote to: the
  // files below them (walked as the scan walks) that the table does not hold yet are read and
  // their records put after the library's other books, the user's books read again after
  // them, and the books-changed hook called, as after ReloadMyBooks. A new book whose id
  // another record carries too is kept and reported, as the scan does; the record first in
  // table order stays the one found by id. Folders outside the Books folder are passed over.
  // Returns the number of books added; with none, nothing changes and the hook is not called.
  int AddNewBooks(const std::vector<std::string>& folders, LibraryScanReport* report = nullptr);

  const LibraryFolders& Folders() const { return folders_; }
  const LibraryScanReport& LastReport() const { return lastReport_; }
  // The number of records that came from the Books folder; the user's books follow them.
  int LibraryBookCount() const { return libraryBookCount_; }
  // The per-book parameters (a section per UniqueId) and the optional books list file.
  ConfigFile& BooksConfig() { return booksConfig_; }
  ConfigFile& BooksList() { return booksList_; }
  // Applies the BooksConfig.txt section of the book's UniqueId to it again (after a change of
  // the parameters) and refreshes the values derived from them.
  void ApplyBooksConfig(BookInfo& book);

  // Called after ReloadMyBooks, so that the holders of book handles (tabs and their
  // histories) re-point them and the book tree can rebuild its part of the user's books.
  using BooksChangedHook = std::function<void(const ReloadedBooks&)>;
  void SetBooksChangedHook(BooksChangedHook hook) { booksChanged_ = std::move(hook); }

  // Reads what the table keeps of one file (header line, title, flags). False, with the reason,
  // for a file the scan skips: one that cannot be read, is empty or is not text. Safe to call
  // from several threads at once for any file but a shortcut (.lnk, .url).
  static bool ReadBookFile(std::string_view path, BookRecord& record, std::string& whySkipped);

 private:
  // Folder listings made ahead of the walk, by path.
  struct FolderListing {
    std::vector<plat::FolderEntry> entries;
    bool ok = false;
  };
  using Listings = std::unordered_map<std::string, FolderListing>;
  static Listings ListFoldersAhead(const std::string& root);

  // One step of the walk of the Books folder: a file, or a folder that is not walked.
  struct ScanItem {
    std::string path;
    std::string relative;  // from the Books folder on
    plat::FolderEntry entry;
    std::string folderProblem;  // not empty: the folder at path is not walked, for this reason
    // What reading the file (or the cache) gave.
    bool ok = false;
    bool cacheable = false;  // its entry belongs in the cache
    int cachedIndex = -1;    // the entry of the old cache it was taken from
    std::string why;
    BookRecord record;
  };

  void ScanFolder(const std::string& folder, int depth, bool userBooks, LibraryScanReport& report);
  void AddRecord(const std::string& path, BookRecord record, bool userBooks, LibraryScanReport& report);
  static ScanItem FolderProblem(std::string folder, const char* why);
  static void PlanFolder(const std::string& folder, const std::string& relativeFolder, int depth, Listings& listings,
                         std::vector<ScanItem>& items);
  // Reads an item's file, or takes it from the old cache (null: none, or a damaged one); with
  // caching off (no cache file at all) nothing is marked for the new cache.
  static void ReadItem(ScanItem& item, bool caching, const BookTableCache* cache);
  void ScanBooksFolder(const std::string& books, LibraryScanReport& report);
  // The cache's path for the folders of the scan; empty when no cache is used.
  static std::string CachePathFor(const LibraryFolders& folders);
  struct PreparedWalk;
  // The read-ahead, finished, when it was made for this Books folder and cache; null otherwise
  // (one made for other folders is dropped).
  std::unique_ptr<PreparedWalk> TakeReadAhead(const std::string& books, const std::string& cachePath);
  std::unique_ptr<PreparedWalk> readAhead_;
  void ScanMyBooks(LibraryScanReport& report);
  void Finish(int firstNewRecord, LibraryScanReport& report);
  void ApplyBooksConfigSection(BookInfo& book);

  LibraryFolders folders_;
  LibraryScanReport lastReport_;
  ConfigFile booksConfig_;
  ConfigFile booksList_;
  int libraryBookCount_ = 0;
  BooksChangedHook booksChanged_;
};

// Rescans the user's own books (BookLibrary::ReloadMyBooks on the program's library), or runs
// the handler that the main window installs (which keeps the book tree's search scope across
// the reload). An empty handler restores the plain rescan; returns the previous one.
void GlobalReloadMyBooks();
std::function<void()> SetReloadMyBooksHandler(std::function<void()> handler);

// Adds the new books of folders that a download or an import wrote to (BookLibrary::AddNewBooks
// on the program's library), or runs the handler that the main window installs (which keeps
// the book tree's search scope across the change). An empty handler restores the plain call;
// returns the previous one.
void GlobalAddNewBooks(const std::vector<std::string>& folders);
std::function<void(const std::vector<std::string>&)> SetAddNewBooksHandler(
    std::function<void(const std::vector<std::string>&)> handler);

// The parameters that header lines and BooksConfig.txt sections may give, in this order.
inline constexpr const char* kBookParameterKeys[] = {
    "CosmeticsType", "HiddenFromIndex", "ParagraphPrefix", "SearchInTitles", "MixedDisplay", "GroupId", "DisplayName"};

// Sets the parameter that a header pair or a BooksConfig.txt entry names (CosmeticsType,
// HiddenFromIndex, ParagraphPrefix, SearchInTitles, MixedDisplay, GroupId, DisplayName);
// false for any other key.
bool SetBookParameter(BookInfo& book, std::string_view key, std::string_view value);
