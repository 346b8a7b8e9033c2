// The printable test of a quiz: choosing the questions, the page layout in one or two columns
// with its size links, and the answer form and checking sheet; and its "trivia_printable_"
// commands.
#include <algorithm>
#include <cstdio>

#include "calendar/Quiz.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "platform/CodePage.h"

// Filled in by WritePrintableQuizPage before any frame or sheet is made, since both read it. It
// keeps its commas: the page heading breaks lines at them, and the answer sheets use only the part
// before the first.
std::string g_QuizPrintTitle;

namespace {

// Starts a new sheet when printed. The first one, written after the row of links, keeps those
// links off the test itself.
const char* kPageBreak = "<table style='page-break-before: always'> <tr><td></td></tr></table>";

// Hebrew letters as single Windows-1255 bytes: position 0 is 0xE0, Alef, and position 1 is Bet.
// Counting up matches the alphabet only through position 9, Yod, because final letter forms are
// mixed in from there on.
char Letter(int position) { return static_cast<char>(0xE0 + position); }

// Each layout has its own section, so changing the sizes for two columns leaves those for one
// column alone. The spelling is part of the stored settings and must stay the same here and in the
// size command.
const char* SizeSection(int columns) { return columns == 1 ? "PageNumberOuestsions1" : "PageNumberOuestsions2"; }

// How many questions fit in one slot, 4 unless stored otherwise. A slot is a page in the
// one-column layout and half a page in the two-column layout, counted from 0. The limits apply on
// reading too, so a stored value outside them cannot get through.
int PageSize(ConfigFile& config, int columns, int slot) {
  return std::clamp(config.GetInt(SizeSection(columns), StringPrintf("Page%d", slot), "4"), kQuizMinPageSize,
                    kQuizMaxPageSize);
}

// The number is the question's zero-based place in the whole quiz, not in the printed test.
// Questions start out not chosen.
bool Chosen(ConfigFile& config, int n) {
  return config.GetInt("PrintableRequired", StringPrintf("Question%d", n), "0") != 0;
}

std::string TestTitle(ConfigFile& config) {
  // The null default shows that no title is stored, and only then is the standard word used.
  const char* t = config.GetString("PrintableGeneral", "Title", nullptr);
  return t ? t : W1255("מבחן");
}

// True while the page for printing is being built. FormatPrintablePageFrame then leaves out the
// full-page background picture and the size links, which belong to the screen view.
bool g_Printing = false;

std::string SizeLinks(int columns, int page) {
  // The first slot on the page. Page 3 with one column gives slot 2; with two columns it gives
  // slot 4, and the second pair of links takes slot 5. This must agree with the way
  // WritePrintableQuizPage counts its slots.
  const int k = columns * (page - 1);
  std::string s = "<small>";
  s += StringPrintf("<a href='#trivia_printable_size=%d,-1,%d!' style='text-decoration:none;'>", columns, k) +
       W1255("פחות") + "</a> &nbsp";
  s += StringPrintf("<a href='#trivia_printable_size=%d,1,%d!' style='text-decoration:none;'>", columns, k) +
       W1255("יותר") + "</a> &nbsp";
  if (columns == 2) {
    s += "&nbsp&nbsp";
    s += StringPrintf("<a href='#trivia_printable_size=%d,-1,%d!' style='text-decoration:none;'>", columns, k + 1) +
         W1255("פחות") + "</a>&nbsp";
    s += StringPrintf("<a href='#trivia_printable_size=%d,1,%d!' style='text-decoration:none;'>", columns, k + 1) +
         W1255("יותר") + "</a>&nbsp";
  }
  s += "</small>";
  s += "&nbsp&nbsp";
  return s;
}

}  // namespace

// Works like QuizCheckboxLink but sends the printable command, which keeps the printable page
// open. For a ticked question 7 the key "Q7" gives "trivia_printable_checkbox=Q7,0".
std::string QuizPrintableCheckboxLink(const std::string& key, int picture, bool checked, const std::string& text,
                                      const std::string& title) {
  return StringPrintf(
      "<a href=\"#trivia_printable_checkbox=%s,%d!\"  title=\"%s\", style='text-decoration:none;'> "
      "<img "
      "src='..\\pics\\checkbox%d_%s.bmp'  align='top' style='border-style:none; padding:0; ' "
      "title='%s'>&nbsp%s&nbsp</a>",
      key.c_str(), checked ? 0 : 1, title.c_str(), picture, checked ? "checked" : "unchecked", title.c_str(),
      text.c_str());
}

// Returns one piece of the page layout. For a page, part 0 comes first, then 2 and 3 around each
// column, then 1. With one column, part 2 opens the centred block and part 3 closes it. With two,
// part 0 opens the block that holds both floating columns, and part 1 ends the floating and closes
// it. The page number matters only to part 0.
std::string FormatPrintablePageFrame(int part, int page, int columns, bool sizeLinks) {
  const std::string background = g_Printing ? "" : "../pics/a4-page.PNG";
  switch (part) {
    case 0: {
      std::string links = sizeLinks ? SizeLinks(columns, page) : std::string();
      std::string title = g_QuizPrintTitle;
      const std::size_t comma = title.find(',');
      // The title "Test,Class 5" becomes a bold first line with "Class 5" in smaller type under
      // it; the comma itself is not shown.
      if (comma != std::string::npos) {
        std::string t;
        for (char c : title) t += c == ',' ? std::string("</b><br><small><small>") : std::string(1, c);
        title = t + "</small></small>";
      }
      if (!g_Printing) title += "&nbsp&nbsp" + links;
      std::string out =
          "<table width=100%><tbody><tr><td width=64px>" + W1255("בס''ד") +
          "</td><td><center><b><big style='font-size:24px;'>" + title +
          "</big></b></center></td><td width=64 style='text-align:left;'><span "
          "style='font-size:18px;'>" +
          W1255("דף") +
          StringPrintf("  %d</span></td></tr></tbody></table><hr style='height:1px; color:gray;'><br><br>", page);
      if (columns == 2)
        out +=
            "<center><div width:630px; style='width:630px; padding:0px;\tpadding-right:0px; "
            "background-repeat:no-repeat; "
            "background-image: url(" +
            background + ");'>";
      // Page 1 needs no break of its own, because the caller has already written one after the
      // links at the top.
      if (page >= 2) out = kPageBreak + out;
      return out;
    }
    case 2:
      if (columns == 1)
        return "<center><div  style=\"text-align:right; padding:14px; padding-right:20px; margin:0px; width:630px; "
               "height:860px;  background-repeat:no-repeat; background-image: url(" +
               background + ");\"  >";
      // The column's own background (the page's picture path without a stray character).
      return "<div  style=\"float:right; padding:8px;  margin:0px; width:310px; height:860px;  text-align:right;  "
             "background-repeat:no-repeat; background-image: url(../pics/a4-half-page.PNG);\"  >";
    case 3: return columns == 1 ? "</div></center>" : "</div>";
    case 1: return columns == 1 ? "<br>" : "<br clear=right></div></center>";
    default: return {};
  }
}

// Without a key this writes the empty form, with a line for the examinee's details; with one it
// writes the checking sheet. The key holds, for each printed question, the place of its right
// answer as printed, counted from 0.
void WriteQuizAnswerSheet(std::string& page, int count, const std::vector<int>* key) {
  // If there is no comma, find returns npos and substr takes the whole title.
  std::string head = g_QuizPrintTitle.substr(0, g_QuizPrintTitle.find(','));
  if (head.size() > 255) head.resize(255);
  page += "<br><hr><center><span style='font-size:30px;'>" + (key ? W1255("דף בדיקה") : W1255("תשובות")) + " - " +
          head + "</span></center><br><hr><br><br>";
  page += "<center>";
  page +=
      "<table style='border-style:solid; border-color:black; border-width:0px; '><tbody style='border-style:solid; "
      "border-color:black; border-width:1px;'>";
  const int rows = std::min(count, 25);
  // Rounds up to columns of 25. Thirty questions make 25 rows and 2 columns, with questions 26 to
  // 30 in the second; 25 questions need just one column.
  const int columns = (count + 24) / 25;
  const std::string cell =
      "<td width=60 style='border-style:solid; border-color:black; border-width:1px;'><center>%s</center></td><td "
      "width=80 style='text-align:right; border-style:solid; border-color:black; border-width:1px;'><center>%s</"
      "center></td><td>";
  // Row -1 is the heading, repeated over each column, and the questions start in row 0.
  for (int r = -1; r < rows; ++r) {
    page += "<tr height=25 style='border-style:solid; border-color:black; border-width:1px;'>";
    for (int c = 0; c < columns; ++c) {
      const int q = c * 25 + r;
      std::string number, letter;
      if (r == -1) {
        number = "<b style='font-size:22;'>" + W1255("שאלה") + "</b>";
        letter = "<b style='font-size:22;'>" + W1255("תשובה") + "</b>";
      } else if (q < count) {
        number = StringPrintf("<b style='font-size:22;'>%d</b>", q + 1);
        if (key) {
          // A question beyond the end of the key, or one marked -1, gets an empty cell and not a
          // wrong letter.
          const int k = q < static_cast<int>(key->size()) ? (*key)[q] : -1;
          letter = k >= 0 && k < kQuizMaxAnswers ? "<b style='font-size:22;'>" + std::string(1, Letter(k)) + "</b>"
                                                 : std::string(" &nbsp");
        } else {
          letter = " &nbsp";
        }
      } else {
        // Fills the rest of a short last column, so that the rows keep the same number of cells.
        number = letter = "&nbsp";
      }
      page += StringPrintf(cell.c_str(), number.c_str(), letter.c_str());
    }
    page += "</tr>";
  }
  page += "</tbody></table>";
  if (!key) page += "<br><br><br>" + W1255("פרטי הנבחן: ____________________  תאריך: ______________________");
  page += "</center>";
}

// Draws the view selected by g_QuizPrintStep. View 0 lists the whole quiz with its boxes; views 1
// and 2 lay out the chosen questions through one shared loop, so the layout seen on screen uses
// the same slots and answer seeds as the test that is printed.
bool WritePrintableQuizPage(ConfigFile& config, BookInfo* book, int pane, int tab) {
  QuizHost* host = GetQuizHost();
  // The key has a place for every printed question, however many are chosen.
  std::vector<int> key;
  // Taken from the book's title, not from the title of the test, so renaming the test does not
  // change the seeds of the answer order. RandBase plays no part here either.
  const int titleSum = QuizTitleSum(book->title);
  g_QuizPrintTitle = TestTitle(config);
  g_Printing = g_QuizPrintStep == 2;

  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = QuizPagePath();
  params.title = g_QuizPrintTitle;
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  if (host) params.fontFamily = host->PageFontFamily();
  if (!report.BeginPage(params)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return false;
  }
  report.SetZoom(130);
  report.OpenStyleSpan(host ? host->BaseFontSize() : 16, 0, 0, {});
  report.OpenColorSpan(host ? host->TextColor1() : RGB(0, 0, 0));

  std::string p = "&nbsp&nbsp<small><small><a href='#trivia_printable_hide!' >" + W1255("חזור לחידון") +
                  "</a></small></small>&nbsp&nbsp&nbsp&nbsp";
  // The place in the array is the step number that the link sends and that g_QuizPrintStep holds.
  const std::string steps[] = {W1255("הגדרת תכולה"), W1255("הגדרת פריסה"), W1255("הדפסה")};
  for (int s = 0; s < 3; ++s) {
    const std::string text = s == g_QuizPrintStep ? "<b><big>" + steps[s] + "</big></b>" : steps[s];
    p += StringPrintf("&nbsp&nbsp<small><small><a href='#trivia_printable_step=%d!' >", s) + text +
         "</a></small></small>&nbsp&nbsp";
  }
  const int count = g_QuizState.GetQuestionCount(book);
  if (g_QuizPrintStep == 0) {
    p += "<br>";
    p += "<br>";
    p += kPageBreak;
    p += "<span style='font-family:arial; font-size:16px;'>";
    for (int n = 0; n < count; ++n) {
      const QuizQuestion& q = g_QuizState.GetQuestion(book, n);
      const bool chosen = Chosen(config, n);
      // The key counts from 0 and the number printed beside the box from 1, so question 1 has the
      // key "Q0".
      const std::string box = QuizPrintableCheckboxLink(StringPrintf("Q%d", n), 0, chosen, "", "");
      if (!chosen) p += "<span style='color:RGB(160,160,160);'>";
      p += "<br><br><B><u>" + box + StringPrintf("%d.&nbsp ", n + 1) + q.text + "</u></b><br>";
      p += "<table width=100%><tbody>";
      // Answers stand here in their stored order, unshuffled, so the first one is the right one.
      for (int a = 0; a < q.answerCount; ++a)
        p += std::string("<tr><td width=32>") + Letter(a) + ".</td><td> " + q.answers[a].text + "</td></tr>";
      p += "</tbody></table>";
      if (!chosen) p += "</span>";
    }
    p += "</span>";
  } else {
    // Any stored value other than 2 means one column.
    const int columns = config.GetInt("PrintableGeneral", "Columns", "1") == 2 ? 2 : 1;
    p += "<br>&nbsp&nbsp<small><small><a href='#trivia_printable_set_title!' >" + W1255("הגדר כותרת") +
         "</a></small></small>&nbsp&nbsp&nbsp&nbsp";
    if (g_QuizPrintStep == 1) {
      const std::string layouts[] = {W1255("עמודה אחת"), W1255("שתי עמודות")};
      for (int c = 1; c <= 2; ++c) {
        const std::string text = c == columns ? "<b><big>" + layouts[c - 1] + "</big></b>" : layouts[c - 1];
        p += StringPrintf("&nbsp&nbsp<small><small><a href='#trivia_printable_cols=%d!' >", c) + text +
             "</a></small></small>&nbsp&nbsp";
      }
    } else {
      p += "<br>";
      p += "<br>";
    }
    p += "<BR><BR>";
    p += kPageBreak;
    p += "<span style='font-family:arial; font-size:16px;'>";
    // printed numbers the questions through the whole test, onPage counts those in the current
    // slot, and slot is the page or half page being filled.
    int printed = 0, onPage = 0, slot = 0;
    for (int n = 0; n < count; ++n) {
      const QuizQuestion& q = g_QuizState.GetQuestion(book, n);
      // The seed uses the question's place in the quiz, not its printed number, so choosing or
      // dropping other questions does not change it. A title sum of 50 and n = 4 give 62.
      const int* order = QuizAnswerOrder(q.answerCount, titleSum + 3 * n);
      if (!Chosen(config, n)) continue;
      const int capacity = PageSize(config, columns, slot);
      // With two columns, slots 4 and 5 both belong to page 3.
      const int pageNumber = columns == 1 ? slot + 1 : slot / 2 + 1;
      // A slot is opened only when a question is about to go into it. In the two-column layout the
      // page heading comes with the even slot alone, since the odd one is the second half of the
      // same page.
      if (onPage == 0) {
        if (columns == 1 || slot % 2 == 0) p += FormatPrintablePageFrame(0, pageNumber, columns, !g_Printing);
        p += FormatPrintablePageFrame(2, slot + 1, columns, false);
      } else {
        p += "<br><br>";
      }
      // Pointing at a question shows its number in the full quiz, which differs from the printed
      // one once some are left out.
      p += "<span title='" + StringPrintf(W1255("במקור שאלה מספר %d").c_str(), n + 1) + "'>";
      ++printed;
      p += StringPrintf(
               "<table><tbody><tr height=28px><td width=32px valign='top' style='font-size:20px; "
               "line-height:22px;'><B>%d."
               "</B></td><td valign='top' style='font-size:20px; line-height:22px;'><b>",
               printed) +
           q.text + "</b></td></b></tr></tbody></table>";
      p += "<table width=100%><tbody>";
      // The key grows by one entry for each printed question and so stays in step with printed.
      // The entry starts as -1 and becomes the place where stored answer 0 is shown: the order 2,
      // 0, 1 gives 1, the second letter.
      key.push_back(-1);
      for (int i = 0; i < q.answerCount; ++i) {
        if (order[i] == 0) key.back() = i;
        p += std::string(
                 "<tr><td width=32> </td><td width=18 valign='top' style='font-size:20px; line-height:16px;'><b>") +
             Letter(i) + ".</b></td><td> " + q.answers[order[i]].text + "</td></tr>";
      }
      p += "</tbody></table>";
      p += "</span>";
      // When the slot is full its column is closed, and the page too if this was its last column.
      // The count then starts again at 0, which makes the next chosen question open a new slot.
      if (++onPage >= capacity) {
        p += FormatPrintablePageFrame(3, slot + 1, columns, false);
        if (columns == 1 || slot % 2 == 1) p += FormatPrintablePageFrame(1, pageNumber, columns, false);
        onPage = 0;
        ++slot;
      }
    }
    p += "</span>";
    if (g_QuizPrintStep == 2) {
      p += kPageBreak;
      // The same table is written twice, each time on a new sheet: first empty for the examinee,
      // then with the key for checking.
      WriteQuizAnswerSheet(p, printed, nullptr);
      p += kPageBreak;
      WriteQuizAnswerSheet(p, printed, &key);
    }
  }
  report.Write(p, 0);
  g_Printing = false;
  if (!report.EndPage(false)) {
    ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                    kMsgOk | kMsgRightToLeft);
    return false;
  }
  FixHtmlPicturePaths(params.outputPath);
  if (host) host->ShowQuizPage(params.outputPath, g_QuizPrintTitle, book, pane, tab);
  return true;
}

// Any printable command brings up the printable page next, since the flag is set before the
// command is looked at. That is why "trivia_printable_show" needs no branch of its own, and why
// hiding only has to clear the flag again. The result is always true.
bool ExecutePrintableQuizCommand(ConfigFile& config, BookInfo* /*book*/, const std::string& command) {
  g_QuizPrintable = true;
  QuizHost* host = GetQuizHost();
  const auto after = [&](const char* prefix, std::string& rest) {
    const std::size_t at = command.find(prefix);
    if (at == std::string::npos) return false;
    rest = command.substr(at + std::char_traits<char>::length(prefix));
    return true;
  };
  std::string rest;
  if (command.find("trivia_printable_set_title") != std::string::npos) {
    std::string title = TestTitle(config);
    // The box opens with the present title, and a title is stored only when AskText returns true.
    if (host && host->AskText(W1255("הכנס כותרת - השתמש בפסיק כדי ליצור כותרת משנית"), title)) {
      config.SetString("PrintableGeneral", "Title", title);
      SaveQuizConfig();
    }
  } else if (after("trivia_printable_size=", rest)) {
    int a = 0, b = 0, c = 0;
    // Takes up any character after the third number: "1,1,0" gives 3 conversions, while "1,1,0x"
    // gives 4 and is refused.
    char tail = 0;
    // Exactly three numbers; anything else changes nothing.
    if (std::sscanf(rest.c_str(), "%d,%d,%d%c", &a, &b, &c, &tail) == 3 && c >= 0) {
      const char* section = a == 1 ? "PageNumberOuestsions1" : "PageNumberOuestsions2";
      const std::string k = StringPrintf("Page%d", c);
      // The step b is added to the stored size, so a size of 4 with -1 becomes 3 if the limits
      // allow it. Section, key, default and limits must match those in PageSize, or the links
      // would change a value other than the one the page uses.
      config.SetInt(section, k, std::clamp(config.GetInt(section, k, "4") + b, kQuizMinPageSize, kQuizMaxPageSize));
      SaveQuizConfig();
    }
  } else if (command.find("trivia_printable_hide") != std::string::npos) {
    g_QuizPrintable = false;
  } else if (after("trivia_printable_step=", rest)) {
    // Text that is not a number reads as 0 and opens the choice of questions; larger numbers stop
    // at 2.
    g_QuizPrintStep = std::clamp(std::atoi(rest.c_str()), 0, 2);
  } else if (after("trivia_printable_cols=", rest)) {
    config.SetInt("PrintableGeneral", "Columns", std::atoi(rest.c_str()) == 2 ? 2 : 1);
    SaveQuizConfig();
  } else if (after("trivia_printable_checkbox=Q", rest)) {
    // atoi stops at the comma, so "7,0" gives question 7.
    const int n = std::atoi(rest.c_str());
    if (n >= 0) {
      // The 'Q' stands between the '=' and the number, so ",1" can match only the state at the
      // end: "Q12,0" does not contain it.
      config.SetInt("PrintableRequired", StringPrintf("Question%d", n),
                    command.find(",1") != std::string::npos ? 1 : 0);
      SaveQuizConfig();
    }
  }
  return true;
}
