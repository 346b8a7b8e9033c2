// The personal contents subjects of the library contents page: "UserContents.cfg" in the
// user-data folder, the subject in edit mode, what a drop from the book tree or the favourites
// tree adds, and the removal of entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "library/BookTreeData.h"

inline constexpr int kMaxPersonalSubjects = 30;

extern ConfigFile g_UserContents;
extern std::string g_UserContentsPath;  // set by the main window at start-up
extern bool g_UserContentsLoaded;

// Reads "UserContents.cfg" once (a file that cannot be read gives no subjects).
void LoadUserContents();
// Saves it (blank lines, comments, unsorted) when it has been loaded. A failure is told
// ("ERROR: fail to save user contents file <path>!"); the file stays as it was.
bool SaveUserContents();
// A personal subject is in edit mode.
bool IsEditingContentsSubject();

// The book tree as the drop sees it.
class ContentsTreeView {
 public:
  virtual ~ContentsTreeView() = default;
  virtual BookTreeItem Root() const = 0;
  virtual BookTreeItem Parent(BookTreeItem item) const = 0;
  virtual std::vector<BookTreeItem> Children(BookTreeItem item) const = 0;
  virtual std::int32_t ItemData(BookTreeItem item) const = 0;
};

// The table index of an item's data; -1 when it is not a book.
int GetTreeItemBookIndex(std::int32_t itemData);
// Marks (the books' scratch marks) the books under the item, the item's own book and those of
// its children; at level 0 every other mark is cleared first and depth (when given) gets the
// item's number of ancestors. A null item or the root clears every mark and gives 0.
int MarkBooksUnderTreeItem(const ContentsTreeView& tree, BookTreeItem item, int* depth, int level);
// Marks exactly the books with the id; returns their number.
int MarkBooksWithId(int uniqueId);

// The marked books added to subject S (in table order, without duplicates): book ids, or with
// fromFavorites "<id>bm", or, when the first marked book lies under a grouped base path, a
// folder entry "@<folder>" for each book whose folder depth differs from itemDepth. Saves the
// file when something was added; returns whether it was.
bool AddMarkedBooksToSubject(int subject, bool fromFavorites, int itemDepth);
// Drops entry E of subject S's AddedBookIds and saves.
void RemoveAddedBookEntry(int subject, int entry);
// "Subject%d".
std::string SubjectSectionName(int subject);
// The favourites message for a bookmark that cannot join the personal contents.
const std::string& NotRememberBookmarkMessage();
