/*
 * Reads two books into tables of paragraphs, pairs them by position and carries the marks of each
 * old paragraph into its new partner. Marks are placed only when both tables have the same size;
 * otherwise the page shows the first pair whose verse headings differ. For each mark a strict
 * search comes first, and a looser one that passes over vav and yod follows only when nothing was
 * found. The two counters collect over the whole run and close the HTML page, which is written
 * before it is opened.
 */
#include "bibletools/EditionCheck.h"

#include <algorithm>
#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

using cp1255::W;

// Both are zeroed when a comparison starts and raised by TransferParagraphMarks, so direct calls
// of that function add to earlier totals. A mark is missed when its anchor is absent or occurs
// more than once.
int g_EditionMarkCount = 0;
int g_EditionMarkMissCount = 0;

namespace {

// Each row holds the new id, then the old one: 1995 leads to 1552.
constexpr std::pair<int, int> kEditions[] = {
    {1995, 1552}, {1996, 1553}, {2015, 1554}, {2019, 1555}, {2011, 1556}, {2024, 1557}, {2027, 1558},
    {1986, 1559}, {1987, 1560}, {2031, 1561}, {2040, 1562}, {2043, 1563}, {2046, 1564}, {2049, 1565},
};

constexpr unsigned char kVav = 0xE5, kYod = 0xE9;

// Takes an unsigned char because Hebrew bytes lie above 0x7F and would be negative in a signed
// char, failing the range test. A blank is not ignorable, so word breaks must agree in text and
// anchor.
bool IsBasicIgnorable(unsigned char c) {
  return (c >= 0xC0 && c <= 0xD3) || c == '+' || c == '\\' || c == '&' || c == '#' || (c >= '0' && c <= '9');
}
bool IsVowelLetterIgnorable(unsigned char c) { return IsBasicIgnorable(c) || c == kVav || c == kYod || c == '.'; }
bool Ignorable(unsigned char c, bool vowelLetters) {
  return vowelLetters ? IsVowelLetterIgnorable(c) : IsBasicIgnorable(c);
}

// Must run before markup is added, or the page's own tags would become entities. Old and new
// paragraphs both pass through it, so anchors and text are compared in the same form.
std::string Escaped(std::string_view line) {
  std::string out;
  for (char c : line) {
    if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

std::string Heading(std::string_view line) { return TrimSpaces(line.size() > 2 ? line.substr(2) : std::string_view()); }

// "{a}" becomes "{<b>a</b>}". The tag also comes between adjacent braces, so "{{" no longer occurs
// in the result and marks cannot be parsed from it.
std::string BoldBraces(std::string text) {
  ReplaceAll(text, "{", "{\x01");
  ReplaceAll(text, "}", "</b>}");
  ReplaceAll(text, "\x01", "<b>");
  return text;
}

std::string Format(const char* format, int a, int b) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, a, b);
  return buf;
}

}  // namespace

int OldEditionOf(int newUniqueId) {
  for (const auto& [n, o] : kEditions)
    if (n == newUniqueId) return o;
  return 0;
}

bool IsOldEdition(int uniqueId) {
  return std::any_of(std::begin(kEditions), std::end(kEditions), [&](const auto& e) { return e.second == uniqueId; });
}

int LoadEditionParagraphs(ToolHost& host, const std::string& path, std::vector<EditionParagraph>& table) {
  table.clear();
  std::vector<std::string> lines;
  if (!bibletools::ReadFileLines(path, lines)) {
    host.Tell("Fail to read file!");
    return 0;
  }
  bool afterTitle = false, paragraphNext = false;
  std::string book, chapter, verse;
  for (const std::string& line : lines) {
    // Everything before the first '$' line is passed over; later '$' lines are skipped without
    // changing the state.
    if (!afterTitle) {
      if (!line.empty() && line[0] == '$') afterTitle = true;
      continue;
    }
    const char first = line.empty() ? '\0' : line[0];
    if (first == '$') continue;
    if (first == '@' || first == '#') {
      book = Heading(line);
      chapter.clear();
      verse.clear();
      paragraphNext = false;
    } else if (first == '~') {
      chapter = Heading(line);
      verse.clear();
      paragraphNext = false;
    } else if (first == '!') {
      verse = Heading(line);
      // Only the next line that is not a heading is kept. An empty line counts too and gives an
      // empty paragraph, while a book or chapter heading cancels the wait.
      paragraphNext = true;
    } else if (paragraphNext) {
      EditionParagraph p;
      p.bookHeading = book;
      p.chapterHeading = chapter;
      p.verseHeading = verse;
      p.text = Escaped(line);
      table.push_back(std::move(p));
      paragraphNext = false;
    }
  }
  return static_cast<int>(table.size());
}

// One byte replaces one byte, so an offset found in the protected copy is valid in the original.
// Codes 1 and 2 are not ignorable, so a protected letter has to match its counterpart in the
// anchor.
void ProtectWordInitialMatres(std::string& text, bool restore) {
  if (restore) {
    for (char& c : text) {
      if (c == '\x01') c = static_cast<char>(kVav);
      if (c == '\x02') c = static_cast<char>(kYod);
    }
    return;
  }
  auto quoteLike = [](unsigned char c) { return c == '\'' || c == '"' || c == 1 || c == 2; };
  unsigned char previous = 0;  // as it was before any change
  bool havePrevious = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == kVav || c == kYod) {
      // After a Hebrew letter or an ignorable sign the vav or yod is inside a word and stays as it
      // is; at the start of the text or after a blank it does not count as joined.
      const bool joined = havePrevious && (IsBasicIgnorable(previous) || bibletools::IsHebrewLetter(previous));
      const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
      const bool quoted = havePrevious && quoteLike(previous) && i + 1 < text.size() && quoteLike(next);
      if (!joined && !quoted) text[i] = c == kVav ? '\x01' : '\x02';
    }
    previous = c;
    havePrevious = true;
  }
}

std::size_t FindEditionText(std::string_view textIn, std::string_view anchorIn, std::size_t* length,
                            bool vowelLetters) {
  std::string text(textIn), anchor(anchorIn);
  if (vowelLetters) {
    ProtectWordInitialMatres(text, false);
    ProtectWordInitialMatres(anchor, false);
    // Runs after the protection, so word-initial letters survive as 1 or 2. The text is not
    // shortened in the same way, because the offset and length must fit the caller's string.
    anchor.erase(std::remove_if(anchor.begin(), anchor.end(),
                                [](char c) {
                                  const auto u = static_cast<unsigned char>(c);
                                  return u == kVav || u == kYod || u == '.';
                                }),
                 anchor.end());
  }
  std::size_t found = std::string::npos;
  if (!anchor.empty()) {
    // With anchor "ab" and text "a1b2 c", start 0 matches 'a', skips '1', matches 'b' and takes in
    // the trailing '2': offset 0, length 4.
    for (std::size_t start = 0; start < text.size() && found == std::string::npos; ++start) {
      if (Ignorable(static_cast<unsigned char>(text[start]), vowelLetters)) continue;
      std::size_t t = start;
      bool match = true;
      for (std::size_t a = 0; a < anchor.size(); ++a) {
        const bool mode = a == 0 ? false : vowelLetters;
        while (t < text.size() && Ignorable(static_cast<unsigned char>(text[t]), mode)) ++t;
        if (t >= text.size() || text[t] != anchor[a]) {
          match = false;
          break;
        }
        ++t;
      }
      if (!match) continue;
      // Points after the last letter belong to it, so they are taken into the stretch; otherwise a
      // closing brace would fall between the letter and its points. In the looser mode a '.' ends
      // the stretch and stays outside.
      while (t < text.size() && Ignorable(static_cast<unsigned char>(text[t]), vowelLetters) &&
             !(vowelLetters && text[t] == '.'))
        ++t;
      found = start;
      if (length) *length = t - start;
    }
  }
  return found;
}

std::size_t FindEditionTextOnce(std::string_view text, std::string_view anchor, std::size_t* length, bool vowelLetters,
                                bool* duplicate) {
  if (duplicate) *duplicate = false;
  std::size_t len = 0;
  const std::size_t at = FindEditionText(text, anchor, &len, vowelLetters);
  if (at == std::string::npos) return at;
  std::size_t again = 0;
  // Searching from one byte after the first match lets overlapping matches count: "aa" in "aaa" is
  // found at 0 and again in the remaining "aa", so it is a duplicate.
  if (FindEditionText(text.substr(at + 1), anchor, &again, vowelLetters) != std::string::npos) {
    if (duplicate) *duplicate = true;
    return std::string::npos;
  }
  if (length) *length = len;
  return at;
}

std::string TransferParagraphMarks(std::string_view oldText, std::string_view newText, int* status,
                                   std::string* messages, bool showOld) {
  std::string result(newText);
  if (oldText.find("{{") == std::string_view::npos) {
    if (status) *status = -1;
    return result;
  }
  // Starts at the best value and is only lowered, so one unplaced mark makes the whole paragraph
  // 0.
  int st = 2;
  std::string notes;
  std::size_t from = 0;
  for (;;) {
    // A mark is a label in double braces and the next brace group after it. An incomplete one ends
    // the loop, and the marks placed before it are kept.
    const std::size_t open = oldText.find("{{", from);
    if (open == std::string_view::npos) break;
    const std::size_t labelEnd = oldText.find("}}", open + 2);
    if (labelEnd == std::string_view::npos) break;
    const std::size_t anchorOpen = oldText.find('{', labelEnd + 2);
    if (anchorOpen == std::string_view::npos) break;
    const std::size_t anchorEnd = oldText.find('}', anchorOpen + 1);
    if (anchorEnd == std::string_view::npos) break;
    const std::string label(oldText.substr(open + 2, labelEnd - open - 2));
    const std::string anchor(oldText.substr(anchorOpen + 1, anchorEnd - anchorOpen - 1));
    from = anchorEnd + 1;

    std::size_t length = 0;
    bool duplicate = false;
    int level = 2;
    std::size_t at = FindEditionTextOnce(result, anchor, &length, false, &duplicate);
    // The looser search runs only when nothing matched. An anchor found twice gets level 0 at
    // once, because its place is ambiguous.
    if (at == std::string::npos && !duplicate) {
      level = 1;
      at = FindEditionTextOnce(result, anchor, &length, true, &duplicate);
      if (at == std::string::npos) level = 0;
    } else if (duplicate) {
      level = 0;
    }
    ++g_EditionMarkCount;
    st = std::min(st, level);
    if (duplicate)
      notes += W("<span style=\"color:RGB(100,0,100);\"><b>נמצא יותר מפעם אחת:</b> ") + label + "</span><BR>";
    else if (level == 1)
      notes += W("<span style=\"color:RGB(229,114,0);\"><b>נמצא בכתיב חסר:</b> ") + label + "</span><BR>";
    else if (level == 0) notes += W("<span style=\"color:red;\"><b>לא נמצא:</b> ") + label + "</span><BR>";
    if (at == std::string::npos) {
      ++g_EditionMarkMissCount;
      continue;
    }
    const std::string stretch = result.substr(at, length);
    // With label "A" and anchor "bc", "x bc y" gives offset 2 and length 2 and becomes "x {{A}}
    // {bc} y". The braces hold the new book's own spelling, and later anchors are searched in this
    // changed text.
    ReplaceAll(result, stretch, "{{" + label + "}} {" + stretch + "}");
  }
  if (st == 0) result += " (-)";
  if (showOld) result += "<span style='color:gray;'><br>" + std::string(oldText) + "</span>";
  if (status) *status = st;
  if (messages) *messages += notes;
  return result;
}

std::string DescribeEditionParagraph(const EditionParagraph& p) { return p.chapterHeading + " - " + p.verseHeading; }

bool CompareLegalCodeEditions(ToolHost& host, const std::string& newBookPath, const std::string& oldBookPath) {
  g_EditionMarkCount = 0;
  g_EditionMarkMissCount = 0;
  plat::MakeFolders(g_TempFolder);
  const std::string pagePath = plat::JoinPath(g_TempFolder, "TempSelbor.html");
  // The page opens in the user's browser: it says its encoding.
  std::string page = "<html dir='rtl'><meta http-equiv='Content-Type' content='text/html; charset=windows-1255'>" +
                     newBookPath + "<BR>\n" + oldBookPath + "<BR>\n<BR><BR><HR>\n";
  std::vector<EditionParagraph> oldTable, newTable;
  // The returned counts are not used: a book that cannot be read leaves an empty table and the run
  // goes on.
  LoadEditionParagraphs(host, oldBookPath, oldTable);
  LoadEditionParagraphs(host, newBookPath, newTable);
  const std::size_t shared = std::min(oldTable.size(), newTable.size());
  if (oldTable.size() != newTable.size()) {
    page +=
        "<span style='color:red;'>" +
        Format("size %d is not match with %d", static_cast<int>(oldTable.size()), static_cast<int>(newTable.size())) +
        "</span><br><br>";
    for (std::size_t i = 0; i < shared; ++i)
      if (oldTable[i].verseHeading != newTable[i].verseHeading) {
        page += "<br>old: " + DescribeEditionParagraph(oldTable[i]) +
                "<br>new: " + DescribeEditionParagraph(newTable[i]) + "<br><hr>";
        break;
      }
  } else {
    std::vector<std::string> lines;
    bibletools::ReadFileLines(newBookPath, lines);
    bool afterTitle = false, paragraphNext = false;
    // Counts the paragraphs met in this second reading. The conditions below mirror
    // LoadEditionParagraphs, so the text line met at k is the source of newTable[k]; a change to
    // one walk must be made in the other.
    std::size_t k = 0;
    for (const std::string& line : lines) {
      const char first = line.empty() ? '\0' : line[0];
      if (!afterTitle) {
        if (first != '$') continue;
        afterTitle = true;
      }
      if (first == '$') {
        page += line + "<br>\n";
        continue;
      }
      std::string shown = Escaped(line);
      if (first == '!') {
        paragraphNext = true;
      } else if (first == '@' || first == '#' || first == '~') {
        paragraphNext = false;
      } else if (paragraphNext && k < shared) {
        paragraphNext = false;
        EditionParagraph& p = newTable[k];
        std::string messages;
        shown = TransferParagraphMarks(oldTable[k].text, shown, &p.status, &messages, host.CtrlHeld());
        p.messages = messages;
        // The colour is packed as 0xRRGGBB and split again below: 0xFFC8C4 gives RGB(255,200,196).
        // With -1 the block gets no background.
        p.colour = p.status == 0 ? 0xFFC8C4 : p.status == 1 ? 0xFFF8D2 : p.status == 2 ? 0xE7FFF8 : -1;
        p.text = BoldBraces(shown);
        // Must follow the transfer, which needs the plain "{{" of the old text to find its marks.
        oldTable[k].text = BoldBraces(oldTable[k].text);
        ++k;
      }
      page += shown + "<br>\n";
    }
    page += "<br><br>\n\n";
    const bool ctrl = host.CtrlHeld();
    for (std::size_t i = 0; i < shared; ++i) {
      const EditionParagraph& p = newTable[i];
      // Paragraphs without marks are left out of the details, and fully placed ones appear only if
      // Ctrl was held when this part began.
      if (p.status == -1 || (p.status == 2 && !ctrl)) continue;
      const std::string messages =
          p.messages.empty() ? std::string() : "<span style='color:red;font-size:14;'>" + p.messages + "</span><br>";
      std::string block = "<span style='color:RGB(120,120,120); font-size:12px;'>" + DescribeEditionParagraph(p) +
                          " &nbsp;&nbsp;&nbsp;<BR>" + DescribeEditionParagraph(oldTable[i]) + "</span><br><br>" +
                          messages + "<span style='color:blue;'>" + p.text +
                          "</span><br><br><span style='color:RGB(128,49,98);'>" + oldTable[i].text + "</span><br><br>";
      if (p.colour >= 0) {
        char div[128];
        std::snprintf(div, sizeof div, "<div style='padding:16; margin-top:8; background-color:RGB(%d,%d,%d);'>",
                      (p.colour >> 16) & 0xFF, (p.colour >> 8) & 0xFF, p.colour & 0xFF);
        block = div + block + "</div>";
      }
      page += block;
    }
  }
  // Marks examined, then marks placed: 10 examined and 3 missed give "10 / 7". When the sizes
  // differ no mark is examined and both are 0.
  page += Format("<br>%d / %d", g_EditionMarkCount, g_EditionMarkCount - g_EditionMarkMissCount);
  if (!plat::WriteFileAtomic(pagePath, page)) {
    host.Tell("ERROR: fail to create temp file!");
    return false;
  }
  host.OpenWithDesktop(pagePath);
  return true;
}

bool CheckNewEditionCompatibility(ToolHost& host, const BookInfo* shownBook) {
  if (!shownBook || !shownBook->owner) return false;
  const int oldId = OldEditionOf(shownBook->uniqueId);
  if (oldId == 0) {
    host.Tell("This operation relevant only on new selbor books!");
    return false;
  }
  // The owner supplies the file path, so an entry without one is treated as not found.
  const BookInfo* old = GlobalFindBookByUniqueId(oldId);
  if (!old || !old->owner) {
    host.Tell("Old selbor book not found!");
    return false;
  }
  return CompareLegalCodeEditions(host, shownBook->owner->path, old->owner->path);
}
