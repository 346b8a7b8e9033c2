#include "platform/DurableBatch.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

#include "platform/Files.h"
#include "platform/FilesInternal.h"

namespace plat {
namespace {

using files_internal::NoteFailedWrite;
using files_internal::TakeArmedWriteFailure;

bool Armed(int armed, WriteStep step) { return armed == static_cast<int>(step); }

bool WriteAll(int fd, std::string_view data) {
  const char* p = data.data();
  std::size_t left = data.size();
  while (left > 0) {
    const ssize_t w = ::write(fd, p, left);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    left -= static_cast<std::size_t>(w);
  }
  return true;
}

// Renames temp to target only where target does not exist (a link there counts as existing).
int RenameNoReplace(const std::string& temp, const std::string& target) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // A file system without the flag: a second name fails where the target exists.
  if (::link(temp.c_str(), target.c_str()) != 0) return errno;
  ::unlink(temp.c_str());
  return 0;
}

// Writes every file's bytes to disk, several files at a time (the file system joins their
// flushes), and gives the first error, or 0.
int FlushAll(const std::vector<std::string>& sysTemps) {
  std::atomic<std::size_t> next{0};
  std::atomic<int> error{0};
  auto work = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      if (i >= sysTemps.size() || error.load() != 0) return;
      const int fd = ::open(sysTemps[i].c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
      int e = fd < 0 ? errno : 0;
      if (fd >= 0 && ::fdatasync(fd) != 0) e = errno;
      if (fd >= 0) ::close(fd);
      if (e != 0) {
        int none = 0;
        error.compare_exchange_strong(none, e);
      }
    }
  };
  const std::size_t threads = std::min<std::size_t>(sysTemps.size(), 16);
  std::vector<std::thread> pool;
  for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return error.load();
}

}  // namespace

DurableBatch::~DurableBatch() { Abandon(); }

void DurableBatch::Abandon() {
  for (const Entry& e : entries_) ::unlink(ToSystemPath(e.temp).c_str());
  entries_.clear();
  failFlush_ = false;
}

bool DurableBatch::Holds(std::string_view path) const {
  const std::string norm = NormalizeSeparators(path);
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == norm; });
}

void DurableBatch::Add(Entry entry) {
  entry.group = group_;
  auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.target == entry.target; });
  if (same != entries_.end()) {
    if (same->temp != entry.temp) ::unlink(ToSystemPath(same->temp).c_str());
    entries_.erase(same);
  }
  entries_.push_back(std::move(entry));
}

bool DurableBatch::Write(Entry entry, std::string_view data, bool freshName) {
  const std::string sysTemp = ToSystemPath(entry.temp);
  // A name given by the caller may be left from an earlier try: whatever is there goes, and
  // the file is made new, so that a link planted there is never written through.
  if (!freshName) {
    // A file staged through the same name before is replaced by this one.
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.temp == entry.temp; }),
        entries_.end());
    if (::unlink(sysTemp.c_str()) != 0 && errno != ENOENT) {
      NoteFailedWrite(entry.target, WriteStep::kTempFile, errno);
      return false;
    }
  }
  const int fd = ::open(sysTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    NoteFailedWrite(entry.target, WriteStep::kTempFile, e);
    errno = e;
    return false;
  }
  // Keep the permissions of the file being replaced.
  struct stat st;
  if (::stat(ToSystemPath(entry.target).c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
  bool ok = WriteAll(fd, data);
  int e = ok ? 0 : errno;
#ifdef __linux__
  // The disk write is started at once (only started): it goes on while the caller makes the
  // next file, and the flush of the batch finds less to wait for.
  if (ok) ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
  if (::close(fd) != 0 && ok) {
    ok = false;
    e = errno;
  }
  if (!ok) {
    ::unlink(sysTemp.c_str());
    NoteFailedWrite(entry.target, WriteStep::kTempFile, e);
    errno = e;
    return false;
  }
  Add(std::move(entry));
  return true;
}

bool DurableBatch::Stage(std::string_view path, std::string_view data) { return StageAs(path, {}, data); }

bool DurableBatch::StageAs(std::string_view path, std::string_view tempPath, std::string_view data) {
  const int armed = TakeArmedWriteFailure();
  Entry entry;
  entry.target = NormalizeSeparators(path);
  entry.temp = tempPath.empty() ? TempSiblingPath(path) : NormalizeSeparators(tempPath);
  if (Armed(armed, WriteStep::kTempFile)) {
    NoteFailedWrite(path, WriteStep::kTempFile, EIO);
    errno = EIO;
    return false;
  }
  entry.failRename = Armed(armed, WriteStep::kRename);
  if (!Write(std::move(entry), data, tempPath.empty())) return false;
  if (Armed(armed, WriteStep::kFlush)) failFlush_ = true;
  return true;
}

bool DurableBatch::StageCopy(std::string_view from, std::string_view path) {
  const int armed = TakeArmedWriteFailure();
  Entry entry;
  entry.target = NormalizeSeparators(path);
  entry.temp = TempSiblingPath(path);
  entry.mustBeNew = true;
  entry.failRename = Armed(armed, WriteStep::kRename);
  struct stat st;
  if (Holds(path) || ::lstat(ToSystemPath(path).c_str(), &st) == 0) {
    NoteFailedWrite(path, WriteStep::kTempFile, EEXIST);
    errno = EEXIST;
    return false;
  }
  if (Armed(armed, WriteStep::kTempFile)) {
    NoteFailedWrite(path, WriteStep::kTempFile, EIO);
    errno = EIO;
    return false;
  }
  const std::string sysFrom = ToSystemPath(from);
  bool staged = false;
  // A file of one name gets a second one. A file that has other names is copied: one of them
  // could be written in place later, and the copy must not change with it.
  if (::stat(sysFrom.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_nlink == 1 &&
      ::linkat(AT_FDCWD, sysFrom.c_str(), AT_FDCWD, ToSystemPath(entry.temp).c_str(), AT_SYMLINK_FOLLOW) == 0) {
    Add(std::move(entry));
    staged = true;
  } else {
    std::string data;
    if (!ReadFile(from, data)) {
      NoteFailedWrite(path, WriteStep::kTempFile, errno ? errno : EIO);
      return false;
    }
    staged = Write(std::move(entry), data, true);
  }
  if (staged && Armed(armed, WriteStep::kFlush)) failFlush_ = true;
  return staged;
}

bool DurableBatch::Commit(OnFailedRename onFailure) {
  notPlaced_.clear();
  std::vector<Entry> entries = std::move(entries_);
  entries_.clear();
  const bool failFlush = failFlush_;
  failFlush_ = false;
  if (entries.empty()) return true;
  std::vector<std::string> sysTemps;
  sysTemps.reserve(entries.size());
  for (const Entry& e : entries) sysTemps.push_back(ToSystemPath(e.temp));
  const int flushError = failFlush ? EIO : FlushAll(sysTemps);
  if (flushError != 0) {
    NoteFailedWrite(entries.front().target, WriteStep::kFlush, flushError);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      ::unlink(sysTemps[i].c_str());
      notPlaced_.push_back(entries[i].target);
    }
    errno = flushError;
    return false;
  }
  bool stopped = false;
  int firstError = 0;
  int failedGroup = -1;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const Entry& e = entries[i];
    int error = 0;
    if (stopped || (e.group != 0 && e.group == failedGroup)) {
      error = -1;
    } else if (e.failRename) {
      error = EIO;
    } else {
      const std::string sysTarget = ToSystemPath(e.target);
      if (e.mustBeNew) error = RenameNoReplace(sysTemps[i], sysTarget);
      else if (::rename(sysTemps[i].c_str(), sysTarget.c_str()) != 0) error = errno;
    }
    if (error == 0) continue;
    ::unlink(sysTemps[i].c_str());
    notPlaced_.push_back(e.target);
    if (error > 0) {
      NoteFailedWrite(e.target, WriteStep::kRename, error);
      if (firstError == 0) firstError = error;
      if (onFailure == OnFailedRename::kStop) stopped = true;
      failedGroup = e.group;
    }
  }
  if (firstError != 0) errno = firstError;
  return notPlaced_.empty();
}

}  // namespace plat
