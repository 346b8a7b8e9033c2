/*
 * Builds two HTML pages, the library contents and the index of one folder, and carries out the
 * link commands that come back from them. BuildLibraryContentsPage writes the setting links, then
 * optional subject buttons, then the sections, where WriteSubject turns one config section into
 * links by walking g_BookTable and the AddedBookIds list. Both pages use the same temporary file,
 * which the host shows after EndPage has succeeded. A click reaches OnContentsPageCommand as text;
 * it changes a setting or the edit selection and has the page built again, or opens a book or
 * folder. Without an installed host, pages are written but not shown, and commands do nothing.
 */
#include "personal/ContentsPage.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unordered_set>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookTable.h"
#include "library/LibrarySettings.h"
#include "personal/BookmarkFile.h"
#include "personal/ContentsElements.h"
#include "personal/UserContents.h"
#include "platform/CodePage.h"

int g_ContentsPageOrder = 0;
bool g_PrimaryContents = false;
int g_PrivateContentsSize = kMinPrivateContentsSize;
bool g_CreateContentsOnNewPages = true;

ConfigFile g_IndexPageConfig;
bool g_IndexPageConfigLoaded = false;
std::vector<std::string> g_GroupedBooksPaths;

namespace {

// Null until SetContentsPageHost is called, and not owned here: nothing in this code deletes it.
// The page builders test it before showing a page, so a page can be written without a window.
ContentsPageHost* g_Host = nullptr;

constexpr std::size_t kMaxTranslatedPath = 511;
// Bounds the work on one book path. A path with 40 parts gives 32 levels, and the rest, its file
// name included, is dropped.
constexpr std::size_t kMaxPathLevels = 32;

std::string Slashed(std::string path) {
  std::replace(path.begin(), path.end(), '\\', '/');
  return path;
}

// Only ASCII letters change. Bytes from 0x80 on, such as Hebrew letters in code page 1255, come
// back as they are, whatever the locale.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// path begins with prefix, ASCII letters compared without case.
bool StartsWithNoCase(const std::string& path, const std::string& prefix) {
  if (path.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (Lower(path[i]) != Lower(prefix[i])) return false;
  return true;
}

// A folder name without a leading run of digits and '_' when it begins with a digit.
std::string WithoutNumberPrefix(const std::string& name) {
  // "01_Torah" gives "Torah", while "_Torah" stays whole because it does not begin with a digit. A
  // name of digits and '_' alone, such as "12_", becomes empty.
  if (name.empty() || name[0] < '0' || name[0] > '9') return name;
  std::size_t i = 0;
  while (i < name.size() && ((name[i] >= '0' && name[i] <= '9') || name[i] == '_')) ++i;
  return name.substr(i);
}

// The two ends differ: the front loses blanks and tabs, the back loses each byte below '!', so
// line ends and other control characters too. The unsigned cast matters, since with a signed char
// Hebrew letters would be negative and would be cut off as well.
std::string Trimmed(const std::string& text) {
  std::size_t b = 0;
  while (b < text.size() && (text[b] == ' ' || text[b] == '\t')) ++b;
  std::size_t e = text.size();
  while (e > b && static_cast<unsigned char>(text[e - 1]) < '!') --e;
  return text.substr(b, e - b);
}

// The comparison is exact, case included, and only one occurrence is removed. An empty prefix
// leaves the text alone.
std::string WithoutPrefix(const std::string& text, const std::string& prefix) {
  if (!prefix.empty() && text.compare(0, prefix.size(), prefix) == 0) return text.substr(prefix.size());
  return text;
}

void ShowTempFileFailure() {
  ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(), kMsgOk);
}

// Starts the output file with the title and style that both pages share. It reports a failure to
// the user itself, so a caller only has to return.
bool BeginContentsPage(HtmlReport& page) {
  HtmlReportParams params;
  params.outputPath = ContentsPagePath();
  params.title = ContentsPageTitle();
  // The buttons' label lines keep their own heights: the button's line height is a gap above
  // the label in the button's design, not the height of every line within it.
  params.extraStyle = "div[vertical-align=\"middle\"]{line-height:0px !important;}";
  if (page.BeginPage(params)) return true;
  ShowTempFileFailure();
  return false;
}

// The highest "Subject%d" that the file holds, plus one, and not beyond SubjectsSize: a
// damaged size neither hangs the page nor invents subjects.
int SubjectCount(ConfigFile& file) {
  // With SubjectsSize 10 and the sections "Subject0" and "Subject4" the result is 5: numbers 1 to
  // 3 are counted though they have no section, and WriteSubject skips them for want of a name. A
  // "Subject12" would be ignored, since 12 is not below 10.
  int size = file.GetInt("General", "SubjectsSize", "0");
  if (size <= 0) return 0;
  int highest = -1;
  for (int i = 0; i < file.SectionCount(); ++i) {
    const ConfigSection* sec = file.SectionAt(i);
    if (!sec) continue;
    const std::string& name = sec->name;
    if (name.size() > 7 && StartsWithNoCase(name, "subject")) {
      int n = 0;
      // The search starts after the 7 letters of "subject"; the size test above makes sure that
      // something follows them.
      if (FindCommandNumber(name, 7, false, n) && n > highest && n < size) highest = n;
    }
  }
  return highest + 1;
}

// Reads a text setting as a string. A missing key gives the empty default, and a null pointer is
// turned into an empty string too, because building a std::string from null is undefined.
std::string Value(ConfigFile& file, const std::string& section, const char* key) {
  const char* v = file.GetString(section, key, "");
  return v ? v : "";
}

// The levels of a book path after the subject's FilterPath: folder names for display, then the
// file name.
std::vector<std::string> PathLevels(const std::string& rest) {
  // "01_A/02_B/c.htm" gives the terms for "A" and "B" and then "c.htm". The last part is neither
  // stripped nor translated, so a book directly under the filter path has its file name as level
  // 0.
  std::vector<std::string> levels;
  std::size_t at = 0;
  while (levels.size() < kMaxPathLevels) {
    std::size_t slash = rest.find('/', at);
    if (slash == std::string::npos) {
      levels.push_back(rest.substr(at));
      break;
    }
    levels.push_back(TranslateTerm(WithoutNumberPrefix(rest.substr(at, slash - at))));
    at = slash + 1;
  }
  return levels;
}

// Writes one subject in a fixed order: anchor, heading, the books found by FilterPath, the
// AddedBookIds entries, a hint for an empty personal subject, and the table end. The settings are
// read first, so a fixed subject without a name can return before anything is written.
void WriteSubject(HtmlReport& page, ConfigFile& subjects, bool personal, int s, std::string name) {
  const std::string section = SubjectSectionName(s);
  std::string filterPath = Value(subjects, section, "FilterPath");
  const int levelsUnder = subjects.GetInt(section, "LevelsUnder", "0");
  const bool finalIsBooks = subjects.GetInt(section, "FinalLevelIsBooks", "0") != 0;
  const std::string removedPrefix = Value(subjects, section, "RemovedPrefix");
  const std::string added = Value(subjects, section, "AddedBookIds");
  const std::string masked = Value(subjects, section, "MaskedBookIds");
  const bool edit = personal && s == g_IndexPageSelection;
  // The filter may be written with Hebrew folder names or backslashes, while it is compared with
  // pathFromBooks below, so it is brought to the English form with '/' first.
  filterPath = TranslatePathToEnglish(filterPath);
  if (name.empty()) {
    if (!personal) return;
    name = W1255("תוכן אישי");
  }
  std::unordered_set<int> maskedIds;
  // Ids are read with atoi, so blanks before a number do no harm; a part without a number masks id
  // 0.
  for (const std::string& part : SplitAddedEntries(masked)) maskedIds.insert(std::atoi(part.c_str()));

  // The two anchor prefixes keep personal subject 3 and fixed subject 3 apart when both sections
  // are on one page.
  page.WriteText(std::string(personal ? "\n\n\n<a name=\"user_item_" : "\n\n\n<a name=\"fixed_item_") +
                 std::to_string(s) + "\"></a>");
  WriteContentsElement(kSubjectHeading, name, page, nullptr, s, personal, 0, 0);

  bool hasLink = false;
  // Other values of LevelsUnder list no books by path; such a subject shows only its added
  // entries.
  if (!filterPath.empty() && (levelsUnder == 1 || levelsUnder == 2)) {
    // Holds the levels of the last book that passed the filters. A folder is recognised as new
    // only by comparing neighbours, so it gets a single link only while its books stand together
    // in the table.
    std::vector<std::string> previous;
    bool first = true;
    for (int i = 0; i < g_BookCount; ++i) {
      BookRecord& r = g_BookTable[i];
      const std::string& path = r.pathFromBooks;
      if (!StartsWithNoCase(path, filterPath) || r.info.hiddenFromIndex != 0) continue;
      std::size_t from = filterPath.size();
      // With the filter "A/B" and the path "A/B/c.htm", from points at the '/', which has to be
      // skipped or level 0 would be empty. A filter that ends in '/' has passed it already.
      if (from < path.size() && path[from] == '/' && filterPath.back() != '/') ++from;
      std::vector<std::string> levels = PathLevels(path.substr(from));
      // Leaving before previous is updated means that a masked book does not count as the start of
      // its folder: the next book that is not masked still brings the folder's link.
      if (maskedIds.count(r.info.uniqueId)) continue;
      auto level = [](const std::vector<std::string>& l, std::size_t n) { return n < l.size() ? l[n] : std::string(); };
      // The depth counts as well as the name: after "A/x.htm" the book "A/B/y.htm" has the same
      // level 0 but three levels instead of two, and is taken as a change.
      const bool changed1 = first || level(levels, 0) != level(previous, 0) || levels.size() != previous.size();
      // One link for each run of equal folders, carrying the table index i of the run's first
      // book. These links pass personal as false even in a personal subject, because the remove
      // mark belongs to AddedBookIds entries and a book found by path has none.
      if (levelsUnder == 1 && !finalIsBooks) {
        if (changed1)
          WriteContentsElement(kFolderIndexLink, EscapeContentsText(WithoutPrefix(level(levels, 0), removedPrefix)),
                               page, nullptr, s, false, 0, i);
      } else if (levelsUnder == 1) {
        // Books directly under the filter path differ in level 0, their file name, so each gets a
        // link. Books within one folder share level 0, and only the first of them is linked.
        if (changed1) {
          std::string title = WithoutPrefix(r.info.title, removedPrefix);
          if (r.info.mixedDisplay != 0) title += W1255(" - תצוגה משולבת");
          WriteContentsElement(kBookLink, EscapeContentsText(title), page, &r.info, s, false, 0, 0);
        }
      } else if (levelsUnder == 2) {
        // Example: "A/B/x.htm", "A/B/y.htm" and "A/C/z.htm" give the heading A with link B, then
        // nothing, then link C without a second heading.
        const bool same = !first && level(levels, 0) == level(previous, 0) && level(levels, 1) == level(previous, 1) &&
                          levels.size() == previous.size();
        if (!same) {
          if (first || level(levels, 0) != level(previous, 0)) {
            // The break separates a new heading from links already written; before the first
            // heading there is nothing to separate.
            if (hasLink) WriteContentsElement(kLevelBreak, "", page, nullptr, s, false, 0, 0);
            WriteContentsElement(kLevelHeading, EscapeContentsText(level(levels, 0)), page, nullptr, s, false, 0, 0);
          }
          WriteContentsElement(kFolderIndexLink, EscapeContentsText(WithoutPrefix(level(levels, 1), removedPrefix)),
                               page, nullptr, s, false, 0, i);
        }
      }
      previous = std::move(levels);
      first = false;
      hasLink = true;
    }
  }

  if (!added.empty()) {
    // The first character decides the kind of an entry: '@' a folder given by path prefix, '#'
    // text written as it stands, a digit a book id, anything else a heading. Empty parts are
    // skipped but still counted, so e remains the entry's place in the whole list, which the
    // remove mark relies on.
    const std::vector<std::string> entries = SplitAddedEntries(added);
    for (int e = 0; e < static_cast<int>(entries.size()); ++e) {
      const std::string& entry = entries[static_cast<std::size_t>(e)];
      if (entry.empty()) continue;
      if (entry[0] == '@') {
        // Unlike FilterPath, this prefix is not translated and is compared with case; only the
        // separators are evened out.
        const std::string prefix = Slashed(entry.substr(1));
        for (int i = 0; i < g_BookCount; ++i) {
          const std::string& path = g_BookTable[i].pathFromBooks;
          if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
          // Takes the name of the folder that holds the book: "Books/01_A/x.htm" gives "01_A",
          // shown as "A". A path with a single '/' has no second separator to start from and is
          // passed over for the next book.
          std::size_t last = path.rfind('/');
          if (last == std::string::npos || last == 0) continue;
          std::size_t before = path.rfind('/', last - 1);
          if (before == std::string::npos) continue;
          std::string folder = WithoutNumberPrefix(path.substr(before + 1, last - before - 1));
          WriteContentsElement(kFolderIndexLink, "<b>" + EscapeContentsText(folder) + "</b>", page, nullptr, s,
                               personal, e, i);
          hasLink = true;
          // One matching book is enough to stand for the folder; without this each further book
          // would add the same link again.
          break;
        }
      } else if (entry[0] == '#') {
        page.WriteText("\n" + entry.substr(1));
        hasLink = true;
      } else if (entry[0] >= '0' && entry[0] <= '9') {
        // atoi stops at the first character that is no digit, so "123bm" gives id 123 and the "bm"
        // then picks the link to the bookmark. An id without a book writes nothing.
        BookInfo* book = GlobalFindBookByUniqueId(std::atoi(entry.c_str()));
        if (!book) continue;
        page.WriteText("\n");
        WriteContentsElement(entry.find("bm") != std::string::npos ? kBookAtBookmarkLink : kBookLink,
                             EscapeContentsText(book->title), page, book, s, personal, e, 0);
        hasLink = true;
      } else {
        if (hasLink) WriteContentsElement(kLevelBreak, "", page, nullptr, s, personal, e, 0);
        page.WriteText("\n");
        WriteContentsElement(kLevelHeading, entry, page, nullptr, s, personal, e, 0);
        hasLink = true;
      }
    }
  }

  // The hint tells the user how to fill the subject. It is left out in edit mode, where that has
  // already begun.
  if (personal && added.empty() && !edit) {
    std::string text = W1255(
        "<center style='color:gray;'>%sכדי למלא תיקיה זו בספרים יש ללחוץ על הכפתור בצד ימין ולאחר "
        "מכן לגרור לחלון זה ספרים או תיקיות מעץ הספרים, לסיום הפעולה יש ללחוץ שנית על "
        "הכפתור</center>\n");
    // The text must keep its "%s": if find returned npos, replace would throw std::out_of_range.
    text.replace(text.find("%s"), 2,
                 "<img style=\"line-height:24px; vertical-align:bottom; border: 0px solid ; float: top;  width:15px; "
                 "margin:0px;\"  src=\"../Pics/this.bmp\"></img> &nbsp");
    page.WriteText(text);
  }
  WriteContentsElement(kTableEnd, "", page, nullptr, s, personal, 0, 0);
}

}  // namespace

// Converted on the first call and kept for the life of the program, so the returned reference
// stays valid.
const std::string& ContentsPageTitle() {
  static const std::string title = cp1255::W("תוכן המאגר");
  return title;
}

void SetContentsPageHost(ContentsPageHost* host) { g_Host = host; }
ContentsPageHost* GetContentsPageHost() { return g_Host; }

std::string ContentsPagePath() {
  std::string path = MakeTempHtmlPath();
  // Searching from the end changes the file name even if a folder of the path holds the same
  // letters. The 7 is the length of "TempHtm" and must follow that text.
  std::size_t at = path.rfind("TempHtm");
  if (at != std::string::npos) path.replace(at, 7, "ContextTempHtm");
  return path;
}

void LoadIndexPageConfig() {
  if (g_IndexPageConfigLoaded) return;
  // Set before loading, so a missing or unreadable file is not tried again on each page.
  g_IndexPageConfigLoaded = true;
  g_IndexPageConfig.Load(g_ProgramFolder + "/IndexPageConfig.cfg");
  g_GroupedBooksPaths.clear();
  int size = std::clamp(g_IndexPageConfig.GetInt("GrouppedBooksBasePath", "size", "0"), 0, kMaxGroupedBooksPaths);
  for (int i = 0; i < size; ++i) {
    // Empty paths are left out, so a position in g_GroupedBooksPaths need not equal the number in
    // the "path" key.
    std::string path = Slashed(Value(g_IndexPageConfig, "GrouppedBooksBasePath", ("path" + std::to_string(i)).c_str()));
    if (!path.empty()) g_GroupedBooksPaths.push_back(path);
  }
}

// "a;;b" gives "a", an empty entry and "b", while "a;" gives only "a". Empty entries inside stay
// so that positions remain true for removing by number.
std::vector<std::string> SplitAddedEntries(const std::string& text) {
  std::vector<std::string> entries;
  std::size_t at = 0;
  for (std::size_t semi; (semi = text.find(';', at)) != std::string::npos; at = semi + 1)
    entries.push_back(text.substr(at, semi - at));
  if (at < text.size()) entries.push_back(text.substr(at));
  return entries;
}

// The closing ';' after the last entry makes SplitAddedEntries return the same list, even with an
// empty last entry, as long as no entry holds a ';' itself.
std::string JoinAddedEntries(const std::vector<std::string>& entries) {
  std::string text;
  for (const std::string& e : entries) text += e + ";";
  return text;
}

// On failure value is left unchanged. end is set as soon as a run is found, even if that run then
// proves not to be a number.
bool FindCommandNumber(const std::string& text, std::size_t from, bool allowMinus, int& value, std::size_t* end) {
  auto starts = [&](char c) { return (c >= '0' && c <= '9') || (allowMinus && c == '-'); };
  std::size_t b = from;
  while (b < text.size() && !starts(text[b])) ++b;
  if (b >= text.size()) return false;
  std::size_t e = b;
  while (e < text.size() && starts(text[e])) ++e;
  if (end) *end = e;
  const std::string run = text.substr(b, e - b);
  // "-" alone, "--5" and the like are no number.
  std::size_t digits = run[0] == '-' ? 1 : 0;
  // With allowMinus the run may also look like "5-3"; a '-' anywhere but in front is refused, so
  // that half a run is not taken for the number.
  if (digits >= run.size() || run.find('-', digits) != std::string::npos) return false;
  // strtoll reports overflow through errno and does not clear it on success, so an old value would
  // spoil the test. The range check then covers values that fit long long but not int.
  errno = 0;
  char* stop = nullptr;
  long long n = std::strtoll(run.c_str(), &stop, 10);
  if (errno != 0 || n < INT_MIN || n > INT_MAX) return false;
  value = static_cast<int>(n);
  return true;
}

std::string TranslatePathToEnglish(const std::string& path) {
  std::string out;
  std::size_t i = 0;
  while (i < path.size()) {
    unsigned char c = static_cast<unsigned char>(path[i]);
    // 0xE0 to 0xFA are the Hebrew letters of code page 1255. From the first such letter or blank
    // the rest of the component goes to the translation in one piece; what stands before it, such
    // as a number prefix, is copied.
    if ((c >= 0xE0 && c <= 0xFA) || c == ' ') {
      std::size_t end = path.find_first_of("/\\", i);
      out += TranslateNameToEnglish(path.substr(i, end == std::string::npos ? std::string::npos : end - i));
      if (end == std::string::npos) break;
      out += '/';
      i = end + 1;
    } else {
      out += c == '\\' ? '/' : path[i];
      ++i;
    }
  }
  // The limit counts bytes of the finished path and may cut within a component.
  if (out.size() > kMaxTranslatedPath) out.resize(kMaxTranslatedPath);
  return out;
}

std::vector<std::string> PersonalSubjectNames() {
  LoadUserContents();
  std::vector<std::string> names;
  for (int i = 0; i < g_PrivateContentsSize; ++i) {
    std::string name = Trimmed(Value(g_UserContents, SubjectSectionName(i), "ShortName"));
    names.push_back(name.empty() ? W1255("תוכן אישי") : name);
  }
  // The numbers are added to a copy, because the comparison below needs the bare names. "A", "B",
  // "A" gives A with (1), B unchanged and A with (2).
  std::vector<std::string> out = names;
  for (std::size_t i = 0; i < names.size(); ++i) {
    int total = 0, before = 0;
    for (std::size_t d = 0; d < names.size(); ++d)
      if (names[d] == names[i]) {
        ++total;
        if (d < i) ++before;
      }
    // The name now carries markup, so it must not be escaped when it is written as a heading or
    // button.
    if (total >= 2) out[i] += "<br><small><small>(" + std::to_string(before + 1) + ")<small></small>";
  }
  return out;
}

void WriteContentsSection(HtmlReport& page, ConfigFile& subjects, bool personal,
                          const std::vector<std::string>* names) {
  // Personal subjects are counted by SubjectsSize alone, so that one without a section still
  // appears under the default name, ready to be filled. Fixed subjects are counted by the sections
  // that exist.
  const int count = personal ? std::min(subjects.GetInt("General", "SubjectsSize", "0"), kMaxPersonalSubjects)
                             : SubjectCount(subjects);
  for (int s = 0; s < count; ++s) {
    std::string name = names && s < static_cast<int>(names->size())
                           ? (*names)[static_cast<std::size_t>(s)]
                           : Value(subjects, SubjectSectionName(s), "ShortName");
    WriteSubject(page, subjects, personal, s, name);
  }
}

void WritePersonalContents(HtmlReport& page, const std::vector<std::string>& names) {
  LoadUserContents();
  // Must come before WriteContentsSection, which takes its count from this key.
  g_UserContents.SetInt("General", "SubjectsSize", g_PrivateContentsSize);
  WriteContentsSection(page, g_UserContents, true, &names);
}

std::string BuildLibraryContentsPage(bool fileOnly, int pane, int tab) {
  // Without a host the tab stays as given, which does no harm because nothing is shown then.
  if (tab < 0 && g_Host) tab = g_Host->SelectedTab(pane);
  HtmlReport page;
  if (!BeginContentsPage(page)) return {};
  page.WriteText(kContentsPageMarker);
  page.WriteText("<big style='font-size:42px;'>");
  page.WriteText("<b><center>");
  page.WriteText(ContentsPageTitle());
  page.WriteText("</center></b>");
  page.WriteText("</big>");
  page.WriteText("<br>");
  page.WriteText(
      W1255("<center>ניתן להציג דף זה מכל מקום (במקום הספר המוצג) על ידי לחיצה על "
            "<small>CTRL+Z</small></center>"));
  page.WriteText("<hr><small style='font-size:13px;'><center>");
  // The position in this list is the mode number that "dbindex_set_mode_" sends back, so the order
  // must match the display modes.
  static const char* const modes[kContentsPageOrders] = {"תוכן אישי ותוכן קבוע", "תוכן קבוע ותוכן אישי",
                                                         "תוכן אישי בלבד", "תוכן קבוע בלבד"};
  for (int m = 0; m < kContentsPageOrders; ++m) {
    const std::string label = cp1255::W(modes[m]);
    if (m == g_ContentsPageOrder)
      page.WriteText("&nbsp<a href='#dbindex_set_mode_" + std::to_string(m) +
                     "!' style='background-color:RGB(192,228,247); color:blue; text-decoration:none; "
                     "font-size:14px;'>&nbsp" +
                     label + "&nbsp</a> &nbsp");
    else page.WriteText("&nbsp<a href='#dbindex_set_mode_" + std::to_string(m) + "!' >" + label + "</a> &nbsp");
  }
  // command is given without '#' and '!'. tip must hold a "%d", which is replaced by the present
  // number of subjects; replace would throw without it.
  auto sizeLink = [&](const char* command, const std::string& tip, const char* picture) {
    std::string text = tip;
    text.replace(text.find("%d"), 2, std::to_string(g_PrivateContentsSize));
    page.WriteText(std::string("<a href=\"#") + command + "!\" style='text-decoration:none;'><img title='" + text +
                   "' src='..\\pics\\" + picture + "' style='border:none;' align=middle></a> &nbsp");
  };
  // Each size link is left out at its limit, so the page offers no step that the command would
  // only clamp.
  if (g_PrivateContentsSize > kMinPrivateContentsSize) {
    page.WriteText("&nbsp");
    sizeLink("dbindex_less_data", W1255("הצג פחות נושאים - כרגע מוצגים %d נושאים"), "less.gif");
  }
  if (g_PrivateContentsSize < kMaxPrivateContentsSize) {
    page.WriteText("&nbsp");
    sizeLink("dbindex_more_data", W1255("הצג יותר נושאים - כרגע מוצגים %d נושאים"), "more.gif");
  }
  if (g_PrimaryContents)
    page.WriteText("&nbsp<a href='#dbindex_hide_prim_contents!'>&nbsp" + W1255("הסתר תוכן ראשוני") + "&nbsp</a> &nbsp");
  else
    page.WriteText("&nbsp<a href='#dbindex_show_prim_contents!'>&nbsp" + W1255("הצג תוכן ראשוני") + "&nbsp</a> &nbsp");
  page.WriteText("</center></small>");
  page.WriteText("<hr>");

  LoadIndexPageConfig();
  // Counts the sections of the loaded file, so LoadIndexPageConfig has to run first.
  const int fixedCount = SubjectCount(g_IndexPageConfig);
  if (g_PrimaryContents) page.WriteText("<center>");
  // Made once for buttons and sections, so both show the same numbering for equal names.
  const std::vector<std::string> names = PersonalSubjectNames();
  const int mode = g_ContentsPageOrder;
  if (g_PrimaryContents) {
    // Set on both branches before the sections are written, because the heading of subject 0 reads
    // and clears it.
    g_PrimaryContentsHidden = false;
    auto personalButtons = [&] {
      for (int i = 0; i < static_cast<int>(names.size()); ++i)
        WriteContentsElement(kSubjectButton, names[static_cast<std::size_t>(i)], page, nullptr, i, true, 0, 0);
    };
    // The order of the buttons follows that of the sections below: personal first in modes 0 and
    // 2, after the fixed ones in mode 1, absent in mode 3.
    if (mode == 0 || mode == 2) personalButtons();
    if (mode != 2) {
      // An ordinary book command: the click comes back to OnContentsPageCommand, which looks up
      // the book with unique id 3, and id 4 for the next picture.
      page.WriteText("<a href=\"#dbindex_open_book_3!\" style='text-decoration:none;'>");
      WriteContentsButton("80/16.bmp", W1255("<span style='color:RGB(117,0,62);'>הלימוד היומי</span>"), page, 80, 18, 8,
                          true, "RGB(0,0,150)", "");
      page.WriteText("</a>");
      page.WriteText("<a href=\"#dbindex_open_book_4!\" style='text-decoration:none;'>");
      WriteContentsButton("80/16.bmp", W1255("<span style='color:RGB(117,0,62);'>מידע יומי</span>"), page, 80, 18, 8,
                          true, "RGB(0,0,150)", "");
      page.WriteText("</a>");
      for (int s = 0; s < fixedCount; ++s) {
        // A nameless fixed subject gets no section from WriteSubject, so a button for it would
        // lead nowhere.
        std::string name = Value(g_IndexPageConfig, SubjectSectionName(s), "ShortName");
        if (!name.empty()) WriteContentsElement(kSubjectButton, name, page, nullptr, s, false, 0, 0);
      }
    }
    if (mode == 1) personalButtons();
    WriteClearRight(page);
    page.WriteText("<p></center><br>");
  } else {
    g_PrimaryContentsHidden = true;
  }
  if (mode == 0 || mode == 2) WritePersonalContents(page, names);
  if (mode != 2) WriteContentsSection(page, g_IndexPageConfig, false, nullptr);
  if (mode == 1) WritePersonalContents(page, names);
  // The file has to be finished before its picture paths are corrected, and corrected before the
  // host shows it.
  if (!page.EndPage()) {
    ShowTempFileFailure();
    return {};
  }
  const std::string path = ContentsPagePath();
  // The pictures load from the program folder's pics folder, as it is spelled on disk.
  FixHtmlPicturePaths(path);
  if (!fileOnly && g_Host) g_Host->ShowPage(path, ContentsPageTitle(), pane, tab);
  return path;
}

std::string MakeFolderIndexHeading(const std::string& folder) {
  std::vector<std::string> parts;
  // The added '/' ends the last component, so the loop needs no special case for it. The first
  // component is dropped: "books/01_a/b" yields the parts for "a" and "b", and "books" alone
  // yields none.
  const std::string path = Slashed(folder) + "/";
  std::size_t at = path.find('/');
  if (at != std::string::npos) {
    for (++at; at < path.size();) {
      std::size_t slash = path.find('/', at);
      std::string component = path.substr(at, slash - at);
      if (component.empty()) break;
      parts.push_back(GlobalTranslateTerm(WithoutNumberPrefix(component)));
      at = slash + 1;
    }
  }
  std::string heading = cp1255::W("<b>תוכן - ");
  if (parts.empty()) return heading + "</b>";
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    if (i > 0) heading += " - ";
    heading += EscapeContentsText(parts[i]);
  }
  return heading + "</b><br><small>" + EscapeContentsText(parts.back()) + "</small>";
}

void BuildFolderIndexPage(int index, int pane) {
  if (index < 0 || index >= g_BookCount) return;
  // Gives the folder part in lower case, so that paths differing only in ASCII case count as one
  // folder. It fails for a book that lies in no folder.
  auto folderOf = [](const BookRecord& r, std::string& folder) {
    std::size_t last = r.pathFromBooks.rfind('/');
    if (last == std::string::npos) return false;
    folder = r.pathFromBooks.substr(0, last);
    for (char& c : folder) c = Lower(c);
    return true;
  };
  std::string pageFolder;
  if (!folderOf(g_BookTable[index], pageFolder)) return;
  HtmlReport page;
  if (!BeginContentsPage(page)) return;
  page.WriteText("<big style='font-size:42px;'><center>");
  page.WriteText(MakeFolderIndexHeading(pageFolder));
  page.WriteText("</big><hr></center>");
  page.WriteText(W1255("<a href=#dbindex_open!><center style='color:gray;'>חזור לדף התוכן הראשי</center></a>"));
  page.WriteText("<blockquote style='font-size:22px;'>");
  // Starts at the given book, not at the table's beginning, so index should be the folder's first
  // book; earlier ones are not listed.
  for (int i = index; i < g_BookCount; ++i) {
    BookRecord& r = g_BookTable[i];
    std::string folder;
    if (!folderOf(r, folder)) continue;
    // The folder itself or one below it: a sibling that merely shares the letters is not.
    const bool inFolder = folder == pageFolder ||
                          (folder.size() > pageFolder.size() && folder.compare(0, pageFolder.size(), pageFolder) == 0 &&
                           folder[pageFolder.size()] == '/');
    if (!inFolder || r.info.hiddenFromIndex != 0) continue;
    const std::string text = GetBookDisplayTitle(&r.info, true);
    // A mixed-display book gets three links, one for each way of showing its commentaries, unless
    // its title holds the phrase tested here; then it gets a single link like other books.
    if (r.info.mixedDisplay != 0 && text.find(W1255("שנים מקרא ואחד תרגום")) == std::string::npos) {
      std::string linkText = W1255("%s עם המפרשים שנבחרו");
      linkText.replace(linkText.find("%s"), 2, EscapeContentsText(text));
      WriteContentsElement(kBookLink, linkText, page, &r.info, 0, false, 0, 0);
      page.WriteText("<small><small>");
      page.WriteText("&nbsp");
      WriteContentsElement(kBookAllCommentariesLink, W1255("כולם"), page, &r.info, 0, false, 0, 0);
      page.WriteText("&nbsp");
      WriteContentsElement(kBookChosenCommentariesLink, W1255("בחר"), page, &r.info, 0, false, 0, 0);
      page.WriteText("</small></small>");
    } else {
      WriteContentsElement(kBookLink, EscapeContentsText(text), page, &r.info, 0, false, 0, 0);
    }
    page.WriteText("<br>");
  }
  page.WriteText("</blockquote>");
  if (!page.EndPage()) {
    ShowTempFileFailure();
    return;
  }
  if (g_Host) g_Host->ShowPage(ContentsPagePath(), ContentsPageTitle(), pane, g_Host->SelectedTab(pane));
}

void OpenBookAtRememberedPlace(int uniqueId, int pane) {
  // Read afresh on each call, so bookmarks saved meanwhile are found. A bookmark counts only if it
  // is marked to remember the place and belongs to the book; otherwise the pane stays as it is.
  ConfigFile file;
  if (!file.Load(g_GeneralBookmarksPath)) return;
  const int size = BookmarkCount(file);
  for (int i = 0; i < size; ++i) {
    const std::string section = BookmarkSectionName(i);
    if (file.GetInt(section, "RememberMyLocation", "0") == 0) continue;
    if (file.GetInt(section, "BookUniqueId", "0") != uniqueId) continue;
    const std::string key = Value(file, section, "bookmark");
    if (!key.empty() && g_Host) g_Host->GoToBookmark(key, pane);
  }
}

void OnContentsPageCommand(const std::string& command, int pane) {
  if (!g_Host) return;
  // Commands are found by a word they contain, with the numbers read from the rest. No word before
  // a number holds a digit, so a search from position 0 finds the first argument.
  auto has = [&](const char* word) { return command.find(word) != std::string::npos; };
  // The new page goes to the active pane's selected tab, not to the pane passed in with the
  // command.
  auto refresh = [&] {
    g_Host->RefreshSettingsList();
    const int active = g_Host->ActivePane();
    BuildLibraryContentsPage(false, active, g_Host->SelectedTab(active));
  };
  int number = 0;
  if (has("dbindex_more_data")) {
    g_PrivateContentsSize = std::min(g_PrivateContentsSize + 1, kMaxPrivateContentsSize);
    refresh();
  } else if (has("dbindex_less_data")) {
    g_PrivateContentsSize = std::max(g_PrivateContentsSize - 1, kMinPrivateContentsSize);
    refresh();
  } else if (has("dbindex_show_prim_contents")) {
    g_PrimaryContents = true;
    refresh();
  } else if (has("dbindex_hide_prim_contents")) {
    g_PrimaryContents = false;
    refresh();
  } else if (has("bindex_set_mode_")) {
    if (FindCommandNumber(command, 0, false, number)) {
      g_ContentsPageOrder = number;
      refresh();
    }
  } else if (has("dbindex_book_remove_")) {
    std::size_t end = 0;
    int entry = 0;
    // "dbindex_book_remove_3_12" gives subject 3, with end on the '_' after it, and then entry 12.
    if (FindCommandNumber(command, 0, false, number, &end)) {
      std::size_t next = command.find('_', end);
      // A digit must follow the '_' directly, because FindCommandNumber would otherwise skip ahead
      // to some later number and the wrong entry would be removed.
      if (next != std::string::npos && next + 1 < command.size() && command[next + 1] >= '0' &&
          command[next + 1] <= '9' && FindCommandNumber(command, next + 1, false, entry) && number >= 0 &&
          number < kMaxPersonalSubjects)
        RemoveAddedBookEntry(number, entry);
    }
  } else if (has("dbindex_toggle_edit_")) {
    if (FindCommandNumber(command, 0, false, number) && number >= 0 && number < kMaxPersonalSubjects) {
      // A second click on the same subject ends edit mode; a click on another moves it there. Only
      // one subject can be edited at a time, and open contents pages are rebuilt to show it.
      g_IndexPageSelection = g_IndexPageSelection == number ? -1 : number;
      g_Host->RefreshContentsPages();
    }
  } else if (has("dbindex_manage_")) {
    if (FindCommandNumber(command, 0, false, number) && number >= 0 && number < kMaxPersonalSubjects) {
      g_Host->OpenUserContentsManager(number);
      g_Host->RefreshContentsPages();
    }
  } else if (command == "dbindex_remove_index") {
    // If the link page cannot be written, the pane keeps its page, but the setting is still
    // switched off.
    const std::string path = g_Host->WriteLinkPage();
    const int tab = g_Host->SelectedTab(pane);
    if (!path.empty()) g_Host->ShowPage(path, g_Host->TabTitle(pane, tab), pane, tab);
    g_CreateContentsOnNewPages = false;
    g_Host->RefreshSettingsList();
  } else if (command == "dbindex_open") {
    // This command is compared whole, since "dbindex_open_book_" and "dbindex_open_index_" begin
    // with the same letters and would otherwise land here.
    BuildLibraryContentsPage(false, pane, g_Host->SelectedTab(pane));
    g_CreateContentsOnNewPages = true;
    g_Host->RefreshSettingsList();
  }

  // What follows the id picks the way: "dbindex_open_book_12_bm" goes to the remembered place,
  // "_list" and "_all" to their own calls, and no ending opens with chosen commentaries and ask
  // set.
  if (has("dbindex_open_book_")) {
    if (!FindCommandNumber(command, 0, false, number)) return;
    BookInfo* book = GlobalFindBookByUniqueId(number);
    // Has to precede the opening, since it marks the page that comes next.
    g_Host->SetNavigationSource(1);
    // The four ways exclude each other: the first that matches wins.
    if (has("_bm")) OpenBookAtRememberedPlace(number, pane);
    else if (!has("_all") && !has("_list")) g_Host->OpenWithChosenCommentaries(book, true, pane);
    else if (has("_list")) g_Host->OpenWithChosenCommentaries(book, false, -1);
    else g_Host->RenderBook(book, pane, g_Host->SelectedTab(pane));
  }
  if (has("dbindex_open_index_")) {
    // 19 is the length of "dbindex_open_index_". The minus is allowed so that "-1" is read as a
    // negative number, which BuildFolderIndexPage refuses, and not as book 1.
    if (FindCommandNumber(command, command.find("dbindex_open_index_") + 19, true, number))
      BuildFolderIndexPage(number, pane);
  }
}
