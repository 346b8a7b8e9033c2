#include "library/BookText.h"

#include "library/BookInfo.h"

int HeadingLevel(char mark) {
  switch (mark) {
    case '!': return 1;
    case '~': return 2;
    case '@': return 3;
    case '#': return 4;
    case '^': return 5;
    default: return 0;
  }
}

char HeadingMark(int level) {
  static const char marks[] = {0, '!', '~', '@', '#', '^'};
  return level >= 1 && level <= 5 ? marks[level] : 0;
}

namespace {

// The first CR or LF of s, or npos: a plain walk, where find_first_of would search its set of
// two for every byte.
std::size_t FirstLineEnd(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i)
    if (s[i] == '\r' || s[i] == '\n') return i;
  return std::string_view::npos;
}

}  // namespace

std::string HeadingName(std::string_view line) {
  if (line.empty()) return {};
  std::size_t start = 1;
  if (start < line.size() && line[start] == ' ') ++start;
  std::string_view rest = line.substr(start);
  std::size_t eol = FirstLineEnd(rest);
  if (eol != std::string_view::npos) rest = rest.substr(0, eol);
  if (rest.size() > kMaxHeadingName) rest = rest.substr(0, kMaxHeadingName);
  return std::string(rest);
}

std::string TitleOfLine(std::string_view line) {
  if (!IsTitleLine(line)) return {};
  std::string_view rest = line.substr(1);
  if (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  std::size_t eol = FirstLineEnd(rest);
  if (eol != std::string_view::npos) rest = rest.substr(0, eol);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return std::string(rest);
}

std::string WithoutNumberPrefix(std::string_view name) {
  if (name.empty() || name[0] < '0' || name[0] > '9') return std::string(name);
  std::size_t i = 0;
  while (i < name.size() && ((name[i] >= '0' && name[i] <= '9') || name[i] == '_')) ++i;
  return std::string(name.substr(i));
}

std::string WithoutExtension(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

namespace {

std::size_t LineStartOf(std::string_view text, std::size_t position) {
  if (position > text.size()) position = text.size();
  std::size_t p = position;
  // A line end belongs to the line it ends: step from the LF of a CR LF onto its CR.
  if (p < text.size() && text[p] == '\n' && p > 0 && text[p - 1] == '\r') --p;
  while (p > 0 && text[p - 1] != '\n' && text[p - 1] != '\r') --p;
  return p;
}

bool StartsHeadingLine(std::string_view text, std::size_t lineStart, const BookInfo* book) {
  if (lineStart >= text.size()) return false;
  char c = text[lineStart];
  if (c == '#' || c == '^' || c == '$' || c == '@') return true;
  return book && book->paragraphPrefix != 0 && c == book->paragraphPrefix;
}

}  // namespace

bool IsInHeadingLine(std::string_view text, std::size_t position, const BookInfo* book) {
  return StartsHeadingLine(text, LineStartOf(text, position), book);
}

std::size_t BackOverHeadingLine(std::string_view text, std::size_t position, const BookInfo* book) {
  std::size_t start = LineStartOf(text, position);
  if (!StartsHeadingLine(text, start, book)) return position;
  if (start == 0) return 0;
  // Step back over the line end of the previous line (CR LF, LF or CR) to where it starts.
  std::size_t end = start - 1;
  if (text[end] == '\n' && end > 0 && text[end - 1] == '\r') --end;
  return end;
}

std::string PathFromBooksFolder(std::string_view fullPath) {
  std::string norm(fullPath);
  for (char& c : norm)
    if (c == '\\') c = '/';
  // Only folder components count: start from the separator before the file name.
  std::size_t end = norm.rfind('/');
  while (end != std::string::npos && end > 0) {
    std::size_t start = norm.rfind('/', end - 1);
    std::size_t from = start == std::string::npos ? 0 : start + 1;
    std::string_view comp = std::string_view(norm).substr(from, end - from);
    if (comp.size() == 5) {
      bool same = true;
      for (std::size_t i = 0; i < 5 && same; ++i) {
        char c = comp[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        same = c == "books"[i];
      }
      if (same) return norm.substr(from);
    }
    if (start == std::string::npos) break;
    end = start;
  }
  return {};
}
