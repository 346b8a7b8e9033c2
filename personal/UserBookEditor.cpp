/*
 * Keeps one user book in memory as an ordered table of sections, and a small state file that
 * remembers the last book and the ones opened before it. Opening clears the table, parses the
 * file, moves the id to the front of the history and only then writes the state, so the saved
 * history includes the new book. The title operations change the table in memory alone; writing
 * the book is left to the caller, who takes the bytes from Format.
 */
#include "personal/UserBookEditor.h"

#include <algorithm>
#include <utility>

#include <ctime>

#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/UserBookRegistry.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

// The result covers both outcomes of RecoverLeftOverSave, a file that took the book's name and one
// set aside; g_EditorSaveInterrupted is raised only for the second and is not lowered here.
bool RecoverInterruptedUserBookSaves() {
  bool moved = false;
  const int count = GetUserBookCount();
  for (int i = 0; i < count; ++i) {
    std::string name;
    int id = 0;
    if (!GetUserBook(i, name, id) || name.empty()) continue;
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner) continue;
    const std::string path = book->owner->path;
    if (path.find(".txt") == std::string::npos || book->owner->isHtmlBook || book->treeItem == kNoTreeItem) continue;
    if (path.find(" (##).txt") == std::string::npos) continue;
    bool interrupted = false;
    if (RecoverLeftOverSave(path, static_cast<unsigned>(std::time(nullptr)), &interrupted)) moved = true;
    if (interrupted) g_EditorSaveInterrupted = true;
  }
  return moved;
}

void UserBookEditor::Load(int bookId, const std::string& path, std::string_view bytes, int& selected) {
  content_ = ParseUserBook(bytes);
  bookId_ = bookId;
  path_ = path;
  selected = content_.selected;
}

void UserBookEditor::Clear() {
  content_ = UserBookContent{};
  bookId_ = 0;
  path_.clear();
}

// The open book is dropped first, so a failed open does not leave it in place; the caller must
// have stored its changes before.
bool UserBookEditor::Open(int bookId, int* selected, const std::function<void()>& onUnreadable) {
  Clear();
  if (selected) *selected = -1;
  BookInfo* book = bookId != 0 ? GlobalFindBookByUniqueId(bookId) : nullptr;
  std::string bytes;
  const bool found = book && book->owner && plat::ReadFile(book->owner->path, bytes);
  // Id 0 and an unknown id give no book and stay silent; only a book that was found but could not
  // be read is told.
  if (book && !found && onUnreadable) onUnreadable();
  if (!found) {
    // The history is left alone here and is written along with the empty name and id 0.
    SaveState("", 0);
    return false;
  }
  int marked = -1;
  Load(bookId, book->owner->path, bytes, marked);
  if (selected) *selected = marked;
  UpdateHistory(bookId);
  SaveState(book->title, bookId);
  return true;
}

// The title is compared as well as the id, so an id that now belongs to another book opens
// nothing. The test has to come before Open, which overwrites lastId_ and lastName_ through
// SaveState.
bool UserBookEditor::Start(const std::string& statePath, bool reopen, int* selected) {
  LoadState(statePath);
  const int id = lastId_;
  BookInfo* book = id != 0 ? GlobalFindBookByUniqueId(id) : nullptr;
  return Open(reopen && book && book->title == lastName_ ? id : 0, selected);
}

// The pointer leads into the vector, so it is good only until a section is added, removed or
// moved.
EditorSection* UserBookEditor::Section(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &content_.sections[static_cast<std::size_t>(index)];
}

UserBookEditor::AddResult UserBookEditor::AddTitle(const std::string& title, int after, int* index) {
  if (bookId_ == 0) return AddResult::kNoBook;
  if (Count() >= kMaxSections) return AddResult::kFull;
  EditorSection s;
  s.title = title;
  s.level = 2;
  // With 3 sections, after = 0 inserts at 1, while -1 or 7 appends at 3.
  int at = after >= 0 && after < Count() ? after + 1 : Count();
  content_.sections.insert(content_.sections.begin() + at, std::move(s));
  if (index) *index = at;
  return AddResult::kAdded;
}

bool UserBookEditor::RenameTitle(int index, const std::string& title) {
  EditorSection* s = Section(index);
  if (!s || title.empty()) return false;
  s->title = title;
  return true;
}

// With 3 sections, deleting row 0 returns 0, where the next section now stands, and deleting row 2
// returns 1. With 2 sections, deleting row 1 returns -1.
int UserBookEditor::DeleteTitle(int index) {
  if (!Section(index)) return -1;
  const bool wasLast = index == Count() - 1;
  content_.sections.erase(content_.sections.begin() + index);
  const int remaining = Count();
  if (!wasLast) return index;
  return remaining > 1 ? index - 1 : -1;
}

int UserBookEditor::MoveUp(int index) {
  if (!Section(index) || index == 0) return -1;
  std::swap(content_.sections[static_cast<std::size_t>(index)], content_.sections[static_cast<std::size_t>(index - 1)]);
  return index - 1;
}

int UserBookEditor::MoveDown(int index) {
  if (!Section(index) || index + 1 >= Count()) return -1;
  std::swap(content_.sections[static_cast<std::size_t>(index)], content_.sections[static_cast<std::size_t>(index + 1)]);
  return index + 1;
}

// Levels stay within 0 to 2, the range for which EditorHeadingMark has a mark.
bool UserBookEditor::LevelRight(int index) {
  EditorSection* s = Section(index);
  if (!s || s->level == 0) return false;
  --s->level;
  return true;
}

bool UserBookEditor::LevelLeft(int index) {
  EditorSection* s = Section(index);
  if (!s || s->level >= 2) return false;
  ++s->level;
  return true;
}

bool UserBookEditor::LoadState(const std::string& path) {
  statePath_ = path;
  // A fresh object, so that nothing of a state file read earlier carries over.
  state_ = ConfigFile();
  bool ok = state_.Load(path);
  // Only a file read whole and written back unchanged by this program counts as holding the state.
  statePathHolds_ = ok;
  const char* name = state_.GetString("General", "BookName", "");
  lastName_ = name ? name : "";
  lastId_ = state_.GetInt("General", "BookId", "0");
  history_.clear();
  // A negative size runs the loop no times, and a missing entry reads as 0 and is skipped, so the
  // history can come out shorter than size says.
  const int size = std::min<int>(state_.GetInt("History", "size", "0"), kMaxHistory);
  for (int i = 0; i < size; ++i) {
    int id = state_.GetInt("History", "h" + std::to_string(i), "0");
    if (id != 0 && std::find(history_.begin(), history_.end(), id) == history_.end()) history_.push_back(id);
  }
  return ok;
}

bool UserBookEditor::SaveState(const std::string& bookName, int bookId) {
  lastName_ = bookName;
  lastId_ = bookId;
  // Every start saves the state; a file that already holds it is left as it is (no write, no
  // flush to the disk).
  const std::string before = statePathHolds_ ? state_.SaveToText() : std::string();
  state_.SetString("General", "BookName", bookName);
  state_.SetInt("General", "BookId", bookId);
  // Entries beyond the new size are dropped, so the file never holds stale ones.
  state_.DeleteSection("History");
  state_.SetInt("History", "size", static_cast<int>(history_.size()));
  for (std::size_t i = 0; i < history_.size(); ++i) state_.SetInt("History", "h" + std::to_string(i), history_[i]);
  // Without a path the state lives in memory only, and that counts as success.
  if (statePath_.empty()) return true;
  if (statePathHolds_ && state_.SaveToText() == before) return true;
  // A failed write clears the flag, so the next call writes even when nothing has changed.
  statePathHolds_ = state_.Save(statePath_);
  return statePathHolds_;
}

// With 5, 7, 9 in the history, opening 7 gives 7, 5, 9.
void UserBookEditor::UpdateHistory(int id) {
  history_.erase(std::remove(history_.begin(), history_.end(), id), history_.end());
  history_.insert(history_.begin(), id);
  if (history_.size() > static_cast<std::size_t>(kMaxHistory)) history_.resize(kMaxHistory);
}

// The plain name counts as number 1, so taken is asked at most 256 times.
std::string UserBookEditor::DefaultBookName(const std::function<bool(const std::string&)>& taken) {
  const std::string base = cp1255::W("סיכומים וחידושים שלי");
  if (!taken(base)) return base;
  for (int n = 2; n <= kMaxDefaultNameNumber; ++n) {
    std::string name = base + " - " + std::to_string(n);
    if (!taken(name)) return name;
  }
  return {};
}

std::string UserBookEditor::NewBookPath(const std::string& folder, const std::string& name) {
  if (name.empty() || name == "." || name == "..") return {};
  // Read as unsigned, since the bytes of Hebrew letters are above 127 and as a negative signed
  // char would be refused as control characters.
  for (unsigned char c : name)
    if (c < 32 || std::string_view("\\/:*?\"<>|").find(static_cast<char>(c)) != std::string_view::npos) return {};
  return folder + "/0000_" + name + ".txt";
}
