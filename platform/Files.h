// File-system access for the core. Every path here is a Windows-1255 string, the way the
// program's files and settings hold it; the conversion to the system's UTF-8 names happens at
// the system call, so that Hebrew file and folder names survive the round trip. Stored paths
// may use '\' (files from Windows installations) or '/'; both are accepted and '/' is used.
// No core code calls fopen, std::filesystem or opendir on a path directly: it calls these.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// ---- Paths -------------------------------------------------------------------------------

// Every '\' becomes '/'.
std::string NormalizeSeparators(std::string_view path);
// a + "/" + b, without doubling a separator; an empty part gives the other one.
std::string JoinPath(std::string_view a, std::string_view b);
// The text after the last separator ('/' or '\').
std::string FileNameOf(std::string_view path);
// The text before the last separator, without it ("" when there is none).
std::string FolderOf(std::string_view path);
bool IsSeparator(char c);
bool IsAbsolutePath(std::string_view path);

// The system's name for a Windows-1255 path (UTF-8, separators normalised) and back.
std::string ToSystemPath(std::string_view path);
std::string FromSystemPath(std::string_view sysPath);

// Case-insensitive match of '*' and '?' wildcards against a name (ASCII letters ignore case).
bool WildcardMatch(std::string_view pattern, std::string_view name, bool ignoreCase = true);

// When the path does not exist as written, looks each missing component up in its parent
// folder without regard to letter case, so that a library copied from a Windows installation
// opens as it is. Returns the path that exists, or the normalised path as given.
std::string ResolveCase(std::string_view path);

// ---- Files ---------------------------------------------------------------------------------

// fopen over a Windows-1255 path; the mode as for fopen ("rb", "wb", "ab", "r+b").
std::FILE* OpenFile(std::string_view path, const char* mode);
// The size of an open file, -1 when it cannot be told.
long long OpenFileSize(std::FILE* f);
// Reads up to size bytes of a file just opened (nothing read through the stream yet) straight
// from the file, past the stream's buffer; the bytes read.
std::size_t ReadOpenFile(std::FILE* f, char* data, std::size_t size);
// Writes parts one after the other to an open file, past the stream's buffer (flushed first),
// with gathered writes: as few system calls as the system takes parts at once, and no copy of
// the parts in between. False when the stream could not be flushed or not every byte was
// written.
bool WriteOpenFileParts(std::FILE* f, const std::string_view* parts, std::size_t count);
// Reads a whole file into room that the caller gives, without a stream: the file is opened as
// OpenFile opens it for reading (another letter case when it is missing as written; a folder
// is no file), room(context, size) is asked for at least size bytes once its size is known (not
// for an empty file), the file is read into them and closed. Returns the size read; -1 when the
// file cannot be opened; -2 when its size cannot be told, room gives null or the file cannot
// be read whole.
long long ReadWholeFileInto(std::string_view path, char* (*room)(void* context, std::size_t size), void* context);
// Reads whole files as ReadWholeFileInto does, each opened within its folder, which stays open
// from one file to the next: the files of one folder read one after the other are found without
// the system walking the whole path to each again. A file not found so is opened by its whole
// path (with the other letter case). Room for likely bytes is asked for first and the file read
// into it: a file that the read does not fill has ended there, and its size is not asked of the
// system; a larger one then gets room for its size. Close lets the folder go.
class FolderFileReader {
 public:
  FolderFileReader() = default;
  FolderFileReader(const FolderFileReader&) = delete;
  FolderFileReader& operator=(const FolderFileReader&) = delete;
  ~FolderFileReader() { Close(); }
  long long ReadWholeFileInto(std::string_view path, char* (*room)(void* context, std::size_t size), void* context,
                              std::size_t likely);
  void Close();

 private:
  std::string folder_;  // the folder's path as given, for the next file's to be compared with
  int fd_ = -1;         // the folder, or -1
  bool known_ = false;  // folder_ was opened (or tried)
};

struct FileInfo {
  bool exists = false;
  bool isFolder = false;
  bool isLink = false;
  bool readOnly = false;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;  // modification time, nanoseconds since 1970
};
FileInfo Stat(std::string_view path);
bool FileExists(std::string_view path);    // a file (not a folder) that exists
bool FolderExists(std::string_view path);  // a folder that exists
bool PathExists(std::string_view path);

struct FolderEntry {
  std::string name;  // Windows-1255 name without folder
  bool isFolder = false;
  bool isLink = false;
  std::uint64_t size = 0;
  std::int64_t modifiedNs = 0;
  std::int64_t changedNs = 0;  // the entry's status change time (any write, rename or chmod)
};
// Lists a folder, or the entries of a pattern such as "Books/*.txt" (wildcards only in the
// last component). "." and ".." are never listed. Sorted by name for a stable order.
// A folder that cannot be read gives an empty list and false in *ok.
std::vector<FolderEntry> ListFolder(std::string_view folderOrPattern, bool* ok = nullptr);

// Whole-file helpers. ReadFile gives false for a missing or unreadable file.
bool ReadFile(std::string_view path, std::string& out);
// Writes a temporary file in the same folder, flushes it to disk and renames it over the
// target, so that a crash never leaves half a file. A failure leaves the old file as it was.
bool WriteFileAtomic(std::string_view path, std::string_view data);
// The temporary name WriteFileAtomic uses for a path (exposed for writers that stream).
std::string TempSiblingPath(std::string_view path);
// Renames tmp over target atomically (same folder), after flushing tmp.
bool ReplaceFile(std::string_view tmp, std::string_view target);
// Writes to disk every written file of the file system that holds path: one flush for many
// files that are then renamed into place (ReplaceFile then finds nothing left to write).
bool FlushFileSystem(std::string_view path);

// ---- Failed writes on purpose (for tests) ---------------------------------------------------

// The steps of a replacing write: making and filling the temporary file, flushing it to disk,
// renaming it over the target.
enum class WriteStep { kTempFile, kFlush, kRename };

// Makes the n-th replacing write from now (1: the next one) of WriteFileAtomic and ReplaceFile
// fail at the step, as a full disk or a vanished folder would: the temporary file is removed,
// the target stays as it was, errno is EIO and LastWriteError names the file and the step.
// Writes before the n-th one succeed as usual; one failure is armed at a time, a new call
// replaces it, and n of 0 or less disarms it.
void FailReplacingWrite(int n = 1, WriteStep step = WriteStep::kTempFile);
// Whether a failure is still armed (it has not been reached yet).
bool ReplacingWriteFailureArmed();
// The failure of the last replacing write that failed, as a short English text ("" for none).
std::string LastWriteError();

// Arms FailReplacingWrite for the life of the object and disarms what is left at its end:
//   plat::FailingWrite fail;                     // the next write fails
//   plat::FailingWrite fail(2, WriteStep::kRename);
class FailingWrite {
 public:
  explicit FailingWrite(int n = 1, WriteStep step = WriteStep::kTempFile) { FailReplacingWrite(n, step); }
  ~FailingWrite() { FailReplacingWrite(0); }
  FailingWrite(const FailingWrite&) = delete;
  FailingWrite& operator=(const FailingWrite&) = delete;
};

// WriteFileAtomic for a file written in pieces: each piece goes into the temporary file at
// once and is sent on to the disk while the caller makes the next, so that Commit's flush has
// little left to wait for. Commit flushes, then renames over the target (keeping its
// permissions); a writer that fails, or ends without Commit, removes its temporary file and
// leaves the target as it was. The failures armed by FailReplacingWrite apply as to
// WriteFileAtomic.
class ReplacingFileWriter {
 public:
  explicit ReplacingFileWriter(std::string_view path);
  ~ReplacingFileWriter();
  ReplacingFileWriter(const ReplacingFileWriter&) = delete;
  ReplacingFileWriter& operator=(const ReplacingFileWriter&) = delete;
  // False once a piece could not be written (then Commit fails too).
  bool Write(std::string_view data);
  // The piece is taken over and written by the writer's own thread while the caller goes on;
  // piece comes back empty, with the room of a piece written before. False, piece left as it
  // was, once a piece could not be written (a failure of a piece taken over shows at the next
  // call or at Commit).
  bool WritePiece(std::string& piece);
  bool Commit();

 private:
  struct Background;
  bool Fail(WriteStep step, int error);
  // Waits until the thread has written what it took; false, failed, when that failed.
  bool Settle();
  void StopBackground();
  // Writes data to the temporary file and starts its disk write; 0 or the error.
  int Send(std::string_view data);
  std::string path_, sysTmp_;
  int fd_ = -1;
  int armed_ = -1;
  bool failed_ = false;
  std::uint64_t written_ = 0, sent_ = 0;
  std::unique_ptr<Background> background_;
};

// A whole file mapped into memory for reading, without copying it. Read only.
class MappedFile {
 public:
  MappedFile() = default;
  ~MappedFile() { Close(); }
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  // False for a missing or unreadable file and for a file longer than maxSize.
  bool Open(std::string_view path, std::uint64_t maxSize);
  // The whole file an open stream reads, from its first byte wherever the stream stands; the
  // stream stays open and untouched. False for a null stream, a stream that does not read a
  // regular file (a pipe, a folder) and a file longer than maxSize; an empty file maps to no
  // bytes.
  bool OpenStream(std::FILE* file, std::uint64_t maxSize);
  void Close();
  const std::uint8_t* Data() const { return data_; }
  std::size_t Size() const { return size_; }
  bool IsOpen() const { return open_; }

 private:
  bool MapDescriptor(int fd, std::uint64_t maxSize);

  std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool open_ = false;
};

bool CopyFile(std::string_view from, std::string_view to, bool overwrite = true);
// Gives the file at from a second name, to (replacing what to named), without copying its
// bytes; where the file system has no such links, copies it. Either way to then holds the
// bytes of from. The two names stay apart only while every writer of either replaces the
// file (a new file under the name) rather than writing into it.
bool LinkOrCopyFile(std::string_view from, std::string_view to);
bool RenameFile(std::string_view from, std::string_view to);
bool RemoveFile(std::string_view path);
bool MakeFolder(std::string_view path);   // one level; true when it exists afterwards
bool MakeFolders(std::string_view path);  // every missing level
// A folder only its owner may read, write or enter (made so when missing, and its rights
// narrowed so when it exists and belongs to the user); false when it cannot be made so.
bool MakeUserOnlyFolder(std::string_view path);
bool RemoveFolder(std::string_view path);  // an empty folder
// Makes a new folder with a name of its own under parent ("<parent>/<prefix>XXXXXX"), that only
// this user may enter (mode 0700), so that no other process can plant or swap a file in it.
// Returns its path, or "" when it cannot be made.
std::string MakePrivateFolder(std::string_view parent, std::string_view prefix);
bool SetReadOnly(std::string_view path, bool readOnly);
bool SetModifiedTime(std::string_view path, std::int64_t modifiedNs);

// A path is safe to empty or delete under: not empty, absolute, not the root.
bool IsSafeFolderToEmpty(std::string_view path);

// ---- Walking a folder tree without leaving it ----------------------------------------------

// An open folder. Its entries are named relative to it, and no operation on an entry follows a
// symbolic link, so code that empties or deletes a tree through it never reaches outside.
class FolderHandle {
 public:
  FolderHandle() = default;
  ~FolderHandle();
  FolderHandle(FolderHandle&& other) noexcept;
  FolderHandle& operator=(FolderHandle&& other) noexcept;
  FolderHandle(const FolderHandle&) = delete;
  FolderHandle& operator=(const FolderHandle&) = delete;

  // Opens a folder by its path (the path itself may pass through links).
  static FolderHandle Open(std::string_view path);
  // Opens a sub-folder by name; fails for a symbolic link.
  FolderHandle OpenSubFolder(std::string_view name) const;
  bool IsOpen() const { return fd_ >= 0; }

  // The entries, sorted by name. A symbolic link has isLink set and isFolder clear, whatever it
  // points to; its size and time are those of the link.
  std::vector<FolderEntry> List(bool* ok = nullptr) const;
  // Removes a file or a symbolic link (the link itself, never what it points to).
  bool RemoveEntry(std::string_view name) const;
  // Removes an empty sub-folder.
  bool RemoveSubFolder(std::string_view name) const;
  // Gives the owner write permission on a file (read, write and search on a sub-folder), never
  // through a link, or write permission on the folder itself: the counterpart of clearing the
  // read-only attribute.
  bool MakeEntryWritable(std::string_view name) const;
  bool MakeWritable() const;

 private:
  explicit FolderHandle(int fd) : fd_(fd) {}
  int fd_ = -1;
};

// The current working folder, Windows-1255.
std::string CurrentFolder();
bool SetCurrentFolder(std::string_view path);
// Whether files can be created in the folder (tries to create and remove one).
bool CanWriteFolder(std::string_view path);

// A path named by an environment variable (the system's UTF-8 there), Windows-1255; empty
// when the variable is not set.
std::string PathFromEnvironment(const char* name);

// The folder of the running executable.
std::string ExecutableFolder();
// The user's documents folder (XDG documents or ~/Documents, else the home folder).
std::string DocumentsFolder();
// The user's desktop folder (XDG desktop or ~/Desktop, else the documents folder).
std::string DesktopFolder();
// The system's folder for temporary files.
std::string SystemTempFolder();

}  // namespace plat
