/*
 * Loads a book's text lines once and answers verse requests from memory. GetVerse turns the
 * caller's id into a slot, has Load fill it while its BookId is still 0, then asks FindVerse,
 * which goes from the key to an index into Texts. Keys, Texts and Count grow together, so that one
 * index fits them all.
 */
#include "bibletools/VerseCache.h"

#include <cstdio>

#include "authoring/ToolHost.h"
#include "library/BookInfo.h"
#include "library/BookLineReader.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"

VerseCache g_VerseCache;

namespace {
// Shorter text lines are not verses but strays of an edit; they are reported, not stored.
constexpr std::size_t kShortestVerseLine = 15;
}  // namespace

bool VerseCacheBook::Load(ToolHost& host, int uniqueId) {
  const BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || !book->owner) return false;
  BookLineReader reader;
  if (!reader.Open(book->owner->path)) return false;
  Keys.clear();
  Texts.clear();
  firstOfKey_.clear();
  Count = 0;
  bool started = false;
  int chapter = 0, verse = 0;
  std::string line;
  while (reader.ReadLine(line, static_cast<std::size_t>(-1))) {
    if (!started) {
      // Everything before the first line that begins with "~ " is skipped. That line itself goes
      // on to the switch and opens chapter 1.
      if (line.size() < 2 || line[0] != '~' || line[1] != ' ') continue;
      started = true;
    }
    switch (line.empty() ? '\0' : line[0]) {
      case '~':
        ++chapter;
        verse = 0;
        break;
      case '!': ++verse; break;
      case '@':
      case '^':
      case '\0': break;
      default:
        if (line.size() < kShortestVerseLine) {
          host.Tell("STRANGE LINE LEN!!!");
          break;
        }
        // Chapter 3, verse 5 gives 3 * 256 + 5 = 773. Keys stay distinct as long as verse numbers
        // are below 256.
        Keys.push_back(chapter * 256 + verse);
        Texts.push_back(line);
        firstOfKey_.emplace(Keys.back(), Count);  // a later line of the same verse keeps the first
        ++Count;
    }
  }
  // Set only after the whole book is read: the early returns above leave a fresh slot at 0, which
  // makes GetVerse try again.
  BookId = uniqueId;
  return true;
}

std::string VerseCacheBook::FindVerse(ToolHost& host, int chapter, int verse) const {
  const std::int32_t key = chapter * 256 + verse;
  const auto found = firstOfKey_.find(key);
  if (found != firstOfKey_.end()) return Texts[static_cast<std::size_t>(found->second)];
  if (!host.CtrlHeld()) {
    char text[120];
    std::snprintf(text, sizeof text, "MISSING PASUK: book=%d perek=%d pasuk=%d", BookId, chapter, verse);
    host.Tell(text);
  }
  return {};
}

std::string VerseCache::GetVerse(ToolHost& host, int bookId, int chapter, int verse) {
  if (bookId < kFirstBookId || bookId > kLastBookId) {
    if (!host.CtrlHeld()) host.Tell("INVALID BOOK ID: " + std::to_string(bookId));
    return {};
  }
  // Id 760 takes slot 0 and id 798 slot 38; the range check above keeps the index inside the
  // array.
  VerseCacheBook& slot = slots_[static_cast<std::size_t>(bookId - kFirstBookId)];
  // A failed load leaves the slot empty, and FindVerse then takes its missing-verse path.
  if (slot.BookId == 0) slot.Load(host, bookId + kCantillatedOffset);
  return slot.FindVerse(host, chapter, verse);
}

void VerseCache::Clear() { slots_ = {}; }
