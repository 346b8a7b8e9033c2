/*
 * Turns a user book's text file into a table of sections and back, and writes it so that a save
 * cut short leaves the earlier file whole. A line starting with '#', '@' or '~' opens a section,
 * and a line starting with "//" inside a section holds its caret and the selection. A save goes to
 * a temporary file beside the book, the old book is copied to a numbered backup, and then the
 * temporary file takes the book's name. RecoverLeftOverSave deals with a temporary file that never
 * got that far.
 */
#include "personal/UserBookFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

bool g_EditorSaveInterrupted = false;

namespace {

bool IsBlankBodyLine(std::string_view line) {
  for (char c : line)
    if (c != ' ' && c != '\t' && c != '\r') return false;
  return true;
}

// Every line break ("\r\n", a lone "\n" or a lone "\r") as "\r\n", never a doubled CR.
std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\r') {
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else if (c == '\n') {
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

void TrimEnd(std::string& text, std::string_view chars) {
  while (!text.empty() && chars.find(text.back()) != std::string_view::npos) text.pop_back();
}

}  // namespace

char EditorHeadingMark(int level) { return level == 0 ? '#' : level == 1 ? '@' : level == 2 ? '~' : -1; }

// A result of -1 is how ParseUserBook knows that a line is not a heading.
int EditorHeadingLevel(char mark) { return mark == '#' ? 0 : mark == '@' ? 1 : mark == '~' ? 2 : -1; }

UserBookContent ParseUserBook(std::string_view bytes) {
  UserBookContent book;
  EditorSection* current = nullptr;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t end = bytes.find('\n', pos);
    std::size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
    // raw keeps the line end for the preamble, while line loses it, and a CR before it, for
    // everything else.
    std::string_view raw = bytes.substr(pos, next - pos);
    std::string_view line = bytes.substr(pos, (end == std::string_view::npos ? bytes.size() : end) - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos = next;

    // The first character alone decides: "~Intro" and "~ Intro" both give level 2 and the title
    // "Intro".
    const int level = line.empty() ? -1 : EditorHeadingLevel(line[0]);
    if (level >= 0) {
      EditorSection section;
      section.level = static_cast<std::uint8_t>(level);
      std::size_t t = 1;
      while (t < line.size() && (line[t] == ' ' || line[t] == '\t')) ++t;
      section.title = std::string(line.substr(t));
      book.sections.push_back(std::move(section));
      // Taken again after each push_back, which may move the sections and leave the old pointer
      // dangling.
      current = &book.sections.back();
      continue;
    }
    if (!current) {
      // Before the first heading: kept as it is, line ends and all.
      book.preamble.append(raw);
      continue;
    }
    if (line.size() >= 2 && line[0] == '/' && line[1] == '/') {
      // The copy gives atoi a terminated string, and atoi stops at the comma: "//<!--
      // loc=37,selected -->" sets the caret to 37. Without "loc=" the caret keeps its default.
      if (std::size_t loc = line.find("loc="); loc != std::string_view::npos)
        current->caret = std::atoi(std::string(line.substr(loc + 4, 16)).c_str());
      // When several sections carry the mark, the last one wins.
      if (line.find("select") != std::string_view::npos) book.selected = static_cast<int>(book.sections.size()) - 1;
      continue;
    }
    // Blank lines before the first line of text are dropped, such as the one FormatUserBook puts
    // under the heading; later ones stay as part of the body.
    if (current->text.empty() && IsBlankBodyLine(line)) continue;
    if (!current->text.empty()) current->text += "\r\n";
    current->text.append(line);
  }
  // Trailing line ends and blanks are not part of a body (the file has an empty line after it).
  for (EditorSection& s : book.sections) TrimEnd(s.text, "\r\n \t");
  return book;
}

// A level 1 section "A" with caret 5, selected, and the text "x" becomes "@ A", an empty line,
// "//<!-- loc=5,selected -->", "x" and an empty line. A selected of -1 marks no section, so two
// results made that way differ only when the book does.
std::string FormatUserBook(const UserBookContent& book, int selected) {
  std::string out = book.preamble;
  char line[96];
  for (std::size_t i = 0; i < book.sections.size(); ++i) {
    const EditorSection& s = book.sections[i];
    out += EditorHeadingMark(s.level);
    out += ' ';
    out += s.title;
    out += "\r\n\r\n";
    // The longest line has 37 characters, with an 11-character number and "selected", so it fits
    // the buffer.
    std::snprintf(line, sizeof line, "//<!-- loc=%d,%s -->\r\n", s.caret,
                  static_cast<int>(i) == selected ? "selected" : "");
    out += line;
    std::string body = WithCrLf(s.text);
    TrimEnd(body, "\r\n ");
    if (!body.empty()) {
      out += body;
      out += "\r\n\r\n";
    }
  }
  return out;
}

// The line breaks before the heading become the preamble when the text is parsed, which leaves one
// section of level 1.
std::string NewUserBookText() { return "\r\n\r\n@ " + cp1255::W("פרק א") + "\r\n"; }

std::string NormalizeSectionText(std::string text) {
  std::size_t lead = 0;
  while (lead < text.size() && (text[lead] == '\r' || text[lead] == '\n')) ++lead;
  text.erase(0, lead);
  std::size_t trailing = 0;
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) {
    text.pop_back();
    ++trailing;
  }
  // CR and LF are counted singly, so one "\r\n" at the end already makes 2 and comes back as two
  // line breaks, while a lone "\n" is dropped.
  if (trailing >= 2) text += "\r\n\r\n";
  bool changed = true;
  // One replacement can make the pattern of another: in "a\r\n  \r\nb" the two blanks become one,
  // and then the line holding that blank becomes empty. Each replacement shortens the text, so the
  // loop ends.
  while (changed) {
    changed = false;
    for (auto [from, to] :
         {std::pair<const char*, const char*>{"  ", " "}, {"\r\n \r\n", "\r\n\r\n"}, {"\r\n\r\n\r\n", "\r\n\r\n"}}) {
      std::size_t at = text.find(from);
      if (at == std::string::npos) continue;
      ReplaceAllRepeatedly(text, from, to);
      changed = true;
    }
  }
  return text;
}

// "books/0000_A.txt" gives "books/0000_A (##).txt", in the same folder so that a rename can put it
// in the book's place. A path without a dot gives an empty string, which stops the save.
std::string MakeSaveTempPath(std::string_view path) {
  std::size_t dot = path.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string out(path.substr(0, dot));
  out += " (##).";
  out.append(path.substr(dot + 1));
  return out;
}

// atoi reads the leading digits, so "12.txt" counts as 12. When no file is numbered, both numbers
// keep what the caller put in them.
bool FindNumberedFiles(std::string_view folder, int& minNumber, int& maxNumber) {
  bool found = false;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    if (e.isFolder || e.name.empty() || e.name[0] < '0' || e.name[0] > '9') continue;
    int n = std::atoi(e.name.c_str());
    if (!found || n < minNumber) minNumber = n;
    if (!found || n > maxNumber) maxNumber = n;
    found = true;
  }
  return found;
}

std::string BackupKeyOf(std::string_view bookPath) {
  std::size_t slash = bookPath.find_last_of("/\\");
  if (slash == std::string_view::npos) return {};
  std::string_view name = bookPath.substr(slash + 1);
  if (name.size() > 4 && name.substr(name.size() - 4) == ".txt") name.remove_suffix(4);
  return std::string(name);
}

bool UserBookBackups::Backup(const std::string& bookPath, int keep) {
  if (keep <= 0) return true;
  std::string key = BackupKeyOf(bookPath);
  if (key.empty()) return false;
  const std::string folder = root_ + "/" + key;
  // The folder is scanned only when the book differs from that of the last backup; after that the
  // numbers are counted in memory, and keep has its effect here alone.
  if (key != key_) {
    plat::MakeFolders(folder);
    int lo = 0, hi = -1;
    next_ = FindNumberedFiles(folder, lo, hi) ? hi + 1 : 0;
    key_ = key;
    // With 4.txt as the highest file and keep 3, next_ is 5 and oldest_ is 2: this backup writes
    // 5.txt and removes 2.txt. A negative oldest_ means there is nothing to remove yet.
    oldest_ = next_ - keep;
  }
  // A failed copy returns before the counters move, so the next backup tries the same number and
  // no old one is lost.
  if (!plat::CopyFile(bookPath, folder + "/" + std::to_string(next_) + ".txt", true)) return false;
  if (oldest_ >= 0) plat::RemoveFile(folder + "/" + std::to_string(oldest_) + ".txt");
  ++next_;
  ++oldest_;
  return true;
}

UserBookSaveResult WriteUserBookFile(const std::string& path, std::string_view bytes, UserBookBackups* backups,
                                     int keepBackups) {
  const std::string temp = MakeSaveTempPath(path);
  if (temp.empty()) return UserBookSaveResult::kNoTempName;
  std::FILE* f = plat::OpenFile(temp, "wb");
  if (!f) return UserBookSaveResult::kWriteFailed;
  bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that it runs even after a failed write; in the same way the
  // file is closed before it is removed.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) {
    plat::RemoveFile(temp);
    return UserBookSaveResult::kWriteFailed;
  }
  // This must come before the rename, while path still holds the old text. A new book has nothing
  // to back up, and a failed backup does not stop the save.
  if (backups && plat::FileExists(path)) backups->Backup(path, keepBackups);
  // The rename replaces the book in one step; a failure removes the temporary file.
  if (!plat::ReplaceFile(temp, path)) {
    plat::RemoveFile(temp);
    return UserBookSaveResult::kWriteFailed;
  }
  return UserBookSaveResult::kSaved;
}

bool RecoverLeftOverSave(const std::string& leftOverPath, unsigned stamp, bool* interrupted) {
  static const std::string kMark = " (##).txt";
  std::size_t at = leftOverPath.rfind(kMark);
  if (at == std::string::npos || !plat::FileExists(leftOverPath)) return false;
  std::string target = leftOverPath.substr(0, at) + ".txt" + leftOverPath.substr(at + kMark.size());
  // With the book still in place the left-over may be only partly written, so it is kept under
  // another name instead of replacing the book. With the book gone, the left-over takes its name.
  if (plat::FileExists(target)) {
    char tail[32];
    // Stamp 42 gives " (##) 0000002a.txt". That name no longer contains " (##).txt", so the next
    // recovery does not pick it up again.
    std::snprintf(tail, sizeof tail, " (##) %08x.txt", stamp);
    std::string aside = leftOverPath.substr(0, at) + tail + leftOverPath.substr(at + kMark.size());
    if (!plat::RenameFile(leftOverPath, aside)) return false;
    if (interrupted) *interrupted = true;
    return true;
  }
  return plat::RenameFile(leftOverPath, target);
}
