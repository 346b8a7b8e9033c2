/*
 * Turns copied text into a file of ASCII and four-digit codes, reads such a file back, and
 * replaces its codes with letters from a parsed table. The translated lines are then reversed byte
 * by byte, after which each run of points is moved behind its letter. The functions work only on
 * the strings they are given; the table, its dirty flag and its path are defined here as
 * program-wide state for the caller to manage.
 */
#include "authoring/PdfConvert.h"

#include <cstdio>

PdfCodeTable g_PdfCodeTable;
bool g_PdfTableDirty = true;
std::string g_PdfTablePath;

namespace pdfconvert {

namespace {
bool IsHex(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsPoint(unsigned char c) { return c >= 0xC0 && c <= 0xD3; }

// The text's lines without their line ends (CR LF, LF or CR).
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) {
      lines.push_back(text.substr(pos));
      break;
    }
    lines.push_back(text.substr(pos, end - pos));
    pos = end + 1;
    if (text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return lines;
}
// A file's lines as its text-mode reader has them: split at LF, each cut at its first CR (so
// that CR LF and CR CR LF read the same).
std::vector<std::string_view> FileLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    std::size_t lf = bytes.find('\n', pos);
    std::string_view line = bytes.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
    if (std::size_t cr = line.find('\r'); cr != std::string_view::npos) line = line.substr(0, cr);
    lines.push_back(line);
    if (lf == std::string_view::npos) break;
    pos = lf + 1;
  }
  return lines;
}
}  // namespace

// The letters of a "#letters=" heading stay in force for each code up to the next heading, across
// line ends too. "#A=007e 053a" therefore gives two entries, "_007e" and "_053a", both with the
// letters "A".
PdfCodeTable ParseTable(std::string_view t) {
  PdfCodeTable table;
  std::string letters;
  std::size_t i = 0;
  while (i < t.size()) {
    const unsigned char c = t[i];
    if (c == '#') {
      const std::size_t eq = t.find('=', i + 1);
      // A '#' with no '=' within reach is skipped alone, and what follows is scanned as ordinary
      // text under the previous letters.
      if (eq != std::string_view::npos && eq - (i + 1) < 100) {
        letters = std::string(t.substr(i + 1, eq - (i + 1)));
        i = eq + 1;
      } else {
        ++i;
      }
      continue;
    }
    if (c != '_' && !IsHex(c)) {
      ++i;
      continue;
    }
    if (c == '_') ++i;
    std::size_t end = i;
    while (end < t.size() && IsHex(t[end])) ++end;
    // Only a run of exactly four digits is a code; a shorter or longer run is passed over whole,
    // not cut into fours.
    if (end - i == 4) table.entries.push_back({"_" + std::string(t.substr(i, 4)), letters});
    i = end > i ? end : i;
  }
  return table;
}

// Entries run one after another over the whole text, so a later entry also sees the letters an
// earlier one put in; table order matters.
std::string Translate(std::string_view source, const PdfCodeTable& table) {
  std::string out(source);
  for (const PdfCodeEntry& e : table.entries) {
    if (e.code.empty()) continue;
    std::string next;
    next.reserve(out.size());
    std::size_t pos = 0;
    // The search resumes behind the hit in the old string, so an entry never matches inside its
    // own replacement.
    for (std::size_t hit; (hit = out.find(e.code, pos)) != std::string::npos; pos = hit + e.code.size())
      next.append(out, pos, hit - pos).append(e.letters);
    next.append(out, pos, std::string::npos);
    out = std::move(next);
  }
  return out;
}

std::string ReorderPoints(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::string pending;
  for (unsigned char c : text) {
    if (IsPoint(c)) {
      // Points past the limit are dropped, not carried to a later letter.
      if (pending.size() < kMaxPendingPoints) pending += static_cast<char>(c);
      continue;
    }
    out += static_cast<char>(c);
    out += pending;
    pending.clear();
  }
  return pending + out;
}

// Reversing the bytes E0 C8, a letter and its point, gives C8 E0; the reordering then restores E0
// C8, so letters change order but keep their points.
std::string ReverseLines(std::string_view text) {
  std::string joined;
  joined.reserve(text.size() + 2);
  for (std::string_view line : Lines(text)) {
    joined.append(line.rbegin(), line.rend());
    joined += "\r\n";
  }
  return ReorderPoints(joined);
}

std::optional<std::string> ReadPasteText(std::string_view fileBytes) {
  std::string out;
  for (std::string_view line : FileLines(fileBytes)) {
    if (line.find("<!--") != std::string_view::npos) return std::nullopt;
    out.append(line).append("\r\n");
  }
  std::string clean;
  clean.reserve(out.size());
  for (char c : out)
    if (c != '*') clean += c;
  return clean;
}

std::string TableTextFromFile(std::string_view fileBytes) {
  std::string out;
  for (std::string_view line : FileLines(fileBytes)) out.append(line).append("\r\n");
  return out;
}

std::string PasteFileFromText(const std::u16string& text, bool hasText) {
  // This marker makes ReadPasteText return nothing, so a paste without text is told apart from an
  // empty one.
  if (!hasText) return "<!--\r\n";
  std::string out;
  out.reserve(text.size() * 2);
  bool lineOpen = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u == u'\r' || u == u'\n') {
      out += "\r\n";
      lineOpen = false;
      if (u == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      continue;
    }
    lineOpen = true;
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else {
      char code[8];
      // U+05D0 becomes "_05d0". Translate compares case-sensitively, so a table code with capital
      // digits does not match what is written here. A character outside the basic plane yields two
      // codes, one for each surrogate.
      std::snprintf(code, sizeof code, "_%04x", static_cast<unsigned>(u));
      out += code;
    }
  }
  // Only an unfinished last line needs an end; text that already ends in a line break gets no
  // extra empty line.
  if (lineOpen) out += "\r\n";
  return out;
}

std::string WithCrLf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' || text[i] == '\n') {
      out += "\r\n";
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string BackupFileName(long long time) {
  // Only the low 32 bits of the time go into the name, and equal times give the same name.
  char name[40];
  std::snprintf(name, sizeof name, "backup_%08llx.txt", static_cast<unsigned long long>(time) & 0xffffffffULL);
  return name;
}

}  // namespace pdfconvert
