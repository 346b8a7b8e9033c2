/*
 * Keeps the program's books in one vector and finds them by unique id or by tree item data.
 * Changing the table marks the id index as out of date, and the next look-up in a large enough
 * table rebuilds it. Index look-ups share indexMutex_, while changes and rebuilding hold it alone.
 */
#include "library/BookTable.h"

#include <algorithm>
#include <mutex>

#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

int g_BookCount = 0;
BookTable g_BookTable(&g_BookCount);
BookInfo* g_HelpBook = nullptr;

BookTable::BookTable(int* countMirror) : countMirror_(countMirror) {
  // Together with the IsFull test in Append this keeps push_back from reallocating, on which the
  // owner pointers and the BookInfo pointers handed out depend.
  records_.reserve(kMaxBooks);
  if (countMirror_) *countMirror_ = 0;
}

BookRecord* BookTable::At(int index) {
  if (index < 0 || index >= Count()) return nullptr;
  return &records_[static_cast<std::size_t>(index)];
}

BookRecord* BookTable::Append(BookRecord record) {
  if (IsFull()) {
    if (!fullReported_) {
      fullReported_ = true;
      ShowUserMessage(cp1255::W("מאגר הספרים מלא: לא ניתן להוסיף ספרים מעבר ל-22001 ספרים, "
                                "והספרים הנוספים לא ייטענו"),
                      FailureTitle(), kMsgOk | kMsgIconWarning);
    }
    return nullptr;
  }
  {
    std::unique_lock lock(indexMutex_);
    records_.push_back(std::move(record));
    // Marking is cheap, so a long run of appends costs one rebuild at the next indexed look-up.
    indexValid_ = false;
  }
  BookRecord& r = records_.back();
  // Set once the record is in its final slot; the address of the parameter would be gone after the
  // call.
  r.info.owner = &r;
  r.info.tableIndex = Count() - 1;
  r.info.blockIndex = 0;
  if (countMirror_) *countMirror_ = Count();
  return &r;
}

void BookTable::Truncate(int count) {
  if (count < 0) count = 0;
  std::unique_lock lock(indexMutex_);
  // Pointers to the erased records end here; those to earlier records stay good.
  if (count < Count()) records_.erase(records_.begin() + count, records_.end());
  indexValid_ = false;
  index_.clear();
  fullReported_ = false;
  if (countMirror_) *countMirror_ = Count();
}

void BookTable::InvalidateIndex() {
  std::unique_lock lock(indexMutex_);
  indexValid_ = false;
}

void BookTable::RebuildIndexLocked() {
  index_.clear();
  index_.reserve(records_.size() * 2);
  for (std::size_t i = 0; i < records_.size(); ++i) {
    std::int32_t id = records_[i].info.uniqueId;
    // An id at records 3 and 9 stays mapped to 3, the same answer that the plain scan of a small
    // table gives.
    if (id >= 1) index_.try_emplace(id, static_cast<std::int32_t>(i));  // the first one wins
  }
  indexValid_ = true;
}

BookInfo* BookTable::FindByUniqueId(int uniqueId) {
  if (uniqueId == INT_MAX) {
    InvalidateIndex();
    return nullptr;
  }
  if (uniqueId < 1) return nullptr;
  if (Count() > kIdIndexThreshold) {
    {
      // A shared lock cannot be turned into an exclusive one, so it is released at the end of this
      // block before the other is taken.
      std::shared_lock lock(indexMutex_);
      if (indexValid_) {
        auto it = index_.find(uniqueId);
        return it == index_.end() ? nullptr : &records_[static_cast<std::size_t>(it->second)].info;
      }
    }
    std::unique_lock lock(indexMutex_);
    // Tested again because another thread may have rebuilt the index between the two locks.
    if (!indexValid_) RebuildIndexLocked();
    auto it = index_.find(uniqueId);
    return it == index_.end() ? nullptr : &records_[static_cast<std::size_t>(it->second)].info;
  }
  for (BookRecord& r : records_)
    if (r.info.uniqueId == uniqueId) return &r.info;
  return nullptr;
}

std::vector<std::vector<int>> BookTable::DuplicateIds() const {
  // Every (id, index) sorted: the records of one id stand together, in table order.
  std::vector<std::pair<std::int32_t, int>> byId;
  byId.reserve(records_.size());
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (records_[i].info.uniqueId >= 1) byId.emplace_back(records_[i].info.uniqueId, static_cast<int>(i));
  std::sort(byId.begin(), byId.end());
  std::vector<std::vector<int>> out;
  for (std::size_t i = 0; i < byId.size();) {
    std::size_t j = i + 1;
    while (j < byId.size() && byId[j].first == byId[i].first) ++j;
    if (j - i > 1) {
      std::vector<int>& list = out.emplace_back();
      for (std::size_t k = i; k < j; ++k) list.push_back(byId[k].second);
    }
    i = j;
  }
  // The groups came out in order of id; this puts them in order of their first record. With id 9
  // at 0 and 3 and id 2 at 1 and 2, {1,2},{0,3} becomes {0,3},{1,2}.
  std::sort(out.begin(), out.end());
  return out;
}

BookInfo* GlobalFindBookByUniqueId(int uniqueId) { return g_BookTable.FindByUniqueId(uniqueId); }

BookInfo* GetBookFromItemData(std::int32_t itemData) {
  if (!IsBookItemData(itemData)) return nullptr;
  BookRecord* r = g_BookTable.At(ItemDataTableIndex(itemData));
  if (!r) return nullptr;
  int block = ItemDataBlockIndex(itemData);
  // A record holds a single block, so a block number other than 0 names nothing.
  if (block != 0 || r->blockCount < 1) return nullptr;
  return &r->info;
}

BookInfo* ResolveLinkedBook(BookInfo* book) {
  if (!book || !book->owner) return book;
  const std::string& path = book->owner->path;
  std::size_t p = path.find("_$_");
  if (p == std::string::npos) return book;
  std::size_t d = p + 3;
  if (d >= path.size() || path[d] < '0' || path[d] > '9') return book;
  // "x_$_123.txt" gives 123. The bound on id stops the loop before an int can overflow: the
  // largest result is 99999999 * 10 + 9 = 999999999, which also stays below the INT_MAX that
  // FindByUniqueId treats as a command.
  int id = 0;
  for (; d < path.size() && path[d] >= '0' && path[d] <= '9' && id < 100000000; ++d) id = id * 10 + (path[d] - '0');
  BookInfo* target = GlobalFindBookByUniqueId(id);
  // An unknown id falls back to the book itself. One step is taken: a link in the target's own
  // path is not followed.
  return target ? target : book;
}

std::string PreprocessBook(const BookInfo*, std::string_view) { return {}; }

int FastSearchFile::GetTextSize(int) { return 0; }
bool FastSearchFile::ReadText(int, std::string& destination) {
  // Cleared so that text from an earlier read is not taken for this book's.
  destination.clear();
  return false;
}
