#include "library/BookLibrary.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <functional>
#include <thread>
#include <unordered_set>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookHeader.h"
#include "library/BookProperties.h"
#include "library/BookTable.h"
#include "library/BookTableCache.h"
#include "library/BookText.h"
#include "library/CosmeticsOptions.h"
#include "library/LinkFiles.h"
#include "library/UserBookRegistry.h"
#include "platform/AsciiCase.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Folders deeper than this below Books are not walked (a folder link that points back up
// cannot make the walk endless).
constexpr int kMaxFolderDepth = 16;
constexpr std::size_t kFirstRead = 4096;
// The folders of the Books folder are listed, and its files read, by this many threads (it is
// mostly the system's work of looking up and opening each file). The listing ahead stops
// after this many entries, so that folder links that lead round in circles cannot make it
// endless; the walk lists whatever is left when it gets there.
constexpr std::size_t kWorkerThreads = 4;
constexpr std::size_t kMaxEntriesListedAhead = 2 * kMaxBooks;

char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool HasExtension(std::string_view name, std::string_view ext) {
  return name.size() > ext.size() && plat::EqualNoCase(name.substr(name.size() - ext.size()), ext);
}

bool ContainsNoCase(std::string_view text, std::string_view part) {
  if (part.size() > text.size()) return false;
  for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
    if (plat::EqualNoCase(text.substr(i, part.size()), part)) return true;
  return false;
}

// Entries of a folder in name order: bytewise with ASCII letter case folded, folders and files
// mixed, so that number prefixes give the order.
bool NameOrder(const plat::FolderEntry& a, const plat::FolderEntry& b) {
  std::size_t n = std::min(a.name.size(), b.name.size());
  for (std::size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(LowerAscii(a.name[i]));
    unsigned char y = static_cast<unsigned char>(LowerAscii(b.name[i]));
    if (x != y) return x < y;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

enum class FileClass { kIgnored, kText, kHtml, kShellLink, kInternetShortcut };

FileClass ClassOf(std::string_view name) {
  if (HasExtension(name, ".txt")) return FileClass::kText;
  if (HasExtension(name, ".htm") || HasExtension(name, ".html")) return FileClass::kHtml;
  if (HasExtension(name, ".lnk")) return FileClass::kShellLink;
  if (HasExtension(name, ".url")) return FileClass::kInternetShortcut;
  return FileClass::kIgnored;
}

std::string FallbackTitle(std::string_view fileName) { return WithoutNumberPrefix(WithoutExtension(fileName)); }

void SetDerived(BookInfo& book) { book.vowelMode = VowelModeOf(GetBookCosmetics(&book)); }

void SetRecordPath(BookRecord& record, std::string_view path) {
  record.path = std::string(path);
  record.fileName = plat::FileNameOf(path);
  record.pathFromBooks = PathFromBooksFolder(path);
  if (record.pathFromBooks.empty()) record.pathFromBooks = record.path;
}

// Reasons for skipping a file that its bytes give, so that they hold until the file changes;
// a file that could not be opened or read is tried again at the next scan.
constexpr const char* kSkipEmpty = "empty file";
constexpr const char* kSkipNotText = "not a text file";

bool IsLastingSkip(std::string_view why) { return why == kSkipEmpty || why == kSkipNotText; }

}  // namespace

bool SetBookParameter(BookInfo& book, std::string_view key, std::string_view value) {
  auto is = [&](const char* k) { return plat::EqualNoCase(key, k); };
  if (is("CosmeticsType")) {
    book.cosmeticsType.assign(value);
  } else if (is("HiddenFromIndex")) {
    book.hiddenFromIndex = static_cast<std::uint8_t>(std::clamp(ParseDecimal(value, 0), 0, 255));
  } else if (is("ParagraphPrefix")) {
    book.paragraphPrefix = value.empty() ? 0 : value[0];
  } else if (is("SearchInTitles")) {
    book.searchInTitles = static_cast<std::uint8_t>(std::clamp(ParseDecimal(value, 1), 0, 255));
  } else if (is("MixedDisplay")) {
    book.mixedDisplay = ParseDecimal(value, 0);
  } else if (is("GroupId")) {
    book.groupId = ParseDecimal(value, 0);
  } else if (is("DisplayName")) {
    book.displayName.assign(value);
  } else {
    return false;
  }
  return true;
}

BookLibrary& BookLibrary::Instance() {
  static BookLibrary library;
  return library;
}

bool BookLibrary::ReadBookFile(std::string_view path, BookRecord& record, std::string& whySkipped) {
  SetRecordPath(record, path);
  record.info.title.clear();
  record.blockCount = 1;
  record.isAvailable = 1;
  record.isPlainFile = 0;
  record.isHtmlBook = 0;
  record.isTextBook = 0;
  record.isUsable = 0;
  bool noBang = record.fileName.find('!') == std::string::npos;

  FileClass cls = ClassOf(record.fileName);
  if (cls == FileClass::kShellLink || cls == FileClass::kInternetShortcut) {
    std::string target, shown;
    bool resolved = GlobalResolveLinkFile(path, target, shown);
    record.kind = cls == FileClass::kShellLink ? BookFileKind::kShellLink : BookFileKind::kInternetShortcut;
    record.info.title = FallbackTitle(record.fileName);
    if (cls == FileClass::kShellLink) {
      resolved = resolved && plat::FileExists(target);
      record.isTextBook = resolved && !ContainsNoCase(plat::FileNameOf(target), ".htm");
    }
    record.isUsable = resolved;
    record.isPlainFile = noBang;
    return true;
  }

  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) {
    whySkipped = "cannot be opened";
    return false;
  }
  std::string head;
  head.resize(kFirstRead);
  std::size_t got = std::fread(head.data(), 1, kFirstRead, f);
  head.resize(got);
  bool more = got == kFirstRead;
  if (got == 0) {
    whySkipped = std::ferror(f) ? "cannot be read" : kSkipEmpty;
    std::fclose(f);
    return false;
  }
  if (std::memchr(head.data(), 0, head.size())) {
    std::fclose(f);
    whySkipped = kSkipNotText;
    return false;
  }
  bool html = cls == FileClass::kHtml;
  // The header line is the first line; the title the first line that begins with '$'. Read
  // on (up to kMaxHeadBytes) while the first line, or a '$' line begun, is not complete.
  auto readMore = [&]() {
    if (!more || head.size() >= kMaxHeadBytes) return false;
    std::size_t old = head.size();
    std::size_t want = std::min(kFirstRead * 4, kMaxHeadBytes - old);
    head.resize(old + want);
    std::size_t n = std::fread(head.data() + old, 1, want, f);
    head.resize(old + n);
    more = n == want;
    return n > 0;
  };
  while (head.find_first_of("\r\n") == std::string::npos && readMore()) {
  }
  std::size_t firstEnd = head.find_first_of("\r\n");
  std::string_view firstLine = std::string_view(head).substr(0, firstEnd == std::string::npos ? head.size() : firstEnd);
  bool hasHeader = BookHeader::IsHeaderLine(firstLine);
  BookHeader header = hasHeader ? BookHeader::Parse(firstLine) : BookHeader();
  if (hasHeader) {
    record.info.uniqueId = header.GetInt("UniqueId", 0);
    for (const char* key : kBookParameterKeys)
      if (header.Has(key)) SetBookParameter(record.info, key, header.Get(key));
  }
  if (!html) {
    std::size_t pos = hasHeader ? firstLine.size() : 0;
    for (;;) {
      while (pos < head.size() && (head[pos] == '\r' || head[pos] == '\n')) ++pos;
      if (pos >= head.size()) {
        if (readMore()) continue;
        break;  // no title line
      }
      std::size_t end = head.find_first_of("\r\n", pos);
      if (end == std::string::npos) {
        if (readMore()) continue;
        end = head.size();
      }
      if (head[pos] == '$') {
        record.info.title = TitleOfLine(std::string_view(head).substr(pos, end - pos));
        break;
      }
      if (end >= head.size()) break;
      pos = end;
    }
  }
  std::fclose(f);
  if (record.info.title.empty()) record.info.title = FallbackTitle(record.fileName);
  record.kind = html ? BookFileKind::kHtml : BookFileKind::kText;
  record.isHtmlBook = ContainsNoCase(record.fileName, ".htm");
  record.isTextBook = !html;
  record.isPlainFile = !record.isHtmlBook && noBang;
  record.isUsable = record.blockCount == 1;
  return true;
}

void BookLibrary::AddRecord(const std::string& path, BookRecord record, bool userBooks, LibraryScanReport& report) {
  if (userBooks) {
    record.isUserBook = 1;
    record.pathFromBooks = record.path;
    std::string title = WithoutNumberPrefix(WithoutExtension(record.fileName));
    if (!title.empty() && title[0] == '#') title.erase(0, 1);
    record.info.title = title;
    int uses = 0;
    int id = GlobalUserBookRegistry().GetOrAssignId(UserBookRegistry::UniqueNameOf(record.fileName), &uses, true);
    if (id == 0) {
      report.skipped.push_back({path, "no user book id is left"});
      return;
    }
    if (uses > 1) report.skipped.push_back({path, "shares its name with another user book (loaded, same id)"});
    record.info.uniqueId = id;
  }
  if (!g_BookTable.Append(std::move(record))) {
    report.tableFull = true;
    report.skipped.push_back({path, "the book table is full"});
    return;
  }
  if (userBooks) ++report.userBooks;
  else ++report.libraryBooks;
}

void BookLibrary::ScanFolder(const std::string& folder, int depth, bool userBooks, LibraryScanReport& report) {
  bool ok = false;
  std::vector<plat::FolderEntry> entries = plat::ListFolder(folder, &ok);
  if (!ok) {
    report.skipped.push_back({folder, "folder cannot be read"});
    return;
  }
  std::sort(entries.begin(), entries.end(), NameOrder);
  for (const plat::FolderEntry& e : entries) {
    if (report.tableFull) return;
    std::string path = plat::JoinPath(folder, e.name);
    if (e.isFolder) {
      if (depth < kMaxFolderDepth) ScanFolder(path, depth + 1, userBooks, report);
      else report.skipped.push_back({path, "folder nested too deep"});
      continue;
    }
    FileClass cls = ClassOf(e.name);
    if (cls == FileClass::kIgnored) continue;
    if (userBooks && cls != FileClass::kText && cls != FileClass::kHtml) continue;
    BookRecord record;
    std::string why;
    if (ReadBookFile(path, record, why)) AddRecord(path, std::move(record), userBooks, report);
    else report.skipped.push_back({path, why});
  }
}

BookLibrary::ScanItem BookLibrary::FolderProblem(std::string folder, const char* why) {
  ScanItem item;
  item.path = std::move(folder);
  item.folderProblem = why;
  return item;
}

void BookLibrary::PlanFolder(const std::string& folder, const std::string& relativeFolder, int depth,
                             Listings& listings, std::vector<ScanItem>& items) {
  bool ok = false;
  std::vector<plat::FolderEntry> entries;
  auto ahead = listings.find(folder);
  if (ahead != listings.end()) {
    entries = std::move(ahead->second.entries);
    ok = ahead->second.ok;
    listings.erase(ahead);
  } else {
    entries = plat::ListFolder(folder, &ok);
  }
  if (!ok) {
    items.push_back(FolderProblem(folder, "folder cannot be read"));
    return;
  }
  std::sort(entries.begin(), entries.end(), NameOrder);
  for (plat::FolderEntry& e : entries) {
    std::string path = plat::JoinPath(folder, e.name);
    std::string relative = plat::JoinPath(relativeFolder, e.name);
    if (e.isFolder) {
      if (depth < kMaxFolderDepth) PlanFolder(path, relative, depth + 1, listings, items);
      else items.push_back(FolderProblem(std::move(path), "folder nested too deep"));
      continue;
    }
    if (ClassOf(e.name) == FileClass::kIgnored) continue;
    ScanItem& item = items.emplace_back();
    item.path = std::move(path);
    item.relative = std::move(relative);
    item.entry = std::move(e);
  }
}

void BookLibrary::ReadItem(ScanItem& item, bool caching, const BookTableCache* cache) {
  FileClass cls = ClassOf(item.entry.name);
  // Shortcuts depend on their targets, not only on their own bytes: they are never cached.
  item.cacheable = caching && (cls == FileClass::kText || cls == FileClass::kHtml);
  if (item.cacheable && cache) {
    const plat::FolderEntry& e = item.entry;
    item.cachedIndex = cache->FindCurrent(item.relative, e.size, e.modifiedNs, e.changedNs);
    if (item.cachedIndex >= 0) {
      SetRecordPath(item.record, item.path);
      cache->DecodeInto(item.cachedIndex, item.record, item.why);
      item.ok = item.why.empty();
      return;
    }
  }
  item.ok = ReadBookFile(item.path, item.record, item.why);
}

void BookLibrary::ScanMyBooks(LibraryScanReport& report) {
  UserBookRegistry& registry = GlobalUserBookRegistry();
  registry.ResetUseCounts();
  registry.SetAutoSave(false);
  std::string folder = folders_.myBooksFolder;
  if (folder.empty() && !folders_.userDataFolder.empty()) folder = plat::JoinPath(folders_.userDataFolder, "MyBooks");
  if (!folder.empty() && plat::FolderExists(folder)) ScanFolder(plat::ResolveCase(folder), 0, true, report);
  registry.SetAutoSave(true);
  if (registry.IsChanged()) registry.Save();
}

void BookLibrary::ApplyBooksConfigSection(BookInfo& book) {
  if (book.uniqueId < 1) return;
  std::string section = std::to_string(book.uniqueId);
  if (booksConfig_.SectionIndex(section) < 0) return;
  for (const char* key : kBookParameterKeys)
    if (const char* v = booksConfig_.GetString(section, key)) SetBookParameter(book, key, ReadBooksConfigValue(v));
}

void BookLibrary::ApplyBooksConfig(BookInfo& book) {
  ApplyBooksConfigSection(book);
  SetDerived(book);
}

void BookLibrary::Finish(int firstNewRecord, LibraryScanReport& report) {
  g_BookTable.InvalidateIndex();
  int n = g_BookTable.Count();
  for (int i = firstNewRecord; i < n; ++i) ApplyBooksConfigSection(g_BookTable[i].info);
  // Derived values follow "=N" references, which may point anywhere in the table.
  for (int i = 0; i < n; ++i) SetDerived(g_BookTable[i].info);
  g_HelpBook = nullptr;
  for (int i = 0; i < n && !g_HelpBook; ++i)
    if (g_BookTable[i].path.find("_HORADOT/") != std::string::npos && g_BookTable[i].isUsable)
      g_HelpBook = &g_BookTable[i].info;
  report.duplicateIds = g_BookTable.DuplicateIds();
  if (g_DebugMode && !report.duplicateIds.empty()) {
    std::string text = "NOTICE: books that share a UniqueId (the first of each is the one found by id):";
    int shown = 0;
    for (const std::vector<int>& d : report.duplicateIds) {
      if (++shown > 10) {
        text += "\n...";
        break;
      }
      text += "\n" + std::to_string(g_BookTable[d[0]].info.uniqueId) + ":";
      for (int idx : d) text += " " + g_BookTable[idx].pathFromBooks;
    }
    ShowUserMessage(text);
  }
}

namespace {

// Calls work(i) for every i below count, shared out among up to kWorkerThreads threads (this
// one among them). Without other threads, this thread does it all.
void ForEachInParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::atomic<std::size_t> nextIndex{0};
  auto run = [&] {
    for (std::size_t i; (i = nextIndex.fetch_add(1)) < count;) work(i);
  };
  std::size_t others = std::min<std::size_t>(count, kWorkerThreads) - (count > 0 ? 1 : 0);
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 0; t < others; ++t) pool.emplace_back(run);
  } catch (...) {
    // No thread to be had: the ones there are, this one among them, do the work.
  }
  run();
  for (std::thread& t : pool) t.join();
}

}  // namespace

BookLibrary::Listings BookLibrary::ListFoldersAhead(const std::string& root) {
  Listings listings;
  std::vector<std::string> level{root};
  std::size_t listed = 0;
  // Level by level, each level's folders shared out among the threads; the folders below a
  // folder are named the way the walk names them.
  for (int depth = 0; !level.empty() && depth <= kMaxFolderDepth && listed < kMaxEntriesListedAhead; ++depth) {
    std::vector<FolderListing> results(level.size());
    ForEachInParallel(level.size(),
                      [&](std::size_t i) { results[i].entries = plat::ListFolder(level[i], &results[i].ok); });
    std::vector<std::string> below;
    for (std::size_t i = 0; i < level.size(); ++i) {
      listed += results[i].entries.size();
      if (depth < kMaxFolderDepth)
        for (const plat::FolderEntry& e : results[i].entries)
          if (e.isFolder) below.push_back(plat::JoinPath(level[i], e.name));
      listings.emplace(std::move(level[i]), std::move(results[i]));
    }
    level = std::move(below);
  }
  return listings;
}

// The first two steps of the walk of a Books folder, which change neither the table nor any
// file: every folder listed (ahead, on several threads) and the files in walk order, then the
// files read, or taken from the old cache, on several threads. Done by the walk itself, or
// earlier on a worker thread (StartReadAhead).
struct BookLibrary::PreparedWalk {
  std::string books;
  std::string cachePath;  // empty: no cache is used
  std::int64_t scanStart = 0;
  BookTableCache cache;
  bool haveCache = false;
  std::vector<ScanItem> items;
  std::thread worker;

  void Run() {
    // Taken before any file is looked at: a file changed less than a moment before this time
    // may have been changed again, unseen, in the same tick of the file system's clock.
    scanStart = static_cast<std::int64_t>(plat::WallTime());
    haveCache = !cachePath.empty() && cache.Load(cachePath);
    {
      Listings listings = ListFoldersAhead(books);
      // Room for every file listed, so that the items are not moved as the list grows.
      std::size_t listed = 0;
      for (const auto& folder : listings) listed += folder.second.entries.size();
      items.reserve(listed);
      PlanFolder(books, std::string(), 0, listings, items);
    }
    bool caching = !cachePath.empty();
    const BookTableCache* old = haveCache ? &cache : nullptr;
    // Shortcuts are read in the last step, on the walk's own thread: resolving them is left
    // to one thread.
    ForEachInParallel(items.size(), [&](std::size_t i) {
      ScanItem& item = items[i];
      if (item.folderProblem.empty() && ClassOf(item.entry.name) != FileClass::kShellLink &&
          ClassOf(item.entry.name) != FileClass::kInternetShortcut)
        ReadItem(item, caching, old);
    });
  }
  void Wait() {
    if (worker.joinable()) worker.join();
  }
  ~PreparedWalk() { Wait(); }
};

BookLibrary::BookLibrary() = default;
BookLibrary::~BookLibrary() = default;

std::string BookLibrary::CachePathFor(const LibraryFolders& folders) {
  // Safe mode writes nothing to the user-data folder and reads none of the user's files.
  return g_SafeMode || folders.userDataFolder.empty()
             ? std::string()
             : plat::JoinPath(folders.userDataFolder, BookTableCache::kFileName);
}

void BookLibrary::StartReadAhead(const LibraryFolders& folders) {
  readAhead_.reset();
  if (folders.programFolder.empty()) return;
  auto ahead = std::make_unique<PreparedWalk>();
  ahead->books = plat::ResolveCase(plat::JoinPath(folders.programFolder, "Books"));
  if (!plat::FolderExists(ahead->books)) return;
  ahead->cachePath = CachePathFor(folders);
  try {
    ahead->worker = std::thread([a = ahead.get()] { a->Run(); });
  } catch (...) {
    return;  // no thread to be had: the walk does it all itself
  }
  readAhead_ = std::move(ahead);
}

std::unique_ptr<BookLibrary::PreparedWalk> BookLibrary::TakeReadAhead(const std::string& books,
                                                                      const std::string& cachePath) {
  std::unique_ptr<PreparedWalk> ahead = std::move(readAhead_);
  if (!ahead) return nullptr;
  ahead->Wait();
  if (ahead->books != books || ahead->cachePath != cachePath) return nullptr;
  return ahead;
}

void BookLibrary::ScanBooksFolder(const std::string& books, LibraryScanReport& report) {
  // The walk in three steps: the two of PreparedWalk (done ahead, or now), then the records
  // appended in walk order, as one walk reading file after file would append them.
  std::string cachePath = CachePathFor(folders_);
  std::unique_ptr<PreparedWalk> walk = TakeReadAhead(books, cachePath);
  if (!walk) {
    walk = std::make_unique<PreparedWalk>();
    walk->books = books;
    walk->cachePath = cachePath;
    walk->Run();
  }
  // What is left of the walk once its records are in the table (a path, a name and a few
  // strings for each file of a library of thousands) is freed on a thread of its own, so that
  // the program's start-up does not wait for it.
  struct FreedAfterwards {
    std::unique_ptr<PreparedWalk>& walk;
    ~FreedAfterwards() {
      try {
        std::thread([done = std::move(walk)]() mutable { done.reset(); }).detach();
      } catch (...) {
        walk.reset();  // no thread to be had: freed here
      }
    }
  } freedAfterwards{walk};
  std::int64_t scanStart = walk->scanStart;
  const BookTableCache& previous = walk->cache;
  bool havePrevious = walk->haveCache;
  bool caching = !cachePath.empty();
  const BookTableCache* cache = havePrevious ? &previous : nullptr;
  std::vector<ScanItem>& items = walk->items;

  BookTableCacheWriter next(scanStart);
  std::vector<int> reused;
  reused.reserve(static_cast<std::size_t>(previous.Count()));
  int read = 0;
  for (ScanItem& item : items) {
    if (report.tableFull) break;
    if (!item.folderProblem.empty()) {
      report.skipped.push_back({item.path, item.folderProblem});
      continue;
    }
    FileClass cls = ClassOf(item.entry.name);
    if (cls == FileClass::kShellLink || cls == FileClass::kInternetShortcut) ReadItem(item, caching, cache);
    if (item.cachedIndex >= 0) {
      reused.push_back(item.cachedIndex);
    } else if (item.cacheable && (item.ok || IsLastingSkip(item.why))) {
      CachedBookFile c;
      c.relativePath = item.relative;
      c.size = item.entry.size;
      c.modifiedNs = item.entry.modifiedNs;
      c.changedNs = item.entry.changedNs;
      if (item.ok) c.record = item.record;
      else c.skipReason = item.why;
      next.Add(c);
      ++read;
    }
    if (!item.ok) {
      report.skipped.push_back({item.path, item.why});
      continue;
    }
    if (item.cachedIndex >= 0) ++report.booksFromCache;
    AddRecord(item.path, std::move(item.record), false, report);
  }
  if (cachePath.empty()) return;
  // Rewritten when a file was read anew or an entry of the old cache was not taken over.
  bool changed = read > 0 || static_cast<int>(reused.size()) != previous.Count() || !havePrevious;
  if (!changed) return;
  for (int index : reused) next.AddEntryOf(previous, index);
  if (next.Count() > 0 || havePrevious) report.cacheSaved = next.Save(cachePath);
}

bool BookLibrary::Load(const LibraryFolders& folders, LibraryScanReport* reportOut) {
  folders_ = folders;
  LibraryScanReport report;
  g_HelpBook = nullptr;
  g_BookTable.Clear();
  const std::string& program = folders_.programFolder;
  booksConfig_.Clear();
  booksList_.Clear();
  if (!program.empty()) {
    booksConfig_.Load(plat::JoinPath(program, "BooksConfig.txt"));
    booksList_.Load(plat::JoinPath(program, "BooksList.txt"));
  }
  UserBookRegistry& registry = GlobalUserBookRegistry();
  if (!folders_.userDataFolder.empty()) registry.Load(plat::JoinPath(folders_.userDataFolder, kRegistryFileName));
  else registry.Clear();

  std::string books = program.empty() ? std::string() : plat::ResolveCase(plat::JoinPath(program, "Books"));
  report.booksFolderFound = !books.empty() && plat::FolderExists(books);
  if (report.booksFolderFound) ScanBooksFolder(books, report);
  // A read-ahead serves the one Load after it, and only then: what it read grows old.
  readAhead_.reset();
  libraryBookCount_ = g_BookTable.Count();
  if (!report.tableFull) ScanMyBooks(report);
  Finish(0, report);
  lastReport_ = report;
  if (reportOut) *reportOut = report;
  return report.booksFolderFound;
}

bool BookLibrary::ReloadMyBooks(LibraryScanReport* reportOut) {
  LibraryScanReport report;
  report.booksFolderFound = lastReport_.booksFolderFound;
  report.libraryBooks = libraryBookCount_;
  if (g_HelpBook && g_HelpBook->tableIndex >= libraryBookCount_) g_HelpBook = nullptr;
  ReloadedBooks reloaded;
  for (int i = libraryBookCount_; i < g_BookTable.Count(); ++i)
    reloaded.before_.emplace(&g_BookTable[i].info, g_BookTable[i].info.uniqueId);
  g_BookTable.Truncate(libraryBookCount_);
  ScanMyBooks(report);
  Finish(libraryBookCount_, report);
  for (int i = libraryBookCount_; i < g_BookTable.Count(); ++i)
    if (int id = g_BookTable[i].info.uniqueId; id >= 1) reloaded.after_.try_emplace(id, &g_BookTable[i].info);
  lastReport_ = report;
  if (reportOut) *reportOut = report;
  if (booksChanged_) booksChanged_(reloaded);
  return true;
}

int BookLibrary::AddNewBooks(const std::vector<std::string>& folders, LibraryScanReport* reportOut) {
  if (folders_.programFolder.empty()) return 0;
  const std::string books = plat::ResolveCase(plat::JoinPath(folders_.programFolder, "Books"));
  if (!plat::FolderExists(books)) return 0;
  // The files below the folders, in walk order; a folder named twice, or inside another one
  // named, gives its files once.
  std::vector<ScanItem> items;
  std::unordered_set<std::string> planned;
  for (const std::string& named : folders) {
    const std::string folder = plat::ResolveCase(plat::NormalizeSeparators(named));
    std::string relative;
    if (folder != books) {
      if (folder.size() <= books.size() + 1 || folder.compare(0, books.size(), books) != 0 ||
          folder[books.size()] != '/')
        continue;
      relative = folder.substr(books.size() + 1);
    }
    // The depth of the folder below Books, as the walk counts it; a path that climbs out of
    // its folder is not taken.
    int depth = 0;
    bool climbs = false;
    for (std::size_t at = 0; at < relative.size();) {
      std::size_t end = std::min(relative.find('/', at), relative.size());
      const std::string_view part = std::string_view(relative).substr(at, end - at);
      if (part.empty() || part == "." || part == "..") climbs = true;
      ++depth;
      at = end + 1;
    }
    if (climbs || depth > kMaxFolderDepth || !plat::FolderExists(folder)) continue;
    std::vector<ScanItem> found;
    Listings none;
    PlanFolder(folder, relative, depth, none, found);
    for (ScanItem& item : found)
      if (planned.insert(item.path).second) items.push_back(std::move(item));
  }

  std::unordered_set<std::string> held;
  for (int i = 0; i < libraryBookCount_; ++i) held.insert(g_BookTable[i].path);
  LibraryScanReport report;
  report.booksFolderFound = lastReport_.booksFolderFound;
  report.libraryBooks = libraryBookCount_;
  std::vector<ScanItem*> added;
  for (ScanItem& item : items) {
    if (!item.folderProblem.empty()) {
      report.skipped.push_back({item.path, item.folderProblem});
      continue;
    }
    SetRecordPath(item.record, item.path);
    if (held.count(item.record.path)) continue;
    ReadItem(item, false, nullptr);
    if (item.ok) added.push_back(&item);
    else report.skipped.push_back({item.path, item.why});
  }
  if (added.empty()) {
    if (reportOut) *reportOut = report;
    return 0;
  }

  // The user's books follow the library's: they are taken out, and read again after the new
  // books, as ReloadMyBooks reads them.
  if (g_HelpBook && g_HelpBook->tableIndex >= libraryBookCount_) g_HelpBook = nullptr;
  ReloadedBooks reloaded;
  for (int i = libraryBookCount_; i < g_BookTable.Count(); ++i)
    reloaded.before_.emplace(&g_BookTable[i].info, g_BookTable[i].info.uniqueId);
  const int first = libraryBookCount_;
  g_BookTable.Truncate(first);
  for (ScanItem* item : added) {
    if (report.tableFull) break;
    AddRecord(item->path, std::move(item->record), false, report);
  }
  libraryBookCount_ = g_BookTable.Count();
  if (!report.tableFull) ScanMyBooks(report);
  Finish(first, report);
  for (int i = libraryBookCount_; i < g_BookTable.Count(); ++i)
    if (int id = g_BookTable[i].info.uniqueId; id >= 1) reloaded.after_.try_emplace(id, &g_BookTable[i].info);
  lastReport_ = report;
  if (reportOut) *reportOut = report;
  if (booksChanged_) booksChanged_(reloaded);
  return libraryBookCount_ - first;
}

BookInfo* ReloadedBooks::Current(BookInfo* held) const {
  auto was = before_.find(held);
  if (was == before_.end()) return held;  // null, or a book of the library
  if (was->second < 1) return nullptr;    // a user's book without an id cannot be found again
  auto now = after_.find(was->second);
  return now == after_.end() ? nullptr : now->second;
}

namespace {
std::function<void()>& ReloadMyBooksHandler() {
  static std::function<void()> handler;
  return handler;
}
}  // namespace

void GlobalReloadMyBooks() {
  if (ReloadMyBooksHandler()) ReloadMyBooksHandler()();
  else BookLibrary::Instance().ReloadMyBooks();
}

std::function<void()> SetReloadMyBooksHandler(std::function<void()> handler) {
  std::function<void()> old = std::move(ReloadMyBooksHandler());
  ReloadMyBooksHandler() = std::move(handler);
  return old;
}

namespace {
std::function<void(const std::vector<std::string>&)>& AddNewBooksHandler() {
  static std::function<void(const std::vector<std::string>&)> handler;
  return handler;
}
}  // namespace

void GlobalAddNewBooks(const std::vector<std::string>& folders) {
  if (AddNewBooksHandler()) AddNewBooksHandler()(folders);
  else BookLibrary::Instance().AddNewBooks(folders);
}

std::function<void(const std::vector<std::string>&)> SetAddNewBooksHandler(
    std::function<void(const std::vector<std::string>&)> handler) {
  std::function<void(const std::vector<std::string>&)> old = std::move(AddNewBooksHandler());
  AddNewBooksHandler() = std::move(handler);
  return old;
}
