/*
 * Turns downloaded wiki pages into one book file: each page is decoded, the wanted section is cut
 * out by its headline and the HTML is reduced to text with a few tags kept. ConvertTurGeneral
 * drives this, putting headings from an optional table before each page's text. All goes to a
 * temporary file that replaces the book only when complete; the quality figures and the final
 * clean-up of line breaks are then applied to the book itself, in that order. Positions are byte
 * offsets into the decoded page, with kNoPosition for "not found".
 */
#include "downloads/WikiPageConverter.h"

#include <algorithm>
#include <cstdio>

#include "downloads/DownloadedBookHeader.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// A line of the headings table counts with at most this many bytes; the rest of a longer line
// is read as a further line.
constexpr std::size_t kMaxHeadingLine = 510;

// The lines of the headings table in file order, each without its line end.
class HeadingsTable {
 public:
  // An empty path or an unreadable file leaves the table closed, and Next then returns false at
  // once.
  bool Open(const std::string& path) {
    open_ = !path.empty() && plat::ReadFile(path, text_);
    return open_;
  }
  bool IsOpen() const { return open_; }
  // The next line; false at the end of the table.
  bool Next(std::string& line) {
    if (!open_ || pos_ >= text_.size()) return false;
    std::size_t end = text_.find('\n', pos_);
    std::size_t lineEnd = end == std::string::npos ? text_.size() : end;
    std::size_t take = std::min(lineEnd - pos_, kMaxHeadingLine);
    line.assign(text_, pos_, take);
    pos_ += take;
    // The line end is skipped only when the whole line has been handed out. A line of 1200 bytes
    // comes as 510, 510 and 180; one of exactly 510 comes once, with no empty rest.
    if (pos_ == lineEnd) pos_ = lineEnd + 1;
    while (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
  }

 private:
  std::string text_;
  std::size_t pos_ = 0;
  bool open_ = false;
};

bool Contains(std::string_view text, std::string_view what) { return text.find(what) != std::string_view::npos; }

// The '<' at or before position, not before lowerBound.
std::size_t TagBefore(std::string_view text, std::size_t position, std::size_t lowerBound) {
  return MoveByTags(text, position, -1, lowerBound);
}

// Where the section begins (the byte after its headline's closing tag, or the first Hebrew
// letter of the fallback), kNoPosition when the page does not hold it.
std::size_t FindSectionBegin(std::string_view text, std::string_view section) {
  static const std::string tur = cp1255::FromUtf8("טור");
  static const std::string letters = cp1255::FromUtf8("אבגדהוזחטיכלמנסעפצקרשת");
  std::size_t search = 0;
  for (;;) {
    std::size_t hit = text.find("mw-headline", search);
    if (hit == std::string_view::npos) {
      // Reached when no headline matches. Only this one section has a fallback, for pages without
      // headlines: the first list item, or else the first <dd>, and from there the first Hebrew
      // letter.
      if (section != tur) return kNoPosition;
      std::size_t item = text.find("<li>");
      if (item == std::string_view::npos) item = text.find("<dd>");
      if (item == std::string_view::npos) return kNoPosition;
      return text.find_first_of(letters, item);
    }
    std::size_t tag = TagBefore(text, hit, search);
    std::string headline;
    std::size_t behind = FindTagText(text, tag, 1, headline);
    if (behind == kNoPosition) return kNoPosition;
    if (headline == section) {
      // FindTagText returned where the headline's text begins, so adding its length gives the '<'
      // of the closing tag, and the section starts after that tag's '>'.
      std::size_t close = text.find('>', behind + headline.size());
      return close == std::string_view::npos ? kNoPosition : close + 1;
    }
    search = behind + headline.size();
    // Ensures progress: the next search starts beyond this hit, so the same headline is not found
    // again.
    if (search <= hit) search = hit + 1;
  }
}

std::size_t FindSectionEnd(std::string_view text, std::size_t begin) {
  std::size_t next = text.find("mw-headline", begin);
  if (next != std::string_view::npos) {
    std::size_t tag = TagBefore(text, next, begin);
    if (tag != kNoPosition) return tag;
  }
  // For the last section on a page. The marks are tried in this order and the first one present
  // wins, even if a later one in the list stands nearer. With none of them the section counts as
  // not found.
  for (const char* mark : {"<!--", "<noscript>", "printfooter>", "<h2>"}) {
    std::size_t end = text.find(mark, begin);
    if (end != std::string_view::npos) return end;
  }
  return kNoPosition;
}

}  // namespace

std::string WikiHeadingsTablePath(std::string_view programFolder, const DownloadsBookRecord& book) {
  std::string name = book.BookNameEnglish;
  for (std::size_t p; (p = name.find("tur_")) != std::string::npos;) name.erase(p, 4);
  // The name becomes part of a path, so one that could lead out of the tables folder gives an
  // empty path, which Open takes as no table. Otherwise "tur_abc" leads to "simanim_abc.txt".
  if (name.find_first_of("/\\") != std::string::npos || name.find("..") != std::string::npos) return {};
  std::string tables = plat::ResolveCase(plat::JoinPath(programFolder, "DownloadsManager/tables"));
  return plat::ResolveCase(plat::JoinPath(tables, "simanim_" + name + ".txt"));
}

bool ConvertTurGeneral(const DownloadsSubRecord* sub, std::string& errorText, std::string_view /*bookFolder*/,
                       std::string_view bookFile, const ConversionSettings& settings) {
  if (!sub || !sub->Book) return false;
  const std::string path(bookFile);
  const std::string tmp = plat::TempSiblingPath(path);
  std::FILE* file = plat::OpenFile(tmp, "wb");
  if (!file) {
    errorText = cp1255::FromUtf8("כשלון בכתיבת קובץ: ") + path;
    return false;
  }
  HeadingsTable table;
  // The result is not tested, because the table is optional: without it the pages are written with
  // no headings.
  table.Open(WikiHeadingsTablePath(settings.programFolder, *sub->Book));
  bool ok = WriteDownloadedBookHeader(file, sub, false, {});
  PageScoreCount scores;
  std::string text, line;
  bool tableLeft = table.IsOpen();
  for (std::size_t i = 0; i < sub->PageFiles.size() && ok; ++i) {
    text.clear();
    // Gives each page the lines up to and including the next '~' line, with the '#' lines met on
    // the way; other lines are skipped. For "# A", "~ 1", "~ 2" the first page gets "# A" and "~
    // 1", the second "~ 2". Pages left over when the table ends get no heading.
    while (tableLeft) {
      if (!table.Next(line)) {
        tableLeft = false;
        break;
      }
      if (!line.empty() && line[0] == '#') {
        text += line + "\r\n\r\n";
      } else if (line.size() > 1 && line[0] == '~') {
        text += line + "\r\n";
        break;
      }
    }
    // Appends to the headings already in text. A page that cannot be read or lacks the section
    // adds nothing and scores 0, but its headings are still written, so later pages stay in step
    // with the table.
    scores.Add(ConvertWikiPage(sub->WikiKey, sub->PageFiles[i], text, {}));
    ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  }
  // Buffered bytes may reach the disk only here, so a failing close counts as a failed write and
  // the old book stays.
  if (std::fclose(file) != 0) ok = false;
  if (!ok || !plat::ReplaceFile(tmp, path)) {
    plat::RemoveFile(tmp);
    errorText = cp1255::FromUtf8("כשלון בכתיבת קובץ: ") + path;
    return false;
  }
  // The scores are known only after all pages, long after the header was written, so they are
  // patched in afterwards.
  PatchQualityQuantity(path, scores.Quality(), scores.Quantity());
  if (!NormalizeBookFile(path)) {
    errorText = cp1255::FromUtf8("כשלון בכתיבת קובץ: ") + path;
    return false;
  }
  return true;
}

int ConvertWikiPage(std::string_view section, std::string_view pageFile, std::string& out, std::string_view title) {
  std::string raw;
  if (!plat::ReadFile(pageFile, raw)) return 0;
  const std::string page = DecodeDownloadedPage(raw, 1);
  raw.clear();
  raw.shrink_to_fit();
  // A view into page, which must outlive it; the offsets below count in the decoded text, not in
  // the raw file.
  const std::string_view text(page);
  const std::size_t begin = FindSectionBegin(text, section);
  if (begin == kNoPosition) return 0;
  const std::size_t end = FindSectionEnd(text, begin);
  if (end == kNoPosition) return 0;
  if (!title.empty()) {
    out += "\n\n~ ";
    out += title;
    out += "\n";
  }
  ExtractWikiText(text.substr(begin, end - begin), out);
  static const std::string notProofread = cp1255::FromUtf8("לא בדוק");
  // The "not proofread" note is looked for only ahead of the section; one inside or after it does
  // not lower the score.
  return Contains(text.substr(0, begin), notProofread) ? 50 : 100;
}

// Copies text and drops tags, keeping bold and superscript. lastTag holds the latest tag until
// another replaces it, and decides what happens to the characters after it, so of several tags in
// a row only the last one counts for them.
int ExtractWikiText(std::string_view text, std::string& out) {
  std::string lastTag;
  bool mark = false;
  bool superscript = false;
  out.reserve(out.size() + text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (text[i] == '<') {
      std::size_t close = text.find('>', i);
      if (close == std::string_view::npos) break;
      // A '<' that another '<' follows before any '>' opens no tag: the broken piece up to the
      // next '<' is dropped, so that no tag is taken with another one inside it.
      if (std::size_t inner = text.find('<', i + 1); inner < close) {
        i = inner;
        continue;
      }
      lastTag.assign(text.substr(i, close - i + 1));
      i = close + 1;
      if (lastTag == "<b>" || lastTag == "</b>") {
        out += lastTag;
      } else if (Contains(lastTag, "font-size:11px;") || Contains(lastTag, "border: 1px")) {
        // A note box and a framed box: their content is skipped; the note's place is marked.
        std::size_t boxEnd = text.find("</div>", i);
        if (boxEnd == std::string_view::npos) break;
        if (Contains(lastTag, "font-size:11px;")) mark = true;
        // Stops at the closing tag, not behind it, so the next round reads it as an ordinary tag.
        // The first </div> ends the box.
        i = boxEnd;
      } else if (Contains(lastTag, "<sup")) {
        // Only noted here; "<sup>" is written when a character follows. So "<sup></sup>" leaves
        // nothing, while "<sup>a</sup>" comes out unchanged.
        superscript = true;
      } else if (Contains(lastTag, "</sup")) {
        // An empty superscript disappears with its opening tag.
        if (!superscript) out += lastTag;
        superscript = false;
      }
      continue;
    }
    const char c = text[i++];
    // Drops the brackets and the label of a section's edit link, up to the next tag.
    if (Contains(lastTag, "mw-editsection-bracket") || Contains(lastTag, "action=edit")) continue;
    for (const char* block : {"<li", "</li", "<p", "</p", "<dd>", "</dd>"}) {
      if (Contains(lastTag, block)) {
        out += "\n\n";
        // Cleared so that one tag makes one break and not one per character. "a</p><p>b" gives a
        // single break before the b.
        lastTag.clear();
        break;
      }
    }
    if (mark && static_cast<unsigned char>(c) > 31) {
      out += "<?>";
      mark = false;
    }
    if (superscript) {
      superscript = false;
      out += "<sup>";
    }
    if (c != '\r' && c != '\n') out += c;
  }
  return 100;
}

// Passes n tags from position on and returns where the text behind them begins. For "<i>X</i>"
// with n = 1 it returns 3 and sets text to "X". The result plus the text's length is the next '<'
// or the page's end, which FindSectionBegin relies on.
std::size_t FindTagText(std::string_view page, std::size_t position, int n, std::string& text) {
  if (position == kNoPosition) return kNoPosition;
  for (int k = 0; k < n; ++k) {
    std::size_t open = page.find('<', position);
    if (open == std::string_view::npos) return kNoPosition;
    std::size_t close = page.find('>', open);
    if (close == std::string_view::npos) return kNoPosition;
    position = close + 1;
  }
  std::size_t next = page.find('<', position);
  text.assign(page.substr(position, next == std::string_view::npos ? std::string_view::npos : next - position));
  return position;
}

std::size_t FindCharWithin(std::string_view text, char character, std::size_t length) {
  std::size_t pos = text.substr(0, std::min(length, text.size())).find(character);
  return pos == std::string_view::npos ? kNoPosition : pos;
}

std::string NormalizeBookText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 64);
  int line = 1;
  bool pendingBreak = false;
  bool pendingBlank = false;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    // A '~' or '#' followed by a blank starts a heading wherever it stands, even within a line.
    // The heading is copied unchanged up to its line end, so none of the replacements below touch
    // it.
    if ((c == '~' || c == '#') && i + 1 < text.size() && text[i + 1] == ' ') {
      std::size_t eol = text.find_first_of("\r\n", i);
      if (eol == std::string_view::npos) eol = text.size();
      out += "\r\n\r\n";
      out.append(text.substr(i, eol - i));
      out += "\r\n";
      i = eol;
      continue;
    }
    if (c == '\r' || c == '\n') {
      pendingBreak = true;
      pendingBlank = false;
      // Counts a CR LF pair once, at its CR.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++line;
      ++i;
      continue;
    }
    if (c == ' ' || c == '\t') {
      pendingBlank = true;
      ++i;
      continue;
    }
    // Drops numeric character references after the first line: "&#8206;" goes whole. With no ';'
    // among the first 10 characters it is kept as text.
    if (c == '&' && line > 1 && i + 1 < text.size() && text[i + 1] == '#') {
      std::size_t semicolon = FindCharWithin(text.substr(i), ';', 10);
      if (semicolon != kNoPosition) {
        i += semicolon + 1;
        continue;
      }
    }
    if (pendingBreak) {
      // Only breaks reached before the third line survive, as an empty line; later ones become one
      // blank. "A", "B" and "C" on three lines give "A", an empty line, then "B C".
      if (line < 3) {
        out += "\r\n\r\n";
      } else if (!pendingBlank && !out.empty() && out.back() != ' ' && out.back() != '\n') {
        // The break is dropped: the words on either side of it stay apart.
        pendingBlank = true;
      }
      pendingBreak = false;
    }
    if (pendingBlank) {
      out += ' ';
      pendingBlank = false;
    }
    // 0x96 is the en dash in Windows-1255.
    out += c == '\x96' ? '-' : c;
    ++i;
  }
  out += "\r\n\r\n";
  return out;
}

// Run this once on a newly written book. A second pass would count the doubled line ends as lines
// of their own and join the first line to the text after it.
bool NormalizeBookFile(std::string_view path) {
  std::string text;
  if (!plat::ReadFile(path, text)) return false;
  return plat::WriteFileAtomic(path, NormalizeBookText(text));
}
