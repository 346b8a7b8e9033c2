#include "library/BookLineReader.h"

#include <mutex>

#include "platform/Files.h"

namespace {
std::mutex g_openerMutex;
BookFileOpener g_opener;
}  // namespace

std::FILE* GlobalOpenBookFile(std::string_view path, const char* mode, std::string* openedPath) {
  BookFileOpener opener;
  {
    std::lock_guard<std::mutex> lock(g_openerMutex);
    opener = g_opener;
  }
  if (opener) return opener(path, mode, openedPath);
  // Text mode and byte mode read the same bytes here; the readers handle every line end.
  std::FILE* f = plat::OpenFile(path, "rb");
  if (f && openedPath) *openedPath = std::string(path);
  return f;
}

BookFileOpener SetBookFileOpener(BookFileOpener opener) {
  std::lock_guard<std::mutex> lock(g_openerMutex);
  BookFileOpener old = std::move(g_opener);
  g_opener = std::move(opener);
  return old;
}

bool BookLineReader::Open(std::string_view path) {
  Close();
  return Attach(GlobalOpenBookFile(path, "rt", nullptr));
}

bool BookLineReader::Attach(std::FILE* file) {
  Close();
  file_ = file;
  return file_ != nullptr;
}

void BookLineReader::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  pos_ = len_ = 0;
  bufferOffset_ = lineOffset_ = lineCount_ = 0;
  lastTerminated_ = false;
}

bool BookLineReader::Fill() {
  if (!file_) return false;
  bufferOffset_ += len_;
  pos_ = 0;
  len_ = std::fread(buffer_, 1, sizeof buffer_, file_);
  return len_ > 0;
}

const char* BookLineReader::LineEndBytes(LineEnd end) {
  switch (end) {
    case LineEnd::kCrLf: return "\r\n";
    case LineEnd::kLf: return "\n";
    case LineEnd::kCr: return "\r";
    case LineEnd::kNone: break;
  }
  return "";
}

bool BookLineReader::ReadLine(std::string& out, std::size_t max) {
  out.clear();
  lastTerminated_ = false;
  lastEnd_ = LineEnd::kNone;
  if (!file_) return false;
  if (max == 0) max = 1;
  if (pos_ >= len_ && !Fill()) return false;
  lineOffset_ = bufferOffset_ + pos_;
  ++lineCount_;
  for (;;) {
    if (pos_ >= len_ && !Fill()) return true;  // an unterminated last line
    const char* start = buffer_ + pos_;
    std::size_t avail = len_ - pos_;
    std::size_t room = max - out.size();
    std::size_t scan = avail < room ? avail : room;
    std::size_t i = 0;
    while (i < scan && start[i] != '\n' && start[i] != '\r') ++i;
    out.append(start, i);
    pos_ += i;
    if (i < scan) {
      // A line end: CR LF, LF or CR.
      char c = buffer_[pos_++];
      lastEnd_ = c == '\r' ? LineEnd::kCr : LineEnd::kLf;
      if (c == '\r') {
        if (pos_ >= len_) Fill();
        if (pos_ < len_ && buffer_[pos_] == '\n') {
          ++pos_;
          lastEnd_ = LineEnd::kCrLf;
        }
      }
      lastTerminated_ = true;
      return true;
    }
    if (out.size() >= max) {
      // A long line is given in pieces. When its end follows right away, it belongs to
      // this piece, so that no empty line appears after a piece of exactly max bytes.
      if (pos_ >= len_) Fill();
      if (pos_ < len_ && (buffer_[pos_] == '\n' || buffer_[pos_] == '\r')) {
        char c = buffer_[pos_++];
        lastEnd_ = c == '\r' ? LineEnd::kCr : LineEnd::kLf;
        if (c == '\r') {
          if (pos_ >= len_) Fill();
          if (pos_ < len_ && buffer_[pos_] == '\n') {
            ++pos_;
            lastEnd_ = LineEnd::kCrLf;
          }
        }
        lastTerminated_ = true;
      }
      return true;
    }
  }
}
