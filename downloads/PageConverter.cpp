/*
 * Builds one Windows-1255 book file from a sub record's downloaded pages. ConvertSubToBook picks
 * the converter. The general one writes the header, title lines and page texts to a temporary
 * sibling file, moves that over the book, runs the optional final script and last patches the
 * figures gathered in PageScoreCount. Each page is decoded first, then cut between its marks, then
 * has its div titles marked and its tags cleaned, so every offset refers to the decoded text and
 * is void once a later step has rebuilt it.
 */
#include "downloads/PageConverter.h"

#include <algorithm>
#include <cstdio>
#include <new>

#include "downloads/BookTextSanitizer.h"
#include "downloads/DownloadedBookHeader.h"
#include "downloads/DownloadsText.h"
#include "downloads/WikiPageConverter.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Pages are searched as Windows-1255 bytes, so the UTF-8 literal has to be converted before it can
// match; the static does this once.
const std::string& NotProofread() {
  static const std::string text = cp1255::FromUtf8("לא בדוק");
  return text;
}

void RemoveAll(std::string& text, std::string_view what) {
  // An empty search text would be found at pos again and again without advancing, so the loop
  // below would not end.
  if (what.empty() || text.find(what) == std::string::npos) return;
  std::string out;
  out.reserve(text.size());
  std::size_t pos = 0;
  for (std::size_t hit; (hit = text.find(what, pos)) != std::string::npos; pos = hit + what.size())
    out.append(text, pos, hit - pos);
  out.append(text, pos, std::string::npos);
  text.swap(out);
}

// A title line: unchanged when it already begins with a heading mark, else with the default mark.
// It begins a line of its own also when the text of the page before it ends without a line end.
void WriteTitleLine(std::string& out, const std::string& title, const char* mark) {
  if (!out.empty() && out.back() != '\n') out += "\r\n";
  if (!title.empty() && title[0] != '#' && title[0] != '@' && title[0] != '~') out += mark;
  out += title;
  out += "\r\n";
}

// The title lists may be shorter than PageFiles; a missing entry reads as an empty title. The
// static keeps the returned reference valid after the call.
const std::string& EntryAt(const std::vector<std::string>& list, std::size_t i) {
  static const std::string empty;
  return i < list.size() ? list[i] : empty;
}

// The first mark of the list that yields a position.
std::size_t FindMark(std::string_view text, const std::vector<DownloadsTextMark>& marks, std::size_t lowerBound) {
  for (const DownloadsTextMark& m : marks) {
    // A mark that is not in the text gives npos, which equals kNoPosition and passes through
    // MoveByTags, so the next mark is tried. The lower bound limits backward walks only.
    std::size_t pos = MoveByTags(text, text.find(m.Text), m.Skip, lowerBound);
    if (pos != kNoPosition) return pos;
  }
  return kNoPosition;
}

}  // namespace

void PageScoreCount::Add(int score) {
  // A score of 50 counts as used but not as full: pages scoring 100, 50 and 0 give tried 3, used
  // 2, full 1, hence quality 500 and quantity 666.
  ++tried;
  if (score > 0) ++used;
  if (score == 100) ++full;
}

unsigned PageScoreCount::Quality() const {
  if (used <= 0) return 0;
  return static_cast<unsigned>(std::min(1000LL, static_cast<long long>(full) * 1000 / used));
}

unsigned PageScoreCount::Quantity() const {
  if (tried <= 0) return 0;
  return static_cast<unsigned>(static_cast<long long>(used) * 1000 / tried);
}

namespace {

// Makes the missing folder of a book that goes under the library's "Books" folder (a table may
// name a folder that the library does not have yet); nothing is made elsewhere.
void MakeBookFolder(const DownloadsSubRecord* sub, std::string_view bookFile) {
  if (!sub || !sub->Book) return;
  const std::string folder = plat::FolderOf(bookFile);
  if (folder.empty() || plat::FolderExists(folder)) return;
  const std::string books = plat::ResolveCase(plat::JoinPath(sub->Book->ProgramFolder, "Books"));
  // Books itself must already exist, so a wrong program folder does not get a new library tree.
  if (!dltext::IsInsideFolder(folder, books) || !plat::FolderExists(books)) return;
  plat::MakeFolders(folder);
}

}  // namespace

bool ConvertSubToBook(const DownloadsSubRecord* sub, std::string& errorText, std::string_view bookFolder,
                      std::string_view bookFile, const ConversionSettings& settings) {
  try {
    MakeBookFolder(sub, bookFile);
    // Without a record the name is empty and the call ends in the undefined convertor error.
    const std::string& convertor = sub ? sub->Convertor : std::string();
    // "TurGeneral" also contains "General", so it has to be tested first.
    if (convertor.find("TurGeneral") != std::string::npos)
      return ConvertTurGeneral(sub, errorText, bookFolder, bookFile, settings);
    if (convertor.find("General") != std::string::npos)
      return ConvertGeneral(sub, errorText, bookFolder, bookFile, settings);
    errorText = "INTERNAL ERROR: Undefined convertor '" + convertor + "'!";
    return false;
  } catch (const std::bad_alloc&) {
    errorText = "INTERNAL ERROR: fail to allocate memory!";
    return false;
  }
}

bool ConvertGeneral(const DownloadsSubRecord* sub, std::string& errorText, std::string_view /*bookFolder*/,
                    std::string_view bookFile, const ConversionSettings& settings) {
  if (!sub || !sub->Book) return false;
  const std::string path(bookFile);
  // The book is written beside its final place, so a failed write leaves an existing book
  // untouched.
  const std::string tmp = plat::TempSiblingPath(path);
  std::FILE* file = plat::OpenFile(tmp, "wb");
  if (!file) {
    errorText = cp1255::FromUtf8("כשלון בכתיבת קובץ: ") + path;
    return false;
  }
  bool ok = WriteDownloadedBookHeader(file, sub, false, sub->DisplayRavName);
  PageScoreCount scores;
  std::string previous3, previous2, text;
  char lastWritten = '\n';  // the title block ends with an empty line
  for (std::size_t i = 0; i < sub->PageFiles.size() && ok; ++i) {
    const std::string& t1 = EntryAt(sub->Title, i);
    const std::string& t2 = EntryAt(sub->Title2, i);
    const std::string& t3 = EntryAt(sub->Title3, i);
    // The first byte repeats the last byte already in the file, so that WriteTitleLine can tell
    // whether a line is still open. It is skipped again when the text is written, hence data() + 1
    // and size() - 1.
    text.assign(1, lastWritten);
    if (!t3.empty() && t3 != previous3) WriteTitleLine(text, t3, "# ");
    if (!t2.empty() && t2 != previous2) WriteTitleLine(text, t2, "@ ");
    // Empty titles are remembered too, so a title that returns after a page without one is written
    // again.
    previous3 = t3;
    previous2 = t2;
    WriteTitleLine(text, t1, "~ ");
    // A page that scores 0 adds no text, but its title lines stay in the book.
    scores.Add(ConvertGeneralPage(sub->PageFiles[i], text, *sub));
    lastWritten = text.back();
    ok = std::fwrite(text.data() + 1, 1, text.size() - 1, file) == text.size() - 1;
  }
  // Buffered bytes may reach the disk only on closing, so a failure here counts as a failed write
  // and the book is not replaced.
  if (std::fclose(file) != 0) ok = false;
  if (!ok || !plat::ReplaceFile(tmp, path)) {
    plat::RemoveFile(tmp);
    errorText = cp1255::FromUtf8("כשלון בכתיבת קובץ: ") + path;
    return false;
  }
  // Replacer has ended (or failed, leaving the book as written here) before the figures are
  // patched, so the book keeps both.
  bool passed = true;
  if (!sub->FinlizeReplacerScript.empty())
    passed = RunReplacerScript(settings, sub->FinlizeReplacerScript, path, path, errorText);
  PatchQualityQuantity(path, scores.Quality(), scores.Quantity());
  return passed;
}

std::string DecodeDownloadedPage(std::string_view raw, int utf8Conversion) {
  std::string text;
  if (utf8Conversion == 1 || utf8Conversion == 2) {
    Utf8ToAnsi(raw, text);
    // The share is taken over all bytes, markup included: 49 Hebrew letters in 100 bytes fall back
    // to the raw bytes, 50 keep the decoded text.
    if (utf8Conversion == 2 && HebrewLetterPercent(text) < 50) text.assign(raw);
  } else {
    text.assign(raw);
  }
  // This runs before the marks are searched, so a record's marks must match the sanitised text.
  return SanitizeOutsideBookText(text);
}

int ConvertGeneralPage(std::string_view pageFile, std::string& out, const DownloadsSubRecord& sub) {
  std::string raw;
  if (!plat::ReadFile(pageFile, raw)) return 0;
  const std::string page = DecodeDownloadedPage(raw, sub.Utf8Covertion);
  raw.clear();
  raw.shrink_to_fit();
  const std::string_view text(page);
  const std::size_t start = FindMark(text, sub.RelevantTextStart, 0);
  if (start == kNoPosition) return 0;
  const std::size_t end = FindMark(text, sub.RelevantTextEnd, start);
  if (end == kNoPosition) return 0;
  // An end at or before the start gives an empty excerpt rather than a wrapped-around length.
  std::string_view used = end > start ? text.substr(start, end - start) : std::string_view();
  // Declared outside the block because the view may point into it until CleanPageText has run.
  std::string marked;
  if (sub.DaatCosmetics != 0) {
    MarkDivTitles(used, marked, sub);
    used = marked;
  }
  std::string cleaned;
  CleanPageText(used, cleaned, sub);
  static const std::string boldEdit = cp1255::FromUtf8("<b>[עריכה]</b>");
  static const std::string edit = cp1255::FromUtf8("[עריכה]");
  // The bold form goes first; removing the bare word first would leave an empty "<b></b>" behind.
  RemoveAll(cleaned, boldEdit);
  RemoveAll(cleaned, edit);
  out += cleaned;
  // Only the part before the start mark is searched for the notice, so the same words inside the
  // book text do not lower the score.
  return text.substr(0, start).find(NotProofread()) != std::string_view::npos ? 50 : 100;
}

std::size_t MoveByTags(std::string_view text, std::size_t position, int count, std::size_t lowerBound) {
  if (position == kNoPosition || position > text.size()) return kNoPosition;
  if (count == 0) return position;
  if (count > 0) {
    long long left = count;
    for (std::size_t i = position; i < text.size(); ++i) {
      if (text[i] == '<') {
        // With count 3 on "a<b>", the 'a' leaves 2 and the '<' at offset 1 is the result. A '<'
        // met with any other number left is just used up, and running out means no position.
        if (left == 2) return i;
        left -= 2;
      } else {
        left -= 1;
      }
      if (left <= 0) return kNoPosition;
    }
    return kNoPosition;
  }
  long long wanted = -static_cast<long long>(count);
  // The end of the text is a valid position but holds no byte, so the backward walk starts at the
  // last one.
  if (position == text.size()) {
    if (position == 0) return kNoPosition;
    --position;
  }
  // The walk includes both position and lowerBound. In "<a><b>", -2 from offset 4 passes the '<'
  // at 3 and gives 0.
  for (std::size_t i = position + 1; i-- > lowerBound;) {
    if (text[i] == '<' && --wanted == 0) return i;
    if (i == 0) break;
  }
  return kNoPosition;
}

void CleanPageText(std::string_view source, std::string& out, const DownloadsSubRecord& sub) {
  // Cut ranges are overwritten with this byte instead of erased, so the length stays the same and
  // later ranges cannot match inside an earlier cut. The copying loop then drops the byte.
  constexpr char kRemoved = '\x01';
  auto IsSpecial = [](char c) { return c == '<' || c == '^' || c == '~' || c == kRemoved; };
  std::string text(source);
  for (const DownloadsRejectedRange& r : sub.RejectedRange) {
    std::size_t from = MoveByTags(text, text.find(r.StartText), r.StartSkip, 0);
    if (from == kNoPosition) continue;
    // The search starts two bytes past the start, so an end text equal to the start text does not
    // match at the start itself. The end position is exclusive: with EndSkip 0 the end text stays
    // in the page.
    std::size_t endHit = from + 2 <= text.size() ? text.find(r.EndText, from + 2) : kNoPosition;
    std::size_t to = MoveByTags(text, endHit, r.EndSkip, 0);
    // An end before the start (a negative EndSkip) removes nothing.
    if (to == kNoPosition || to <= from) continue;
    std::fill(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
              kRemoved);
  }
  out.reserve(out.size() + text.size() + text.size() / 8);
  bool paragraph = false;
  std::string tag;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == kRemoved) continue;
    if (c == '^' || c == '~') {
      out += ' ';
      out += c;
      continue;
    }
    if (c == '<') {
      std::size_t close = text.find('>', i);
      // A '<' that is never closed drops the rest of the page.
      if (close == std::string::npos) break;
      tag.assign(text, i, close - i + 1);
      std::replace(tag.begin(), tag.end(), '\t', ' ');
      if (tag.find("<div") != std::string::npos || tag.find("<br") != std::string::npos ||
          tag.find("<p") != std::string::npos || tag.find("<li") != std::string::npos)
        paragraph = true;
      for (const std::string& keep : sub.CopiedAsIsTabs) {
        // An entry is written without its '>': "<b" keeps "<b>" and "<b class=x>" but not "<br>".
        // An entry that includes the '>' matches nothing, since the tag must be longer than it.
        if (!keep.empty() && tag.size() > keep.size() && tag.compare(0, keep.size(), keep) == 0 &&
            (tag[keep.size()] == ' ' || tag[keep.size()] == '>')) {
          out += tag;
          break;
        }
      }
      i = close;
      continue;
    }
    if (paragraph) {
      // The cast matters because Hebrew letters are negative where char is signed. A blank or line
      // end right after the block tag uses up the pending paragraph without opening one.
      if (static_cast<unsigned char>(c) > 32) out += "<p>";
      out += c;
      paragraph = false;
      continue;
    }
    // A run of plain text is copied at once.
    std::size_t runEnd = i + 1;
    while (runEnd < text.size() && !IsSpecial(text[runEnd])) ++runEnd;
    out.append(text, i, runEnd - i);
    i = runEnd - 1;
  }
}

void MarkDivTitles(std::string_view text, std::string& out, const DownloadsSubRecord& sub) {
  out.reserve(out.size() + text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t div = text.find("<div", i);
    if (div == std::string_view::npos) break;
    out.append(text.substr(i, div - i));
    i = div;
    std::size_t close = text.find('>', div);
    if (close != std::string_view::npos) {
      std::size_t next = text.find('<', close + 1);
      if (next == std::string_view::npos) next = text.size();
      std::string_view title = text.substr(close + 1, next - close - 1);
      // The title is the text between the div's '>' and the next '<'. It needs at least one Hebrew
      // letter per 100 bytes before the rules are tried.
      if (HebrewLetterPercent(title) >= 1) {
        const DownloadsTitleRule* rule = nullptr;
        for (const DownloadsTitleRule& r : sub.DaatTitleSubstring) {
          // The first matching rule wins, so the order of the record's rules counts.
          if (title.find(r.Substring) != std::string_view::npos) {
            rule = &r;
            break;
          }
        }
        if (rule) {
          // Either way the div's opening tag is dropped: with label L, "<div>T</div>" becomes
          // "{{{{LT}}}}</div>", and under a removing rule "</div>".
          if (!rule->Remove) {
            out += "{{{{";
            out += rule->Label;
            out += title;
            out += "}}}}";
          }
          i = next;
          continue;
        }
      }
    }
    // Without a matching rule only the '<' is copied, which moves the search past this div; the
    // rest of the tag follows with the next stretch.
    out += '<';
    ++i;
  }
  out.append(text.substr(i));
}

int HebrewLetterPercent(std::string_view text) {
  if (text.empty()) return 0;
  std::size_t letters = 0;
  // 224 to 250 are alef to tav in Windows-1255, final forms included; vowel points lie outside and
  // are not counted.
  for (unsigned char c : text) letters += (c >= 224 && c <= 250) ? 1 : 0;
  return static_cast<int>(letters * 100 / text.size());
}

void Utf8ToAnsi(std::string_view utf8Text, std::string& out) { out = cp1255::FromUtf8(utf8Text); }
