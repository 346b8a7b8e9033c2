/*
 * Collects files into one pack and takes such a pack apart again. AddFile and AddFolder note
 * paths, names and sizes without reading contents. Write goes over each non-empty file twice,
 * because its byte sum stands in the record ahead of the data. Extract walks the same layout with
 * a running count of the bytes left, unpacks into a staging folder and renames the files into the
 * target folder after the last check.
 */
#include "foundation/presentation/PresentationPack.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <set>

#include "platform/Files.h"

namespace {

constexpr std::size_t kBlock = 100000;
constexpr std::size_t kBannerSize = 128;
constexpr std::size_t kListingSize = 4000;
// The magic number follows the banner and the listing, 128 + 4000 = 4128; with the count and the
// total behind it the header ends at 4140.
constexpr std::size_t kMagicOffset = 4128;
constexpr char kBanner[] = "Zidizav presentatin packed file \n\n";

// Stores the low byte first whatever the machine's own byte order: 4140 (hex 102C) becomes 2C 10
// 00 00. GetU32 is the reverse.
void PutU32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}

std::uint32_t GetU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Takes the sum so far and returns the new one, so a file can be summed block by block. It wraps
// at 32 bits, the same way in writing and in extraction.
std::uint32_t ByteSum(const unsigned char* p, std::size_t n, std::uint32_t sum) {
  for (std::size_t i = 0; i < n; ++i) sum += p[i];
  return sum;
}

// Reads exactly n bytes of the source into the byte sum (and copies them to out when given).
bool CopyCounted(std::FILE* in, std::FILE* out, std::uint64_t n, std::vector<unsigned char>& block,
                 std::uint32_t& sum) {
  // Goes on in steps of at most one block: 250,000 bytes are read as 100,000, 100,000 and 50,000.
  // A source that ends early gives a short read and false; n = 0 reads nothing and leaves the sum
  // as it was.
  while (n > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(n, block.size()));
    std::size_t got = std::fread(block.data(), 1, want, in);
    if (got != want) return false;
    sum = ByteSum(block.data(), got, sum);
    if (out && std::fwrite(block.data(), 1, got, out) != got) return false;
    n -= got;
  }
  return true;
}

// The temporary folder of one extraction and the files in it; removed when it goes away.
class StagingFolder {
 public:
  explicit StagingFolder(std::string path) : path_(std::move(path)) {}
  // Runs on every return from Extract once the folder exists. The files go first so that the
  // folder is empty when it is removed; after a full success Forget has emptied the list and just
  // the folder is left to remove.
  ~StagingFolder() {
    for (const std::string& name : files_) plat::RemoveFile(plat::JoinPath(path_, name));
    plat::RemoveFolder(path_);
  }
  const std::string& Path() const { return path_; }
  void Keep(const std::string& name) { files_.insert(name); }
  // For a file that has been renamed out of the folder, so that the destructor does not look for
  // it here.
  void Forget(const std::string& name) { files_.erase(name); }
  const std::set<std::string>& Files() const { return files_; }

 private:
  std::string path_;
  std::set<std::string> files_;
};

// Returns false so that a caller can give the reason and leave in one statement; a null problem is
// allowed.
bool Fail(std::string* problem, std::string text) {
  if (problem) *problem = std::move(text);
  return false;
}

}  // namespace

bool PresentationPack::IsPlainMemberName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameLength) return false;
  // The explicit length 4 brings the NUL into the searched set; without it the literal would end
  // before the NUL.
  if (name.find_first_of(std::string_view("/\\:\0", 4)) != std::string_view::npos) return false;
  // Two dots in a row are refused anywhere, so "a..b" fails as well as "..".
  if (name.find("..") != std::string_view::npos) return false;
  return name != ".";
}

bool PresentationPack::AddFile(std::string_view path, bool allowMissing, std::string_view nameInPack) {
  if (entries_.size() >= static_cast<std::size_t>(kMaxEntries)) return false;
  std::size_t sep = path.find_last_of('\\');
  if (sep == std::string_view::npos) sep = path.find_last_of('/');
  if (sep == std::string_view::npos) return false;
  plat::FileInfo info = plat::Stat(path);
  // A folder counts as not present: it is refused, or with allowMissing becomes an entry of size
  // 0.
  bool present = info.exists && !info.isFolder;
  if (!present && !allowMissing) return false;
  // Sizes are kept as signed 32-bit numbers, so 2,147,483,647 bytes is the most a file may have.
  if (present && info.size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
  std::string name(nameInPack.empty() ? path.substr(sep + 1) : nameInPack);
  // A name that extraction would refuse would make the whole pack unreadable.
  if (!IsPlainMemberName(name)) return false;
  Entry e;
  e.sourcePath = std::string(path);
  e.nameInPack = std::move(name);
  e.size = present ? static_cast<std::int32_t>(info.size) : 0;
  e.allowMissing = allowMissing ? 1 : 0;
  entries_.push_back(std::move(e));
  return true;
}

bool PresentationPack::AddFolder(std::string_view folder, bool allowMissing) {
  // The result of AddFile is not looked at: a file it refuses for its name, its size or a full
  // list is left out and the others still go in. Count before and after shows how many were taken.
  for (const plat::FolderEntry& fe : plat::ListFolder(folder))
    if (!fe.isFolder) AddFile(plat::JoinPath(folder, fe.name), allowMissing);
  return true;
}

bool PresentationPack::Write(std::string_view path) {
  // Sizes are taken again now: a file that changed since it was added must not make a pack
  // whose records disagree with its data.
  std::uint64_t total = kHeaderSize;
  for (Entry& e : entries_) {
    plat::FileInfo info = plat::Stat(e.sourcePath);
    if (info.exists && !info.isFolder) {
      if (info.size > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;
      e.size = static_cast<std::int32_t>(info.size);
    } else if (e.allowMissing) {
      // A file that was allowed to be missing goes into the pack as an empty member, and
      // extraction creates an empty file for it.
      e.size = 0;
    } else {
      return false;
    }
    // A 9-byte name with 100 bytes of data adds 33 + 9 + 100 = 142. The sum is 64 bits wide, so it
    // cannot wrap before the limit below is checked.
    total += kRecordFixedSize + e.nameInPack.size() + static_cast<std::uint64_t>(e.size);
  }
  if (total > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return false;

  std::vector<unsigned char> header(kHeaderSize, 0);
  std::memcpy(header.data(), kBanner, sizeof kBanner - 1);
  std::string listing = "Len=" + std::to_string(total) + " Files=" + std::to_string(entries_.size()) + "\n\n";
  for (const Entry& e : entries_) {
    std::string line = e.nameInPack + "\n";
    // The spare 100 bytes leave room for the dots and the closing blank lines. Names that do not
    // fit are missing from the listing alone; their records are still written.
    if (line.size() + listing.size() + 100 >= kListingSize) {
      listing += "...\n\n";
      break;
    }
    listing += line;
  }
  listing += "\n\n";
  // At most 3999 bytes are copied into the zeroed header, so the listing is followed by a zero
  // byte.
  std::memcpy(header.data() + kBannerSize, listing.data(), std::min(listing.size(), kListingSize - 1));
  PutU32(header.data() + kMagicOffset, kMagic);
  PutU32(header.data() + kMagicOffset + 4, static_cast<std::uint32_t>(entries_.size()));
  PutU32(header.data() + kMagicOffset + 8, static_cast<std::uint32_t>(total));

  std::string tmp = plat::TempSiblingPath(path);
  std::FILE* out = plat::OpenFile(tmp, "wb");
  if (!out) return false;
  bool ok = std::fwrite(header.data(), 1, header.size(), out) == header.size();
  std::vector<unsigned char> block(kBlock);
  for (const Entry& e : entries_) {
    if (!ok) break;
    std::FILE* in = nullptr;
    std::uint32_t sum = 0;
    // An empty or missing file is not opened: its sum stays 0 and no data follows its record.
    if (e.size > 0) {
      in = plat::OpenFile(e.sourcePath, "rb");
      // First pass: without an output file the bytes are just summed, since the sum must be in the
      // record before the data is written.
      if (!in || !CopyCounted(in, nullptr, static_cast<std::uint64_t>(e.size), block, sum)) {
        ok = false;
        if (in) std::fclose(in);
        break;
      }
    }
    // The zero fill supplies the reserved fields and the byte that ends the name: a 9-byte name
    // makes a record of 42 bytes, with the name at 32 to 40 and the zero at 41.
    std::vector<unsigned char> rec(kRecordFixedSize + e.nameInPack.size(), 0);
    PutU32(rec.data(), static_cast<std::uint32_t>(rec.size()));
    PutU32(rec.data() + 4, sum);
    PutU32(rec.data() + 12, static_cast<std::uint32_t>(e.size));
    PutU32(rec.data() + 28, kMagic);
    std::memcpy(rec.data() + 32, e.nameInPack.data(), e.nameInPack.size());
    ok = std::fwrite(rec.data(), 1, rec.size(), out) == rec.size();
    if (in) {
      std::uint32_t again = 0;
      std::rewind(in);
      // Second pass: copies the data and sums it again. A file whose sum changed between the
      // passes, or that became shorter, fails the whole pack.
      ok = ok && CopyCounted(in, out, static_cast<std::uint64_t>(e.size), block, again) && again == sum;
      std::fclose(in);
    }
  }
  // The close comes first in the expression so that it happens even after a failure; it can also
  // report a write error, as buffered bytes may reach the disk only now.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    plat::RemoveFile(tmp);
    return false;
  }
  return plat::ReplaceFile(tmp, path);
}

// Does exactly what Extract does, with the same result.
bool PresentationPack::ExtractTimed(std::string_view packPath, std::string_view folder, bool makeFolder,
                                    std::string* problem) {
  return Extract(packPath, folder, makeFolder, problem);
}

bool PresentationPack::Extract(std::string_view packPath, std::string_view folder, bool makeFolder,
                               std::string* problem) {
  if (makeFolder) plat::MakeFolder(folder);
  std::FILE* in = plat::OpenFile(packPath, "rb");
  if (!in) return Fail(problem, "cannot open the pack");
  // Closes the pack on each of the many returns below.
  struct Closer {
    std::FILE* f;
    ~Closer() { std::fclose(f); }
  } closer{in};

  if (std::fseek(in, 0, SEEK_END) != 0) return Fail(problem, "cannot measure the pack");
  long length = std::ftell(in);
  std::rewind(in);
  std::vector<unsigned char> header(kHeaderSize);
  if (length < static_cast<long>(kHeaderSize) || std::fread(header.data(), 1, kHeaderSize, in) != kHeaderSize)
    return Fail(problem, "the pack is shorter than its header");
  if (GetU32(header.data() + kMagicOffset) != kMagic) return Fail(problem, "not a packed presentation file");
  std::uint32_t count = GetU32(header.data() + kMagicOffset + 4);
  std::uint32_t total = GetU32(header.data() + kMagicOffset + 8);
  if (static_cast<long>(total) != length) return Fail(problem, "the pack's length differs from its header");
  std::uint64_t remaining = static_cast<std::uint64_t>(length) - kHeaderSize;
  // Each member needs a record of at least 34 bytes, so a count of 1,000 needs 34,000 bytes after
  // the header. This stops an impossible count before a folder is made.
  if (static_cast<std::uint64_t>(count) * (kRecordFixedSize + 1) > remaining)
    return Fail(problem, "the pack is truncated");

  // Unpack into a fresh folder of our own beside the files, so that a pack that proves bad
  // half-way leaves nothing behind.
  std::string stagingPath;
  // Takes a name only when nothing stands there yet, because the staging folder and its listed
  // files are removed at the end. After 100 tries it gives up.
  for (int attempt = 0; attempt < 100 && stagingPath.empty(); ++attempt) {
    std::string candidate = plat::TempSiblingPath(plat::JoinPath(folder, ".unpack"));
    if (!plat::PathExists(candidate) && plat::MakeFolder(candidate) && plat::FolderExists(candidate))
      stagingPath = candidate;
  }
  if (stagingPath.empty()) return Fail(problem, "cannot create a folder for unpacking");
  StagingFolder staging(stagingPath);

  std::vector<unsigned char> block(kBlock);
  std::vector<unsigned char> rec(kMaxRecordSize);
  for (std::uint32_t i = 0; i < count; ++i) {
    // The length field is read by itself, since it tells how many bytes of the record follow; both
    // reads lower remaining.
    if (remaining < 4 || std::fread(rec.data(), 1, 4, in) != 4) return Fail(problem, "the pack is truncated");
    remaining -= 4;
    std::uint32_t recordLength = GetU32(rec.data());
    // The lower bound of 34 stands for a one-byte name and keeps the subtractions below from
    // wrapping; the upper bound of 160 is the size of rec.
    if (recordLength < kRecordFixedSize + 1 || recordLength > kMaxRecordSize)
      return Fail(problem, "a record of the pack is invalid");
    if (recordLength - 4 > remaining) return Fail(problem, "the pack is truncated");
    if (std::fread(rec.data() + 4, 1, recordLength - 4, in) != recordLength - 4)
      return Fail(problem, "the pack is truncated");
    remaining -= recordLength - 4;
    if (GetU32(rec.data() + 28) != kMagic) return Fail(problem, "a record of the pack is invalid");
    if (rec[recordLength - 1] != 0) return Fail(problem, "a record of the pack is invalid");
    // The name's length comes from the record, 42 - 33 = 9 bytes, and not from the first zero, so
    // a NUL inside the name reaches the name check and is refused.
    std::string name(reinterpret_cast<const char*>(rec.data() + 32), recordLength - kRecordFixedSize);
    if (!IsPlainMemberName(name)) return Fail(problem, "bad member name: " + name.substr(0, name.find('\0')));
    std::uint32_t sum = GetU32(rec.data() + 4);
    std::uint32_t dataLength = GetU32(rec.data() + 12);
    if (dataLength > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max()) || dataLength > remaining)
      return Fail(problem, "the pack is truncated");

    std::string target = plat::JoinPath(staging.Path(), name);
    std::FILE* out = plat::OpenFile(target, "wb");
    if (!out) return Fail(problem, "cannot create " + name);
    // Noted before the data is copied, so that a half-written file is removed too. A name that
    // occurs twice is overwritten here and held once in the set.
    staging.Keep(name);
    std::uint32_t written = 0;
    bool ok = CopyCounted(in, out, dataLength, block, written);
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return Fail(problem, "cannot unpack " + name);
    if (written != sum) return Fail(problem, "the byte sum of " + name + " is wrong");
    remaining -= dataLength;
  }
  if (remaining != 0) return Fail(problem, "the pack holds bytes after its last file");

  // Looked at for all names before the first move, so that a folder in the way is found while the
  // target is still untouched.
  for (const std::string& name : staging.Files())
    if (plat::FolderExists(plat::JoinPath(folder, name))) return Fail(problem, "a folder stands in the way of " + name);
  // Works on a copy, because Forget erases from the staging folder's own set during the loop.
  std::set<std::string> files = staging.Files();
  for (const std::string& name : files) {
    if (!plat::RenameFile(plat::JoinPath(staging.Path(), name), plat::JoinPath(folder, name)))
      return Fail(problem, "cannot move " + name + " into place");
    staging.Forget(name);
  }
  if (problem) problem->clear();
  return true;
}
