/*
 * Turns the daily files of the enabled books and their settings sections into today's portions,
 * and gathers these in one HTML page. GetTodaysPortion finds a portion and the places one step
 * back and forward; the page writer stores those as prev and next, and MoveAllDailyBooks later
 * copies one of them into StartDay, where the next reading begins. After a move the places
 * therefore have to be worked out again, by drawing the page or by RecordDailyPlaces, before the
 * next move. Settings change only in the ConfigFile passed in.
 */
#include "calendar/DailyLearningPage.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>
#include <new>

#include "calendar/DailyLearningFiles.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using cp1255::W;

// A local static is built at first use, so a source can be set even while other globals are being
// built. It starts empty, and CurrentDailyPageLook then falls back to the defaults of
// DailyPageLook.
std::function<DailyPageLook()>& LookSource() {
  static std::function<DailyPageLook()> source;
  return source;
}

// Empty means the system clock. Returning a reference lets SetDailyTodayForTests replace the
// function in place.
std::function<int()>& TodaySource() {
  static std::function<int()> source;
  return source;
}

// In Windows-1255 the letters alef to tav, final forms included, fill 0xE0 to 0xFA. Vowel points
// lie below that range and do not count as letters.
bool IsHebrew(unsigned char c) { return c >= 0xE0 && c <= 0xFA; }

// Has to be followed by MessageClose, which ends the same four elements in reverse order.
const std::string& MessageOpen() {
  static const std::string t = "<center><small><small><span style='color:rgb(170,130,130);'>";
  return t;
}
const std::string& MessageClose() {
  static const std::string t = "</span></small></small></center>";
  return t;
}
const std::string& TitleOpen() {
  static const std::string t = "<small><small><span style='color:rgb(150,150,150);'>";
  return t;
}
const std::string& TitleClose() {
  static const std::string t = "</span></small></small>";
  return t;
}

// ParseDailyHeading has already split at the line feed, so what comes off there is the CR of a CR
// LF line end.
std::string TrimCr(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return text;
}

// Places are stored without the '#', because GetTodaysPortion puts it back when it searches for
// StartDay; a stored one would be doubled and never match.
std::string WithoutHash(const std::string& title) {
  return !title.empty() && title[0] == '#' ? title.substr(1) : title;
}

const char* kGeneral = "General";

}  // namespace

void SetDailyPageLookSource(std::function<DailyPageLook()> source) { LookSource() = std::move(source); }

DailyPageLook CurrentDailyPageLook() { return LookSource() ? LookSource()() : DailyPageLook{}; }

DailyBookLookup DefaultDailyBookLookup() {
  return [](int id) { return GlobalFindBookByUniqueId(id); };
}

int TodayAsNumber() {
  if (TodaySource()) return TodaySource()();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, hence the corrections. With the day in the highest
  // digits a later date can give a smaller number, so the result has no useful order.
  return local.tm_mday * 10000 + (local.tm_mon + 1) * 100 + (local.tm_year + 1900 - 2000);
}

void SetDailyTodayForTests(std::function<int()> today) { TodaySource() = std::move(today); }

const std::string& DailyLearningPageTitle() {
  static const std::string title = W("הלימוד היומי");
  return title;
}

std::string DailyBookTitle(const BookInfo& book) {
  std::string title = book.title;
  if (book.mixedDisplay != 0) title += W(" (מ)");
  return title;
}

std::string DailyLearningPagePath() { return MakeTempHtmlPath("DailyLearning"); }

// ---- Reading portions ------------------------------------------------------------------------

bool ParseDailyHeading(std::string_view section, std::string& title, std::string& key, std::string& body) {
  // The outputs are emptied before any test, so a failed parse leaves all three empty.
  // GetTodaysPortion ignores the return value and relies on this.
  title.clear();
  key.clear();
  body.clear();
  const std::size_t lf = section.find('\n');
  if (lf == std::string_view::npos) return false;
  const std::string_view line = section.substr(0, lf);
  const std::size_t mark = line.find("^^");
  if (mark == std::string_view::npos) return false;
  title.assign(line.substr(0, mark));
  // Only one '^' is skipped: "A^^k1" gives the title "A" and the key "^k1".
  key = TrimCr(std::string(line.substr(mark + 1)));
  body.assign(section.substr(lf + 1));
  return true;
}

// Works in three steps: find the heading of StartDay, walk backwards from it for prev, then copy
// Quantity portions forwards and take next from the heading after them. Each early return hands
// back a message as the portion, with prev and next still empty.
std::string GetTodaysPortion(const BookInfo& book, ConfigFile& config, const std::string& dataFolder, std::string& prev,
                             std::string& next) {
  prev.clear();
  next.clear();
  // Decided from the displayed title and one display mode; the links in the body are then disabled
  // further down.
  const bool linksOff = DailyBookTitle(book).find(W("משנה מסכת ")) != std::string::npos && book.mixedDisplay == 1;
  const std::string path = DailyFilePath(dataFolder, book.uniqueId);
  std::string text;
  // A missing file and an unreadable one get different messages. A file under 10 bytes counts as
  // unreadable.
  if (!plat::FileExists(path)) return W("! קובץ הספר היומי לא נמצא !");
  if (!plat::ReadFile(path, text) || text.size() < 10) return W("! קריאת קובץ הספר היומי נכשלה !");

  const std::string section = DailySectionName(book.uniqueId);
  const char* start = config.GetString(section, "StartDay", DailyStartText().c_str());
  const std::string startDay = start ? start : "";
  int quantity = config.GetInt(section, "Quantity", "1");
  // Both loops below count in portions, so a stored 0 or negative number is raised to 1; otherwise
  // nothing would be shown.
  if (quantity < 1) quantity = 1;

  std::size_t pos;
  if (startDay.empty() || startDay == DailyStartText()) {
    // An empty StartDay means the beginning as well, which is what a back step without a previous
    // place stores. A heading is a '#' right after a line feed, so a '#' opening the file is
    // passed over. The increment moves pos from the line feed to the '#'.
    pos = text.find("\n#", 1);
    if (pos == std::string::npos) return W("! קריאת קובץ הספר היומי נכשלה 2!");
    ++pos;
  } else {
    // The line feed in front and the "^^" behind make the whole title match: StartDay "1" does not
    // stop at the heading "12".
    pos = text.find("\n#" + startDay + "^^");
    if (pos == std::string::npos)
      return MessageOpen() + W("המיקום: ") + startDay +
             W(" לא נמצא בספר, יתכן שהדבר נובע משינויי גירסה, אנא הגדר מיקום מחדש") + MessageClose();
    ++pos;
    // The place of the previous day: Quantity headings back, never the header line.
    std::size_t p = pos - 1;
    // Starting at the line feed before the current heading, each step walks back to the nearest
    // heading. If there are fewer than Quantity of them, found ends false and prev stays empty:
    // with Quantity 3 at the second heading only one lies behind, so the back step of
    // MoveAllDailyBooks goes to the beginning.
    bool found = false;
    for (int step = 0; step < quantity; ++step) {
      if (step > 0) {
        if (p <= 1) {
          found = false;
          break;
        }
        // p stands on the '#' just found; without moving off it the search would find the same
        // heading again.
        --p;
      }
      while (p > 1 && !(text[p] == '#' && text[p - 1] == '\n')) --p;
      found = p >= 1 && text[p] == '#' && text[p - 1] == '\n';
      if (!found) break;
    }
    if (found) {
      std::string title, key, body;
      ParseDailyHeading(std::string_view(text).substr(p), title, key, body);
      prev = WithoutHash(title);
    }
  }

  std::string out;
  bool first = true;
  int left = quantity;
  // At the top of each round pos stands on the '#' of a heading. A portion runs from there up to
  // the next heading or the end of the text.
  while (pos != std::string::npos && pos < text.size() && left >= 1) {
    std::size_t heading = text.find("\n#", pos + 1);
    if (heading != std::string::npos) ++heading;
    const std::size_t end = heading == std::string::npos ? text.size() : heading;
    std::string title, key, body;
    ParseDailyHeading(std::string_view(text).substr(pos + 1, end - (pos + 1)), title, key, body);
    // Breaks the tag name, so the browser finds an unknown element in place of a link while the
    // text inside stays visible.
    if (linksOff) ReplaceAll(body, "<a href", "<xxx");
    // Only the first portion gets a title line, linked to its key; the titles of further portions
    // are dropped and their bodies follow directly. Book 123 gives a link beginning
    // "#bm:0000123-".
    if (first) {
      char id[16];
      std::snprintf(id, sizeof id, "%07d", book.uniqueId);
      out += "<a href=\"#bm:" + std::string(id) + "-" + key + "!\" style='text-decoration:none;'>" + TitleOpen() +
             title + TitleClose() + "</a><BR><BR>";
    }
    out += body;
    // The last portion ends the loop here even when more were asked for. Quantity 5 with two
    // portions left shows both and the closing note, and the empty next tells MoveAllDailyBooks
    // that the book is finished.
    if (heading == std::string::npos) {
      out += MessageOpen() + W("<BR><CENTER>- - סוף הספר - -</CENTER>") + MessageClose();
      next.clear();
      break;
    }
    --left;
    pos = heading;
    first = false;
    // The heading after the last copied portion is where the next day starts. It is parsed from
    // the '#', which therefore has to come off the title.
    if (left == 0) {
      std::string t, k, b;
      ParseDailyHeading(std::string_view(text).substr(pos), t, k, b);
      if (!t.empty()) next = WithoutHash(t);
    }
  }
  return out;
}

// Stops at the first character that is neither '/' nor a capital, so attributes keep their case:
// "A HREF" in a tag becomes "a HREF". PrepareDailyPortionHtml needs this because its later
// searches are for lower-case tags.
void LowercaseTagNames(std::string& html) {
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] != '<') continue;
    for (std::size_t j = i + 1; j < html.size() && (html[j] == '/' || (html[j] >= 'A' && html[j] <= 'Z')); ++j)
      if (html[j] != '/') html[j] = static_cast<char>(html[j] - 'A' + 'a');
  }
}

// Each tag text shrinks to one control byte, so one pass with a depth counter can pair them. Bytes
// 1 to 3 must not occur in html beforehand, as they would turn into tags at the end. With the span
// pair, a stray closing tag, "a", an opening tag and "b" become two spaces, "a", the opening tag,
// "b" and one added closing tag.
void BalanceTagPairs(std::string& html, std::string_view opening, std::string_view closing) {
  ReplaceAll(html, closing, "\x02");
  ReplaceAll(html, opening, "\x01");
  int depth = 0;
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html[i] == '\x01') {
      ++depth;
    } else if (html[i] == '\x02') {
      if (depth > 0) {
        --depth;
      } else {
        // A closing tag with no opening one: blanked out up to its '>'.
        std::size_t j = i;
        for (; j < html.size() && html[j] != '>'; ++j) html[j] = ' ';
        if (j < html.size()) html[j] = ' ';
      }
    }
  }
  // Depth now counts the openings never closed; their closing tags all go at the very end of the
  // text.
  html.append(static_cast<std::size_t>(depth), '\x03');
  std::string closeTag(closing);
  // The closing texts may lack their '>' because the original tag still supplies it, but an added
  // tag has to bring its own.
  if (closeTag.empty() || closeTag.back() != '>') closeTag += '>';
  ReplaceAll(html, "\x01", opening);
  ReplaceAll(html, "\x02", closing);
  ReplaceAll(html, "\x03", closeTag);
}

std::string PrepareDailyPortionHtml(std::string portion, const std::string& hearaPrefix) {
  try {
    // The attribute is renamed and its opening quote kept, so the tag stays well formed but no
    // longer leads to a note.
    ReplaceAll(portion, "href=\"#NOTE", "xxx=\"");
    ReplaceAll(portion, W("title=\"לחץ כאן לעריכת ההערה\""), W("title=\"לא ניתן לערוך את ההערה מדף הלימוד היומי\""));
    if (!hearaPrefix.empty()) ReplaceAll(portion, hearaPrefix, "");
    LowercaseTagNames(portion);
    // Runs of breaks with no letter between them become one break.
    ReplaceAll(portion, "<br>", "\x01");
    ReplaceAll(portion, "<p>", "\x01");
    // True from a break until the next Hebrew or Latin letter. Digits, blanks and punctuation do
    // not end the run: break, "12.", break keeps the first break and blanks the second.
    bool open = false;
    for (std::size_t i = 0; i < portion.size(); ++i) {
      const unsigned char c = static_cast<unsigned char>(portion[i]);
      if (c == '<') {
        const std::size_t close = portion.find('>', i);
        // An unfinished tag ends the joining; markers behind it all stay breaks.
        if (close == std::string::npos) break;
        // The character after the tag is not looked at as a break.
        i = close + 1;
        if (i < portion.size() &&
            (IsHebrew(static_cast<unsigned char>(portion[i])) ||
             (static_cast<unsigned char>(portion[i]) < 0x80 && std::isalpha(static_cast<unsigned char>(portion[i])))))
          open = false;
        continue;
      }
      if (c == 0x01) {
        if (open) portion[i] = ' ';
        else open = true;
      } else if (IsHebrew(c) || (c < 0x80 && std::isalpha(c))) {
        open = false;
      }
    }
    // The capital P comes after the lowering of tag names, so these breaks match none of the
    // lower-case pairs balanced below.
    ReplaceAll(portion, "\x01", "<P>");
    // The cut has to precede the balancing, which appends its closing tags at the end of the text;
    // in the other order they would be cut off again.
    if (std::size_t end = portion.find("<!--BODY_END-->"); end != std::string::npos) portion.resize(end);
    ReplaceAll(portion, "<b", "<j");
    ReplaceAll(portion, "</b", "</j");
    static const std::pair<std::string_view, std::string_view> kPairs[] = {
        {"<span", "</span"}, {"<big", "</big"}, {"<small", "</small"}, {"<j", "</j>"},
        {"<u", "</u"},       {"<i", "</i"},     {"<div", "</div"}};
    for (const auto& [opening, closing] : kPairs) BalanceTagPairs(portion, opening, closing);
    ReplaceAll(portion, "<j", "<b");
    ReplaceAll(portion, "</j", "</b");
  } catch (const std::bad_alloc&) {
    ShowUserMessage(W("התגלתה בעיה באחד מקבצי הלימוד היומי!"), FailureTitle(), kMsgOk | kMsgIconError);
  }
  return portion;
}

// ---- The page --------------------------------------------------------------------------------

std::string EscapeDailyPlace(std::string_view place) {
  // DailyCommandPlace undoes this: "5%" travels as "5%25" and comes back as "5%".
  std::string out;
  out.reserve(place.size());
  for (char c : place) {
    if (c == '%') out += "%25";
    else out.push_back(c);
  }
  return out;
}

// The portion is fetched before the heading is written, because the links in the heading need prev
// and next. The return value tells the caller that later blocks need the separating breaks.
bool WriteDailyBookBlock(HtmlReport& page, const BookInfo& book, bool first, ConfigFile& config,
                         const std::string& dataFolder, const DailyPageLook& look) {
  if (!first) page.WriteText("<BR><BR>");
  const COLORREF block = GlobalBlendColors(look.background, RGB(0, 0, 0), 15);
  char div[80];
  std::snprintf(div, sizeof div, "<div style='background-color:rgb(%d,%d,%d);'>", GetRValue(block), GetGValue(block),
                GetBValue(block));
  page.WriteText(div);
  const std::string title = DailyBookTitle(book);
  std::string prev, next;
  const std::string portion =
      PrepareDailyPortionHtml(GetTodaysPortion(book, config, dataFolder, prev, next), look.hearaPrefix);
  const std::string section = DailySectionName(book.uniqueId);
  // Stored even when empty, so that places from an earlier drawing cannot steer the next step.
  config.SetString(section, "prev", prev);
  config.SetString(section, "next", next);

  const int base = look.baseFontSize;
  // The matching pop stands before the end of the coloured div, so the heading's spans do not
  // reach into the portion.
  page.PushSpanLevel();
  page.OpenStyleSpan(base * 2, 0, 0, "");
  page.WriteText("<CENTER>" + title);
  page.OpenStyleSpan(base / 4, 0, 0, "");
  page.WriteText("</CENTER><BR>");
  // Multiplying first keeps the integer division useful: a base of 16 gives 1440 / 100 = 14, while
  // 90 / 100 alone would be 0.
  page.OpenStyleSpan(base * 90 / 100, 0, 0, "");
  page.WriteText("<CENTER>\n");
  char id[16];
  // The leading zeros do no harm on the way back: DailyCommandBookId reads "00007" as 7.
  std::snprintf(id, sizeof id, "%05d", book.uniqueId);
  const std::string n = EscapeDailyPlace(next);
  const std::string p = EscapeDailyPlace(prev);
  const std::string sep = " &nbsp&nbsp  | &nbsp&nbsp ";
  // The back link carries prev; less, more and fore carry next; the settings link carries the id
  // alone. The places go in escaped.
  std::string links = "\n<a href=\"#daily_setting_" + std::string(id) + "!\">" + W("הגדר") + "</a>";
  links += sep + "\n<a href=\"#daily_less_" + id + "_" + n + "!\" style='text-decoration:none;'><img title='" +
           W("הקטן את הקטע הנלמד") + "' src='..\\pics\\less.gif' style='border:none;' align=middle></a>";
  links += sep + "\n<a href=\"#daily_more_" + id + "_" + n + "!\" style='text-decoration:none;'><img title='" +
           W("הגדל את הקטע הנלמד") + "' src='..\\pics\\more.gif' style='border:none;' align=middle></a>";
  links += sep + "\n<a href=\"#daily_back_" + id + "_" + p + "!\"><img title='" + W("לקטע הקודם") +
           "' src='..\\pics\\back.gif' style='border:none;' align=middle></a>";
  links += sep + "\n<a href=\"#daily_fore_" + id + "_" + n + "!\"><img title='" + W("לקטע הבא") +
           "' src='..\\pics\\fore.gif' style='border:none;' align=middle></a>";
  page.WriteText(links);
  page.WriteText("\n</CENTER><BR>");
  page.PopSpanLevel();
  page.WriteText("</div><BR>");

  // The same test decides about the end of this div below; the two must stay alike or the page's
  // divs no longer match.
  if (book.mixedDisplay != 1) page.WriteText("<div style='text-align: justify; padding:15;'>");
  page.PushSpanLevel();
  // With a base of 16 the portion is set at 22 for mixedDisplay 2 and at 19 otherwise.
  page.OpenStyleSpan(book.mixedDisplay == 2 ? base * 14 / 10 : base * 12 / 10, 0, 0, "");
  page.WriteText("\n");
  page.WriteText(portion);
  page.WriteText("<BR>");
  page.PopSpanLevel();
  if (book.mixedDisplay != 1) page.WriteText("</div>");
  return true;
}

// Writes the head with the links for all books, then one block per enabled book in list order. A
// failed EndPage leaves LastDrawTime alone, but the blocks have already set prev and next in
// config by then.
bool WriteDailyLearningPage(const std::string& path, ConfigFile& config, const std::string& dataFolder,
                            const DailyPageLook& look, const DailyBookLookup& findBook) {
  HtmlReport page;
  HtmlReportParams params;
  params.outputPath = path;
  params.title = DailyLearningPageTitle();
  params.linkColor = look.linkColorText;
  params.activeLinkColor = look.visitedLinkColorText;
  params.fontFamily = look.fontFamily;
  if (!page.BeginPage(params)) return false;
  const int base = look.baseFontSize;
  page.SetZoom(look.zoom);
  page.OpenColorSpan(look.textColour);
  page.OpenStyleSpan(base, 1, 0, "");
  page.WriteText("<center>");
  page.OpenColorSpan(RGB(0xBE, 0x32, 0xBE));
  page.WriteText(W("בס''ד "));
  page.WriteText("</center>");
  page.WriteText("<CENTER>");
  page.PushSpanLevel();
  page.OpenStyleSpan(base * 28 / 10, 1, 0, "");
  page.WriteText(DailyLearningPageTitle());
  page.PopSpanLevel();
  page.WriteText("<BR>");
  page.PushSpanLevel();
  page.OpenStyleSpan(base * 90 / 100, 0, 0, "");
  page.WriteText("\n<a href=\"#daily_orgnize!\">" + W("סדר") + "</a> &nbsp&nbsp| <a href=\"#daily_load_history!\">" +
                 W("שחזר") + "</a>");
  page.WriteText("&nbsp&nbsp|&nbsp&nbsp ");
  page.WriteText("<a href=\"#daily_all_back!\"><img title='" + W("חזור ליום הקודם") +
                 "' src='..\\pics\\back.gif' style='border:none;' align=middle></a> ");
  page.WriteText("&nbsp&nbsp|&nbsp&nbsp ");
  page.WriteText("<a href=\"#daily_all_fore!\"><img title='" +
                 W("התקדם ליום הבא - התוכנה תתקדם ליום הבא בהתחלף התאריך גם ללא לחיצה זו - אם האפשרות - קדם תוכן "
                   "לימוד יומי באופן אוטומטי מופעלת") +
                 "' src='..\\pics\\fore.gif' style='border:none;' align=middle></a> ");
  page.PopSpanLevel();
  page.WriteText("</CENTER><BR><HR>");

  bool first = true;
  for (int id : ReadDailyIdList(config, "EnabledBooks")) {
    BookInfo* book = findBook ? findBook(id) : nullptr;
    // An id without a book is skipped but stays in EnabledBooks.
    if (!book) continue;
    if (WriteDailyBookBlock(page, *book, first, config, dataFolder, look)) first = false;
  }
  if (!page.EndPage()) return false;
  // The pictures load from the program folder's pictures folder, as it is spelled on disk.
  FixHtmlPicturePaths(path);
  // DailyAdvanceDue compares this with today, so a page drawn today stops a second advance on the
  // same day.
  config.SetInt(kGeneral, "LastDrawTime", TodayAsNumber());
  return true;
}

void ShowDailyPageWriteFailure() {
  ShowUserMessage(W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                  kMsgOk | kMsgRightToLeft);
}

// ---- Schedule steps --------------------------------------------------------------------------

int DailyCommandBookId(std::string_view command) {
  // Any digit ahead of the id would be taken for it, so the command words themselves must contain
  // none.
  std::size_t i = 0;
  while (i < command.size() && !(command[i] >= '0' && command[i] <= '9')) ++i;
  long long v = 0;
  for (; i < command.size() && command[i] >= '0' && command[i] <= '9'; ++i)
    if (v < 100000000) v = v * 10 + (command[i] - '0');
  return static_cast<int>(v);
}

bool DailyCommandPlace(std::string_view command, std::string& place) {
  place.clear();
  std::size_t i = 0;
  while (i < command.size() && !(command[i] >= '0' && command[i] <= '9')) ++i;
  // A command without an id fails, while one with an id but no '_' after it succeeds with an empty
  // place; MoveDailyBook refuses that case itself.
  if (i == command.size()) return false;
  while (i < command.size() && command[i] >= '0' && command[i] <= '9') ++i;
  // Only the first '_' after the id separates; later ones belong to the place. On a false return
  // place may hold part of the text and must not be used.
  const std::size_t us = command.find('_', i);
  if (us == std::string_view::npos) return true;
  const std::string_view raw = command.substr(us + 1);
  for (std::size_t k = 0; k < raw.size(); ++k) {
    if (raw[k] == '%') {
      // A '%' too close to the end gives a shorter piece, which also fails the comparison. Two
      // more characters are then skipped, and the loop skips the third.
      if (raw.substr(k, 3) != "%25") return false;
      place.push_back('%');
      k += 2;
    } else if (raw[k] == '\0') {
      return false;
    } else {
      place.push_back(raw[k]);
    }
  }
  return place.size() <= static_cast<std::size_t>(kMaxDailyHeadingChars);
}

bool MoveDailyBook(ConfigFile& config, std::string_view command, const DailyBookLookup& findBook) {
  if (command.find("daily_fore_") == std::string_view::npos && command.find("daily_back_") == std::string_view::npos)
    return false;
  const int id = DailyCommandBookId(command);
  if (id <= 0 || !findBook || !findBook(id)) return false;
  std::string place;
  // An empty place is refused here, whereas MoveAllDailyBooks takes an empty prev as the
  // beginning.
  if (!DailyCommandPlace(command, place) || place.empty()) return false;
  // Whether the book has such a heading is not tested; GetTodaysPortion reports a missing one at
  // the next drawing.
  config.SetString(DailySectionName(id), "StartDay", place);
  return true;
}

// Relies on the prev and next stored by the last drawing or RecordDailyPlaces. Two calls in a row
// without either would set the same StartDay twice.
void MoveAllDailyBooks(ConfigFile& config, bool back, const DailyBookLookup& findBook) {
  for (int id : ReadDailyIdList(config, "EnabledBooks")) {
    if (!findBook || !findBook(id)) continue;
    const std::string section = DailySectionName(id);
    const int onFinish = config.GetInt(section, "OnFinish", "0");
    const char* n = config.GetString(section, "next", "");
    const char* p = config.GetString(section, "prev", "");
    const std::string next = n ? n : "";
    const std::string prev = p ? p : "";
    if (back || !next.empty()) {
      // A back step without a previous place goes to the beginning.
      config.SetString(section, "StartDay", back ? prev : next);
    } else if (onFinish == 1) {
      config.SetString(section, "StartDay", DailyStartText());
    }
  }
}

void UpdateRemovedBooks(ConfigFile& config, bool removed, int uniqueId) {
  const std::vector<int> old = ReadDailyIdList(config, "RemovedBooks");
  std::vector<int> ids;
  // The newest removal goes to the front, so the cut below falls on the oldest entries.
  if (removed) ids.push_back(uniqueId);
  int taken = 0;
  for (int id : old) {
    // One place is reserved for the new id, so the list stays within kMaxRemovedDailyBooks. Old
    // ids are counted before they are compared, so an earlier entry of the same id uses up a place
    // too.
    if (taken >= kMaxRemovedDailyBooks - 1) break;
    ++taken;
    if (id != uniqueId) ids.push_back(id);
  }
  WriteDailyIdList(config, "RemovedBooks", ids);
}

void RestoreDailyBook(ConfigFile& config, int uniqueId) {
  UpdateRemovedBooks(config, false, uniqueId);
  std::vector<int> ids = ReadDailyIdList(config, "EnabledBooks");
  // A book that is already enabled moves to the end and is not listed twice, which would give it
  // two blocks on the page.
  ids.erase(std::remove(ids.begin(), ids.end(), uniqueId), ids.end());
  ids.push_back(uniqueId);
  WriteDailyIdList(config, "EnabledBooks", ids);
}

bool ChangeDailyQuantity(ConfigFile& config, int uniqueId, int delta, const DailyBookLookup& findBook) {
  if (uniqueId <= 0 || !findBook || !findBook(uniqueId)) return false;
  const std::string section = DailySectionName(uniqueId);
  const int quantity = config.GetInt(section, "Quantity", "1");
  // Going down from 1 counts as no change. A larger step is cut off instead: 3 with delta -5
  // stores 1 and returns true.
  if (delta < 0 && quantity <= 1) return false;
  config.SetInt(section, "Quantity", std::max(1, quantity + delta));
  return true;
}

void SetDailyBookOrder(ConfigFile& config, const std::vector<int>& ids) {
  // The list is replaced as a whole, so an enabled book left out of ids disappears from the page;
  // its own section is not touched.
  WriteDailyIdList(config, "EnabledBooks", ids);
}

void RecordDailyPlaces(ConfigFile& config, const std::string& dataFolder, const DailyBookLookup& findBook) {
  for (int id : ReadDailyIdList(config, "EnabledBooks")) {
    BookInfo* book = findBook ? findBook(id) : nullptr;
    if (!book) continue;
    std::string prev, next;
    // The text is thrown away; the call is made for prev and next only, as they follow from
    // StartDay and Quantity.
    GetTodaysPortion(*book, config, dataFolder, prev, next);
    const std::string section = DailySectionName(id);
    config.SetString(section, "prev", prev);
    config.SetString(section, "next", next);
  }
}

bool DailyAdvanceDue(ConfigFile& config, bool dailyAdvance, int today) {
  const int last = config.GetInt(kGeneral, "LastDrawTime", "0");
  // 0 stands for a page never drawn, so the first run does not advance. Several missed days still
  // give a single true, and a clock set back counts as another day too.
  return dailyAdvance && last != 0 && last != today;
}

std::vector<DailyBookEntry> ListDailyBooks(ConfigFile& config, const char* key, const DailyBookLookup& findBook) {
  std::vector<DailyBookEntry> out;
  // The order of the stored list is kept, and ids without a book are left out of the result but
  // not out of the settings.
  for (int id : ReadDailyIdList(config, key)) {
    BookInfo* book = findBook ? findBook(id) : nullptr;
    if (book) out.push_back({id, DailyBookTitle(*book)});
  }
  return out;
}
