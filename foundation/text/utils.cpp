/*
 * Helpers that work on text byte by byte, and helpers that look up, empty and name files and
 * folders. The replacing functions share one single-pass routine, and the token cutter runs on the
 * token scanner. The functions that empty a folder check the path before they open it, then walk
 * down through open folder handles. The picture-path repair reads a page, puts in the address of
 * the program's picture folder, and writes the page back only when something was replaced. The
 * last temporary page path and the cached picture folder outlive the calls that set them.
 */
#include "foundation/text/utils.h"

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>

#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

// ---- Text ----------------------------------------------------------------------------------

const char* FindLastChar(const char* text, char c) {
  // strrchr would find the terminator when asked for '\0', so that search gives null, as a null
  // text does.
  if (!text || c == '\0') return nullptr;
  return std::strrchr(text, c);
}

char* FindLastChar(char* text, char c) { return const_cast<char*>(FindLastChar(static_cast<const char*>(text), c)); }

int CountChar(std::string_view text, char c) {
  int n = 0;
  for (char x : text) n += (x == c);
  return n;
}

// The result is the place after the delimiter, or null when the text ended first, so a caller can
// loop on it. "a," gives "a" and then a pointer to an empty text, which yields one more empty
// part. source must not point into destination, which is cleared before source is read.
const char* CopyUntilChar(const char* source, std::string& destination, char delimiter) {
  destination.clear();
  if (!source) return nullptr;
  const char* p = source;
  while (*p && *p != delimiter) ++p;
  destination.assign(source, static_cast<std::size_t>(p - source));
  return *p ? p + 1 : nullptr;
}

// The two ends are trimmed by different rules: blanks and tabs on the left, every byte below '!'
// on the right. A leading line break therefore stays and a trailing one goes.
std::string TrimSpaces(std::string_view text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  // The cast in the loop below keeps bytes from 0x80 up, the Hebrew letters among them, from
  // comparing as negative and being trimmed.
  std::size_t e = text.size();
  while (e > b && static_cast<unsigned char>(text[e - 1]) < '!') --e;
  return std::string(text.substr(b, e - b));
}

void TrimRightSpaces(char* buffer) {
  if (!buffer) return;
  std::size_t n = std::strlen(buffer);
  while (n > 0 && buffer[n - 1] == ' ') buffer[--n] = '\0';
}

void TrimRightSpaces(std::string& text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
}

// Judges the first line only: "  \nabc" is blank. A tab counts as content, and an empty text is
// blank.
bool IsBlankLine(std::string_view text) {
  for (char c : text) {
    if (c == '\r' || c == '\n') return true;
    if (c != ' ') return false;
  }
  return true;
}

// Each '\n' gains a '\r' even when one stands before it, so "\r\n" becomes "\r\r\n"; TextModeRead
// turns that back into "\r\n".
std::string TextModeBytes(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Drops a '\r' only when '\n' follows directly; a lone one, or one at the very end, stays.
std::string TextModeRead(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (!(bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')) out += bytes[i];
  return out;
}

// Empty parts are kept: "a,,b" gives three, and an empty text gives one empty part. Once maximum
// is reached the rest is dropped, so "a,b,c" with 2 gives "a" and "b". text must not view an
// element of parts, which is cleared first.
int SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& parts, int maximum) {
  parts.clear();
  if (maximum <= 0) return 0;
  std::size_t pos = 0;
  while (static_cast<int>(parts.size()) < maximum) {
    std::size_t d = text.find_first_of(delimiters, pos);
    if (d == std::string_view::npos) {
      parts.emplace_back(text.substr(pos));
      break;
    }
    parts.emplace_back(text.substr(pos, d - pos));
    pos = d + 1;
  }
  return static_cast<int>(parts.size());
}

// Everything but a digit separates numbers, a sign too: "-5,12" gives 5 and 12. Entries of values
// past the returned count are left untouched.
int ParseIntegers(std::string_view text, int* values, int maximum) {
  if (!values || maximum <= 0) return 0;
  int n = 0;
  std::size_t i = 0;
  while (i < text.size() && n < maximum) {
    if (text[i] < '0' || text[i] > '9') {
      ++i;
      continue;
    }
    std::int64_t v = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
      v = v * 10 + (text[i++] - '0');
      // Clamping after each digit keeps v at INT_MAX or less before the next multiplication, so no
      // run of digits, however long, can overflow the 64-bit value.
      if (v > INT_MAX) v = INT_MAX;
    }
    values[n++] = static_cast<int>(v);
  }
  return n;
}

namespace {
// One pass: every occurrence of search, left to right, replaced. True when one was found.
bool ReplaceOnce(std::string& text, std::string_view search, std::string_view replacement) {
  std::size_t p = text.find(search);
  if (p == std::string::npos) return false;
  // The result is built aside and swapped in at the end, so search and replacement may be views
  // into text during the pass.
  std::string out;
  out.reserve(text.size());
  std::size_t from = 0;
  for (; p != std::string::npos; p = text.find(search, from)) {
    out.append(text, from, p - from);
    out += replacement;
    // The search goes on behind the match and never looks into the replacement: "aaa" with "aa" to
    // "b" gives "ba". An empty search text would never move on, so callers must rule it out.
    from = p + search.size();
  }
  out.append(text, from, std::string::npos);
  text.swap(out);
  return true;
}
}  // namespace

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  if (!from.empty()) ReplaceOnce(text, from, to);
}

std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  ReplaceAll(out, from, to);
  return out;
}

// Passes are repeated because a replacement can form the search text anew with its neighbours:
// with two blanks to one, four blanks become two and then one.
void ReplaceAllRepeatedly(std::string& text, std::string_view search, std::string_view replacement) {
  if (search.empty()) return;
  // A replacement that holds the search text would bring it back for ever.
  if (replacement.find(search) != std::string_view::npos) {
    ReplaceOnce(text, search, replacement);
    return;
  }
  std::string s(search), r(replacement);  // either may point into text
  while (ReplaceOnce(text, s, r)) {
  }
}

// Plus signs and backslashes are taken out along with the points, so a text without points can
// change too.
std::string StripNiqqud(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!cp1255::IsNiqqud(static_cast<unsigned char>(c)) && c != '+' && c != '\\') out += c;
  return out;
}

// Works by brackets alone. A '<' never closed takes the rest of the text with it, while a stray
// '>' loses only itself: "a < b" gives "a ", and "a > b" keeps both letters.
std::string StripHtmlTags(std::string_view text) {
  bool seen = false, inside = false;
  std::vector<bool> marked(text.size(), false);
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '<') {
      seen = inside = true;
      marked[i] = true;
    } else if (c == '>') {
      seen = true;
      inside = false;
      marked[i] = true;
    } else if (inside) {
      marked[i] = true;
    }
  }
  // A text with no bracket comes back as it is, '\x01' bytes included; they are dropped only when
  // a bracket was seen.
  if (!seen) return std::string(text);
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    if (!marked[i] && text[i] != '\x01') out += text[i];
  return out;
}

// The day comes first, the year has two digits, and the hour is padded with a blank: 5 March 2024,
// 9:07:03 gives "05/03/24", a tab and " 9:07:03".
std::string FormatTimeStamp(std::time_t time) {
  std::tm t = plat::LocalTime(time);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d\t%2u:%02u:%02u", t.tm_mday, t.tm_mon + 1, (t.tm_year + 1900) % 100,
                static_cast<unsigned>(t.tm_hour), static_cast<unsigned>(t.tm_min), static_cast<unsigned>(t.tm_sec));
  return buf;
}

std::string StringPrintf(const char* format, ...) {
  // Most texts fit the small buffer, and are formatted once.
  char small[512];
  va_list args;
  va_start(args, format);
  va_list again;
  // The first vsnprintf uses up args, so a second formatting needs its own copy, taken beforehand.
  va_copy(again, args);
  const int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  std::string out;
  // n leaves out the terminator: 511 characters fit the small buffer, 512 do not. A negative n, a
  // formatting error, gives an empty text.
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
    out.assign(small, static_cast<std::size_t>(n));
  } else if (n > 0) {
    out.resize(static_cast<std::size_t>(n));
    std::vsnprintf(out.data(), out.size() + 1, format, again);
  }
  va_end(again);
  return out;
}

void DebugFormat(const char* format, ...) {
  if (!format) return;
  char buf[8000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
}

// Skips separators, then takes an operator, a quoted text with its quotes, or a plain run up to
// the next separator or operator. With blank as separator and "<>=" as operators and pairs, a >=
// "x y" gives a, then >=, then "x y" as one token. When false is returned, cursor and token are
// unchanged.
bool NextToken(const char*& cursor, std::string& token, std::string_view separators, std::string_view operatorChars,
               std::string_view pairChars, const char** tokenStart) {
  if (!cursor) return false;
  // '\0' belongs to no set, so the end of the text is never taken for a separator or an operator.
  auto in = [](std::string_view set, char c) { return c != '\0' && set.find(c) != std::string_view::npos; };
  const char* p = cursor;
  while (*p && *p != '"' && in(separators, *p)) ++p;
  if (!*p) return false;
  const char* end;
  // Operators are tested before quotes, so a '"' listed among them is a token of its own.
  if (in(operatorChars, *p)) {
    end = p + 1;
    // Any two neighbours that are both operators and pair characters join, whatever their order; a
    // third one starts the next token.
    if (in(operatorChars, p[1]) && in(pairChars, p[0]) && in(pairChars, p[1])) ++end;
  } else if (*p == '"' && std::strchr(p + 1, '"')) {
    end = std::strchr(p + 1, '"') + 1;
  } else {
    // The first character always belongs to the token (it can only be an unmatched quote that
    // is also a separator), so every call moves on.
    end = p + 1;
    while (*end && !in(separators, *end) && !in(operatorChars, *end)) ++end;
  }
  token.assign(p, static_cast<std::size_t>(end - p));
  if (tokenStart) *tokenStart = p;
  cursor = end;
  return true;
}

// No pair characters are passed on, so ">=" is cut as two tokens. Separators before the token are
// erased with it, those after it stay. On false neither text nor token changes.
bool CutNextToken(std::string& text, std::string& token, std::string_view operatorChars, std::string_view separators) {
  const char* cursor = text.c_str();
  std::string found;
  if (!NextToken(cursor, found, separators, operatorChars, {})) return false;
  // The cursor points into text, so the distance is taken before the erase makes it invalid.
  const std::size_t rest = static_cast<std::size_t>(cursor - text.c_str());
  token = std::move(found);
  text.erase(0, rest);
  return true;
}

namespace {
// The scrambler's alphabet (no blank, '"', '/', '\', '=', '[' or ']', so that a scrambled value
// stays an ordinary value in a settings file), its start shift and step.
constexpr std::string_view kScrambleAlphabet =
    "lf8'&}G*d;o^hNb$,Y>v%AOMe0I1Z6Kgsj|+u5@am7:4SJ(9D_WqpH.~QiXtFx#nwTPVR<`)BUcCz{!3Lyk-?E2r";
constexpr int kScrambleStart = 17;
constexpr int kScrambleStep = 7;
}  // namespace

// The shift depends on the position: 17 places for the first character, 24 for the second, 31 for
// the third. Unscrambling must therefore start at the same first character as scrambling did.
void ScrambleText(std::string& text, bool unscramble) {
  static const auto position = [] {
    std::array<int, 256> pos{};
    // -1 marks a byte outside the alphabet; such bytes pass through unchanged both ways.
    pos.fill(-1);
    for (std::size_t i = 0; i < kScrambleAlphabet.size(); ++i)
      pos[static_cast<unsigned char>(kScrambleAlphabet[i])] = static_cast<int>(i);
    return pos;
  }();
  const int n = static_cast<int>(kScrambleAlphabet.size());
  int shift = kScrambleStart % n;
  for (char& c : text) {
    if (!unscramble && c == ' ') {
      c = kScrambleMarker;
    } else if (unscramble && c == kScrambleMarker) {
      c = ' ';
    } else {
      int i = position[static_cast<unsigned char>(c)];
      // Going back can fall below zero, and % keeps the sign: place 3 less a shift of 17 is -14,
      // which adding n brings back into range.
      if (i >= 0) c = kScrambleAlphabet[static_cast<std::size_t>(((unscramble ? i - shift : i + shift) % n + n) % n)];
    }
    // The shift moves on for blanks and unknown bytes too, which keeps both directions in step.
    shift = (shift + kScrambleStep) % n;
  }
}

// ---- Files and folders ---------------------------------------------------------------------

bool FileExists(std::string_view path) {
  // The test is an actual opening for reading, so a file that exists but cannot be read counts as
  // missing.
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

bool AnyFileMatches(std::string_view pathOrPattern) {
  if (pathOrPattern.empty()) return false;
  // Wildcards count only in the last part of the path; without one the path itself is looked up.
  if (plat::FileNameOf(pathOrPattern).find_first_of("*?") == std::string::npos) return plat::PathExists(pathOrPattern);
  return !plat::ListFolder(pathOrPattern).empty();
}

std::uint64_t GetFileSize(std::string_view path) {
  // 0 stands both for an empty file and for one that cannot be opened.
  if (!FileExists(path)) return 0;
  return plat::Stat(path).size;
}

// Only the part after the last dot counts: "x.tar.GZ" gives "gz". A name without a dot and one
// ending in a dot both give an empty text. Letters outside A-Z keep their case.
std::string GetFileExtensionLower(std::string_view path) {
  std::string name = plat::FileNameOf(path);
  std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  std::string ext = name.substr(dot + 1);
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return ext;
}

bool FolderHasFiles(std::string_view folder, bool filesOnly) {
  bool ok = false;
  std::vector<plat::FolderEntry> entries = plat::ListFolder(folder, &ok);
  // Without filesOnly the answer is whether the folder could be listed, whatever it holds.
  if (!filesOnly) return ok;
  for (const plat::FolderEntry& e : entries)
    if (!e.isFolder) return true;
  return false;
}

namespace {

// Deletes one file or link of the folder; on failure, and when allowed, gives it and its folder
// write permission and tries again.
bool DeleteEntry(const plat::FolderHandle& dir, const std::string& name, bool retry) {
  if (dir.RemoveEntry(name)) return true;
  if (!retry) return false;
  dir.MakeEntryWritable(name);
  dir.MakeWritable();
  return dir.RemoveEntry(name);
}

// Works from the bottom up, since a sub-folder must be emptied before it can be removed. dir
// itself stays; for a sub-folder, the level above removes it. The result counts the files and
// links met, including those whose deletion failed, but no folders.
int DeleteTree(const plat::FolderHandle& dir, bool clearReadOnly) {
  int met = 0;
  for (const plat::FolderEntry& e : dir.List()) {
    if (e.isFolder) {
      plat::FolderHandle sub = dir.OpenSubFolder(e.name);
      if (!sub.IsOpen() && clearReadOnly) {
        dir.MakeEntryWritable(e.name);
        sub = dir.OpenSubFolder(e.name);
      }
      // A sub-folder that still does not open is left in place with its content, and its files are
      // not counted.
      if (!sub.IsOpen()) continue;
      met += DeleteTree(sub, clearReadOnly);
      if (!dir.RemoveSubFolder(e.name) && clearReadOnly) {
        dir.MakeWritable();
        dir.RemoveSubFolder(e.name);
      }
    } else {
      ++met;
      DeleteEntry(dir, e.name, clearReadOnly);
    }
  }
  return met;
}

// Empties a folder: files (and links) deleted, sub-folders emptied and removed when asked.
void EmptyTree(const plat::FolderHandle& dir, bool subFolders, bool retry) {
  for (const plat::FolderEntry& e : dir.List()) {
    if (!e.isFolder) {
      DeleteEntry(dir, e.name, retry);
    } else if (subFolders) {
      plat::FolderHandle sub = dir.OpenSubFolder(e.name);
      if (!sub.IsOpen() && retry) {
        dir.MakeEntryWritable(e.name);
        sub = dir.OpenSubFolder(e.name);
      }
      // Removal is tried even when the sub-folder could not be opened.
      if (sub.IsOpen()) EmptyTree(sub, subFolders, retry);
      if (!dir.RemoveSubFolder(e.name) && retry) {
        dir.MakeWritable();
        dir.RemoveSubFolder(e.name);
      }
    }
  }
}

// depth 0 marks the outermost call, the only one whose result tells whether the folder ended up
// empty. At a greater depth a folder that does not open counts as done. A path refused by the
// check gives false at every depth.
bool EmptyFolderImpl(std::string_view folder, bool subFolders, bool retry, int depth) {
  if (!plat::IsSafeFolderToEmpty(folder)) return false;
  plat::FolderHandle dir = plat::FolderHandle::Open(folder);
  if (!dir.IsOpen()) return depth > 0;
  EmptyTree(dir, subFolders, retry);
  if (depth > 0) return true;
  // EmptyTree reports no failures, so the folder is listed again. With subFolders false, a
  // sub-folder that remains makes the result false.
  bool ok = false;
  bool empty = dir.List(&ok).empty();
  return ok && empty;
}

}  // namespace

// 0 can mean a refused path, a folder that did not open, or one without files.
int DeleteFolderTree(std::string_view folder, bool clearReadOnly) {
  if (!plat::IsSafeFolderToEmpty(folder)) return 0;
  plat::FolderHandle dir = plat::FolderHandle::Open(folder);
  if (!dir.IsOpen()) return 0;
  return DeleteTree(dir, clearReadOnly);
}

// Always retries with write permission and leaves the sub-folders to the caller's choice;
// EmptyFolderForce always goes into sub-folders and leaves the retry to the caller.
bool EmptyFolder(std::string_view folder, bool recurse, int depth) {
  return EmptyFolderImpl(folder, recurse, true, depth);
}

bool EmptyFolderForce(std::string_view folder, bool clearAttributes, int depth) {
  return EmptyFolderImpl(folder, true, clearAttributes, depth);
}

// Only builds the path and records it as the latest one. The same name gives the same path again:
// "a" gives "a.htm" in the temporary folder.
std::string MakeTempHtmlPath(std::string_view name) {
  std::string file = name.empty() ? std::string("TempHtml0.htm") : std::string(name) + ".htm";
  std::string path = plat::JoinPath(plat::NormalizeSeparators(g_TempFolder), file);
  g_LastTempHtmlPath = path;
  return path;
}

std::string GlobalMakeTempHtmlPath() { return MakeTempHtmlPath(); }

std::string ProgramPicsFolder() {
  static std::mutex mutex;
  static std::string forProgram, folder;
  std::lock_guard<std::mutex> lock(mutex);
  // The folder is worked out again only when g_ProgramFolder has changed since the last call. It
  // ends in "/", so a file name can be appended directly.
  if (folder.empty() || forProgram != g_ProgramFolder) {
    forProgram = g_ProgramFolder;
    folder = plat::ResolveCase(plat::JoinPath(plat::NormalizeSeparators(g_ProgramFolder), "Pics")) + "/";
  }
  return folder;
}

std::string ProgramPicsUrl() { return LocalFileUrl(ProgramPicsFolder()); }

namespace {

// The quote a CSS url() at `at` is written with: inside a tag's attribute the other one than
// the attribute's own, else '"'.
char UrlQuoteAt(std::string_view page, std::size_t at) {
  const std::size_t open = page.rfind('<', at), close = page.rfind('>', at);
  // A last '>' behind the last '<' means the position is outside a tag, as in the text of a style
  // element.
  if (open == std::string_view::npos || (close != std::string_view::npos && close > open)) return '"';
  for (std::size_t i = at; i > open; --i) {
    const char c = page[i - 1];
    if (c != '"' && c != '\'') continue;
    std::size_t j = i - 1;
    while (j > open && (page[j - 1] == ' ' || page[j - 1] == '\t')) --j;
    // Only a quote right after '=' opens an attribute. In style="background:url(../Pics/a.gif)"
    // the search back meets the '"' after style= and returns a single quote, which does not end
    // the attribute.
    if (j > open && page[j - 1] == '=') return c == '"' ? '\'' : '"';
  }
  return '\'';
}

// Whether the text before `at` ends in "url(" (blanks allowed after the bracket).
bool AfterUnquotedUrlOpen(std::string_view page, std::size_t at) {
  // Only blanks are stepped over, so an address already in quotes does not match and gets no
  // second pair.
  std::size_t i = at;
  while (i > 0 && page[i - 1] == ' ') --i;
  if (i < 4) return false;
  const std::string_view u = page.substr(i - 4, 4);
  return (u[0] == 'u' || u[0] == 'U') && (u[1] == 'r' || u[1] == 'R') && (u[2] == 'l' || u[2] == 'L') && u[3] == '(';
}

}  // namespace

// Rewrites the page file in place and returns the path exactly as given, anchor included, whether
// or not anything changed.
std::string FixHtmlPicturePaths(std::string_view pagePath) {
  std::string given(pagePath);
  // Running out of memory while the new page is built leaves the file as it was, because writing
  // is the last step.
  try {
    std::string file = given;
    for (std::string_view anchor : {std::string_view("#EntryPoint"), std::string_view("#ExactFindPoint")})
      for (std::size_t p; (p = file.find(anchor)) != std::string::npos;) file.erase(p, anchor.size());
    std::string page;
    if (!plat::ReadFile(file, page)) return given;
    const std::string pics = ProgramPicsUrl();
    static constexpr std::string_view kFrom[] = {"../Pics/", "../pics/", "..\\Pics\\", "..\\pics\\"};
    std::string fixed;
    std::size_t at = 0;
    for (std::size_t p = page.find(".."); p != std::string::npos; p = page.find("..", p)) {
      std::size_t length = 0;
      for (std::string_view from : kFrom)
        if (page.compare(p, from.size(), from) == 0) length = from.size();
      if (length == 0) {
        // Moving on by one byte, not two, finds a match that starts at the second dot: ".../Pics/"
        // matches from there.
        ++p;
        continue;
      }
      fixed.append(page, at, p - at);
      // A CSS url() gets quotes round the address, the one the attribute it stands in leaves free.
      const std::size_t end = AfterUnquotedUrlOpen(page, p) ? page.find(')', p) : std::string::npos;
      if (end != std::string::npos) {
        const char quote = UrlQuoteAt(page, p);
        fixed += quote;
        fixed += pics;
        fixed.append(page, p + length, end - p - length);
        fixed += quote;
        // at stops on the ')', which is copied with the next stretch. url(../Pics/a.gif) thus
        // becomes url(, the quote, the folder address, a.gif, the quote and then the bracket.
        at = p = end;
      } else {
        fixed += pics;
        at = p = p + length;
      }
    }
    // Each replacement moves at past 0, so 0 means nothing matched and the file is not written.
    if (at == 0) return given;
    fixed.append(page, at, std::string::npos);
    plat::WriteFileAtomic(file, fixed);
  } catch (const std::bad_alloc&) {
  }
  return given;
}

std::string SpacesToB(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c == ' ') c = 'B';
  return out;
}
