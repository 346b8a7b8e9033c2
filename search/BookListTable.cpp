/*
 * Keeps the book lists in one global array whose first g_BookListCount entries are in use, and
 * applies a chosen list to the book tree. Loading rebuilds the array from the two configuration
 * files; storing splits it again by entry kind, so an entry's kind decides which file it goes back
 * to. Adding a list picks its place and name first, then opens a gap and fills it. Indexes held by
 * a caller shift when an entry is inserted or removed before them.
 */
#include "search/BookListTable.h"

#include <vector>

#include "foundation/config/ConfigFile.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "search/BookSelection.h"
#include "search/BookTreeAccess.h"
#include "search/NamedBookLists.h"
#include "search/SearchScope.h"

BookListEntry g_BookLists[kMaxBookListEntries];
int g_BookListCount = 0;

namespace {

bool IsUsedIndex(int index) { return index >= 0 && index < g_BookListCount; }

void Append(const std::string& name, const std::string& selection, int kind) {
  // A full table drops the entry silently, so the count never passes the array's end.
  if (g_BookListCount >= kMaxBookListEntries) return;
  g_BookLists[g_BookListCount++] = BookListEntry{name, selection, kind};
}

const std::string& BaseName() {
  static const std::string name = cp1255::W("רשימה חדשה");
  return name;
}

}  // namespace

void RemoveBookListEntry(int index) {
  if (!IsUsedIndex(index)) return;
  // Runs upward so that each entry is moved out before its slot is overwritten.
  for (int i = index; i + 1 < g_BookListCount; ++i) g_BookLists[i] = std::move(g_BookLists[i + 1]);
  --g_BookListCount;
  // The slot behind the new end was moved from or holds the removed entry, so it is reset rather
  // than left with old text.
  g_BookLists[g_BookListCount] = BookListEntry{};
}

bool InsertBookListEntry(int index) {
  if (g_BookListCount >= kBookListInsertLimit || index < 0 || index > g_BookListCount) return false;
  // Runs from the end down; upward, the first move would overwrite an entry not yet moved. The
  // limit tested above keeps the slot at g_BookListCount inside the array.
  for (int i = g_BookListCount; i > index; --i) g_BookLists[i] = std::move(g_BookLists[i - 1]);
  g_BookLists[index] = BookListEntry{};
  ++g_BookListCount;
  return true;
}

void LoadBookListTable(ConfigFile& userConfig, ConfigFile& programConfig) {
  for (BookListEntry& e : g_BookLists) e = BookListEntry{};
  g_BookListCount = 0;
  // The fixed entries come first, which leaves room for 98 user lists; the program's lists get
  // only what the user's leave.
  Append(cp1255::W("כל הספרים המנוקדים"), "", kBookListPointed);
  Append(cp1255::W("כל הספרים שאינם מנוקדים"), "", kBookListUnpointed);
  // Each file is read no further than the table has room for.
  for (const StoredBookList& list : ReadStoredBookLists(userConfig, kMaxBookListEntries - g_BookListCount))
    Append(list.name, list.selection, kBookListUser);
  for (const StoredBookList& list : ReadStoredBookLists(programConfig, kMaxBookListEntries - g_BookListCount))
    Append(list.name, list.selection, kBookListProgram);
}

void StoreBookListTable(ConfigFile& userConfig, ConfigFile& programConfig) {
  std::vector<StoredBookList> user, program;
  for (int i = 0; i < g_BookListCount; ++i) {
    const BookListEntry& e = g_BookLists[i];
    // The two fixed entries match neither kind and so are not written; loading makes them anew.
    if (e.kind == kBookListUser) user.push_back({e.name, e.selection});
    if (e.kind == kBookListProgram) program.push_back({e.name, e.selection});
  }
  WriteStoredBookLists(userConfig, user);
  WriteStoredBookLists(programConfig, program);
}

bool IsBookListEditable(int index, bool developerMode, bool ctrlHeld) {
  if (!IsUsedIndex(index)) return false;
  const int kind = g_BookLists[index].kind;
  return kind == kBookListUser || (kind == kBookListProgram && developerMode && ctrlHeld);
}

int NewBookListIndex(bool programList) {
  if (programList) return g_BookListCount;
  int after = -1;
  for (int i = 0; i < g_BookListCount; ++i) {
    const int kind = g_BookLists[i].kind;
    // Keeps looking to the end, so the last match counts. With two fixed entries, three user lists
    // and four program lists the result is 5, and the program lists move up by one.
    if (kind == kBookListUnpointed || kind == kBookListPointed || kind == kBookListUser) after = i + 1;
  }
  return after < 0 ? g_BookListCount : after;
}

std::string NewBookListName(bool programList) {
  const std::string prefix = programList ? "F " : "";
  for (int n = 1; n <= 99; ++n) {
    const std::string name = prefix + BaseName() + " - " + std::to_string(n);
    bool taken = false;
    // Compares with entries of every kind, so a name held by the other file's lists is taken as
    // well.
    for (int i = 0; i < g_BookListCount && !taken; ++i) taken = g_BookLists[i].name == name;
    if (!taken) return name;
  }
  return BaseName();
}

int AddNewBookList(bool programList, const std::string& selection) {
  if (g_BookListCount > kBookListInsertLimit) return -1;
  const int index = NewBookListIndex(programList);
  // The name is chosen before the new, empty entry takes part in the comparison.
  const std::string name = NewBookListName(programList);
  if (!InsertBookListEntry(index)) return -1;
  g_BookLists[index] = BookListEntry{name, selection, programList ? kBookListProgram : kBookListUser};
  return index;
}

void ApplyBookListCommand(BookTreeAccess& tree, int command, const BookListEntry* entry) {
  if (command == kBookListCheckAll || command == kBookListCheckNone) {
    CheckAllBooks(tree, command == kBookListCheckAll);
    return;
  }
  if (command != kBookListSet && command != kBookListAdd && command != kBookListRemove) return;
  if (!entry) return;
  if (entry->kind == kBookListPointed || entry->kind == kBookListUnpointed) {
    // The loop below touches only books of the fitting kind, so the others must be cleared
    // beforehand for the tree to hold this list alone.
    if (command == kBookListSet) CheckAllBooks(tree, false);
    const bool pointed = entry->kind == kBookListPointed;
    for (int i = 0; i < g_BookTable.Count(); ++i) {
      const BookInfo& book = g_BookTable[i].info;
      // Books without a tree item have no box to check.
      if (book.treeItem == kNoTreeItem || book.uniqueId == 0) continue;
      if ((book.vowelMode != 0) != pointed) continue;
      // Set and add both check the book; only remove clears it.
      tree.SetTreeCheck(command != kBookListRemove, book.treeItem);
    }
    return;
  }
  switch (command) {
    // The last argument is true for set alone, the one command that replaces the present choice.
    case kBookListSet: DecodeBookSelection(tree, entry->selection, true, true); break;
    case kBookListRemove: DecodeBookSelection(tree, entry->selection, false, false); break;
    case kBookListAdd: DecodeBookSelection(tree, entry->selection, true, false); break;
  }
}
