/*
 * Implements file and folder access on POSIX calls for paths held as code page 1255 text with
 * either slash. A path becomes UTF-8 with '/' just before a system call, and names read from the
 * system are turned back. Plain reads and status queries that miss try again through a lookup that
 * ignores letter case, while writes use the name as given. Replacing writes fill a temporary
 * sibling, flush it and rename it over the target; the three routes that do so share one armed
 * test failure and one last error text. Folder handles work relative to an open descriptor, so
 * their entries are named without a path.
 */
#include "platform/Files.h"
#include "platform/FullDisk.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

namespace plat {
namespace {

// Folds A to Z only; bytes outside ASCII are compared as they are, whatever the locale.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// With follow false the link itself is examined, so a symbolic link whose target is gone still
// counts as present.
bool SysStat(const std::string& sys, struct stat& st, bool follow = true) {
  return (follow ? ::stat(sys.c_str(), &st) : ::lstat(sys.c_str(), &st)) == 0;
}

// Seconds and nanoseconds become one number since the epoch: 2 s and 5 ns give 2000000005.
std::int64_t ModNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
}

// The status change time moves on a change of permissions or links too, and also when
// SetModifiedTime sets the other time.
std::int64_t ChangeNs(const struct stat& st) {
  return static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

// What a folder listing tells of an entry from its status (the link flag is the caller's).
void SetEntryStat(FolderEntry& fe, const struct stat& st) {
  fe.isFolder = S_ISDIR(st.st_mode);
  // The system gives a folder a size for its own bookkeeping; it is reported as 0 here, as in
  // Stat.
  fe.size = fe.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
  fe.modifiedNs = ModNs(st);
  fe.changedNs = ChangeNs(st);
}

// Keeps temporary names apart within the process, across threads too; the process number in the
// name keeps them apart between running processes.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::string NormalizeSeparators(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

// Leaves a single separator at the joint: "a/" and "/b", "a" and "/b", and "a" and "b" all give
// "a/b". A second part that starts with a separator is still appended and does not replace the
// first.
std::string JoinPath(std::string_view a, std::string_view b) {
  if (a.empty()) return std::string(b);
  if (b.empty()) return std::string(a);
  std::string out(a);
  bool aSep = IsSeparator(out.back());
  bool bSep = IsSeparator(b.front());
  if (aSep && bSep) out.pop_back();
  else if (!aSep && !bSep) out += '/';
  out += b;
  return out;
}

// A path that ends in a separator has an empty name: "a/b/" gives "".
std::string FileNameOf(std::string_view path) {
  std::size_t p = path.find_last_of("/\\");
  return std::string(p == std::string_view::npos ? path : path.substr(p + 1));
}

// "b" gives "", "/b" gives "/" and "a/b/" gives "a/b", so trailing separators must be dropped
// first when the parent is wanted.
std::string FolderOf(std::string_view path) {
  std::size_t p = path.find_last_of("/\\");
  if (p == std::string_view::npos) return "";
  if (p == 0) return "/";
  return std::string(path.substr(0, p));
}

bool IsAbsolutePath(std::string_view path) { return !path.empty() && IsSeparator(path[0]); }

// Each backslash becomes '/', so a name on disk that holds a backslash cannot be reached this way;
// EntryName converts without that step for such names.
std::string ToSystemPath(std::string_view path) { return cp1255::ToUtf8(NormalizeSeparators(path)); }

std::string FromSystemPath(std::string_view sysPath) { return cp1255::FromUtf8(sysPath); }

// '?' takes one character and '*' any run, also an empty one. With "a*bc" and "abbc" the star
// first takes nothing, "b" fits, then 'c' meets 'b'; the matcher goes back, lets the star take one
// 'b' and fits "bc" to the end. Going back to the last star is enough, because an earlier one
// gains nothing by taking more.
bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase) {
  // Iterative matcher with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  auto same = [&](char a, char b) { return ignoreCase ? LowerAscii(a) == LowerAscii(b) : a == b; };
  while (n < name.size()) {
    // A '*' in the pattern is kept out of the plain comparison; otherwise a name that holds a '*'
    // itself would use it up as an ordinary character.
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && same(pattern[p], name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // The last star takes one more character of the name, and matching starts again right after
      // the star.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // "*.*" matches names without a dot too, as on Windows.
  if (p + 2 == pattern.size() && pattern.substr(p) == ".*") return true;
  // The name is used up here, so whatever is left of the pattern means no match: "ab?" does not
  // match "ab".
  return p == pattern.size();
}

// Gives the path as it is spelled on disk, or just the normalized input when it exists already or
// some component has no match. Callers compare the result with NormalizeSeparators(path) to tell
// whether a second attempt can differ from the first.
std::string ResolveCase(std::string_view path) {
  std::string norm = NormalizeSeparators(path);
  struct stat st;
  if (norm.empty() || SysStat(ToSystemPath(norm), st, false)) return norm;
  // Walk the components; keep each that exists, look the others up without case.
  std::string resolved;
  std::size_t pos = 0;
  // Starting from "/" keeps the result absolute, and JoinPath then adds no second slash after it.
  if (norm[0] == '/') {
    resolved = "/";
    pos = 1;
  }
  bool matched = true;
  // The bound includes the size so that a path ending in '/' reaches the empty last component and
  // breaks there; after a normal last component pos is size + 1 and the loop ends.
  while (pos <= norm.size()) {
    std::size_t next = norm.find('/', pos);
    if (next == std::string::npos) next = norm.size();
    std::string comp = norm.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty()) {
      if (next == norm.size()) break;
      continue;
    }
    std::string candidate = resolved.empty() ? comp : JoinPath(resolved, comp);
    // Once a component has not been found, the rest is appended without touching the disk, since
    // the result is discarded at the end anyway.
    if (comp == "." || comp == ".." || !matched || SysStat(ToSystemPath(candidate), st, false)) {
      resolved = candidate;
      continue;
    }
    std::string found;
    DIR* d = ::opendir(ToSystemPath(resolved.empty() ? "." : resolved).c_str());
    if (d) {
      while (dirent* e = ::readdir(d)) {
        std::string nm = FromSystemPath(e->d_name);
        // The comparison is made on code page text, after conversion. If several entries differ
        // only by case, the first one in the order of the folder wins.
        if (EqualNoCase(nm, comp)) {
          found = nm;
          break;
        }
      }
      ::closedir(d);
    }
    if (found.empty()) {
      matched = false;
      resolved = candidate;
    } else resolved = resolved.empty() ? found : JoinPath(resolved, found);
  }
  // A partly resolved path is never handed out: the caller gets its own spelling back, whole.
  return matched ? resolved : norm;
}

// Only modes that start with 'r' try the other letter case. A mode that creates must use the name
// as given, or it would overwrite a file spelled differently.
std::FILE* OpenFile(std::string_view path, const char* mode) {
  if (path.empty()) return nullptr;
  std::string sys = ToSystemPath(path);
  std::FILE* f = std::fopen(sys.c_str(), mode);
  if (!f && mode && mode[0] == 'r') {
    std::string alt = ResolveCase(path);
    if (alt != NormalizeSeparators(path)) f = std::fopen(ToSystemPath(alt).c_str(), mode);
  }
  if (f && mode && mode[0] == 'r') {
    // fopen of a folder succeeds on Linux; a folder is not a readable file.
    struct stat st;
    if (::fstat(::fileno(f), &st) == 0 && S_ISDIR(st.st_mode)) {
      std::fclose(f);
      return nullptr;
    }
  }
  return f;
}

// The size comes from the file status, so bytes still in the stream's buffer are not counted; -1
// stands for a null stream or a failed query.
long long OpenFileSize(std::FILE* f) {
  struct stat st;
  if (!f || ::fstat(::fileno(f), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

// Reads from the descriptor beneath the stream, past its buffer: reading goes on at the
// descriptor's position, and bytes the stream has already buffered are not returned. A count below
// size means end of file or an error, which are not told apart.
std::size_t ReadOpenFile(std::FILE* f, char* data, std::size_t size) {
  if (!f || !data) return 0;
  const int fd = ::fileno(f);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  return got;
}

// Writes the parts in order with gathered writes, going on after a short one. With parts of 3, 0
// and 5 bytes and 4 bytes written, the first two parts are passed and skip becomes 1, so the next
// round starts at the second byte of the third.
bool WriteOpenFileParts(std::FILE* f, const std::string_view* parts, std::size_t count) {
  if (!f) return false;
  // What the stream still buffers has to reach the file first, or it would land after the parts,
  // which go straight to the descriptor.
  if (std::fflush(f) != 0) return false;
  const int fd = ::fileno(f);
  // One call takes no more than IOV_MAX pieces; the lower cap bounds the array on the stack.
  // Longer lists take several rounds.
  constexpr std::size_t kMaxParts = IOV_MAX < 1024 ? IOV_MAX : 1024;
  struct iovec vec[kMaxParts];
  std::size_t next = 0;  // the first part not yet in vec
  std::size_t skip = 0;  // bytes of parts[next] already written
  while (next < count) {
    int n = 0;
    std::size_t at = next, first = skip;
    while (at < count && n < static_cast<int>(kMaxParts)) {
      const std::string_view part = parts[at];
      // Empty parts, and a part already written in full, take no slot. The offset counts for the
      // first part of the round only and is cleared after it.
      if (part.size() > first) {
        vec[n].iov_base = const_cast<char*>(part.data() + first);
        vec[n].iov_len = part.size() - first;
        ++n;
      }
      ++at;
      first = 0;
    }
    // Only empty parts were left, so there is nothing more to write.
    if (n == 0) break;
    ssize_t wrote = ::writev(fd, vec, n);
    if (wrote < 0 && errno == EINTR) continue;
    // A write of nothing counts as failure too; going on would repeat the same round without end.
    if (wrote <= 0) return false;
    // Past what was written: whole parts, then into the part it ended in.
    auto left = static_cast<std::size_t>(wrote);
    // An empty part is passed even when left is 0, because 0 < 0 does not hold.
    while (next < count) {
      const std::size_t rest = parts[next].size() - skip;
      if (left < rest) {
        skip += left;
        break;
      }
      left -= rest;
      ++next;
      skip = 0;
    }
  }
  return true;
}

namespace {

// Opens a file for reading by its whole path, with the other letter case when it is missing as
// written; -1 when neither opens.
int OpenForWholeRead(std::string_view path) {
  int fd = ::open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const std::string alt = ResolveCase(path);
    if (alt != NormalizeSeparators(path)) fd = ::open(ToSystemPath(alt).c_str(), O_RDONLY | O_CLOEXEC);
  }
  return fd;
}

long long ReadOpenedWholeFile(int fd, char* (*room)(void* context, std::size_t size), void* context);

}  // namespace

// Returns the number of bytes, -1 when the file cannot be opened or is a folder, and -2 when it
// opened but could not be read whole. The caller supplies the memory through room, which may
// return null to refuse; that gives -2. An empty file gives 0 without a call to room.
long long ReadWholeFileInto(std::string_view path, char* (*room)(void* context, std::size_t size), void* context) {
  if (path.empty() || !room) return -1;
  const int fd = OpenForWholeRead(path);
  if (fd < 0) return -1;
  return ReadOpenedWholeFile(fd, room, context);
}

// Keeps the last folder open, so that a run of files from one folder needs only the last name
// looked up for each. A likely size above 0 is tried first and spares the status query for shorter
// files: with 4096 and a file of 1000 bytes, one read settles it. With 10000 bytes the first 4096
// stay in place and room is asked again for 10000, so room must keep the bytes it already holds
// when it grows.
long long FolderFileReader::ReadWholeFileInto(std::string_view path, char* (*room)(void* context, std::size_t size),
                                              void* context, std::size_t likely) {
  if (path.empty() || !room) return -1;
  const std::size_t slash = path.find_last_of("/\\");
  int fd = -1;
  // Files directly under the root, bare names and paths ending in a separator have no folder part
  // that can be used here and take the whole path.
  if (slash != std::string_view::npos && slash > 0 && slash + 1 < path.size()) {
    const std::string_view folder = path.substr(0, slash);
    // known_ is kept apart from fd_ so that a folder that failed to open is remembered as well and
    // not tried again for each of its files. Folders are compared as text, so another spelling of
    // the same folder just opens it anew.
    if (!known_ || folder != folder_) {
      Close();
      folder_.assign(folder);
      known_ = true;
      // O_PATH is enough for a descriptor that serves only as the starting point of openat.
      fd_ = ::open(ToSystemPath(folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    if (fd_ >= 0) fd = ::openat(fd_, ToSystemPath(path.substr(slash + 1)).c_str(), O_RDONLY | O_CLOEXEC);
  }
  // Covers a name in the other letter case, and a folder that could not be opened or was replaced
  // since it was.
  if (fd < 0) fd = OpenForWholeRead(path);
  if (fd < 0) return -1;
  if (likely == 0) return ReadOpenedWholeFile(fd, room, context);
  char* data = room(context, likely);
  if (!data) {
    ::close(fd);
    return -2;
  }
  ssize_t n;
  do n = ::read(fd, data, likely);
  while (n < 0 && errno == EINTR);
  if (n < 0) {
    // Reading a folder fails with EISDIR, which is reported as -1 like a file that does not open.
    // errno is looked at before close, which may change it.
    const bool folder = errno == EISDIR;
    ::close(fd);
    return folder ? -1 : -2;
  }
  std::size_t got = static_cast<std::size_t>(n);
  // Fewer bytes than asked for are taken as the end of the file.
  if (got < likely) {
    ::close(fd);
    return static_cast<long long>(got);
  }
  // The room is full: the file may go on.
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -2;
  }
  const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  // A file of exactly the likely size is complete already: size equals got and the room is not
  // asked for again.
  if (size > got) {
    data = room(context, size);
    while (data && got < size) {
      n = ::read(fd, data + got, size - got);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  }
  ::close(fd);
  // A refused room, a read error, or a file that ended before its stated size gives -2; no partial
  // count is returned from here.
  return data && got == size ? static_cast<long long>(size) : -2;
}

// Also forgets the folder's name, so the next read opens the folder again even if it is the same
// one. Calling it twice does no harm, since fd_ is -1 after the first.
void FolderFileReader::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  known_ = false;
  folder_.clear();
}

namespace {

// The rest of ReadWholeFileInto, from the opened file; it closes the file.
long long ReadOpenedWholeFile(int fd, char* (*room)(void* context, std::size_t size), void* context) {
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return -2;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  // A size of zero is answered at once, so room is not asked for zero bytes.
  const std::size_t size = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
  if (size == 0) {
    ::close(fd);
    return 0;
  }
  char* data = room(context, size);
  std::size_t got = 0;
  // Reads up to the size found at the start: bytes added meanwhile are left out, and a file cut
  // short meanwhile ends as -2.
  while (data && got < size) {
    const ssize_t n = ::read(fd, data + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  return data && got == size ? static_cast<long long>(size) : -2;
}

}  // namespace

// Type, size and times are those of the target of a link; isLink comes from a second query on the
// link itself. A link whose target is gone gives exists false. All the fields keep their defaults
// when nothing is found.
FileInfo Stat(std::string_view path) {
  FileInfo info;
  if (path.empty()) return info;
  struct stat st, lst;
  std::string sys = ToSystemPath(path);
  if (!SysStat(sys, st)) {
    std::string alt = ResolveCase(path);
    if (alt == NormalizeSeparators(path)) return info;
    sys = ToSystemPath(alt);
    if (!SysStat(sys, st)) return info;
  }
  info.exists = true;
  info.isFolder = S_ISDIR(st.st_mode);
  info.isLink = SysStat(sys, lst, false) && S_ISLNK(lst.st_mode);
  // Looks at the owner's write bit alone, the one SetReadOnly sets or clears; it does not tell
  // whether this process may write.
  info.readOnly = (st.st_mode & S_IWUSR) == 0;
  info.size = info.isFolder ? 0 : static_cast<std::uint64_t>(st.st_size);
  info.modifiedNs = ModNs(st);
  return info;
}

// Whatever exists and is not a folder counts as a file, devices and pipes included.
bool FileExists(std::string_view path) {
  FileInfo i = Stat(path);
  return i.exists && !i.isFolder;
}
bool FolderExists(std::string_view path) {
  FileInfo i = Stat(path);
  return i.exists && i.isFolder;
}
bool PathExists(std::string_view path) { return Stat(path).exists; }

std::vector<FolderEntry> ListFolder(std::string_view folderOrPattern, bool* ok) {
  std::vector<FolderEntry> out;
  std::string norm = NormalizeSeparators(folderOrPattern);
  std::string folder = norm, pattern;
  std::string last = FileNameOf(norm);
  if (last.find_first_of("*?") != std::string::npos) {
    folder = FolderOf(norm);
    pattern = last;
    if (folder.empty()) folder = ".";
  }
  std::string sysFolder = ToSystemPath(folder);
  DIR* d = ::opendir(sysFolder.c_str());
  if (!d) {
    std::string alt = ResolveCase(folder);
    if (alt != folder) {
      folder = alt;
      sysFolder = ToSystemPath(folder);
      d = ::opendir(sysFolder.c_str());
    }
  }
  if (!d) {
    if (ok) *ok = false;
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    FolderEntry fe;
    fe.name = FromSystemPath(e->d_name);
    if (!pattern.empty() && !WildcardMatch(pattern, fe.name)) continue;
    // One look-up relative to the open folder; a second one, through the link, only for a
    // symbolic link (or an entry whose type the folder does not tell).
    struct stat st;
    bool have = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0;
    if (have && S_ISLNK(st.st_mode)) {
      fe.isLink = true;
      have = ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0;
    }
    // An entry whose status cannot be read, such as a link with no target, is still listed, with
    // its name and link flag only.
    if (have) SetEntryStat(fe, st);
    out.push_back(std::move(fe));
  }
  ::closedir(d);
  // readdir gives no useful order. Sorting by byte value makes the result repeatable and puts "Z"
  // before "a".
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  if (ok) *ok = true;
  return out;
}

// The text is emptied first, so a file that does not open leaves it empty. After a read error the
// result is false, but the text keeps the bytes read so far.
bool ReadFile(std::string_view path, std::string& out) {
  out.clear();
  std::FILE* f = OpenFile(path, "rb");
  if (!f) return false;
  // A regular file is read straight into the text, sized once; whatever else (or more than
  // its size said) in pieces after it.
  struct stat st;
  if (::fstat(::fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    out.resize(static_cast<std::size_t>(st.st_size));
    // Cut back to what really came, in case the file became shorter after its size was taken.
    out.resize(std::fread(out.data(), 1, out.size(), f));
  }
  char buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  bool good = !std::ferror(f);
  std::fclose(f);
  return good;
}

// The source is left with no mapping, so the region is unmapped by one owner only.
MappedFile::MappedFile(MappedFile&& other) noexcept : data_(other.data_), size_(other.size_), open_(other.open_) {
  other.data_ = nullptr;
  other.size_ = 0;
  other.open_ = false;
}

// Closing first leaves this object empty, so the swaps hand the source empty values.
MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    Close();
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(open_, other.open_);
  }
  return *this;
}

// The descriptor can be closed at once because a mapping stays valid without it. The path is taken
// as spelled, with no search for another letter case.
bool MappedFile::Open(std::string_view path, std::uint64_t maxSize) {
  Close();
  const int fd = ::open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = MapDescriptor(fd, maxSize);
  ::close(fd);
  return ok;
}

// The stream stays the caller's and is not closed. The mapping covers the file from its first
// byte, wherever the stream stands.
bool MappedFile::OpenStream(std::FILE* file, std::uint64_t maxSize) {
  Close();
  const int fd = file ? ::fileno(file) : -1;
  return fd >= 0 && MapDescriptor(fd, maxSize);
}

// Takes regular files of up to maxSize bytes, that size included. Both callers run Close first, so
// a failure leaves the object empty.
bool MappedFile::MapDescriptor(int fd, std::uint64_t maxSize) {
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= maxSize;
  // mmap refuses a length of zero, so open_ alone marks an empty file as open while data_ stays
  // null.
  if (ok && st.st_size == 0) {
    open_ = true;  // an empty file maps to no bytes
  } else if (ok) {
    void* p = ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
      ok = false;
    } else {
      data_ = static_cast<std::uint8_t*>(p);
      size_ = static_cast<std::size_t>(st.st_size);
      open_ = true;
    }
  }
  return ok;
}

void MappedFile::Close() {
  if (data_) ::munmap(data_, size_);
  data_ = nullptr;
  size_ = 0;
  open_ = false;
}

namespace {

// The armed failure: the count of replacing writes still to pass before it (0: none armed).
std::atomic<int> g_failCountdown{0};
// Has a meaning only while g_failEvery is set or the countdown reaches its write.
std::atomic<int> g_failStep{0};
std::atomic<bool> g_failEvery{false};
std::mutex g_lastErrorMutex;
// Holds the latest failure; a later write that succeeds does not clear it.
std::string g_lastWriteError;

const char* StepName(WriteStep step) {
  switch (step) {
    case WriteStep::kTempFile: return "writing the temporary file";
    case WriteStep::kFlush: return "flushing the temporary file";
    case WriteStep::kRename: return "renaming the temporary file over it";
  }
  return "?";
}

// The error is passed in by value because clean-up calls before this one may have changed errno.
void NoteWriteError(std::string_view target, WriteStep step, int error) {
  std::string text =
      "cannot write " + std::string(target) + ": " + StepName(step) + " failed (" + std::strerror(error) + ")";
  std::lock_guard<std::mutex> lock(g_lastErrorMutex);
  g_lastWriteError = std::move(text);
}

// Called once at the start of each replacing write: the step at which this write is to fail,
// or -1 when it is not the armed one.
int TakeArmedFailure() {
  if (g_failEvery.load()) return g_failStep.load();
  int left = g_failCountdown.load();
  // Lowers the count by one even when several threads write at once: a failed exchange reloads
  // left and tries again. Armed with 3, the writes see 3, 2 and 1, and only the one that sees 1
  // fails; after that the count stays 0.
  while (left > 0 && !g_failCountdown.compare_exchange_weak(left, left - 1)) {
  }
  return left == 1 ? g_failStep.load() : -1;
}

bool FailsAt(int armed, WriteStep step) { return armed == static_cast<int>(step); }

}  // namespace

// n = 1 hits the next replacing write, and 0 or less disarms. The step is stored before the
// countdown, so a write that finds the countdown set also finds its step.
void FailReplacingWrite(int n, WriteStep step) {
  g_failEvery = false;
  g_failStep = static_cast<int>(step);
  g_failCountdown = n > 0 ? n : 0;
}

void FailEveryReplacingWrite(WriteStep step) {
  g_failCountdown = 0;
  g_failStep = static_cast<int>(step);
  g_failEvery = true;
}

bool ReplacingWriteFailureArmed() { return g_failEvery.load() || g_failCountdown.load() > 0; }

std::string LastWriteError() {
  std::lock_guard<std::mutex> lock(g_lastErrorMutex);
  return g_lastWriteError;
}

// The temporary file lies beside the target because rename works only within one file system.
// RemoveStaleTempSiblings parses this form, so both must change together: "a/b.txt" gives
// "a/b.txt.tmp1234_0" for process 1234.
std::string TempSiblingPath(std::string_view path) {
  std::string norm = NormalizeSeparators(path);
  unsigned n = g_tempCounter.fetch_add(1);
  return norm + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(n);
}

namespace {

// Removes the temporary siblings "<name>.tmp<pid>_<n>" of a file that a writer of another
// process left behind when it was ended before its rename: those of a process that no longer
// runs. A process that runs (or a reused number) keeps its files; other names are not touched.
void RemoveStaleTempSiblings(const std::string& sysPath) {
  const std::size_t slash = sysPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : sysPath.substr(0, slash == 0 ? 1 : slash);
  const std::string prefix = (slash == std::string::npos ? sysPath : sysPath.substr(slash + 1)) + ".tmp";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return;
  const long self = static_cast<long>(::getpid());
  std::vector<std::string> stale;
  while (struct dirent* e = ::readdir(d)) {
    const std::string_view name(e->d_name);
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string_view rest = name.substr(prefix.size());
    const std::size_t under = rest.find('_');
    // For "b.txt.tmp1234_7" rest is "1234_7" and under is 4. Both numbers must be present, and at
    // most 9 digits keep the process number within pid_t.
    if (under == 0 || under == std::string_view::npos || under > 9 || under + 1 == rest.size()) continue;
    if (rest.find_first_not_of("0123456789_") != std::string_view::npos ||
        rest.find('_', under + 1) != std::string_view::npos)
      continue;
    const long pid = std::strtol(std::string(rest.substr(0, under)).c_str(), nullptr, 10);
    // This process's own files may belong to a write in progress on another thread.
    if (pid <= 0 || pid == self) continue;
    // Signal 0 sends nothing and only asks whether the process exists. Just ESRCH proves it gone;
    // a refusal for lack of rights means that it runs under another user.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    // Names are gathered first and removed after the listing ends, so the folder does not change
    // while it is being read.
    stale.emplace_back(name);
  }
  ::closedir(d);
  for (const std::string& name : stale) ::unlink((folder + "/" + name).c_str());
}

}  // namespace

// Puts a finished temporary file in the target's place. On failure the temporary file is removed,
// the target stays as it was, and errno holds the cause.
bool ReplaceFile(std::string_view tmp, std::string_view target) {
  const int armed = TakeArmedFailure();
  std::string sysTmp = ToSystemPath(tmp);
  auto fail = [&](WriteStep step, int error) {
    ::unlink(sysTmp.c_str());
    NoteWriteError(target, step, error);
    // Set again last, since unlink and building the message may have changed it.
    errno = error;
    return false;
  };
  // The streaming writer has filled the temporary file already; a failure armed for that step
  // shows as a failed flush.
  if (FailsAt(armed, WriteStep::kTempFile) || FailsAt(armed, WriteStep::kFlush)) return fail(WriteStep::kFlush, EIO);
  int fd = ::open(sysTmp.c_str(), O_RDONLY);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  if (FailsAt(armed, WriteStep::kRename)) return fail(WriteStep::kRename, EIO);
  const std::string sysTarget = ToSystemPath(target);
  // rename swaps the name in one step, so a reader opens either the old file or the whole new one.
  // Both names must lie on one file system.
  if (::rename(sysTmp.c_str(), sysTarget.c_str()) != 0) return fail(WriteStep::kRename, errno);
  RemoveStaleTempSiblings(sysTarget);
  return true;
}

// The target is untouched until the rename; a failure at any earlier step leaves it with its old
// content and removes the temporary file.
bool WriteFileAtomic(std::string_view path, std::string_view data) {
  const int armed = TakeArmedFailure();
  std::string tmp = TempSiblingPath(path);
  std::string sysTmp = ToSystemPath(tmp);
  int fd = -1;
  // Captures fd by reference, so it closes whatever is open at the time of the failure; fd must be
  // -1 once the file is closed.
  auto fail = [&](WriteStep step, int error) {
    if (fd >= 0) ::close(fd);
    ::unlink(sysTmp.c_str());
    NoteWriteError(path, step, error);
    errno = error;
    return false;
  };
  if (FailsAt(armed, WriteStep::kTempFile)) return fail(WriteStep::kTempFile, EIO);
  fd = ::open(sysTmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) return fail(WriteStep::kTempFile, errno);
  // Keep the permissions of the file being replaced.
  struct stat st;
  // fchmod is not subject to the umask, so the bits carry over exactly; a new file keeps the 0644
  // of the open, less the umask.
  if (SysStat(ToSystemPath(path), st)) ::fchmod(fd, st.st_mode & 07777);
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return fail(WriteStep::kTempFile, errno);
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  if (FailsAt(armed, WriteStep::kFlush)) return fail(WriteStep::kFlush, EIO);
  // The data must be on disk before the rename; otherwise a crash could leave the target's name on
  // a file without its content.
  if (::fsync(fd) != 0) return fail(WriteStep::kFlush, errno);
  // Some file systems report a failed write only at close, so its result counts. fd is cleared
  // before the test, or fail would close the same number again.
  const int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail(WriteStep::kFlush, errno);
  if (FailsAt(armed, WriteStep::kRename)) return fail(WriteStep::kRename, EIO);
  const std::string sysTarget = ToSystemPath(path);
  if (::rename(sysTmp.c_str(), sysTarget.c_str()) != 0) return fail(WriteStep::kRename, errno);
  RemoveStaleTempSiblings(sysTarget);
  return true;
}

// Shared by the caller's thread and the worker, with mutex guarding busy, quit and error. The
// worker reads piece without the lock while busy is set; this holds because the caller waits in
// Settle until busy is clear before it swaps in another piece.
struct ReplacingFileWriter::Background {
  std::mutex mutex;
  std::condition_variable changed;
  std::string piece;  // taken over, being written while busy
  bool busy = false;
  bool quit = false;
  int error = 0;
  std::thread thread;
};

// Counts as one replacing write for the armed failure, however many pieces follow. A constructor
// that cannot open the temporary file leaves failed_ set, and the later calls return false.
ReplacingFileWriter::ReplacingFileWriter(std::string_view path)
    : path_(path), sysTmp_(ToSystemPath(TempSiblingPath(path))), armed_(TakeArmedFailure()) {
  if (FailsAt(armed_, WriteStep::kTempFile)) {
    Fail(WriteStep::kTempFile, EIO);
    return;
  }
  fd_ = ::open(sysTmp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd_ < 0) {
    Fail(WriteStep::kTempFile, errno);
    return;
  }
  struct stat st;
  if (SysStat(ToSystemPath(path_), st)) ::fchmod(fd_, st.st_mode & 07777);
}

// A writer dropped without Commit removes its temporary file and leaves the target alone. The
// worker is stopped first because it may still be writing to fd_.
ReplacingFileWriter::~ReplacingFileWriter() {
  StopBackground();
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(sysTmp_.c_str());
  }
}

// A piece already handed over is still written: the worker looks at busy before it heeds quit. The
// join also works for a worker that ended by itself after an error.
void ReplacingFileWriter::StopBackground() {
  if (!background_) return;
  {
    std::lock_guard<std::mutex> lock(background_->mutex);
    background_->quit = true;
  }
  background_->changed.notify_all();
  background_->thread.join();
  background_.reset();
}

// Runs on the caller's thread only, as it joins the worker; the worker just records its error for
// Settle. It returns false so that callers can return its result directly.
bool ReplacingFileWriter::Fail(WriteStep step, int error) {
  StopBackground();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  ::unlink(sysTmp_.c_str());
  NoteWriteError(path_, step, error);
  failed_ = true;
  errno = error;
  return false;
}

// Returns 0 or the errno of the failed write, and leaves the handling to the caller. It runs on
// either thread, but not on both at once, which is why written_ and sent_ need no lock.
int ReplacingFileWriter::Send(std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    ssize_t w = ::write(fd_, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  written_ += data.size();
#ifdef __linux__
  // Start the disk write of what has come in since the last start, a megabyte or so at a time
  // (only started: the caller goes on while the disk writes).
  constexpr std::uint64_t kSendAtLeast = 1u << 20;
  // With pieces of 400 KB the third brings the unsent part to 1200 KB and starts the disk write
  // for all of it. This is a head start only: Commit still needs fsync to be sure of the data.
  if (written_ - sent_ >= kSendAtLeast) {
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_), SYNC_FILE_RANGE_WRITE);
    sent_ = written_;
  }
#endif
  return 0;
}

// Waits until the worker is idle and picks up its error, so a piece that failed shows in the next
// call. It comes before any use of fd_ by the caller's thread and keeps the pieces in order.
bool ReplacingFileWriter::Settle() {
  if (failed_) return false;
  if (!background_) return true;
  int error = 0;
  {
    std::unique_lock<std::mutex> lock(background_->mutex);
    background_->changed.wait(lock, [&] { return !background_->busy; });
    error = background_->error;
  }
  // The lock is released by now; Fail stops the worker, which takes the same mutex and then
  // destroys it.
  return error == 0 || Fail(WriteStep::kTempFile, error);
}

bool ReplacingFileWriter::Write(std::string_view data) {
  if (!Settle()) return false;
  const int error = Send(data);
  return error == 0 || Fail(WriteStep::kTempFile, error);
}

// Hands the piece to the worker and returns while it is being written; true means taken over, not
// written. The swap gives the caller the previous piece's buffer, emptied, so two buffers take
// turns without new memory for each piece.
bool ReplacingFileWriter::WritePiece(std::string& piece) {
  if (!Settle()) return false;
  if (!background_) {
    background_ = std::make_unique<Background>();
    Background* b = background_.get();
    b->thread = std::thread([this, b] {
      std::unique_lock<std::mutex> lock(b->mutex);
      for (;;) {
        b->changed.wait(lock, [&] { return b->busy || b->quit; });
        if (!b->busy) return;
        // The write runs without the lock, so the caller can meanwhile enter Settle and wait, or
        // set quit.
        lock.unlock();
        const int error = Send(b->piece);
        lock.lock();
        b->error = error;
        b->busy = false;
        b->changed.notify_all();
        // After an error the worker ends; busy is clear and error stays set, so Settle finds it
        // and fails the writer.
        if (error != 0) return;
      }
    });
  }
  {
    std::lock_guard<std::mutex> lock(background_->mutex);
    std::swap(background_->piece, piece);
    background_->busy = true;
  }
  background_->changed.notify_all();
  piece.clear();
  return true;
}

// Waits for the last piece, then flushes, closes and renames. Afterwards failed_ is set on success
// as well, so further writes or a second Commit return false.
bool ReplacingFileWriter::Commit() {
  if (!Settle()) return false;
  StopBackground();
  if (FailsAt(armed_, WriteStep::kFlush)) return Fail(WriteStep::kFlush, EIO);
  if (::fsync(fd_) != 0) return Fail(WriteStep::kFlush, errno);
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) return Fail(WriteStep::kFlush, errno);
  if (FailsAt(armed_, WriteStep::kRename)) return Fail(WriteStep::kRename, EIO);
  const std::string sysTarget = ToSystemPath(path_);
  if (::rename(sysTmp_.c_str(), sysTarget.c_str()) != 0) return Fail(WriteStep::kRename, errno);
  RemoveStaleTempSiblings(sysTarget);
  // Committed: nothing is left to remove.
  failed_ = true;
  return true;
}

// Holds the whole content in memory and writes it as a replacing write, so an existing target
// keeps its own permissions and stays whole if the copy fails.
bool CopyFile(std::string_view from, std::string_view to, bool overwrite) {
  if (!overwrite && PathExists(to)) return false;
  std::string data;
  if (!ReadFile(from, data)) return false;
  return WriteFileAtomic(to, data);
}

bool LinkOrCopyFile(std::string_view from, std::string_view to) {
  const std::string sysFrom = ToSystemPath(from), sysTo = ToSystemPath(to);
  // link does not replace an existing name, so the old target goes first; one that was not there
  // is no error.
  if (::unlink(sysTo.c_str()) != 0 && errno != ENOENT) return false;
  // Both names now stand for the same file, and a change made in place through one shows through
  // the other. The copy serves where no link can be made, for instance across file systems.
  if (::link(sysFrom.c_str(), sysTo.c_str()) == 0) return true;
  return CopyFile(from, to, true);
}

// On Linux the path only picks the file system: everything pending on it is flushed, not just this
// file, and the path must be open for reading to this process.
bool FlushFileSystem(std::string_view path) {
#ifdef __linux__
  const int fd = ::open(ToSystemPath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::syncfs(fd) == 0;
  ::close(fd);
  return ok;
#else
  ::sync();
  return true;
#endif
}

// An existing file at the new name is replaced. Nothing is flushed, and a move to another file
// system fails.
bool RenameFile(std::string_view from, std::string_view to) {
  return ::rename(ToSystemPath(from).c_str(), ToSystemPath(to).c_str()) == 0;
}

bool RemoveFile(std::string_view path) { return ::unlink(ToSystemPath(path).c_str()) == 0; }

bool MakeFolder(std::string_view path) {
  std::string sys = ToSystemPath(path);
  if (::mkdir(sys.c_str(), 0755) == 0) return true;
  struct stat st;
  // A folder that exists already is a success, a file of that name is not. errno is tested first
  // because the status query may change it.
  return errno == EEXIST && SysStat(sys, st) && S_ISDIR(st.st_mode);
}

bool MakeUserOnlyFolder(std::string_view path) {
  std::string sys = ToSystemPath(path);
  if (::mkdir(sys.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat makes a link to a folder fail the test. Only a real folder owned by the effective user
  // is accepted, and its mode is then narrowed to 0700 if it differs.
  if (::lstat(sys.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 0777) != 0700 && ::chmod(sys.c_str(), 0700) != 0) return false;
  return true;
}

std::string MakePrivateFolder(std::string_view parent, std::string_view prefix) {
  std::string pattern = ToSystemPath(JoinPath(parent, std::string(prefix) + "XXXXXX"));
  // mkdtemp writes the chosen name over the six X in place, so it needs a writable buffer with a
  // closing zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  // mkdtemp makes the folder with mode 0700 and never reuses an existing name.
  if (!::mkdtemp(buf.data())) return {};
  return FromSystemPath(buf.data());
}

// Creates missing parents first by calling itself: for "a/b/c" with only "a" present it makes
// "a/b", then "a/b/c". The recursion ends at a folder that exists, at a bare relative name, whose
// parent is empty, or at the root, which is its own parent.
bool MakeFolders(std::string_view path) {
  std::string norm = NormalizeSeparators(path);
  while (norm.size() > 1 && norm.back() == '/') norm.pop_back();
  if (norm.empty()) return false;
  if (FolderExists(norm)) return true;
  std::string parent = FolderOf(norm);
  if (!parent.empty() && parent != norm && !FolderExists(parent) && !MakeFolders(parent)) return false;
  return MakeFolder(norm);
}

bool RemoveFolder(std::string_view path) { return ::rmdir(ToSystemPath(path).c_str()) == 0; }

bool SetReadOnly(std::string_view path, bool readOnly) {
  std::string sys = ToSystemPath(path);
  struct stat st;
  if (!SysStat(sys, st)) return false;
  mode_t m = st.st_mode & 07777;
  // Read-only clears all three write bits, but the way back sets the owner's alone: 0664 becomes
  // 0444 and then 0644.
  m = readOnly ? (m & ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH)) : (m | S_IWUSR);
  return ::chmod(sys.c_str(), m) == 0;
}

bool SetModifiedTime(std::string_view path, std::int64_t modifiedNs) {
  struct timespec ts[2];
  ts[0].tv_sec = 0;
  // Leaves the access time as it is.
  ts[0].tv_nsec = UTIME_OMIT;
  ts[1].tv_sec = static_cast<time_t>(modifiedNs / 1000000000LL);
  ts[1].tv_nsec = static_cast<long>(modifiedNs % 1000000000LL);
  return ::utimensat(AT_FDCWD, ToSystemPath(path).c_str(), ts, 0) == 0;
}

// Looks at the text only: empty paths, relative ones and the root are refused, and "///" is cut to
// "/" first.
bool IsSafeFolderToEmpty(std::string_view path) {
  std::string norm = NormalizeSeparators(path);
  while (norm.size() > 1 && norm.back() == '/') norm.pop_back();
  return !norm.empty() && norm[0] == '/' && norm != "/";
}

namespace {
// The system name of one entry of a folder: a name, never a path (no '/', not "." or "..").
// A backslash stays a character of the name here.
bool EntryName(std::string_view name, std::string& sys) {
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos) return false;
  sys = cp1255::ToUtf8(name);
  return true;
}
}  // namespace

FolderHandle::~FolderHandle() {
  if (fd_ >= 0) ::close(fd_);
}

FolderHandle::FolderHandle(FolderHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

// Closes its own folder before taking the other's descriptor; the source is left at -1 and closes
// nothing.
FolderHandle& FolderHandle::operator=(FolderHandle&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FolderHandle FolderHandle::Open(std::string_view path) {
  if (path.empty()) return FolderHandle();
  return FolderHandle(::open(ToSystemPath(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

FolderHandle FolderHandle::OpenSubFolder(std::string_view name) const {
  std::string sys;
  if (fd_ < 0 || !EntryName(name, sys)) return FolderHandle();
  // O_NOFOLLOW refuses a link as the last step, so going down from handle to handle does not leave
  // the tree through a link. A failed open passes -1 on, which the other methods test for.
  return FolderHandle(::openat(fd_, sys.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::vector<FolderEntry> FolderHandle::List(bool* ok) const {
  std::vector<FolderEntry> out;
  // Opens the folder anew instead of using fd_: closedir closes the descriptor it was given, and a
  // fresh one reads from the start on each call.
  int fd = fd_ < 0 ? -1 : ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* d = fd < 0 ? nullptr : ::fdopendir(fd);
  if (!d) {
    // fdopendir takes over the descriptor only when it succeeds.
    if (fd >= 0) ::close(fd);
    if (ok) *ok = false;
    return out;
  }
  while (dirent* e = ::readdir(d)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    FolderEntry fe;
    fe.name = FromSystemPath(e->d_name);
    struct stat st;
    if (::fstatat(fd_, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
      fe.isLink = S_ISLNK(st.st_mode);
      // Unlike ListFolder, this gives the status of the link itself, so a link to a folder is not
      // shown as a folder.
      SetEntryStat(fe, st);
    }
    out.push_back(std::move(fe));
  }
  ::closedir(d);
  std::sort(out.begin(), out.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  if (ok) *ok = true;
  return out;
}

bool FolderHandle::RemoveEntry(std::string_view name) const {
  std::string sys;
  // Without AT_REMOVEDIR a folder is refused; for a link, the link goes and its target stays.
  return fd_ >= 0 && EntryName(name, sys) && ::unlinkat(fd_, sys.c_str(), 0) == 0;
}

bool FolderHandle::RemoveSubFolder(std::string_view name) const {
  std::string sys;
  return fd_ >= 0 && EntryName(name, sys) && ::unlinkat(fd_, sys.c_str(), AT_REMOVEDIR) == 0;
}

bool FolderHandle::MakeEntryWritable(std::string_view name) const {
  std::string sys;
  if (fd_ < 0 || !EntryName(name, sys)) return false;
  struct stat st;
  // Links are turned away because the fchmodat below would change the target's mode.
  if (::fstatat(fd_, sys.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(st.st_mode)) return false;
  // A folder also needs to be readable and searchable to be emptied.
  mode_t add = S_ISDIR(st.st_mode) ? S_IRWXU : S_IWUSR;
  return ::fchmodat(fd_, sys.c_str(), (st.st_mode & 07777) | add, 0) == 0;
}

// Entries can be removed only from a folder that is writable; this adds the owner's write bit to
// the open folder itself and keeps its other bits.
bool FolderHandle::MakeWritable() const {
  struct stat st;
  if (fd_ < 0 || ::fstat(fd_, &st) != 0) return false;
  return ::fchmod(fd_, (st.st_mode & 07777) | S_IWUSR) == 0;
}

std::string CurrentFolder() {
  char buf[PATH_MAX];
  if (!::getcwd(buf, sizeof buf)) return "";
  return FromSystemPath(buf);
}

// Changes the folder for the whole process, so relative paths in use on other threads change their
// meaning too.
bool SetCurrentFolder(std::string_view path) { return ::chdir(ToSystemPath(path).c_str()) == 0; }

// Really creates a file instead of judging by permission bits, so a read-only mount gives false as
// well. O_EXCL keeps an existing file of that name from being opened and then removed; in that
// case the answer is false.
bool CanWriteFolder(std::string_view path) {
  std::string probe = JoinPath(path, ".di7_write_probe" + std::to_string(::getpid()));
  std::string sys = ToSystemPath(probe);
  int fd = ::open(sys.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(sys.c_str());
  return true;
}

std::string ExecutableFolder() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return CurrentFolder();
  // readlink adds no closing zero; the buffer size less one leaves room for it.
  buf[n] = 0;
  return FolderOf(FromSystemPath(buf));
}

std::string PathFromEnvironment(const char* name) {
  const char* value = name ? std::getenv(name) : nullptr;
  return value ? FromSystemPath(value) : std::string();
}

// Takes XDG_DOCUMENTS_DIR if set and not empty, then "Documents" under HOME if it is a folder,
// then HOME itself, with "/tmp" for an unset HOME. The text stays in the system's encoding until
// it is returned.
std::string DocumentsFolder() {
  const char* home = std::getenv("HOME");
  std::string h = home ? home : "/tmp";
  const char* xdg = std::getenv("XDG_DOCUMENTS_DIR");
  if (xdg && *xdg) return FromSystemPath(xdg);
  std::string docs = h + "/Documents";
  struct stat st;
  if (SysStat(docs, st) && S_ISDIR(st.st_mode)) return FromSystemPath(docs);
  return FromSystemPath(h);
}

std::string DesktopFolder() {
  const char* xdg = std::getenv("XDG_DESKTOP_DIR");
  if (xdg && *xdg) return FromSystemPath(xdg);
  const char* home = std::getenv("HOME");
  if (home && *home) {
    std::string desk = std::string(home) + "/Desktop";
    struct stat st;
    if (SysStat(desk, st) && S_ISDIR(st.st_mode)) return FromSystemPath(desk);
  }
  // With neither a setting nor a "Desktop" folder, the documents folder and its own fallbacks
  // serve.
  return DocumentsFolder();
}

std::string SystemTempFolder() {
  const char* t = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset.
  return FromSystemPath(t && *t ? t : "/tmp");
}

}  // namespace plat

namespace plat::files_internal {

// Lets replacing writes made elsewhere share the armed failure. Each call uses up one count, so it
// belongs once at the start of a write.
int TakeArmedWriteFailure() { return TakeArmedFailure(); }

void NoteFailedWrite(std::string_view target, WriteStep step, int error) { NoteWriteError(target, step, error); }

}  // namespace plat::files_internal
