// Reads a book file line by line, keeping the file open between calls. Lines end with CR LF,
// LF or a lone CR; a last line without a line end is a line like any other.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

// Opens a book file for reading: the file itself, or what the installed opener gives for it
// (the downloads code installs one that opens a stub for a book that is not installed yet).
// mode is "rt" or "rb"; both read bytes as they are. openedPath, when given, receives the path
// actually opened. Null when nothing could be opened.
std::FILE* GlobalOpenBookFile(std::string_view path, const char* mode, std::string* openedPath);
using BookFileOpener = std::function<std::FILE*(std::string_view path, const char* mode, std::string* openedPath)>;
// Installs the opener (an empty function restores the plain one); returns the previous one.
BookFileOpener SetBookFileOpener(BookFileOpener opener);

class BookLineReader {
 public:
  // The longest line ReadLine gives by default; a longer line comes in pieces of this size.
  static constexpr std::size_t kDefaultMaxLine = 1000000;

  BookLineReader() = default;
  ~BookLineReader() { Close(); }
  BookLineReader(const BookLineReader&) = delete;
  BookLineReader& operator=(const BookLineReader&) = delete;

  // Opens a book file through GlobalOpenBookFile.
  bool Open(std::string_view path);
  // Reads from an open file, which the reader then owns and closes.
  bool Attach(std::FILE* file);
  bool IsOpen() const { return file_ != nullptr; }
  void Close();

  // The next line without its line end; false at the end of the file (out is then empty). A
  // line longer than max comes as several lines of at most max bytes (max 0 counts as 1).
  bool ReadLine(std::string& out, std::size_t max = kDefaultMaxLine);
  // Whether the line read last ended with a line end (false for an unterminated last line and
  // for the pieces of a long line before its last one).
  bool LastLineTerminated() const { return lastTerminated_; }
  // The line end that ended the line read last (kNone where LastLineTerminated is false).
  enum class LineEnd { kNone, kCrLf, kLf, kCr };
  LineEnd LastLineEnd() const { return lastEnd_; }
  // The bytes of a line end ("" for kNone).
  static const char* LineEndBytes(LineEnd end);
  // Byte offset in the file where the line read last begins.
  std::uint64_t LineOffset() const { return lineOffset_; }
  // Number of lines (and pieces) read so far.
  std::uint64_t LineCount() const { return lineCount_; }

 private:
  bool Fill();  // false at the end of the file

  std::FILE* file_ = nullptr;
  char buffer_[65536];
  std::size_t pos_ = 0;
  std::size_t len_ = 0;
  std::uint64_t bufferOffset_ = 0;  // file offset of buffer_[0]
  std::uint64_t lineOffset_ = 0;
  std::uint64_t lineCount_ = 0;
  bool lastTerminated_ = false;
  LineEnd lastEnd_ = LineEnd::kNone;
};
