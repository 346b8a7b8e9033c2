/*
 * Collects books by marking them in the shared book table, then turns the marks into entries of a
 * subject's AddedBookIds value, a list parted by ';'. A caller first runs MarkBooksUnderTreeItem
 * or MarkBooksWithId and then AddMarkedBooksToSubject, which reads the marks and leaves them set.
 * The config is read on first use, and a change to an entry list is saved at once.
 */
#include "personal/UserContents.h"

#include <cstdlib>

#include "foundation/messages/UserMessage.h"
#include "library/BookTable.h"
#include "personal/ContentsElements.h"
#include "personal/ContentsPage.h"
#include "platform/CodePage.h"

ConfigFile g_UserContents;
std::string g_UserContentsPath;
bool g_UserContentsLoaded = false;

void LoadUserContents() {
  if (g_UserContentsLoaded) return;
  // Set before the read, so a file that fails to load is not tried again on the next call.
  g_UserContentsLoaded = true;
  g_UserContents.Load(g_UserContentsPath);
}

bool SaveUserContents() {
  // Without this, a save before the first load would write a store that was not filled from the
  // file over it.
  if (!g_UserContentsLoaded) return false;
  if (g_UserContents.Save(g_UserContentsPath, true, true, false)) return true;
  ShowUserMessage("ERROR: fail to save user contents file " + g_UserContentsPath + "!", FailureTitle(),
                  kMsgOk | kMsgIconError);
  return false;
}

bool IsEditingContentsSubject() { return g_IndexPageSelection >= 0; }

std::string SubjectSectionName(int subject) { return "Subject" + std::to_string(subject); }

const std::string& NotRememberBookmarkMessage() {
  static const std::string text = cp1255::W(
      "לא ניתן להוסיף סימניה מסוג זה לתוכן האישי\r\nאלא רק סימניה שנוצרה באמצעות הפעולה - זכור את מקומי בספר זה "
      "\r\nF9 או סימניה שנוצרה באמצעות מקש\r\n(סימניה שמצוייר לידה ספר פתוח - בדפית הסמניות הכלליות)");
  return text;
}

int GetTreeItemBookIndex(std::int32_t itemData) {
  // Bit 15 set means no book; otherwise the low 16 bits are the index, so 0x8003 gives -1 and
  // 0x10005 gives 5.
  if (itemData & 0x8000) return -1;
  return itemData & 0xFFFF;
}

namespace {

void MarkOwnBook(const ContentsTreeView& tree, BookTreeItem item, int& count) {
  int index = GetTreeItemBookIndex(tree.ItemData(item));
  if (index < 0 || index >= g_BookCount) return;
  BookRecord& r = g_BookTable[index];
  // A book already marked is not counted again; the walk below meets each child twice, once from
  // its parent and once as the item of its own call.
  if (r.scratchMark) return;
  r.scratchMark = 1;
  ++count;
}

int Ancestors(const ContentsTreeView& tree, BookTreeItem item) {
  int n = 0;
  for (BookTreeItem p = tree.Parent(item); p != kNoTreeItem; p = tree.Parent(p)) ++n;
  return n;
}

}  // namespace

int MarkBooksUnderTreeItem(const ContentsTreeView& tree, BookTreeItem item, int* depth, int level) {
  if (item == kNoTreeItem || item == tree.Root()) {
    for (int i = 0; i < g_BookCount; ++i) g_BookTable[i].scratchMark = 0;
    return 0;
  }
  int count = 0;
  // Only the outermost call clears: deeper calls add to the marks already set, and clearing there
  // would lose them.
  if (level == 0) {
    for (int i = 0; i < g_BookCount; ++i) {
      BookRecord& r = g_BookTable[i];
      r.scratchMark = r.parentItem == item ? 1 : 0;
      count += r.scratchMark;
    }
    if (depth) *depth = Ancestors(tree, item);
  }
  MarkOwnBook(tree, item, count);
  for (BookTreeItem child : tree.Children(item)) {
    MarkOwnBook(tree, child, count);
    count += MarkBooksUnderTreeItem(tree, child, nullptr, level + 1);
  }
  return count;
}

int MarkBooksWithId(int uniqueId) {
  int count = 0;
  for (int i = 0; i < g_BookCount; ++i) {
    BookRecord& r = g_BookTable[i];
    r.scratchMark = r.info.uniqueId == uniqueId ? 1 : 0;
    count += r.scratchMark;
  }
  return count;
}

bool AddMarkedBooksToSubject(int subject, bool fromFavorites, int itemDepth) {
  if (subject < 0 || subject >= kMaxPersonalSubjects) return false;
  LoadUserContents();
  LoadIndexPageConfig();
  const std::string section = SubjectSectionName(subject);
  const char* value = g_UserContents.GetString(section, "AddedBookIds", "");
  std::string added = value ? value : "";
  // Every entry, the last one too, stands between two ';' in the copy.
  std::string copy = ";" + added;
  // "12;34" gives the copy ";12;34;", in which ";2;" is not found, though a bare "2" would be.
  if (!added.empty() && added.back() != ';') {
    copy += ';';
    added += ';';
  }
  int first = -1;
  for (int i = 0; i < g_BookCount && first < 0; ++i)
    if (g_BookTable[i].scratchMark) first = i;
  if (first < 0) return false;
  bool grouped = false;
  for (const std::string& base : g_GroupedBooksPaths)
    if (g_BookTable[first].pathFromBooks.find(base) != std::string::npos) grouped = true;

  bool addedAny = false;
  for (int i = first; i < g_BookCount; ++i) {
    BookRecord& r = g_BookTable[i];
    if (!r.scratchMark) continue;
    std::string entry = ";" + std::to_string(r.info.uniqueId) + (fromFavorites ? "bm;" : ";");
    if (grouped && !fromFavorites) {
      int slashes = 0;
      for (char c : r.pathFromBooks) slashes += c == '/' || c == '\\';
      // "a/b/c.txt" has two separators, so its depth is 1: with itemDepth 1 the id is kept, with
      // itemDepth 0 the entry becomes "@a/b".
      if (slashes - 1 != itemDepth) {
        std::size_t last = r.pathFromBooks.find_last_of("/\\");
        if (last == std::string::npos) continue;
        std::string folder = r.pathFromBooks.substr(0, last);
        // One separator style, so that a folder written with '\' matches the same folder written
        // with '/'.
        for (char& c : folder)
          if (c == '\\') c = '/';
        entry = ";@" + folder + ";";
      }
    }
    // Since copy grows along with added, several books of one folder give a single entry.
    if (copy.find(entry) != std::string::npos) continue;
    added += entry.substr(1);
    copy += entry.substr(1);
    addedAny = true;
  }
  if (addedAny) {
    g_UserContents.SetString(section, "AddedBookIds", added);
    SaveUserContents();
  }
  return addedAny;
}

void RemoveAddedBookEntry(int subject, int entry) {
  if (subject < 0 || subject >= kMaxPersonalSubjects) return;
  LoadUserContents();
  const std::string section = SubjectSectionName(subject);
  const char* value = g_UserContents.GetString(section, "AddedBookIds", "");
  std::vector<std::string> entries = SplitAddedEntries(value ? value : "");
  if (entry < 0 || entry >= static_cast<int>(entries.size())) return;
  entries.erase(entries.begin() + entry);
  g_UserContents.SetString(section, "AddedBookIds", JoinAddedEntries(entries));
  SaveUserContents();
  if (ContentsPageHost* host = GetContentsPageHost()) host->RefreshContentsPages();
}
