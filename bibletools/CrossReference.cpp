/*
 * Checks the quotations of a book against the Bible text and writes three files: a report of
 * suspects, an annotated copy and a copy with links. RunCrossReferenceReport loads the verse
 * library, then sends the same book through SuspectsPass line by line and through LinksPass as one
 * text. Both passes resolve a brace with ResolveIbidReference and look its quotation up with
 * CheckVerseReference. They share the library and the last reference seen, so references must be
 * resolved in reading order for an ibid to find its book.
 */
#include "bibletools/CrossReference.h"

#include <algorithm>
#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/LinkEscape.h"

using cp1255::W;

// Entry i belongs to the book with id 721 + i, and a book the library lacks still takes its place,
// so an index leads back to an id.
std::vector<RefCheckBook> g_RefCheckBooks;
// This also serves as the loaded flag: LoadRefCheckLibrary does nothing while it is not zero.
int g_RefCheckBookCount = 0;

namespace {

constexpr int kFirstBibleBook = 721;
constexpr int kBibleBooks = 39;
// The limit holds for chapters and verses alike and bounds the tables that a wrongly read numeral
// could otherwise enlarge.
constexpr int kMaxNumber = 200;

std::string Without(std::string text, std::string_view what) {
  ReplaceAll(text, what, "");
  return text;
}

std::string Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string CollapseBlanks(std::string s) {
  while (s.find("  ") != std::string::npos) ReplaceAll(s, "  ", " ");
  // One replacement can leave new pairs behind, as four blanks become two, so it is repeated until
  // no pair is left.
  return s;
}

// The reference outlives the call, and it is what an ibid is resolved against.
std::string& LastReference() {
  static std::string last;
  return last;
}

// The text between a line's '{' at open and the first '}' after it, when that '}' is fewer
// than 128 characters after the '{'.
bool BraceAt(std::string_view text, std::size_t open, std::size_t* close) {
  // The distance includes the '{' itself, so at most 126 characters fit between the braces. On
  // failure the caller's close is not written.
  const std::size_t c = text.find('}', open + 1);
  if (c == std::string_view::npos || c - open >= 128) return false;
  *close = c;
  return true;
}

// A brace's reference: trimmed, cut at its first '-'.
std::string ReferenceOf(std::string_view inside) {
  std::string r = Trim(inside);
  if (const std::size_t dash = r.find('-'); dash != std::string::npos) r.resize(dash);
  return Trim(r);
}

// The heading "~ב - א" becomes "ב." and "~ב - ב" becomes "ב:" in the report.
std::string ChapterLabel(std::string line) {
  ReplaceAll(line, W(" - א"), ".");
  ReplaceAll(line, W(" - ב"), ":");
  ReplaceAll(line, "~", "");
  return line;
}

std::vector<std::string> Words(std::string_view text, std::size_t most) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size() && words.size() < most) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// The three forms of a verse line in one pass each: without blanks and divine names, then
// without vav, then without yod as well.
void PlainForms(std::string_view line, std::string_view name1, std::string_view name2, std::string& plain,
                std::string& noVav, std::string& noVavYod) {
  // These are the Windows-1255 bytes of vav and yod, the code page of the lines compared here.
  constexpr char kVav = '\xE5', kYod = '\xE9';
  // The line's length is an upper bound for the three forms, so the loops write through plain
  // pointers and the strings are cut to size afterwards. Both names must be non-empty, as their
  // first byte is read.
  plain.resize(line.size());
  noVav.resize(line.size());
  noVavYod.resize(line.size());
  char* p = plain.data();
  char* nv = noVav.data();
  char* nvy = noVavYod.data();
  // Blanks go first, so that a name written across a blank goes too.
  std::size_t kept = 0;
  for (char ch : line)
    if (ch != ' ') p[kept++] = ch;
  std::size_t out = 0;
  for (std::size_t i = 0; i < kept;) {
    const char ch = p[i];
    if (ch == name1[0] && kept - i >= name1.size() && std::string_view(p + i, name1.size()) == name1) {
      i += name1.size();
    } else if (ch == name2[0] && kept - i >= name2.size() && std::string_view(p + i, name2.size()) == name2) {
      i += name2.size();
    } else {
      p[out++] = ch;  // out never passes i
      ++i;
    }
  }
  plain.resize(out);
  std::size_t a = 0, b = 0;
  // The third form is built from the second's letters in the same step, so it lacks vav and yod
  // both and is no longer than the second.
  for (std::size_t i = 0; i < out; ++i) {
    const char ch = p[i];
    if (ch == kVav) continue;
    nv[a++] = ch;
    if (ch != kYod) nvy[b++] = ch;
  }
  noVav.resize(a);
  noVavYod.resize(b);
}

}  // namespace

// ---- The verse library ----------------------------------------------------------------------

bool ReadRefCheckBook(ToolHost& host, const std::string& path, RefCheckBook& book) {
  std::string text;
  if (!plat::ReadFile(path, text)) {
    host.Tell("ERROR: fail to open book " + path);
    return false;
  }
  static const std::string tetragram = W("יהוה"), adonai = W("אדני");
  int chapter = 0, verse = 0;
  bibletools::ForEachLine(text, [&](std::string_view line) {
    if (!line.empty() && line[0] == '~' && line.find('-') != std::string::npos) {
      // The chapter's numeral is what follows the heading's first '-'. Setting the verse to 0
      // makes text between this heading and the first verse heading be passed over.
      chapter = GematriaOfWord(std::string_view(line).substr(line.find('-') + 1), true);
      verse = 0;
      if (chapter >= 1 && chapter <= kMaxNumber) {
        // Chapters and verses index their tables directly, so place 0 stays unused and skipped
        // numbers leave empty entries.
        if (static_cast<int>(book.chapters.size()) <= chapter)
          book.chapters.resize(static_cast<std::size_t>(chapter) + 1);
        book.chapters[static_cast<std::size_t>(chapter)].heading = std::string(line);
      }
      return;
    }
    if (!line.empty() && line[0] == '!' && line.find('{') != std::string::npos) {
      verse = GematriaOfWord(std::string_view(line).substr(line.find('{') + 1), false);
      return;
    }
    if (chapter > kMaxNumber) host.Tell("Perek overflow!!");
    if (verse > kMaxNumber) host.Tell("Pasuk overflow!!");
    // A line shorter than three bytes is passed over without clearing the verse, so the verse's
    // text may still come on a later line.
    if (chapter < 1 || chapter > kMaxNumber || verse < 1 || verse > kMaxNumber || line.size() < 3) return;
    if (static_cast<int>(book.chapters.size()) <= chapter) book.chapters.resize(static_cast<std::size_t>(chapter) + 1);
    RefCheckChapter& c = book.chapters[static_cast<std::size_t>(chapter)];
    const auto v = static_cast<std::size_t>(verse);
    // The three forms grow together, because CheckVerseReference tests the size of the first and
    // then indexes the other two.
    if (c.plain.size() <= v) {
      c.plain.resize(v + 1);
      c.noVav.resize(v + 1);
      c.noVavYod.resize(v + 1);
    }
    PlainForms(line, tetragram, adonai, c.plain[v], c.noVav[v], c.noVavYod[v]);
    // The counts take the numbers stored last, not the highest ones, which relies on chapters and
    // verses rising through the file.
    book.chapterCount = chapter;
    c.verseCount = verse;
    verse = 0;  // only the first text line after a verse heading
  });
  return true;
}

void LoadRefCheckLibrary(ToolHost& host) {
  if (g_RefCheckBookCount != 0) return;
  g_RefCheckBooks.assign(41, RefCheckBook{});
  for (int id = kFirstBibleBook; id < kFirstBibleBook + kBibleBooks; ++id) {
    RefCheckBook& entry = g_RefCheckBooks[static_cast<std::size_t>(id - kFirstBibleBook)];
    // Counting before the lookup keeps the count in step with the ids even when a book is missing.
    ++g_RefCheckBookCount;
    // A book that is not in the library stays an empty entry that nothing matches.
    const BookInfo* book = GlobalFindBookByUniqueId(id);
    if (!book || !book->owner) continue;
    entry.name = book->title;
    ReadRefCheckBook(host, book->owner->path, entry);
  }
}

// With the count back at 0 the next LoadRefCheckLibrary reads the books anew.
void ResetRefCheckLibrary() {
  g_RefCheckBooks.clear();
  g_RefCheckBookCount = 0;
  LastReference().clear();
}

// ---- References -----------------------------------------------------------------------------

std::string ResolveIbidReference(std::string_view reference) {
  // With "מלכים א ה" remembered, "שם" alone gives it back whole, "שם ו" gives "מלכים א ו", and "שם
  // ב ג" gives "מלכים ב ג".
  std::string text = Trim(reference);
  std::string& last = LastReference();
  const std::string ibid = W("שם");
  if (text == ibid) {
    text = last;
  } else if (text.find(ibid + " ") != std::string::npos) {
    // An ibid that names its own part, א or ב, replaces the part as well as the chapter, so one
    // more word is cut from the remembered reference.
    const bool part = text.find(W("שם א ")) != std::string::npos || text.find(W("שם ב ")) != std::string::npos;
    std::size_t cut = last.rfind(' ');
    if (part && cut != std::string::npos) cut = cut == 0 ? std::string::npos : last.rfind(' ', cut - 1);
    if (cut != std::string::npos) text = last.substr(0, cut) + " " + (text.size() > 3 ? text.substr(3) : std::string());
  }
  // The resolved form is remembered, not the ibid itself, so a chain of ibids keeps its book. An
  // empty reference clears the memory.
  last = text;
  return text;
}

// The answer is "?" for a reference without a blank, an unknown book or a chapter past the book's
// last. It is "*" when the longest matching opening of the quotation fits a single verse, and
// otherwise a list of the verses that match. That list may be empty, except that detailsKeys turns
// an empty one into "?".
std::string CheckVerseReference(std::string& reference, std::string_view quotation, int* bookIndex, bool detailsKeys,
                                bool* bookFound) {
  static const std::string divine[] = {W("ה'"), W("אדני"), W("יהוה"), W("י''י")};
  static const std::pair<std::string, std::string> names[] = {
      {W("תהלים"), W("תהילים")}, {W("שפטים"), W("שופטים")}, {W("נח "), W("נחמיה ")},   {W("יר "), W("ירמיה ")},
      {W("שמ "), W("שמות ")},    {W("מא "), W("מלכים א ")}, {W("מב "), W("מלכים ב ")},
  };
  std::string quote(quotation);
  // The stored verses lack the divine names, so the quotation must lose them too before the two
  // are compared.
  for (const std::string& name : divine) ReplaceAll(quote, name, "");
  // The caller's reference is changed in place, so later output carries the full book name. The
  // blank after the short forms keeps "נח " from matching the start of "נחמיה".
  for (const auto& [from, to] : names) ReplaceAll(reference, from, to);
  if (bookIndex) *bookIndex = 0;
  if (bookFound) *bookFound = false;
  // The last blank parts the name from the chapter, so a name of two words such as "מלכים א" stays
  // whole.
  const std::size_t blank = reference.rfind(' ');
  if (blank == std::string::npos) return "?";
  const std::string name = reference.substr(0, blank);
  const int chapter = GematriaOfWord(std::string_view(reference).substr(blank + 1), true);
  int index = -1;
  for (int i = 0; i < g_RefCheckBookCount && i < static_cast<int>(g_RefCheckBooks.size()); ++i)
    if (!g_RefCheckBooks[static_cast<std::size_t>(i)].name.empty() &&
        g_RefCheckBooks[static_cast<std::size_t>(i)].name == name) {
      index = i;
      break;
    }
  if (index < 0) return "?";
  if (bookIndex) *bookIndex = index;
  if (bookFound) *bookFound = true;
  const RefCheckBook& book = g_RefCheckBooks[static_cast<std::size_t>(index)];
  if (chapter > book.chapterCount) return "?";
  static const RefCheckChapter kNone;
  const RefCheckChapter& c = chapter >= 0 && chapter < static_cast<int>(book.chapters.size())
                                 ? book.chapters[static_cast<std::size_t>(chapter)]
                                 : kNone;

  const std::vector<std::string> words = Words(quote, 8);
  const int n = static_cast<int>(words.size());
  static const std::string vav = W("ו"), yod = W("י");
  std::vector<bool> recorded(static_cast<std::size_t>(c.verseCount) + 1, false);
  std::vector<int> hits(static_cast<std::size_t>(std::max(n, 1)), 0);
  std::string verses, details;
  // The openings are tried from the longest down, k + 1 words closed up without blanks, so a verse
  // is recorded with the longest opening it matches.
  for (int k = n - 1; k >= 0; --k) {
    std::string prefix;
    for (int w = 0; w <= k; ++w) prefix += words[static_cast<std::size_t>(w)];
    const std::string noVav = Without(prefix, vav), noVavYod = Without(noVav, yod);
    for (int v = 1; v <= c.verseCount && v < static_cast<int>(c.plain.size()); ++v) {
      const auto sv = static_cast<std::size_t>(v);
      // The looser the form, the more text it needs, since short strings would match by chance.
      // One word of five letters can match the plain form, the form without vav needs two words
      // and seven letters, and the form without vav and yod needs three words and nine.
      const bool hit = (prefix.size() > 4 && c.plain[sv].find(prefix) != std::string::npos) ||
                       (k >= 1 && noVav.size() > 6 && c.noVav[sv].find(noVav) != std::string::npos) ||
                       (k >= 2 && noVavYod.size() > 8 && c.noVavYod[sv].find(noVavYod) != std::string::npos);
      if (!hit || recorded[sv]) continue;
      recorded[sv] = true;
      if (!verses.empty()) verses += '/';
      // The list follows the length of the match first and the verse number second, so it need not
      // be in verse order.
      verses += HebrewNumber(v);
      char count[16];
      // The number after the colon is how many opening words matched: ":3" stands for the first
      // three.
      std::snprintf(count, sizeof count, ":%d", k + 1);
      details += reference + "-" + HebrewNumber(v) + count + "\t|  ";
      ++hits[static_cast<std::size_t>(k)];
    }
  }
  // The longest length with a match decides alone. One verse matching five words gives "*" even if
  // four others match the first word, while two verses matching five words give the list.
  for (int k = n - 1; k >= 0; --k) {
    if (hits[static_cast<std::size_t>(k)] == 0) continue;
    if (hits[static_cast<std::size_t>(k)] == 1) return "*";
    break;
  }
  if (detailsKeys) return details.empty() ? "?" : details;
  return verses;
}

// ---- The annotated and linked forms ---------------------------------------------------------

void TrimLinkEscapeAnchor(std::string& text) {
  const std::size_t before = text.size();
  ReplaceAll(text, "-->", "");
  if (before < 10 || text.size() < 7) return;
  // The link text starts after the seven characters of "<!--exc" and has to be decoded before its
  // '{' can be found.
  std::string decoded = LinkEscapeTranscode(std::string_view(text).substr(7), true);
  const std::size_t brace = decoded.find('{');
  if (brace == std::string::npos) return;
  // The search runs back from the '{' to the nearest Hebrew letter, which drops the verse part.
  // "9|bm:0000760-#בראשית פרק-ב-{ג}||" is cut after the ב and becomes "9|bm:0000760-#בראשית
  // פרק-ב||".
  std::size_t letter = std::string::npos;
  for (std::size_t i = brace; i-- > 0;)
    if (bibletools::IsHebrewLetter(static_cast<unsigned char>(decoded[i]))) {
      letter = i;
      break;
    }
  if (letter == std::string::npos) return;
  decoded.resize(letter + 1);
  decoded += "||";
  text = text.substr(0, 7) + LinkEscapeTranscode(decoded, false) + "-->";
}

void AnnotateReferenceLine(std::string& line, std::string_view result) {
  const std::size_t open = line.find('{');
  if (open == std::string::npos) return;
  const std::size_t dash = line.find('-', open);
  if (dash == std::string::npos) return;
  std::string head = line.substr(0, open);
  TrimLinkEscapeAnchor(head);
  line = head + line.substr(open, dash - open) + "-" + std::string(result) + " ??}";
}

std::string MakeVerseBookmarkLink(int bookmarkId, std::string_view result) {
  if (result.size() < 2) return {};
  char id[16];
  std::snprintf(id, sizeof id, "%07d", bookmarkId);
  const std::string chapterWord = W("פרק");
  // A blank at the end marks a reference without a verse, the form LinksPass makes from "?". With
  // id 760, "בראשית ב " gives "bm:0000760-#בראשית פרק-ב".
  if (result.back() == ' ') {
    const std::string_view r = result.substr(0, result.size() - 1);
    const std::size_t blank = r.rfind(' ');
    if (blank == std::string_view::npos) return "???";
    return "bm:" + std::string(id) + "-#" + std::string(r.substr(0, blank)) + " " + chapterWord + "-" +
           std::string(r.substr(blank + 1));
  }
  const std::size_t dash = result.find('-');
  if (dash == std::string_view::npos) return "???";
  // The blank before the first '-' parts the book from the chapter, so "בראשית ב-ג" gives the same
  // link followed by "-{ג}".
  const std::size_t blank = result.rfind(' ', dash);
  if (blank == std::string_view::npos) return "???";
  return "bm:" + std::string(id) + "-#" + std::string(result.substr(0, blank)) + " " + chapterWord + "-" +
         std::string(result.substr(blank + 1, dash - blank - 1)) + "-{" + std::string(result.substr(dash + 1)) + "}";
}

std::string CrossReferenceReportName(std::string_view title) {
  // Characters that Windows forbids in a file name become '_', so the title "a:b" gives
  // "Di7Report_a_b.txt".
  std::string name(title);
  for (char& c : name)
    if (c == '/' || c == '\\' || c == '\0' || c == ':' || c == '*' || c == '?' || c == '"' || c == '<' || c == '>' ||
        c == '|')
      c = '_';
  return "Di7Report_" + name + ".txt";
}

// ---- The report -----------------------------------------------------------------------------

namespace {

// The keys are asked for at each reference, so pressing or releasing them during a run changes the
// references that follow.
bool DetailsKeys(ToolHost& host) { return host.CtrlHeld() && host.ShiftHeld(); }

// The first pass: the report's suspects and the annotated copy.
void SuspectsPass(ToolHost& host, const std::vector<std::string>& lines, std::string& report, std::string& annotated) {
  int found = 0, notFound = 0;
  std::string chapterLine, previousSuspectChapter;
  bool anySuspect = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (!line.empty() && line[0] == '~') chapterLine = line;
    const std::size_t open = line.find('{');
    std::size_t close = 0;
    if (open == std::string::npos || !BraceAt(line, open, &close)) {
      annotated += line + "\n";
      continue;
    }
    if (i + 1 >= lines.size()) {
      annotated += line + "\n";  // a reference line at the end: copied as it is
      break;
    }
    // The line after a reference is taken as its quotation and stepped over, so a brace in it is
    // not read as a reference.
    const std::string& quotation = lines[++i];
    std::string reference =
        CollapseBlanks(ResolveIbidReference(ReferenceOf(std::string_view(line).substr(open + 1, close - open - 1))));
    int bookIndex = 0;
    const std::string result = CheckVerseReference(reference, quotation, &bookIndex, DetailsKeys(host));
    // A confirmed reference enters neither of the two counts.
    if (result == "*") {
      annotated += line + "\n" + quotation + "\n";
      continue;
    }
    if (result == "?" || result.empty()) {
      ++notFound;
      annotated += line + "\n" + quotation + "\n";
      continue;
    }
    ++found;
    // A blank line opens each run of suspects from the same chapter heading, the first one
    // included.
    if (!anySuspect || chapterLine != previousSuspectChapter) report += "\n";
    anySuspect = true;
    previousSuspectChapter = chapterLine;
    report += ChapterLabel(chapterLine) + "\t " + result + "\n";
    std::string annotatedLine = line;
    AnnotateReferenceLine(annotatedLine, result);
    annotated += annotatedLine + "\n" + quotation + "\n";
  }
  char closing[96];
  std::snprintf(closing, sizeof closing, "\n\nFound: %d  NotFound: %d\n", found, notFound);
  report += closing;
}

// The second pass: every valid brace reference replaced by a link escape to its verses.
std::string LinksPass(ToolHost& host, const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    std::size_t close = 0;
    if (text[i] != '{' || !BraceAt(text, i, &close)) {
      out += text[i];
      continue;
    }
    const std::string inside = text.substr(i + 1, close - i - 1);
    // The walk jumps to the closing brace, so the original braces do not reach the copy; what
    // stands for them is written below, if anything.
    i = close;
    // This comes before the ibid step, so a brace that already holds a '-' does not change the
    // remembered reference.
    if (inside.find('-') != std::string::npos) continue;
    std::string reference = CollapseBlanks(ResolveIbidReference(ReferenceOf(inside)));
    const std::vector<std::string> following = Words(std::string_view(text).substr(close + 1, 2000), 8);
    std::string quotation;
    for (const std::string& w : following) quotation += (quotation.empty() ? "" : " ") + w;
    int bookIndex = 0;
    bool bookFound = false;
    std::string result = CheckVerseReference(reference, quotation, &bookIndex, DetailsKeys(host), &bookFound);
    if (result == "*") continue;
    // The added blank tells MakeVerseBookmarkLink to build a link to the chapter alone.
    if (result == "?") result = reference + " ";
    // This strips the match counts that the detailed answer carries, turning "ג:3" into "ג". At
    // most eight words are compared, so the digit 0 cannot occur in a count.
    std::string kept;
    for (char c : result)
      if (c != ':' && !(c >= '1' && c <= '9') && c != 'a' && c != 'b' && c != 'c') kept += c;
    result = kept;
    // A book that no Bible book matched has no verse to link to: bold and small text only.
    const std::string link = bookFound ? MakeVerseBookmarkLink(760 + bookIndex, result) : std::string();
    // The fields are encoded here in the layout that TrimLinkEscapeAnchor decodes, with the link
    // between the first and second '|'.
    const std::string fields = "9|" + link + "||";
    out += "\n<!--exc" + LinkEscapeTranscode(fields, false) + "-->{" + result + "}\n";
  }
  return out;
}

}  // namespace

bool RunCrossReferenceReport(ToolHost& host, const std::string& bookPath, const std::string& title) {
  // An empty reference clears what an earlier run remembered, so an ibid at the top of this book
  // cannot take another book's name.
  ResolveIbidReference("");
  LoadRefCheckLibrary(host);
  const std::string reportPath = ScratchPath(CrossReferenceReportName(title));
  if (reportPath.empty()) {
    host.Tell("ERROR: fail to create report file!");
    return false;
  }
  // The book is read once and both passes work from these bytes; the results go to files beside it
  // and the book is not written.
  std::string book;
  if (!plat::ReadFile(bookPath, book)) {
    host.Tell("ERROR: fail to read input file!");
    return false;
  }
  std::string report = W("תורה אור חשודים לבדיקה - ") + title + "\n\n";
  std::string annotated;
  std::vector<std::string> lines;
  bibletools::ForEachLine(book, [&](std::string_view l) { lines.emplace_back(l); });
  SuspectsPass(host, lines, report, annotated);
  // The files are written one after another, so a failure here or below leaves those already
  // written in place.
  if (!plat::WriteFileAtomic(reportPath, TextModeBytes(report))) {
    host.Tell("ERROR: fail to create report file!");
    return false;
  }
  if (!plat::WriteFileAtomic(bookPath + ".3.txt", TextModeBytes(annotated))) {
    host.Tell("ERROR: fail to write output file!");
    return false;
  }
  const std::string links = LinksPass(host, TextModeRead(book));
  if (!plat::WriteFileAtomic(bookPath + ".2.txt", TextModeBytes(links))) {
    host.Tell("ERROR: fail to write output file!");
    return false;
  }
  return true;
}
