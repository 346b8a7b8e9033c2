/*
 * Edits one numbered line inside the bytes of a whole book file. FindLine gives the byte offsets
 * that loading and saving both rely on; LoadEscapeLine and SaveLine work on bytes alone, while
 * LinkEditSession adds the file access, the messages and the state. Load must succeed before Write
 * does anything, and g_LinkTarget.loaded carries that between them. Write reads the file again
 * each time and compares the line with m_line.
 */
#include "authoring/LinkEscapeEdit.h"

#include <algorithm>
#include <cstdio>

#include "authoring/BookRewrite.h"
#include "authoring/ToolHost.h"
#include "platform/Files.h"
#include "render/LinkEscape.h"

LinkTarget g_LinkTarget;
char g_LinkEscapeLetter = 'a';

namespace linkedit {

LineSpan FindLine(std::string_view bytes, int number) {
  LineSpan span;
  if (number < 1) return span;
  std::size_t pos = 0;
  // The next CR and the next LF at or after pos, each found by one sweep over the bytes.
  std::size_t cr = bytes.find('\r'), lf = bytes.find('\n');
  for (int n = 1;; ++n) {
    // A file ending with a line end has no further line.
    if (pos >= bytes.size()) return span;
    // Each position is searched again only once it falls behind pos. A missing kind stays at npos,
    // which is never below pos, so a file without CRs is not rescanned for every line.
    if (cr < pos) cr = bytes.find('\r', pos);
    if (lf < pos) lf = bytes.find('\n', pos);
    std::size_t end = std::min(cr, lf);
    std::size_t next;
    if (end == std::string_view::npos) {
      end = next = bytes.size();
    } else if (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n') {
      next = end + 2;
    } else {
      next = end + 1;
    }
    if (n == number) {
      span.found = true;
      span.begin = pos;
      span.end = end;
      span.next = next;
      return span;
    }
    pos = next;
  }
}

// Bold, italic and blue give 1 + 4 + 128 = 133. These weights must match the kEsc masks in
// FromFlags, or a style would change between loading and saving.
long LinkStyle::Flags() const {
  return (bold ? 1 : 0) + (underline ? 2 : 0) + (italic ? 4 : 0) + (small ? 8 : 0) + (big ? 16 : 0) + (red ? 32 : 0) +
         (green ? 64 : 0) + (blue ? 128 : 0);
}

// Bits outside these eight masks are not kept, so they are gone once the escape is written again.
LinkStyle LinkStyle::FromFlags(long f) {
  LinkStyle s;
  s.bold = f & kEscBold;
  s.underline = f & kEscUnderline;
  s.italic = f & kEscItalic;
  s.small = f & kEscSmall;
  s.big = f & kEscBig;
  s.red = f & kEscRed;
  s.green = f & kEscGreen;
  s.blue = f & kEscBlue;
  return s;
}

std::string ComposeLinkEscape(const LinkFields& fields, bool encoded) {
  std::string field = std::to_string(fields.style.Flags()) + "|" + fields.link + "|" + fields.tooltip;
  // Only the field is encoded; the letter before it and the basic text after it stay readable.
  // Bold with link "a.htm" and tooltip "tip" gives the field "1|a.htm|tip" before encoding.
  if (encoded) field = LinkEscapeTranscode(field, false);
  std::string out(kLinkEscapeLeadIn);
  out += fields.letter;
  out += field;
  out += "-->";
  out += fields.basicText;
  return out;
}

LoadResult LoadEscapeLine(std::string_view bytes, int number) {
  LoadResult r;
  const LineSpan span = FindLine(bytes, number);
  if (!span.found) {
    r.message = kLineNotFound;
    return r;
  }
  const std::string_view line = bytes.substr(span.begin, span.end - span.begin);
  // This comes before the lead-in test, so an ordinary line of 8 bytes is reported as too short
  // and not as bad format.
  if (line.size() < 9) {
    r.message = kTooShort;
    return r;
  }
  // A line that is no escape would become one at the next change.
  if (line.substr(0, kLinkEscapeLeadIn.size()) != kLinkEscapeLeadIn) {
    r.message = kBadFormat;
    return r;
  }
  const LinkEscapeFields parsed = ParseLinkEscape(line);
  if (!parsed.closed) {
    r.message = kBadFormat;
    return r;
  }
  r.fields.letter = parsed.letter;
  r.fields.style = LinkStyle::FromFlags(parsed.flags);
  r.fields.link = parsed.link;
  r.fields.tooltip = parsed.tooltip;
  r.fields.basicText = parsed.visibleText;
  r.line = std::string(line);
  return r;
}

std::optional<std::string> SaveLine(std::string_view bytes, int number, std::string_view encoded,
                                    std::string_view basicText, bool removeLink, char letter) {
  const LineSpan span = FindLine(bytes, number);
  if (!span.found) return std::nullopt;
  std::size_t keepBefore = span.begin;
  if (removeLink && letter == 'a' && number > 1) {
    // The line before ends with the line end just before this line: drop that line end only.
    const LineSpan before = FindLine(bytes, number - 1);
    if (before.found) keepBefore = before.end;
  }
  std::string out;
  out.reserve(bytes.size() + encoded.size() + 2);
  out.append(bytes.substr(0, keepBefore));
  if (removeLink) {
    out.append(basicText);
  } else {
    out.append(encoded);
    // The line end is CR LF whatever it was before, so a line that ended in LF changes, and a last
    // line without an end gains one.
    out.append("\r\n");
  }
  out.append(bytes.substr(span.next));
  return out;
}

bool LinkEditSession::Load(ToolHost& host, const std::string& path, int number, LinkFields& fields) {
  g_LinkTarget.path = path;
  g_LinkTarget.line = number;
  // Cleared before the file is read, so a failed load does not leave the earlier line open to
  // writing.
  g_LinkTarget.loaded = false;
  m_backedUp = false;
  m_line.clear();
  std::string bytes;
  if (!plat::FileExists(path) || !plat::ReadFile(path, bytes)) {
    host.Tell(kFileNotFound);
    return false;
  }
  LoadResult r = LoadEscapeLine(bytes, number);
  if (!r.ok()) {
    host.Tell(r.message);
    return false;
  }
  fields = std::move(r.fields);
  g_LinkEscapeLetter = fields.letter;
  m_line = std::move(r.line);
  g_LinkTarget.loaded = true;
  return true;
}

bool LinkEditSession::Write(ToolHost& host, const LinkFields& fields, bool removeLink) {
  if (!g_LinkTarget.loaded) return false;
  const std::string& path = g_LinkTarget.path;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) {
    host.Tell(kReadFailed);
    return false;
  }
  const LineSpan span = FindLine(bytes, g_LinkTarget.line);
  // The number alone does not identify the line, since lines added or removed above it shift the
  // count. On a mismatch the target is unloaded, and further writes are refused until a new Load.
  if (!span.found || std::string_view(bytes).substr(span.begin, span.end - span.begin) != m_line) {
    g_LinkTarget.loaded = false;
    host.Tell(kLineChanged);
    return false;
  }
  const std::string encoded = ComposeLinkEscape(fields, true);
  std::optional<std::string> updated =
      SaveLine(bytes, g_LinkTarget.line, encoded, fields.basicText, removeLink, fields.letter);
  if (!updated) return false;
  // Done after the checks and before the first write, so the backup holds the book as it was
  // before this session's changes. The flag is set only on success: a failed backup stops the
  // write, and the next attempt tries again.
  if (!m_backedUp) {
    if (!BookRewrite::Backup(host, path)) return false;
    m_backedUp = true;
  }
  if (!plat::WriteFileAtomic(path, *updated)) {
    host.Tell(kWriteFailed);
    return false;
  }
  if (removeLink) {
    g_LinkTarget.loaded = false;
    m_line.clear();
  } else {
    // Remembers the line as just written, so that the next Write finds it unchanged.
    m_line = encoded;
  }
  return true;
}

}  // namespace linkedit
