/*
 * Turns book paths into linked index pages. AddBook walks one path from the root down and calls
 * AddEntry at each level, which finds or makes the folder's index file and appends the child to
 * its list. Files and entries sit in deques that this code only appends to, so the raw pointers
 * between them stay valid while the SiteIndex lives. Within a folder the page name identifies a
 * child, so books that share folders add each shared folder once.
 */
#include "media/SiteIndex.h"

#include <cctype>
#include <cstdio>

#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/LibrarySettings.h"
#include "platform/CodePage.h"
#include "render/BookTextFilters.h"

namespace {

// Folds case for ASCII letters only; bytes from 128 up must be identical, so code-page letters are
// compared as they stand.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    unsigned char a = static_cast<unsigned char>(text[i]), b = static_cast<unsigned char>(prefix[i]);
    if (a < 128) a = static_cast<unsigned char>(std::tolower(a));
    if (b < 128) b = static_cast<unsigned char>(std::tolower(b));
    if (a != b) return false;
  }
  return true;
}

std::string LastComponent(std::string_view key) {
  std::size_t slash = key.rfind('\\');
  return std::string(slash == std::string_view::npos ? key : key.substr(slash + 1));
}

}  // namespace

IndexEntry* IndexFile::FindEntry(std::string_view name) const {
  for (IndexEntry* e = first; e; e = e->next)
    if (e->fileName == name) return e;
  return nullptr;
}

SiteIndex::SiteIndex(std::string booksPrefix) : booksPrefix_(std::move(booksPrefix)) {}

IndexFile* SiteIndex::FindFile(std::string_view key) {
  for (IndexFile& f : files_)
    if (f.key == key) return &f;
  return nullptr;
}

bool SiteIndex::AddBook(std::string_view bookPath, BookInfo* book) {
  std::string path(bookPath);
  for (char& c : path)
    if (c == '\\') c = '/';
  std::string prefix = booksPrefix_;
  for (char& c : prefix)
    if (c == '\\') c = '/';
  // A path equal to the prefix names no book and is refused. With the prefix "C:/p/books/", the
  // path "c:\p\Books\Tanach\a.txt" passes and gives the key "root\Tanach\a.txt".
  if (path.size() <= prefix.size() || !StartsWithNoCase(path, prefix)) return false;
  std::string key = "root\\" + path.substr(prefix.size());
  for (char& c : key)
    if (c == '/') c = '\\';
  IndexFile* above = nullptr;
  std::size_t sep = key.find('\\');
  // Each turn handles one separator. For "root\Tanach\a.txt" the first turn adds "Tanach" to the
  // folder "root", and the second adds "a.txt", with the book, to "root\Tanach".
  while (sep != std::string::npos) {
    const std::string folderKey = key.substr(0, sep);
    const std::size_t next = key.find('\\', sep + 1);
    const bool last = next == std::string::npos;
    const std::string component = key.substr(sep + 1, last ? std::string::npos : next - sep - 1);
    std::string pageName;
    if (last) {
      char name[32];
      // A book's page is named by its id, not its path: id 7 gives "f_00007.html".
      std::snprintf(name, sizeof name, "f_%05d.html", book ? book->uniqueId : 0);
      pageName = name;
    } else {
      pageName = MakeExportedPageName(folderKey + "\\" + component);
    }
    IndexFile* file = AddEntry(folderKey, component, pageName, last ? book : nullptr);
    if (file) file->parent = above;
    above = file;
    sep = next;
  }
  return true;
}

IndexFile* SiteIndex::AddEntry(std::string_view folderKey, std::string_view name, std::string_view fileName,
                               BookInfo* book) {
  IndexFile* file = FindFile(folderKey);
  if (!file) {
    if (static_cast<int>(files_.size()) >= kMaxIndexFiles) {
      ShowUserMessage("ERROR: too many index files!", FailureTitle(), kMsgOk | kMsgIconError);
      return nullptr;
    }
    IndexFile& f = files_.emplace_back();
    f.key = std::string(folderKey);
    f.fileName = folderKey == "root" ? std::string("a_root.html") : MakeExportedPageName(folderKey);
    if (folderKey.find('\\') != std::string_view::npos)
      f.title = GlobalTranslateTerm(MakeIndexTitle(LastComponent(folderKey), nullptr));
    file = &f;
  }
  // A child already listed keeps its first title and book. The file is still returned, because
  // AddBook needs it as the parent of the next level.
  if (file->FindEntry(fileName)) return file;
  IndexEntry* entry = AllocEntry();
  if (!entry) return nullptr;
  entry->book = book;
  entry->title = GlobalTranslateTerm(MakeIndexTitle(name, book));
  entry->fileName = std::string(fileName);
  if (file->last) file->last->next = entry;
  else file->first = entry;
  file->last = entry;
  return file;
}

IndexEntry* SiteIndex::AllocEntry() {
  if (static_cast<int>(entries_.size()) >= kMaxEntries) {
    ShowUserMessage("ERROR: fail to allocate IndexEntry!", FailureTitle(), kMsgOk | kMsgIconError);
    return nullptr;
  }
  return &entries_.emplace_back();
}

std::string MakeExportedPageName(std::string_view path) {
  std::string text(path);
  // Separators pass through the transliteration as "$$" and become "__" afterwards, so that call
  // must leave "$$" whole.
  ReplaceAll(text, "\\", "$$");
  TransliterateToLatinName(text);
  ReplaceAll(text, "$$", "__");
  return "d_" + text + ".html";
}

std::string MakeIndexTitle(std::string_view name, const BookInfo* book) {
  if (!book) {
    // Only a leading digit starts the cut: "01_Torah" gives "Torah", while "_Torah" stays whole
    // and "12" becomes empty.
    if (name.empty() || name[0] < '0' || name[0] > '9') return std::string(name);
    std::size_t at = 0;
    while (at < name.size() && ((name[at] >= '0' && name[at] <= '9') || name[at] == '_')) ++at;
    return std::string(name.substr(at));
  }
  static const std::string targum = cp1255::W("מקרא ותרגום");
  static const std::string mixed = cp1255::W(" - תצוגה משולבת");
  static const std::string taamMark = cp1255::W("(ט)");
  static const std::string withTaamim = cp1255::W("עם טעמים");
  static const std::string mixedTaamim = cp1255::W("עם טעמים - תצוגה משולבת");
  static const std::string taamimMixed = cp1255::W("תצוגה משולבת עם טעמים");
  std::string title = book->title;
  // The suffix goes on before the replacements because the last one looks for it: "X (ט)" becomes
  // "X (ט) - תצוגה משולבת", then "X עם טעמים - תצוגה משולבת", and finally "X תצוגה משולבת עם
  // טעמים".
  if (book->mixedDisplay != 0 && title.find(targum) == std::string::npos) title += mixed;
  ReplaceAll(title, taamMark, withTaamim);
  ReplaceAll(title, "\"", "''");
  ReplaceAll(title, mixedTaamim, taamimMixed);
  return title;
}

std::string JsText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // For "</" only "<\" is written here, and the next turn adds the slash itself. A '<' at the
    // very end or before another character is copied unchanged.
    if (c == '\\') out += "\\\\";
    else if (c == '"') out += "\\\"";
    else if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c == '<' && i + 1 < text.size() && text[i + 1] == '/') out += "<\\";
    else out += c;
  }
  return out;
}
