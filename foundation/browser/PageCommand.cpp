/*
 * Translates between the browser's URLs, the program's Windows-1255 form of them and plain file
 * paths, and decides which pages may issue commands. The conversions share one escape decoder,
 * whose mode says how much is decoded, and one way of splitting off the anchor. Comparisons of
 * pages first bring both sides to a file path or a normalized URL, so that different spellings of
 * one place match. The command check follows recorded copies back to their origin and then tests
 * that page's folder, using the two folder settings kept here or, while these are empty, the
 * program's global folders.
 */
#include "foundation/browser/PageCommand.h"

#include <cstdio>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the escape at text[i] ("%XX"), or -1 when there is none.
int EscapeAt(std::string_view text, std::size_t i) {
  // An escape needs three characters, so a '%' among the last two is ordinary text.
  if (i + 2 >= text.size() || text[i] != '%') return -1;
  int hi = HexValue(text[i + 1]), lo = HexValue(text[i + 2]);
  if (hi < 0 || lo < 0) return -1;
  return hi * 16 + lo;
}

// Reads a UTF-8 sequence written as escapes from text[i]; on success gives the code point and
// the number of characters of text it takes.
bool EscapedUtf8At(std::string_view text, std::size_t i, char32_t& cp, std::size_t& used) {
  // The range leaves out -1 (no escape here), continuation bytes and the lead bytes 0xC0 and 0xC1,
  // which only overlong forms use. For "%D7%90" the lead gives 0x17, the next byte adds 0x10, and
  // the result is 0x5D0 with 6 characters used.
  int b0 = EscapeAt(text, i);
  if (b0 < 0xC2 || b0 > 0xF4) return false;
  int len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  char32_t value = static_cast<char32_t>(b0 & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07));
  for (int k = 1; k < len; ++k) {
    // A sequence that breaks off gives -1 here, which fails the same range test as a wrong byte.
    int b = EscapeAt(text, i + 3 * static_cast<std::size_t>(k));
    if (b < 0x80 || b > 0xBF) return false;
    value = (value << 6) | static_cast<char32_t>(b & 0x3F);
  }
  // Overlong forms, surrogates and values past the Unicode range are refused; cp and used are then
  // left untouched.
  if ((len == 3 && value < 0x800) || (len == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
      (value >= 0xD800 && value <= 0xDFFF))
    return false;
  cp = value;
  used = 3 * static_cast<std::size_t>(len);
  return true;
}

enum class Decode {
  kAll,       // every escape; undecodable high bytes kept as bytes
  kNonAscii,  // only UTF-8 escapes of characters the code page holds
  kCommand,   // kNonAscii and the ASCII characters browsers escape in an anchor
};

bool DecodesAscii(Decode mode, int b) {
  switch (mode) {
    case Decode::kAll: return true;
    case Decode::kNonAscii: return false;
    // '%' is not in this list, so "%25" stays as written in a command.
    case Decode::kCommand: return b == ' ' || b == '"' || b == '<' || b == '>' || b == '`';
  }
  return false;
}

// Walks the text once and never decodes its own output, so "%2541" becomes "%41" and not "A". With
// kAll "%D7%90%20" gives the byte 0xE0 and a blank; with kNonAscii it gives 0xE0 followed by
// "%20".
std::string DecodeEscapes(std::string_view text, Decode mode) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    int b = EscapeAt(text, i);
    if (b < 0) {
      out += text[i++];
      continue;
    }
    if (b < 0x80) {
      if (DecodesAscii(mode, b)) out += static_cast<char>(b);
      else out.append(text.substr(i, 3));
      i += 3;
      continue;
    }
    char32_t cp = 0;
    std::size_t used = 0;
    if (EscapedUtf8At(text, i, cp, used)) {
      // A negative result means that the code page lacks the character. Only kAll gives it up for
      // '?'; the other modes keep its escapes, so the URL still names the same thing.
      int c = cp1255::FromCodePoint(cp);
      if (c >= 0) out += static_cast<char>(c);
      else if (mode == Decode::kAll) out += '?';
      else out.append(text.substr(i, used));
      i += used;
      continue;
    }
    // The byte belongs to no valid UTF-8 sequence. Only this one escape is consumed, so a valid
    // sequence starting right after it is still recognized.
    if (mode == Decode::kAll) out += static_cast<char>(b);
    else out.append(text.substr(i, 3));
    i += 3;
  }
  return out;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
    if (a != b) return false;
  }
  return true;
}

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The separator is required: "C:/x" qualifies, "C:x" does not.
bool IsDriveStart(std::string_view t) {
  return t.size() >= 3 && ((t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z')) && t[1] == ':' &&
         (t[2] == '\\' || t[2] == '/');
}

// Appends the escapes of one byte; bytes of the code page's upper half go out as the UTF-8 of
// their character.
void AppendEscaped(std::string& out, unsigned char c) {
  static const char kHex[] = "0123456789ABCDEF";
  auto put = [&](unsigned char b) {
    out += '%';
    out += kHex[b >> 4];
    out += kHex[b & 15];
  };
  if (c < 0x80) {
    put(c);
    return;
  }
  // The byte 0xE0, for example, is U+05D0 and goes out as "%D7%90".
  std::string utf8 = cp1255::ToUtf8(std::string_view(reinterpret_cast<const char*>(&c), 1));
  for (unsigned char b : utf8) put(b);
}

// '%', '#' and '?' are missing on purpose of meaning: in a file name they are plain characters,
// and unescaped they would be read as URL syntax.
bool PathByteIsPlain(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '-':
    case '.':
    case '_':
    case '~':
    case '/':
    case ':':
    case '!':
    case '$':
    case '&':
    case '\'':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case ';':
    case '=':
    case '@': return true;
    default: return false;
  }
}

// Escapes what a browser would escape in a URL or an anchor that the program wrote itself:
// controls, blanks, quotes, angle brackets, '`' and non-ASCII bytes. '%' stays: the text is
// already a URL.
void AppendUrlText(std::string& out, std::string_view text) {
  auto isHex = [](char h) { return (h >= '0' && h <= '9') || (h >= 'a' && h <= 'f') || (h >= 'A' && h <= 'F'); };
  auto upper = [](char h) { return h >= 'a' && h <= 'f' ? static_cast<char>(h - 'a' + 'A') : h; };
  for (std::size_t i = 0; i < text.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // A '%' without two hex digits after it fails this test and is copied unchanged by the last
    // branch.
    if (c == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
      // An escape that is kept is written with capital digits, as the escapes made here are:
      // "%d7%90" and "%D7%90" name the same character and must give the same URL.
      out += '%';
      out += upper(text[i + 1]);
      out += upper(text[i + 2]);
      i += 2;
    } else if (c < 0x21 || c >= 0x7F || c == '"' || c == '<' || c == '>' || c == '`') {
      AppendEscaped(out, c);
    } else {
      out += static_cast<char>(c);
    }
  }
}

// Resolves "." and ".." from the text alone, without asking the file system: "/a/./b/../c" becomes
// "/a/c". Empty components and a trailing separator disappear. IsUnder compares prefixes, so paths
// must pass through here first; otherwise "/t/../x" would count as lying under "/t".
std::string LexicalNormalize(std::string_view path) {
  std::string p = plat::NormalizeSeparators(path);
  bool absolute = !p.empty() && p[0] == '/';
  std::vector<std::string> parts;
  std::size_t pos = 0;
  while (pos <= p.size()) {
    std::size_t next = p.find('/', pos);
    if (next == std::string::npos) next = p.size();
    std::string comp = p.substr(pos, next - pos);
    pos = next + 1;
    if (comp.empty() || comp == ".") continue;
    if (comp == "..") {
      // A ".." never removes the drive, so "C:/../a" stays on it as "C:/a". With nothing left to
      // remove, the ".." is dropped.
      bool drive = parts.size() == 1 && parts[0].size() == 2 && parts[0][1] == ':';
      if (!parts.empty() && !drive) parts.pop_back();
      continue;
    }
    parts.push_back(comp);
  }
  std::string out = absolute ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += '/';
    out += parts[i];
  }
  return out;
}

// Ignores ASCII case and expects both paths normalized. An empty root contains nothing.
bool IsUnder(const std::string& path, const std::string& root) {
  if (root.empty()) return false;
  std::string p = LowerAscii(path), r = LowerAscii(root);
  if (p == r) return true;
  // The closing separator keeps "/tmp/ab" from counting as inside "/tmp/a".
  if (r.back() != '/') r += '/';
  return p.compare(0, r.size(), r) == 0;
}

std::string g_programPageFolder;
std::string g_tempPageFolder;

}  // namespace

// ---- URLs and paths ---------------------------------------------------------------------

std::string PercentDecode(std::string_view text) { return DecodeEscapes(text, Decode::kAll); }

bool IsFileUrl(std::string_view url) { return StartsWithNoCase(url, "file:"); }

bool IsWebUrl(std::string_view url) { return StartsWithNoCase(url, "http:") || StartsWithNoCase(url, "https:"); }

// Relative names are not local paths here, nor are paths that begin with a backslash.
bool IsLocalPath(std::string_view text) { return (!text.empty() && text[0] == '/') || IsDriveStart(text); }

// In a local path only a '#' after the last separator can start an anchor, so the folder in
// "/a#b/c.htm" is left whole. In a URL the first '#' counts.
std::size_t AnchorPos(std::string_view urlOrPath) {
  if (!IsLocalPath(urlOrPath)) return urlOrPath.find('#');
  std::size_t lastSeparator = urlOrPath.find_last_of("/\\");
  return urlOrPath.find('#', lastSeparator == std::string_view::npos ? 0 : lastSeparator);
}

bool HasAnchor(std::string_view urlOrPath) { return AnchorPos(urlOrPath) != std::string_view::npos; }

// The result points into the caller's text and is valid only as long as that text is; the same
// holds for AnchorOf.
std::string_view CutAnchor(std::string_view url) {
  std::size_t p = AnchorPos(url);
  return p == std::string_view::npos ? url : url.substr(0, p);
}

// Empty both without an anchor and after a bare '#'; HasAnchor tells the two apart.
std::string_view AnchorOf(std::string_view url) {
  std::size_t p = AnchorPos(url);
  return p == std::string_view::npos ? std::string_view() : url.substr(p + 1);
}

std::string UrlToFilePath(std::string_view url) {
  std::string_view rest = CutAnchor(url);
  if (IsFileUrl(rest)) {
    rest.remove_prefix(5);
    if (rest.size() >= 2 && plat::IsSeparator(rest[0]) && plat::IsSeparator(rest[1])) {
      rest.remove_prefix(2);
      // Nine characters are removed, not ten: the slash after the host name begins the path.
      if (StartsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
    }
    std::size_t q = rest.find('?');
    if (q != std::string_view::npos) rest = rest.substr(0, q);
    // "file:///C:/x": the drive path follows the third slash.
    if (rest.size() >= 3 && plat::IsSeparator(rest[0]) && IsDriveStart(rest.substr(1))) rest.remove_prefix(1);
  }
  return plat::NormalizeSeparators(PercentDecode(rest));
}

std::string ConvertSpaces(std::string_view text, bool toPercent) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (toPercent && text[i] == ' ') {
      out += "%20";
    } else if (!toPercent && text.compare(i, 3, "%20") == 0) {
      out += ' ';
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// ASCII escapes stay, so the result is still a URL in which "%23" is not mistaken for an anchor,
// and ToBrowserUrl can restore the browser's form.
std::string FromBrowserUrl(std::string_view url) { return DecodeEscapes(url, Decode::kNonAscii); }

std::string ToBrowserUrl(std::string_view urlOrPath) {
  std::string_view body = CutAnchor(urlOrPath);
  // Comparing lengths also catches an empty anchor, so a bare '#' at the end is kept.
  bool hasAnchor = body.size() != urlOrPath.size();
  std::string out;
  if (IsLocalPath(body)) {
    std::string path = plat::NormalizeSeparators(body);
    out = path[0] == '/' ? "file://" : "file:///";
    for (unsigned char c : path) {
      if (PathByteIsPlain(c)) out += static_cast<char>(c);
      else AppendEscaped(out, c);
    }
  } else if (IsFileUrl(body)) {
    AppendUrlText(out, plat::NormalizeSeparators(body));
  } else {
    AppendUrlText(out, body);
  }
  if (hasAnchor) {
    out += '#';
    AppendUrlText(out, AnchorOf(urlOrPath));
  }
  return out;
}

// Takes the whole text as a file name, with no anchor: '#' becomes "%23". '!' is escaped too, so a
// file whose name ends in it does not give a URL that ParseCommandLink takes for a command.
std::string LocalFileUrl(std::string_view path) {
  const std::string normal = plat::NormalizeSeparators(path);
  std::string out = !normal.empty() && normal[0] == '/' ? "file://" : "file:///";
  for (unsigned char c : normal) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                       c == '.' || c == '_' || c == '~' || c == '/' || c == ':';
    if (plain) out += static_cast<char>(c);
    else AppendEscaped(out, c);
  }
  return out;
}

// ---- In-page commands -------------------------------------------------------------------

PageCommandLink ParseCommandLink(std::string_view url) {
  PageCommandLink link;
  // Only the last character decides. "p.htm#open%205!" is a command with the text "open 5";
  // "p.htm!" is one with hasText left false.
  if (url.empty() || url.back() != '!') return link;
  link.isCommand = true;
  std::string_view rest = url.substr(0, url.size() - 1);
  std::size_t hash = rest.find('#');
  if (hash == std::string_view::npos) return link;
  link.hasText = true;
  link.text = DecodeCommandText(rest.substr(hash + 1));
  return link;
}

std::string DecodeCommandText(std::string_view escaped) { return DecodeEscapes(escaped, Decode::kCommand); }

// Returns the whole URL, not just its anchor.
std::string ContentsAnchorCommand(std::string_view url) {
  return url.find("#HtmpReportNum") != std::string_view::npos ? std::string(url) : std::string();
}

// ---- The page shown -----------------------------------------------------------------------

namespace {
std::string NormalizedLocation(std::string_view url) {
  if (IsFileUrl(url) || IsLocalPath(url)) return UrlToFilePath(url);
  return plat::NormalizeSeparators(ConvertSpaces(url, false));
}
}  // namespace

// A '#' anywhere in url rules it out, so this and IsSameDocumentJump are never both true for the
// same request. Letter case counts, and the query of a file URL does not.
bool IsAlreadyShown(std::string_view shownUrl, std::string_view url) {
  if (shownUrl.empty() || url.find('#') != std::string_view::npos) return false;
  return NormalizedLocation(CutAnchor(shownUrl)) == NormalizedLocation(url);
}

bool IsSameDocumentJump(std::string_view shownUrl, std::string_view url) {
  if (shownUrl.empty() || url.find('#') == std::string_view::npos) return false;
  return NormalizedLocation(CutAnchor(shownUrl)) == NormalizedLocation(CutAnchor(url));
}

bool CanOpenLocalFile(std::string_view path, std::string_view shownUrl) {
  std::string file = UrlToFilePath(path);
  if (file.empty()) return false;
  // The page already shown passes without touching the disk, so links within it work even if its
  // file has since gone. ASCII case is ignored.
  if (LowerAscii(file) == LowerAscii(UrlToFilePath(shownUrl))) return true;
  // Really opening the file tests that it can be read, not merely that it exists.
  std::FILE* f = plat::OpenFile(file, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Looks for a line that begins with the parameter: "<!--SOURCE_FILE=/a/b.htm-->" gives "/a/b.htm".
// The first complete match wins. pagePath goes to the file reader as it is, so it must be a path
// and not a URL.
std::string GetHistoryPageParam(std::string_view name, std::string_view pagePath) {
  if (pagePath.find("his_temp_") == std::string_view::npos) return "";
  std::string text;
  if (!plat::ReadFile(pagePath, text)) return "";
  std::string prefix = "<!--" + std::string(name) + "=";
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    if (line.size() >= prefix.size() + 2 && line.compare(0, prefix.size(), prefix) == 0) {
      std::size_t close = line.find("-->", prefix.size());
      if (close != std::string_view::npos) return std::string(line.substr(prefix.size(), close - prefix.size()));
    }
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
  }
  return "";
}

std::string CurrentFilePath(std::string_view shownUrl, bool resolveHistory) {
  std::string path = UrlToFilePath(shownUrl);
  if (resolveHistory && path.find("his_temp_") != std::string::npos) {
    std::string source = GetHistoryPageParam("SOURCE_FILE", path);
    // A copy that names no source falls back to its own path.
    if (!source.empty()) return source;
  }
  return path;
}

// ---- Who may issue commands -----------------------------------------------------------

void SetProgramPageFolders(std::string_view programFolder, std::string_view tempFolder) {
  // An empty folder makes IsProgramPageUrl use the program's global setting instead.
  g_programPageFolder = programFolder;
  g_tempPageFolder = tempFolder;
}

bool IsProgramPageUrl(std::string_view url) {
  if (!IsFileUrl(url) && !IsLocalPath(url)) return false;
  std::string path = LexicalNormalize(UrlToFilePath(url));
  if (path.empty()) return false;
  const std::string& programSetting = g_programPageFolder.empty() ? g_ProgramFolder : g_programPageFolder;
  const std::string& tempSetting = g_tempPageFolder.empty() ? g_TempFolder : g_tempPageFolder;
  // An empty setting must stay empty: with "/Scripts" appended it would otherwise name a folder at
  // the root and admit pages there.
  const std::string program = programSetting.empty() ? std::string() : LexicalNormalize(programSetting);
  const std::string temp = tempSetting.empty() ? std::string() : LexicalNormalize(tempSetting);
  // The temporary folder, where the program writes every page it makes, save the folder that
  // presentations from elsewhere are unpacked into.
  if (!temp.empty() && IsUnder(path, temp) && !IsUnder(path, temp + "/PresentationsTemp")) return true;
  // The page scripts the program folder carries.
  return !program.empty() && IsUnder(path, program + "/Scripts");
}

// The key is built exactly as IsOwnPage builds it, or the lookup would miss. Noting the same copy
// again replaces its origin.
void CommandGate::NoteCopy(std::string_view copyPath, std::string_view origin) {
  std::string key = LowerAscii(LexicalNormalize(UrlToFilePath(copyPath)));
  if (!key.empty()) m_copies[key] = std::string(origin);
}

// A recorded origin outweighs the copy's own place: a copy in the temporary folder of a web page
// is refused, although the folder alone would admit it.
bool CommandGate::IsOwnPage(std::string_view url) const {
  std::string current(url);
  // A copy of a copy is judged by the first page; the bound stops a loop of copies.
  for (int depth = 0; depth < 16; ++depth) {
    if (!IsFileUrl(current) && !IsLocalPath(current)) return false;
    auto it = m_copies.find(LowerAscii(LexicalNormalize(UrlToFilePath(current))));
    if (it == m_copies.end()) return IsProgramPageUrl(current);
    current = it->second;
  }
  return false;
}

bool CommandGate::Accepts(std::string_view pageUrl, std::string_view linkUrl) const {
  // The page holding the link and the page the link points to must both be the program's own.
  return IsOwnPage(pageUrl) && IsOwnPage(CutAnchor(linkUrl));
}
