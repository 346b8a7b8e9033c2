#include "downloads/DownloadsText.h"

#include <cctype>
#include <climits>
#include <vector>

#include "foundation/text/utils.h"
#include "platform/Files.h"

namespace dltext {

void ForEachLine(std::string_view text, const std::function<void(std::string_view, std::size_t)>& fn) {
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      fn(text.substr(pos), pos);
      return;
    }
    fn(text.substr(pos, end - pos), pos);
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
}

void ReadFirstLine(std::FILE* file, std::string& line) {
  line.clear();
  char buf[4096];
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, file);
    if (n == 0) return;
    for (std::size_t i = 0; i < n; ++i) {
      if (buf[i] == '\r' || buf[i] == '\n') {
        line.append(buf, i);
        return;
      }
    }
    line.append(buf, n);
  }
}

int ReadNumber(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  if (value < INT_MIN) value = INT_MIN;
  return static_cast<int>(value);
}

std::string EscapeHeaderValue(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '&') out += "<AMP>";
    else if (c == '=') out += "<EQ>";
    else out += c;
  }
  return out;
}

std::string UnescapeHeaderValue(std::string_view value) {
  std::string out(value);
  ReplaceAll(out, "<AMP>", "&");
  ReplaceAll(out, "<EQ>", "=");
  return out;
}

namespace {
bool HasDriveLetter(std::string_view s) { return s.size() >= 2 && s[1] == ':'; }

std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t end = path.find_first_of("/\\", pos);
    if (end == std::string_view::npos) end = path.size();
    parts.push_back(path.substr(pos, end - pos));
    pos = end + 1;
  }
  return parts;
}
}  // namespace

bool IsSafeRelativeFolder(std::string_view folder) {
  if (folder.empty()) return true;
  if (folder[0] == '/' || folder[0] == '\\' || HasDriveLetter(folder)) return false;
  for (std::string_view part : Components(folder))
    if (part == ".." || part.find(':') != std::string_view::npos) return false;
  return true;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\") != std::string_view::npos) return false;
  return !HasDriveLetter(name);
}

namespace {
std::string Lexical(std::string_view path) {
  std::vector<std::string_view> out;
  const bool absolute = !path.empty() && (path[0] == '/' || path[0] == '\\');
  for (std::string_view part : Components(path)) {
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (!out.empty()) out.pop_back();
      continue;
    }
    out.push_back(part);
  }
  std::string joined = absolute ? "/" : "";
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i) joined += '/';
    joined += out[i];
  }
  return joined;
}
}  // namespace

bool IsInsideFolder(std::string_view path, std::string_view folder) {
  std::string p = Lexical(path), f = Lexical(folder);
  if (f.empty() || p.size() <= f.size()) return false;
  if (p.compare(0, f.size(), f) != 0) return false;
  return f.back() == '/' || p[f.size()] == '/';
}

bool IsWebAddress(std::string_view url) {
  auto starts = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(url[i])) != prefix[i]) return false;
    return true;
  };
  return starts("http://") || starts("https://");
}

}  // namespace dltext
