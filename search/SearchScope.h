// The books a search covers: the check marks of the book tree read against the book table.
// A record of g_BookTable is in scope when its folder item is checked at least in part, it is
// not the first edition of a pair whose second edition is checked too (SkipDuplicateSearch),
// its folder is a library item, it has blocks, its own item is checked and it is not an HTML
// book. The scope is dealt out to the search's workers through BookRecord::searchGroup.
#pragma once

#include <string>
#include <vector>

#include "search/BookTreeAccess.h"

struct BookInfo;
struct BookRecord;

// The pointed and the unpointed edition of the Bible books: ids 721-759 have a second edition
// 39 ids on.
inline constexpr int kFirstPairedEditionId = 721;
inline constexpr int kLastPairedEditionId = 759;
inline constexpr int kPairedEditionOffset = 39;
// searchGroup of a record that is not in the scope of the current search.
inline constexpr int kNotInScope = 255;
// The largest number of workers a search deals its books to.
inline constexpr int kMaxSearchWorkers = 64;

// The other edition of a book of 721-759 (null for any other id, or when it is not installed).
BookInfo* GetPairedEdition(const BookInfo* book);
// True when SkipDuplicateSearch is on, no site export runs, the item names a book whose paired
// edition has blocks and a checked item: that edition is searched instead.
bool IsSkippedDuplicateEdition(const TreeAccess& tree, BookTreeItem bookItem);

// Whether every library item of the tree is checked or partly checked.
bool AreAllBooksChecked(const TreeAccess& tree);
// The buttons "ALL" and "NONE": the whole tree checked or cleared.
void CheckAllBooks(BookTreeAccess& tree, bool checked);

// The scope rule for one record; skipDuplicates leaves the duplicate-edition test out when false.
bool IsRecordInScope(const TreeAccess& tree, const BookRecord& record, bool skipDuplicates = true);
// Every record gets kNotInScope, then each record in scope the next worker index in table order
// (round robin over workerCount, 1 to 64). Returns the count of books in scope.
int AssignScopeToWorkers(const TreeAccess& tree, int workerCount);
// The count of books in scope.
int CountBooksInScope(const TreeAccess& tree);
// The books in scope in table order; the caller owns the vector.
std::vector<BookInfo*> GetCheckedBookList(const TreeAccess& tree);
// The same over the main window's tree (empty without one).
std::vector<BookInfo*> GlobalGetCheckedBookList();

// The searched-books list of a results page, one line each: "כל הספרים במאגר" when every book
// is checked; otherwise a fully checked folder as its path, " - " and "הכל", and each checked
// book outside such folders as its path.
std::vector<std::string> SearchedBooksList(const TreeAccess& tree);
