#include "library/BookTableCache.h"

#include <algorithm>
#include <cstring>

#include "platform/Files.h"

// The file: kMagic, then little-endian fields:
//   u32 version, i64 scan start (wall-clock seconds), u32 entry count, the entries,
//   u64 FNV-1a hash of every byte before it.
// An entry: text relative path, u64 size, i64 write time, i64 status change time, u8 0 (a
// book) or 1 (a skipped file); a skipped file has its text reason; a book has its texts
// title, display name, display options, i32 unique id, u8 paragraph prefix, u8 search in
// titles, i32 mixed display, u8 hidden from index, i32 group id, u8 kind, u8 flags, i32 block
// count. A text is a u32 length and its bytes.

namespace {

constexpr std::uint8_t kEntryBook = 0;
constexpr std::uint8_t kEntrySkipped = 1;
constexpr std::uint8_t kFlagText = 1, kFlagHtml = 2, kFlagPlain = 4, kFlagUsable = 8, kFlagAvailable = 16;
constexpr std::uint8_t kAllFlags = kFlagText | kFlagHtml | kFlagPlain | kFlagUsable | kFlagAvailable;
// The smallest entry: an empty path, the three numbers, the kind byte and an empty reason.
constexpr std::size_t kMinEntryBytes = 4 + 8 + 8 + 8 + 1 + 4;

class Writer {
 public:
  void U8(std::uint8_t v) { out.push_back(static_cast<char>(v)); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
  }
  void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
  void I64(std::int64_t v) { U64(static_cast<std::uint64_t>(v)); }
  void Text(std::string_view s) {
    U32(static_cast<std::uint32_t>(s.size()));
    out.append(s);
  }
  std::string out;
};

class Reader {
 public:
  explicit Reader(std::string_view data) : data_(data) {}
  bool ok() const { return ok_; }
  std::size_t Left() const { return data_.size() - pos_; }

  // A little-endian number of up to 8 bytes.
  std::uint64_t Unsigned(int bytes) {
    if (!ok_ || Left() < static_cast<std::size_t>(bytes)) {
      ok_ = false;
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return v;
  }
  std::uint8_t U8() { return static_cast<std::uint8_t>(Unsigned(1)); }
  std::uint32_t U32() { return static_cast<std::uint32_t>(Unsigned(4)); }
  std::uint64_t U64() { return Unsigned(8); }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::int64_t I64() { return static_cast<std::int64_t>(U64()); }
  // A text; into *s when s is not null.
  std::string_view Text(std::string* s = nullptr) {
    std::uint32_t n = U32();
    if (!ok_ || n > BookTableCache::kMaxTextBytes || n > Left()) {
      ok_ = false;
      if (s) s->clear();
      return {};
    }
    std::string_view v = data_.substr(pos_, n);
    if (s) s->assign(v);
    pos_ += n;
    return v;
  }
  // Passes over bytes without reading them as a number.
  void Skip(std::size_t bytes) {
    if (!ok_ || Left() < bytes) {
      ok_ = false;
      return;
    }
    pos_ += bytes;
  }
  std::size_t Pos() const { return pos_; }

 private:
  std::string_view data_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

void WriteEntry(Writer& w, const CachedBookFile& f) {
  w.Text(f.relativePath);
  w.U64(f.size);
  w.I64(f.modifiedNs);
  w.I64(f.changedNs);
  if (!f.skipReason.empty()) {
    w.U8(kEntrySkipped);
    w.Text(f.skipReason);
    return;
  }
  const BookRecord& r = f.record;
  w.U8(kEntryBook);
  w.Text(r.info.title);
  w.Text(r.info.displayName);
  w.Text(r.info.cosmeticsType);
  w.I32(r.info.uniqueId);
  w.U8(static_cast<std::uint8_t>(r.info.paragraphPrefix));
  w.U8(r.info.searchInTitles);
  w.I32(r.info.mixedDisplay);
  w.U8(r.info.hiddenFromIndex);
  w.I32(r.info.groupId);
  w.U8(static_cast<std::uint8_t>(r.kind));
  w.U8(static_cast<std::uint8_t>((r.isTextBook ? kFlagText : 0) | (r.isHtmlBook ? kFlagHtml : 0) |
                                 (r.isPlainFile ? kFlagPlain : 0) | (r.isUsable ? kFlagUsable : 0) |
                                 (r.isAvailable ? kFlagAvailable : 0)));
  w.I32(r.blockCount);
}

// What follows an entry's times: a skip reason or a record. Checks it; fills record and
// reason when they are not null. Any flag of a record is 0 or 1, so that a valid entry is
// written back byte for byte.
bool ReadEntryBody(Reader& r, BookRecord* record, std::string* reason) {
  std::uint8_t type = r.U8();
  if (!r.ok()) return false;
  if (type == kEntrySkipped) {
    std::string_view why = r.Text(reason);
    return r.ok() && !why.empty();
  }
  if (type != kEntryBook) return false;
  BookInfo scratch;
  BookInfo& b = record ? record->info : scratch;
  r.Text(record ? &b.title : nullptr);
  r.Text(record ? &b.displayName : nullptr);
  r.Text(record ? &b.cosmeticsType : nullptr);
  b.uniqueId = r.I32();
  b.paragraphPrefix = static_cast<char>(r.U8());
  b.searchInTitles = r.U8();
  b.mixedDisplay = r.I32();
  b.hiddenFromIndex = r.U8();
  b.groupId = r.I32();
  std::uint8_t kind = r.U8();
  std::uint8_t flags = r.U8();
  std::int32_t blocks = r.I32();
  if (!r.ok() || kind > static_cast<std::uint8_t>(BookFileKind::kInternetShortcut) || (flags & ~kAllFlags) != 0)
    return false;
  if (record) {
    record->kind = static_cast<BookFileKind>(kind);
    record->isTextBook = (flags & kFlagText) != 0;
    record->isHtmlBook = (flags & kFlagHtml) != 0;
    record->isPlainFile = (flags & kFlagPlain) != 0;
    record->isUsable = (flags & kFlagUsable) != 0;
    record->isAvailable = (flags & kFlagAvailable) != 0;
    record->blockCount = blocks;
  }
  return true;
}

}  // namespace

std::uint64_t BookTableCacheChecksum(std::string_view bytes) {
  std::uint64_t h = 1469598103934665603ULL;
  for (char c : bytes) {
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ULL;
  }
  return h;
}

void BookTableCache::Clear() {
  data_.clear();
  entries_.clear();
  byPath_.clear();
  scanStartSeconds_ = 0;
  fileTimeNs_ = 0;
}

int BookTableCache::FindCurrent(std::string_view relativePath, std::uint64_t size, std::int64_t modifiedNs,
                                std::int64_t changedNs) const {
  auto it = byPath_.find(relativePath);
  if (it == byPath_.end()) return -1;
  const Slot& e = entries_[it->second];
  if (e.size != size || e.modifiedNs != modifiedNs || e.changedNs != changedNs) return -1;
  // A file written or changed in the same clock tick as the scan read it may have been changed
  // again without a change of its times: only files last touched well before the scan and
  // the cache file are trusted.
  constexpr std::int64_t kMaxSeconds = INT64_MAX / 1'000'000'000 - 1;
  std::int64_t scanNs = std::clamp<std::int64_t>(scanStartSeconds_, 0, kMaxSeconds) * 1'000'000'000;
  std::int64_t trustedBefore = std::min(scanNs, fileTimeNs_) - kRacyWindowNs;
  if (std::max(e.modifiedNs, e.changedNs) >= trustedBefore) return -1;
  return static_cast<int>(it->second);
}

void BookTableCache::DecodeInto(int index, BookRecord& record, std::string& skipReason) const {
  const Slot& e = entries_[static_cast<std::size_t>(index)];
  std::string_view raw = std::string_view(data_).substr(e.begin, e.end - e.begin);
  Reader r(raw);
  r.Text();
  r.U64();
  r.I64();
  r.I64();
  skipReason.clear();
  ReadEntryBody(r, &record, &skipReason);
}

CachedBookFile BookTableCache::Entry(int index) const {
  const Slot& e = entries_[static_cast<std::size_t>(index)];
  CachedBookFile f;
  f.relativePath.assign(e.path);
  f.size = e.size;
  f.modifiedNs = e.modifiedNs;
  f.changedNs = e.changedNs;
  DecodeInto(index, f.record, f.skipReason);
  return f;
}

std::string_view BookTableCache::RawEntry(int index) const {
  const Slot& e = entries_[static_cast<std::size_t>(index)];
  return std::string_view(data_).substr(e.begin, e.end - e.begin);
}

bool BookTableCache::Parse(std::string data, std::int64_t fileTimeNs) {
  Clear();
  if (data.size() < kMagic.size() + 8 || data.size() > UINT32_MAX ||
      std::string_view(data).substr(0, kMagic.size()) != kMagic)
    return false;
  std::string_view body = std::string_view(data).substr(0, data.size() - 8);
  Reader tail(std::string_view(data).substr(data.size() - 8));
  if (tail.U64() != BookTableCacheChecksum(body)) return false;
  Reader r(body);
  r.Skip(kMagic.size());
  if (r.U32() != kVersion) return false;
  std::int64_t scanStart = r.I64();
  std::uint32_t count = r.U32();
  if (!r.ok() || count > r.Left() / kMinEntryBytes) return false;
  std::vector<Slot> entries;
  entries.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    Slot e{};
    e.begin = static_cast<std::uint32_t>(r.Pos());
    std::string_view path = r.Text();
    e.size = r.U64();
    e.modifiedNs = r.I64();
    e.changedNs = r.I64();
    if (!r.ok() || path.empty() || !ReadEntryBody(r, nullptr, nullptr)) return false;
    e.end = static_cast<std::uint32_t>(r.Pos());
    e.path = path;  // a view into data, whose bytes stay where they are when it moves below
    entries.push_back(e);
  }
  if (r.Left() != 0) return false;
  const char* oldBase = data.data();
  data_ = std::move(data);
  entries_ = std::move(entries);
  for (Slot& e : entries_) e.path = std::string_view(data_.data() + (e.path.data() - oldBase), e.path.size());
  byPath_.reserve(entries_.size());
  for (std::size_t i = 0; i < entries_.size(); ++i)
    byPath_.try_emplace(entries_[i].path, static_cast<std::uint32_t>(i));
  scanStartSeconds_ = scanStart;
  fileTimeNs_ = fileTimeNs;
  return true;
}

bool BookTableCache::Load(std::string_view path) {
  Clear();
  plat::FileInfo info = plat::Stat(path);
  if (!info.exists || info.isFolder) return false;
  std::string data;
  if (!plat::ReadFile(path, data)) return false;
  return Parse(std::move(data), info.modifiedNs);
}

void BookTableCacheWriter::Add(const CachedBookFile& file) {
  Writer w;
  w.out.swap(entries_);
  WriteEntry(w, file);
  w.out.swap(entries_);
  ++count_;
}

void BookTableCacheWriter::AddEntryOf(const BookTableCache& cache, int index) {
  entries_.append(cache.RawEntry(index));
  ++count_;
}

std::string BookTableCacheWriter::Bytes() const {
  Writer w;
  w.out.reserve(BookTableCache::kMagic.size() + 24 + entries_.size());
  w.out.append(BookTableCache::kMagic);
  w.U32(BookTableCache::kVersion);
  w.I64(scanStartSeconds_);
  w.U32(static_cast<std::uint32_t>(count_));
  w.out.append(entries_);
  w.U64(BookTableCacheChecksum(w.out));
  return std::move(w.out);
}

bool BookTableCacheWriter::Save(std::string_view path) const { return plat::WriteFileAtomic(path, Bytes()); }
