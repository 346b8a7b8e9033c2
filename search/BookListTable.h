// The table of the book-list wizard: two fixed entries that select the books by whether they
// carry vowel points, then the user's named lists ([BooksList] of UserConfig.txt), then the
// program's ([BooksList] of Config.txt; a program list made later goes to the very end). The
// wizard's work on the table and on the book tree, without the dialog.
//
// Text is Windows-1255.
#pragma once

#include <string>

class BookTreeAccess;
class ConfigFile;

// Entry kinds.
inline constexpr int kBookListCleared = 0;
inline constexpr int kBookListUnpointed = 1;  // all books without vowel points
inline constexpr int kBookListPointed = 2;    // all books with vowel points
inline constexpr int kBookListUser = 3;       // a list of UserConfig.txt
inline constexpr int kBookListProgram = 4;    // a list of Config.txt

// The table's capacity, and the count from which no entry is inserted any more.
inline constexpr int kMaxBookListEntries = 100;
inline constexpr int kBookListInsertLimit = 98;

struct BookListEntry {
  std::string name;
  std::string selection;  // a book selection string; empty for the two fixed entries
  int kind = kBookListCleared;
};

extern BookListEntry g_BookLists[kMaxBookListEntries];
extern int g_BookListCount;

// Moves the entries after index down by one and decrements the count; nothing for an index
// that is not a used entry.
void RemoveBookListEntry(int index);
// Makes room at index (0 .. count): the entries from index on move up by one and the entry at
// index is cleared; the count grows. False, nothing changed, when the count is 98 or more or
// the index is out of range.
bool InsertBookListEntry(int index);

// Rebuilds the table: the two fixed entries, the user lists of userConfig and the program lists
// of programConfig, in file order, as many as the table holds.
void LoadBookListTable(ConfigFile& userConfig, ConfigFile& programConfig);
// Writes [BooksList] of both files from the table (the user lists into userConfig, the program
// lists into programConfig, each numbered from 0); saving is the caller's.
void StoreBookListTable(ConfigFile& userConfig, ConfigFile& programConfig);

// Whether the entry may be changed: a user list always, a program list in developer mode while
// Ctrl is held. False for an index that is not a used entry.
bool IsBookListEditable(int index, bool developerMode, bool ctrlHeld);
// Where a new list goes: a program list at the end, a user list after the last entry of kind
// 1, 2 or 3.
int NewBookListIndex(bool programList);
// "רשימה חדשה - N" ("F " before it for a program list) with the first N of 1..99 that no entry
// has as its exact name; "רשימה חדשה" when all are taken.
std::string NewBookListName(bool programList);
// Adds a new list from the scope's selection string: its index, or -1 when the table is full.
int AddNewBookList(bool programList, const std::string& selection);

// The wizard's commands on the book tree.
inline constexpr int kBookListCheckAll = 1004;
inline constexpr int kBookListCheckNone = 1003;
inline constexpr int kBookListAdd = 1121;
inline constexpr int kBookListRemove = 1120;
inline constexpr int kBookListSet = 1119;
// Applies a command with the selected entry (null: none) to the tree: "ALL" and "NONE" the
// whole tree; a fixed entry every book of the table with a tree item and a UniqueId whose
// vowel points fit ("SET" clears the tree first); a named list its selection string ("SET"
// replaces the scope, "ADD" checks, "REMOVE" clears its books). Without an entry only "ALL" and
// "NONE" act.
void ApplyBookListCommand(BookTreeAccess& tree, int command, const BookListEntry* entry);
