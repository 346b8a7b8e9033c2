// The tree of index pages of the exported site: one index file for every folder of the books
// tree that holds an exported book somewhere below it, each with the list of its children
// (sub-folders and books) in the order in which the checked books first reached them.
//
// Keys are names, never opened as paths: "root" for the books folder, then the folders below
// it joined by '\' ("root\Tanach\Torah"). Their page names come from MakeExportedPageName.
#pragma once

#include <deque>
#include <string>
#include <string_view>

struct BookInfo;

struct IndexEntry {
  BookInfo* book = nullptr;  // null for a sub-folder
  std::string title;         // shown on the index page
  std::string fileName;      // the page it links to
  IndexEntry* next = nullptr;
};

struct IndexFile {
  std::string key;
  std::string fileName;  // "a_root.html" for "root"
  std::string title;     // empty for "root"
  IndexEntry* first = nullptr;
  IndexEntry* last = nullptr;
  IndexFile* parent = nullptr;

  // The first entry of the list with that page name (exact); null when none.
  IndexEntry* FindEntry(std::string_view fileName) const;
};

class SiteIndex {
 public:
  static constexpr int kMaxIndexFiles = 3000;
  static constexpr int kMaxEntries = 22001;

  // booksPrefix: the books folder with its trailing separator ("<program>/books/").
  explicit SiteIndex(std::string booksPrefix);

  // Places a book and every folder above it; false when the path does not lie under the books
  // prefix (compared without regard to case).
  bool AddBook(std::string_view bookPath, BookInfo* book);
  // Adds the child to the folder's list (once per page name), making the folder's index file
  // on first use. Null when the index file or the entry cannot be made (with the message).
  IndexFile* AddEntry(std::string_view folderKey, std::string_view name, std::string_view fileName, BookInfo* book);
  // The next record of the pool, cleared; null (with the message) when the pool is used up.
  IndexEntry* AllocEntry();

  // Index files in creation order.
  std::deque<IndexFile>& Files() { return files_; }
  int EntryCount() const { return static_cast<int>(entries_.size()); }

 private:
  IndexFile* FindFile(std::string_view key);

  std::string booksPrefix_;
  std::deque<IndexFile> files_;
  std::deque<IndexEntry> entries_;
};

// "d_<transliterated key>.html": '\' becomes "__" ("root\Tanach" -> "d_root__tanach.html").
std::string MakeExportedPageName(std::string_view path);
// The title of an index entry: the book's title (with its mixed-display and cantillation
// forms, '"' as "''"), or for a folder its name without a leading run of digits and '_'.
std::string MakeIndexTitle(std::string_view name, const BookInfo* book);

// A text made safe to stand inside a double-quoted script string: '\', '"' and line ends are
// escaped, and "</" is written "<\/" so that no value can end the page's script element.
std::string JsText(std::string_view text);
