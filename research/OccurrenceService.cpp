#include "research/OccurrenceService.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/ServiceExecutor.h"

using cp1255::W;

namespace {

// The book's bytes: mapped where the file allows it, else read whole in one go.
class BookBytes {
 public:
  explicit BookBytes(std::FILE* file) {
    if (map_.OpenStream(file, SIZE_MAX) && map_.Size() > 0) return;
    map_.Close();
    const long long size = plat::OpenFileSize(file);
    copy_.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    std::size_t n = copy_.empty() ? 0 : std::fread(copy_.data(), 1, copy_.size(), file);
    copy_.resize(n);
    char buf[1 << 16];
    while ((n = std::fread(buf, 1, sizeof buf, file)) > 0) copy_.append(buf, n);  // a stream that grew
  }
  BookBytes(const BookBytes&) = delete;
  BookBytes& operator=(const BookBytes&) = delete;
  std::string_view View() const {
    return map_.Size() > 0 ? std::string_view(reinterpret_cast<const char*>(map_.Data()), map_.Size())
                           : std::string_view(copy_);
  }

 private:
  plat::MappedFile map_;
  std::string copy_;
};

// Finds a needle by its first and last bytes, sixteen places at a time, comparing the whole
// needle only where both stand.
class SubstringFinder {
 public:
  explicit SubstringFinder(std::string_view needle) : needle_(needle) {}
  std::size_t Find(std::string_view hay, std::size_t from) const {
    const std::size_t n = needle_.size();
    if (n == 0 || from > hay.size() || hay.size() - from < n) return std::string_view::npos;
    if (n == 1) {
      const void* p = std::memchr(hay.data() + from, needle_[0], hay.size() - from);
      return p ? static_cast<std::size_t>(static_cast<const char*>(p) - hay.data()) : std::string_view::npos;
    }
    const char* base = hay.data();
    const std::size_t last = hay.size() - n;  // the last place a hit can begin
    std::size_t i = from;
#if defined(__SSE2__)
    const __m128i first = _mm_set1_epi8(needle_.front());
    const __m128i end = _mm_set1_epi8(needle_.back());
    for (; i + 16 <= last + 1; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + n - 1));
      unsigned mask =
          static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, end))));
      while (mask != 0) {
        const unsigned bit = static_cast<unsigned>(__builtin_ctz(mask));
        if (std::memcmp(base + i + bit + 1, needle_.data() + 1, n - 2) == 0) return i + bit;
        mask &= mask - 1;
      }
    }
#endif
    for (; i <= last; ++i)
      if (base[i] == needle_.front() && std::memcmp(base + i + 1, needle_.data() + 1, n - 1) == 0) return i;
    return std::string_view::npos;
  }

 private:
  std::string_view needle_;
};

// The start of the line that holds pos: after the last line feed before it, no earlier than floor.
std::size_t LineStartBefore(std::string_view text, std::size_t floor, std::size_t pos) {
  const void* p = ::memrchr(text.data() + floor, '\n', pos - floor);
  return p ? static_cast<std::size_t>(static_cast<const char*>(p) - text.data()) + 1 : floor;
}

}  // namespace

std::string RunOccurrenceCountService(const std::string&, const std::string&, std::FILE* bookFile, HtmlReport* report,
                                      ConfigFile* request, int, const std::string& value, std::string* pendingHeader,
                                      const std::string&) {
  // 1.-3.
  if (bookFile) std::rewind(bookFile);
  const bool partial = request && request->GetInt("Parameters", "Partial", "0") != 0;
  const bool onlyExist = request && request->GetInt("Parameters", "OnlyExist", "0") != 0;
  if (value.empty() || !report || !bookFile) return {};
  // 4.-5. The book in pieces as a line reader of kOccurrenceLineBuffer bytes gives them (a
  // longer line comes as several), each searched as if a blank stood before and after it and
  // cut at the first of "\r\n:;()<>". An occurrence is exact when blanks (or the padding) stand
  // on both sides; without Partial only exact ones count, which is the same as searching the
  // value with a blank on either side.
  static const std::array<bool, 256> cuts = [] {
    std::array<bool, 256> t{};
    for (unsigned char c : std::string_view("\r\n:;()<>")) t[c] = true;
    return t;
  }();
  // The book is searched whole, where it lies (mapped), for the value; each hit is then placed
  // in its piece, and the piece's own tests are made only for pieces that hold a hit.
  BookBytes book(bookFile);
  const std::string_view text = book.View();
  const std::size_t pieceLimit = kOccurrenceLineBuffer - 1;
  long long total = 0, exact = 0;
  // A value with a cut in it is never found: the searched part of a piece holds none.
  const bool findable =
      std::none_of(value.begin(), value.end(), [](char c) { return cuts[static_cast<unsigned char>(c)]; });
  // The pieces before the first that begins with '~' are passed over, as that one is.
  std::size_t at = 0;
  bool started = false;
  while (findable && at < text.size() && !started) {
    const std::size_t room = std::min(pieceLimit, text.size() - at);
    const void* nl = std::memchr(text.data() + at, '\n', room);
    const std::size_t pieceEnd =
        nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : at + room;
    started = text[at] == '~';
    at = pieceEnd;
  }
  // The piece that holds the last hit: where it begins, where its searched part ends, and
  // whether it is searched at all.
  std::size_t pieceBegin = std::string_view::npos, searchedEnd = 0, pieceEnd = 0;
  bool searched = false;
  const SubstringFinder finder(value);
  for (std::size_t hit = started ? finder.Find(text, at) : std::string_view::npos; hit != std::string_view::npos;
       hit = finder.Find(text, hit + 1)) {
    if (pieceBegin == std::string_view::npos || hit >= pieceEnd) {
      // The line holding the hit, then the piece of at most pieceLimit bytes within it.
      const std::size_t lineBegin = hit == 0 ? 0 : LineStartBefore(text, at, hit);
      pieceBegin = lineBegin + (hit - lineBegin) / pieceLimit * pieceLimit;
      const std::size_t room = std::min(pieceLimit, text.size() - pieceBegin);
      const void* nl = std::memchr(text.data() + pieceBegin, '\n', room);
      pieceEnd = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - text.data()) + 1 : pieceBegin + room;
      const char first = text[pieceBegin];
      searched = first != '^' && first != '!' && first != '~' && first != '@' && first != '#';
      searchedEnd = pieceBegin;
      while (searched && searchedEnd < pieceEnd && !cuts[static_cast<unsigned char>(text[searchedEnd])]) ++searchedEnd;
    }
    if (!searched || hit + value.size() > searchedEnd) continue;
    const bool blankBefore = hit == pieceBegin || text[hit - 1] == ' ';
    const std::size_t after = hit + value.size();
    const bool blankAfter = after == searchedEnd || text[after] == ' ';
    if (blankBefore && blankAfter) {
      ++exact;
      ++total;
    } else if (partial) {
      ++total;
    }
  }
  // 6.
  if (total == 0 && onlyExist) return {};
  WritePendingServiceHeader(*report, pendingHeader);
  const std::string head = "<br>" + W("הערך") + " <b><big>'" + value + "'</big></b> " + W("הופיע") + " <b><big>" +
                           std::to_string(total) + "</big></b> ";
  if (partial)
    WriteServiceText(*report, head + W("פעמים") + ",&nbsp <b><big>" + std::to_string(exact) + "</big></b> " +
                                  W("פעמים בדיוק,&nbsp ו ") + " <b><big>" + std::to_string(total - exact) +
                                  "</big></b> " + W("פעמים כחלק ממילה"));
  else WriteServiceText(*report, head + W("פעמים בדיוק"));
  return {};
}
