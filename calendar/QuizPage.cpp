// The quiz page: one question at a time with its answers in a shuffled order, the settings
// panel (user, sounds, reaction to a wrong answer, scoring, showing the answers), the
// navigation bar, and the "trivia_" commands behind its links.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "calendar/Quiz.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Sound.h"

// BuildQuizPage reads this to choose between the ordinary page and the printable one, then clears
// it. The printable page therefore stays up only while each command sets the flag again, as
// ExecutePrintableQuizCommand does.
bool g_QuizPrintable = false;
// Which view the printable page draws: 0 chooses the questions, 1 sets the layout, 2 writes the
// test for printing with its answer sheets. BuildQuizPage does not reset it, so coming back to the
// printable page reopens the same view.
int g_QuizPrintStep = 0;

namespace {

constexpr const char* kGeneral = "General";
// Stands for "write no colour into the link". RGB() leaves the top byte zero, so no real colour
// can equal this value of all one bits.
constexpr COLORREF kNoColour = static_cast<COLORREF>(-1);

// A setting that was never stored reads as 0, so 0 has to be a sensible start for each key used
// here: first question, sound off, panel closed, nothing counted.
int Get(ConfigFile& c, const char* key) { return c.GetInt(kGeneral, key, "0"); }
void Set(ConfigFile& c, const char* key, int v) { c.SetInt(kGeneral, key, v); }

// The number after the first '=' of a command; false when there is none.
bool NumberAfterEquals(const std::string& command, int& value) {
  // The number ends at the first character that is not a digit, so "trivia_skip=-10" gives -10 and
  // "trivia_skip=-10!" would as well. If nothing after the '=' can be read, value keeps what the
  // caller put there.
  const std::size_t eq = command.find('=');
  if (eq == std::string::npos) return false;
  const char* s = command.c_str() + eq + 1;
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  // strtol leaves end at the start when it read no digits. This is what tells "trivia_goto=" apart
  // from a real "trivia_goto=0".
  if (end == s) return false;
  value = static_cast<int>(v);
  return true;
}

// The stored voice is one higher than the number in the file name, because 0 means silence. Voice
// 2 with the word "right" plays right1.wav.
void PlayQuizSound(const std::string& word, int voice) {
  if (voice <= 0) return;
  plat::PlaySoundFile(QuizSoundPath(word, voice - 1));
}

const std::string& PageFailedText() { return W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"); }

}  // namespace

// ---- Links --------------------------------------------------------------------------------------

std::string QuizSkipLink(int n, const std::string& text, const std::string& title, COLORREF colour) {
  // The target question is index + n, worked out when the link is followed and not when the page
  // is written. QuizGotoLink carries the zero-based index itself.
  if (colour == kNoColour)
    return StringPrintf("<a title=\"%s\" href=\"#trivia_skip=%d!\"  style='text-decoration:none; ' >%s</a>",
                        title.c_str(), n, text.c_str());
  return StringPrintf(
      "<a title=\"%s\" href=\"#trivia_skip=%d!\"  style='text-decoration:none; "
      "color:RGB(%d,%d,%d);' >%s</a>",
      title.c_str(), n, GetRValue(colour), GetGValue(colour), GetBValue(colour), text.c_str());
}

std::string QuizGotoLink(int n, const std::string& text, const std::string& title, COLORREF colour) {
  if (colour == kNoColour)
    return StringPrintf("<a href=\"#trivia_goto=%d!\"  style='text-decoration:none; ' title=\"%s\">%s</a>", n,
                        title.c_str(), text.c_str());
  return StringPrintf(
      "<a href=\"#trivia_goto=%d!\"  style='text-decoration:none; color:RGB(%d,%d,%d);' "
      "title=\"%s\">%s</a>",
      n, GetRValue(colour), GetGValue(colour), GetBValue(colour), title.c_str(), text.c_str());
}

std::string QuizCheckboxLink(const std::string& key, int picture, bool checked, const std::string& text,
                             const std::string& title) {
  // The link carries the state to change to, not the present one: a ticked ShowTsiun box is
  // written as "trivia_checkbox=ShowTsiun,0". ExecuteQuizCommand stores that value without looking
  // at the old one, so following the same link twice does no harm.
  return StringPrintf(
      "<a href=\"#trivia_checkbox=%s,%d!\"  title=\"%s\", style='text-decoration:none;'> <img "
      "src='..\\pics\\checkbox%d_%s.bmp'  align='top' style='border-style:none; padding:0; ' "
      "title='%s'>&nbsp%s&nbsp</a>",
      key.c_str(), checked ? 0 : 1, title.c_str(), picture, checked ? "checked" : "unchecked", title.c_str(),
      text.c_str());
}

// The format must hold exactly one %d, which receives n + 1. The reader sees users counted from 1
// while the command carries the number from 0, so user 0 is shown as 1.
std::string QuizUserLink(const char* format, int n, const std::string& title) {
  const std::string text = StringPrintf(format, n + 1);
  return StringPrintf("<a href=\"#trivia_user=%d!\" style='text-decoration:none;'  title='%s'>%s</a>", n, title.c_str(),
                      text.c_str());
}

std::string QuizVoiceLink(int n, const std::string& text, const std::string& title) {
  return StringPrintf("<a href=\"#trivia_voice=%d!\" style='text-decoration:none;'  title='%s'>%s</a>", n,
                      title.c_str(), text.c_str());
}

std::string QuizOnWrongLink(int n, const std::string& text, const std::string& title) {
  return StringPrintf("<a href=\"#trivia_onwrong=%d!\" style='text-decoration:none;'  title='%s'>%s</a>", n,
                      title.c_str(), text.c_str());
}

std::string QuizSoundPath(const std::string& word, int n) {
  return plat::JoinPath(g_ProgramFolder, "voice/trivia/" + word + std::to_string(n) + ".wav");
}

// Its own page file: the daily-learning and search pages write the unnamed one.
const std::string& QuizPagePath() {
  // The reference always names this one string, which each call fills again. A caller that needs
  // the path for longer must copy it, as the page writers do into params.outputPath.
  static std::string path;
  path = MakeTempHtmlPath("Quiz");
  return path;
}

// ---- Building -----------------------------------------------------------------------------------

bool BuildQuizPage(BookInfo* book, int pane, int tab) {
  // Without a book or its settings nothing is written and false comes back. A true result says
  // only that a writer was run: the writers tell the user about their own file failures, and their
  // results are not passed on.
  if (!book) return false;
  ConfigFile* config = OpenQuizConfig(book);
  if (!config) return false;
  // The background is a program-wide setting, so it is made white only while the page is being
  // written and put back afterwards. A return added between these points would leave the rest of
  // the program with a white background.
  const COLORREF savedBackground = g_BkColor;
  g_BkColor = RGB(255, 255, 255);
  if (g_QuizPrintable) WritePrintableQuizPage(*config, book, pane, tab);
  else WriteQuizPage(*config, book, pane, tab);
  // One build uses up the request for the printable page, so the next build shows the ordinary
  // quiz unless a printable command comes first.
  g_QuizPrintable = false;
  g_BkColor = savedBackground;
  SaveQuizConfig();
  return true;
}

void WriteQuizNavigationBar(std::string& page, int count) {
  const COLORREF white = RGB(255, 255, 255);
  page += "<b>";
  page += QuizGotoLink(0, W1255("התחלה"), W1255("חזור לשאלה הראשונה"), white) + "&nbsp&nbsp";
  page += QuizSkipLink(-100, "&lt&lt&lt", W1255("חזור 100 שאלות אחורה"), white) + "&nbsp&nbsp";
  page += QuizSkipLink(-10, "&lt&lt", W1255("חזור 10 שאלות אחורה"), white) + "&nbsp&nbsp";
  page += QuizSkipLink(-1, "&nbsp&lt&nbsp", W1255("חזור לשאלה הקודמת"), white) + "&nbsp&nbsp";
  page += "&nbsp&nbsp&nbsp&nbsp";
  page += QuizSkipLink(1, "&nbsp&gt&nbsp", W1255("דלג לשאלה הבאה"), white) + "&nbsp&nbsp";
  page += QuizSkipLink(10, "&gt&gt", W1255("דלג 10 שאלות קדימה"), white) + "&nbsp&nbsp";
  page += QuizSkipLink(100, "&gt&gt&gt", W1255("דלג 100 שאלות קדימה"), white) + "&nbsp&nbsp";
  // Indexes start at 0, so the last of 40 questions is 39. For an empty quiz the link carries -1,
  // which the goto command raises to 0.
  page += QuizGotoLink(count - 1, W1255("סוף"), W1255("דלג לשאלה האחרונה"), white) + "&nbsp&nbsp";
  page += "</b>";
}

// The whole page is gathered in one string: heading, settings panel when ShowDefs is on, the bar
// with question number and score, then either the question or the end text. Nothing here changes
// the settings; the links lead to ExecuteQuizCommand, which does. With no host the page is still
// written, using size 16 and black text, but it is not shown.
bool WriteQuizPage(ConfigFile& config, BookInfo* book, int pane, int tab) {
  QuizHost* host = GetQuizHost();
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = QuizPagePath();
  params.title = book->title;
  params.linkColor = "blue";
  params.activeLinkColor = "purple";
  if (host) params.fontFamily = host->PageFontFamily();
  // Zero-based place in the quiz. A value equal to the question count is valid and means the end
  // has been reached, so it must be compared with the count before it is used to fetch a question.
  const int index = Get(config, "index");
  if (!report.BeginPage(params)) {
    ShowUserMessage(PageFailedText(), FailureTitle(), kMsgOk | kMsgRightToLeft);
    return false;
  }
  report.SetZoom(130);
  report.OpenStyleSpan(host ? host->BaseFontSize() : 16, 0, 0, {});
  report.OpenColorSpan(host ? host->TextColor1() : RGB(0, 0, 0));
  const bool showDefs = Get(config, "ShowDefs") != 0;
  const bool showTsiun = Get(config, "ShowTsiun") != 0;
  const bool showAnswers = Get(config, "ShowAnswers") != 0;
  const int randBase = Get(config, "RandBase");
  // Set for one question by a command and cleared at the start of the next command, unlike
  // ShowAnswers, which stays until its box is changed.
  const bool showRight = Get(config, "ShowRightAnswer") != 0;
  const std::string intro = g_QuizState.GetIntroduction(book);

  std::string p;
  p += "<div style='color:white; margin-bottom:0; border-width:2px;border-style:solid; border-color:RGB(0,72,111); "
       "padding:0px;'>";
  p += "<div style='color:white; margin-bottom:0; border-width:0px; border-style:solid; border-color:RGB(0,0,50); "
       "background-color:RGB(0,72,111);  padding:2px; margin:0;'>";
  p += showDefs
           ? "&nbsp<a style='line-height:10px; color:RGB(157,185,206); font-size:12px;' href='#trivia_hide_defs!'>" +
                 W1255("הסתר הגדרות") + "</a>"
           : "&nbsp<a style='line-height:10px; color:RGB(157,185,206); font-size:12px;' href='#trivia_show_defs!'>" +
                 W1255("הגדרות") + "</a>";
  p += "<center style='line-height:10px;'><b style='line-height:25px; font-size:30px;'>";
  p += book->title + "</b>";
  if (!intro.empty())
    p += "<span style='color:RGB(100,150,200); font-size:17px; line-height:22px;'><br>" + intro + "</span>";
  else p += "<p style=''>";
  p += "</center>";
  p += "</div></b></center>";

  const int count = g_QuizState.GetQuestionCount(book);

  if (showDefs) {
    p += "<div style='margin-top:0; margin-bottom:0; border-width:0px; border-style:solid; "
         "border-color:RGB(255,255,255); background-color:RGB(170,210,250);  padding:2px;'>";
    p += "&nbsp<a  href='#trivia_hide_defs!'  style='line-height:1px; color:white; "
         "text-decoration:none;'><small><small><b>X&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp</b></small></small></a><br "
         "style='line-height:1px;'>";
    p += "<center>";
    p += "<br style='line-height:4px;'>";
    const std::string closing = "</span>&nbsp&nbsp&nbsp&nbsp&nbsp&nbsp</small></small>";
    const std::string current = "<span style='background-color:RGB(73,133,180);'>";
    p += "<small><small><b>" + W1255("זיהוי") + "</b>: <span style=background-color:white>";
    const int user = GetQuizUserForBook(book->uniqueId);
    // The current user is plain highlighted text and the others are links, so the choice already
    // in force cannot be picked again. The voice and reaction lists below work the same way.
    for (int u = 0; u < kQuizMaxUsers; ++u)
      p += u == user ? current + StringPrintf("&nbsp<b>%d</b>&nbsp", u + 1) + "</span>"
                     : QuizUserLink("&nbsp%d&nbsp", u, W1255("בחר משתמש"));
    p += closing;
    // The place in this array is the stored Voice value, so the order must not change, and there
    // must be an entry for each number up to kQuizMaxVoice.
    const std::string voices[] = {W1255("כבוי"), W1255("צפצוף"), W1255("ילד"), W1255("גבר")};
    p += "<small><small><b>" + W1255("קול") + "</b>: <span style=background-color:white>";
    const int voice = Get(config, "Voice");
    for (int v = 0; v <= kQuizMaxVoice; ++v)
      p += v == voice ? current + "&nbsp<b>" + voices[v] + "</b>&nbsp</span>"
                      : QuizVoiceLink(v, "&nbsp " + voices[v] + " &nbsp", "");
    p += closing;
    // Indexed by OnWrong, in the order the trivia_bad_answer command relies on: 0 tries again, 1
    // shows the right answer, 2 goes on to the next question.
    const std::string reactions[] = {W1255("נסה-שוב"), W1255("הצג-תיקון"), W1255("המשך")};
    p += "<small><small><b>" + W1255("בטעות") + "</b>: <span style=background-color:white>";
    const int onWrong = Get(config, "OnWrong");
    for (int r = 0; r <= kQuizMaxOnWrong; ++r)
      p += r == onWrong ? current + "&nbsp<b>" + reactions[r] + "</b>&nbsp</span>"
                        : QuizOnWrongLink(r, "&nbsp " + reactions[r] + " &nbsp", "");
    p += closing;
    p += "<br><br style='line-height:6px;'> &nbsp " +
         QuizCheckboxLink("ShowTsiun", 0, showTsiun, "<small><small>" + W1255("תן ציון") + "</small></small>",
                          W1255("סמן  להצגת הציון - בכל מקרה מספר ההצלחות נספר")) +
         " &nbsp " +
         QuizCheckboxLink("ShowAnswers", 0, showAnswers, "<small><small>" + W1255("הצג תשובות") + "</small></small>",
                          W1255("הצג את התשובות הנכונות - לצורך לימוד החומר - התשובה הנכונה תמיד תופיע ראשונה")) +
         "  &nbsp&nbsp&nbsp";
    p += "</center></div>";
  }

  p += "<div style='margin-top:0; border-width:0px; border-style:solid; border-color:RGB(0,0,0); "
       "background-color:RGB(65,121,164);  padding:2px;'>";
  p += "<br style='line-height:4px;'>";
  // The same test as index >= count further down, where the end text replaces the question. With
  // 40 questions, index 39 shows number 40 and index 40 shows the end.
  if (index + 1 > count)
    p += "<center style='color:RGB(152,207,255);'><b> <big style='color:white;'>" + W1255("סוף החידון") +
         " </BIG></b>&nbsp&nbsp";
  else
    p += "<center style='color:RGB(152,207,255);'><b>" + W1255("שאלה") +
         StringPrintf(" <big style='color:white;'>%d</big> ", index + 1) + "<small>&nbsp(" + W1255("מתוך") +
         StringPrintf(" %d)</small> </b>&nbsp&nbsp", count);
  if (showTsiun) {
    const int answered = Get(config, "AnsweredCnt"), right = Get(config, "RightCnt");
    // This branch also keeps the division below away from zero. The percentage is cut down to a
    // whole number: 7 right out of 9 answered is 700 / 9, shown as 77%.
    if (answered == 0) p += W1255("- עדיין אין ציון");
    else
      p += W1255(" - ציון") +
           StringPrintf(" <big style='color:white;'><b>%d%%</b></big>  <small>&nbsp(%d ", right * 100 / answered,
                        right) +
           W1255("מתוך") + StringPrintf(" %d)</small> ", answered);
    p += "&nbsp&nbsp<a style='color:RGB(152,207,255);' href='#trivia_reset!'><small><small>" + W1255("אפס") +
         "</small></small></a>";
  }
  p += "<br style='line-height:28px;'>";
  p += "<hr style='color:RGB(109,161,206); height:1'>";
  p += "<small style='color:white;'>";
  WriteQuizNavigationBar(p, count);
  p += "</small></center>";
  p += "</div>";
  p += "</div>";

  // This must stand before GetQuestion, since an index equal to the count has no question behind
  // it. The end text offers a link back to index 0.
  if (index >= count) {
    p += "<BR><BR><BR><BR><BIG><BIG><BIG><center style='color:gray;'>" + W1255("סוף החידון") +
         "</center></BIG></BIG></BIG></b><BR><BR><BR>\n";
    p += "<small><u><center>" + QuizGotoLink(0, W1255("לחץ כאן למעבר לשאלה הראשונה"), "", kNoColour) +
         "</center></u></small>";
  } else {
    const QuizQuestion& q = g_QuizState.GetQuestion(book, index);
    p += "<P>";
    p += "<table width=100% style='border-style:none; border-size:0px; cellpadding:32px; margin-top:0px;'><tbody "
         "style='cellpadding:32px;'>\n";
    p += "<tr style='line-height:1px;'>    <td width=10 style='background-color:white;'></td>\t  <td width=32px "
         "style='background-color:white;'></td>\t  <td width=20px style='background-color:white;'></td>    <td        "
         "    style='background-color:white; font-size:100px;'>  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  "
         "&nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp &nbsp  "
         "&nbsp  &nbsp  &nbsp  &nbsp  &nbsp  &nbsp\t  </td>    <td width=32px "
         "style='background-color:white;'></td></tr>";
    p += "<tr height=80><td width=10 style='background-color:white;'>   &nbsp </td>  <td width=32 "
         "style='background-color:white;'>   &nbsp </td>  ";
    p += "<td  colspan=2 style='background-color:RGB(231,241,250); padding-left:14px; padding-right:14; padding-top:8; "
         "padding-bottom:8; background-image: url(../pics/grad3.bmp); background-position: right top; "
         "background-repeat: no-repeat;' >";
    p += "<BIG><b><BIG style='font-size:24px; color:RGB(71,120,176);'>" + q.text + "</BIG></b>";
    p += "</td><td width=32>&nbsp</td></tr>";
    // Each entry names the stored answer to show at that place. The seed differs from question to
    // question: RandBase 1000 and index 4 give 1012. RandBase changes only after a right answer,
    // so redrawing after a wrong one or after a settings change asks with the same seed.
    const int* order = QuizAnswerOrder(q.answerCount, randBase + 3 * index);
    for (int i = 0; i < q.answerCount; ++i) {
      // Stored answer 0 is the right one. With the order 2, 0, 1 the right answer stands second on
      // the page. This flag also decides which command the row's links carry, so order and links
      // must come from the same entry.
      const bool right = order[i] == 0;
      const QuizAnswer& a = q.answers[order[i]];
      p += "<tr style='vert-align:middle;  '>\n";
      p += "<td width=10 >\t&nbsp \t</td>";
      p += "<td width=32 >\n";
      p += right ? "<a href='#trivia_good_answer!'>" : "<a href='#trivia_bad_answer!'>";
      // The mark appears for the lasting setting as well as for the single request. In other cases
      // the link around it is left empty, and the answer is followed through its text.
      if ((showAnswers || showRight) && right)
        p += "<img src='../pics/right2.bmp' style='text-align: left; vert-align:middle; border-style:none;'>";
      p += "</a>";
      p += "</td>\n";
      // The last row takes the picture that closes the bottom of the table; the rows above share
      // another one.
      p += std::string(
               "<td cellpadding=8 valign='top' width=20px; style='padding:10px; background-color:RGB(231,241,250); "
               "valign:top; vert-align:top; ") +
           (i == q.answerCount - 1
                ? "background-image: url(../pics/grad1.bmp); background-position: right bottom; background-repeat: "
                  "no-repeat;"
                : "background-image: url(../pics/grad2.bmp); background-position: right top; background-repeat: "
                  "no-repeat;") +
           "'>\n";
      p += StringPrintf("<big style='color:RGB(65,121,164); font-size:32px;'><b>%2d</b></big>", i + 1);
      p += "</td>\n";
      p += "<td style='padding:10px; background-color:RGB(231,241,250); text-align:middle; font-size:20px; "
           "background-image: url(../pics/grad2.bmp); '>\n";
      p += right ? "<a href='#trivia_good_answer!' style='text-decoration:none;'>"
                 : "<a href='#trivia_bad_answer!'style='text-decoration:none;'>";
      p += "<u style='color:RGB(71,120,176);'>" + a.text + "</u></a>\n";
      // Notes come out for wrong answers too, once the answers are being shown. Before that they
      // stay hidden, as a note could give the answer away.
      if ((showAnswers || showRight) && !a.note.empty())
        p += "<br><br style='line-height:6px;'><small><small style='color:RGB(0,120,176);'>" + W1255("הערה: ") +
             a.note + "</small></small>\n";
      p += "</td>\n";
      p += "<td width=32 >\t&nbsp \t</td>";
      p += "</tr>\n";
    }
    p += "</tbody></table>";
    p += "<br><div dir='ltr' style='dir:ltr; align:ltr;'>";
    // The way into the printable test is offered only when the host is there and reports its
    // editing modes.
    if (host && host->EditingModes())
      p += "&nbsp&nbsp<small><small><a href='#trivia_printable_show!' style='text-decoration:none;'>" +
           W1255("גירסה להדפסה") + "</a></small></small>&nbsp&nbsp&nbsp&nbsp";
    // When ShowAnswers is on, the right answer is already marked, so neither link is needed.
    // Hiding uses a skip of 0: the index stays where it is, and ExecuteQuizCommand clears
    // ShowRightAnswer before it handles any command.
    if (!showAnswers)
      p += showRight ? "&nbsp&nbsp<small><small><a href='#trivia_skip=0!' style='text-decoration:none;'>" +
                           W1255("הסתר תשובה נכונה") + "</a></small></small>&nbsp&nbsp&nbsp&nbsp"
                     : "&nbsp&nbsp<small><small><a href='#trivia_show_right_answer!' style='text-decoration:none;'>" +
                           W1255("הצג תשובה נכונה") + "</a></small></small>&nbsp&nbsp&nbsp&nbsp";
    p += "<small><small><a href='#trivia_show_all_answers!' style='text-decoration:none;'>" +
         W1255("הצג את כל התשובות") + "</a></small></small>&nbsp&nbsp&nbsp&nbsp";
    p += "<small><small><u>" + QuizSkipLink(-1, W1255("חזור לשאלה הקודמת"), "", kNoColour) +
         "</u></small></small>&nbsp&nbsp&nbsp&nbsp";
    p += "<small><small><u>" + QuizSkipLink(1, W1255("עבור לשאלה הבאה"), "", kNoColour) + "</u></small></small>";
    p += "</div>";
  }
  // The page goes out in one piece, and only after EndPage has succeeded are the picture paths in
  // the file adjusted and the page handed to the host.
  report.Write(p, 0);
  if (!report.EndPage(false)) {
    ShowUserMessage(PageFailedText(), FailureTitle(), kMsgOk | kMsgRightToLeft);
    return false;
  }
  FixHtmlPicturePaths(params.outputPath);
  if (host) host->ShowQuizPage(params.outputPath, book->title, book, pane, tab);
  return true;
}

// ---- Commands -----------------------------------------------------------------------------------

bool OnQuizCommand(BookInfo* book, const std::string& command) {
  // Loads the settings, runs the command on them and saves them even when the command was not
  // recognised, since ShowRightAnswer has been cleared by then in any case.
  ConfigFile* config = OpenQuizConfig(book);
  if (!config) return false;
  const bool result = ExecuteQuizCommand(*config, book, command);
  SaveQuizConfig();
  return result;
}

// Carries out one link and leaves its effect in the settings, from which the next page is built.
// True means the command was recognised, even if its number was missing or out of range and
// nothing changed; false means it belongs to someone else.
bool ExecuteQuizCommand(ConfigFile& config, BookInfo* book, const std::string& command) {
  QuizHost* host = GetQuizHost();
  // Comes before everything else, so that a revealed answer is hidden again by whatever the user
  // does next. The two cases that reveal it set it to 1 further down, which works only because
  // this line has already run.
  Set(config, "ShowRightAnswer", 0);
  const int count = g_QuizState.GetQuestionCount(book);
  auto closePanel = [&] { Set(config, "ShowDefs", 0); };
  // Moves on one question and stops at count, the end position. With 10 questions, index 8 becomes
  // 9, 9 becomes 10, and 10 stays 10. An index beyond the count is brought back to it.
  auto advance = [&] {
    const int index = Get(config, "index");
    Set(config, "index", index + 1 < count ? index + 1 : count);
  };
  // Finds the word anywhere, for commands that carry values after it.
  const auto has = [&](const char* what) { return command.find(what) != std::string::npos; };
  // Takes the whole command, with or without the leading '#'. The '!' that closes each link must
  // already have been removed, or none of these comparisons would match.
  const auto is = [&](const char* what) { return command == what || command == std::string("#") + what; };
  if (has("trivia_printable_")) return ExecutePrintableQuizCommand(config, book, command);
  if (is("trivia_show_all_answers")) {
    if (host) host->ShowAllAnswersNext();
    return true;
  }
  if (is("trivia_show_right_answer")) {
    closePanel();
    Set(config, "ShowRightAnswer", 1);
    return true;
  }
  if (has("trivia_checkbox=")) {
    // The new state follows the comma, as in "trivia_checkbox=ShowTsiun,1". Only the two keys
    // named below can be written this way; another key is accepted and changes nothing.
    const int value = has(",1") ? 1 : 0;
    if (has("ShowTsiun")) Set(config, "ShowTsiun", value);
    else if (has("ShowAnswers")) Set(config, "ShowAnswers", value);
    return true;
  }
  // Clears the score alone; the place in the quiz stays.
  if (is("trivia_reset")) {
    Set(config, "RightCnt", 0);
    Set(config, "AnsweredCnt", 0);
    return true;
  }
  if (is("trivia_good_answer")) {
    closePanel();
    advance();
    // A new base gives the following questions new seeds for their answer order. The mask keeps
    // the low 31 bits, so the clock value fits an int and is not negative.
    Set(config, "RandBase", static_cast<int>(plat::NowMs() & 0x7FFFFFFF));
    // Both counters move only while ShowTsiun is on. They rise together here, while a wrong answer
    // raises AnsweredCnt alone.
    if (Get(config, "ShowTsiun")) {
      Set(config, "RightCnt", Get(config, "RightCnt") + 1);
      Set(config, "AnsweredCnt", Get(config, "AnsweredCnt") + 1);
    }
    PlayQuizSound("right", Get(config, "Voice"));
    if (host) host->ShowAnswerPicture(plat::JoinPath(g_ProgramFolder, "pics/right.bmp"), false);
    return true;
  }
  if (is("trivia_show_defs") || is("trivia_hide_defs")) {
    Set(config, "ShowDefs", is("trivia_show_defs") ? 1 : 0);
    return true;
  }
  if (is("trivia_bad_answer")) {
    closePanel();
    const int onWrong = Get(config, "OnWrong");
    // Only reaction 2 leaves the question. With 0 or 1 it stays, and the user may answer it again.
    if (onWrong == 2) advance();
    // Each wrong try counts as an answer. Two wrong tries followed by the right one give 1 out of
    // 3, shown as 33%.
    if (Get(config, "ShowTsiun")) Set(config, "AnsweredCnt", Get(config, "AnsweredCnt") + 1);
    // Turns back on what the start of this method cleared, so the page drawn next marks the right
    // answer.
    if (onWrong == 1) Set(config, "ShowRightAnswer", 1);
    PlayQuizSound(onWrong == 0 ? "again" : "wrong", Get(config, "Voice"));
    if (host) host->ShowAnswerPicture(plat::JoinPath(g_ProgramFolder, "pics/wrong.bmp"), onWrong == 2);
    return true;
  }
  int n = 0;
  if (has("trivia_skip=")) {
    closePanel();
    // Both ends are limits, not errors. From index 5 of 40 questions, a skip of -10 gives 0 and a
    // skip of 100 gives 40, the end page. If the number cannot be read, the panel still closes and
    // the index stays.
    if (NumberAfterEquals(command, n)) Set(config, "index", std::clamp(Get(config, "index") + n, 0, count));
    return true;
  }
  if (has("trivia_goto=")) {
    closePanel();
    // The number is an index from 0, not the question number shown on the page. The count itself
    // is allowed and opens the end page.
    if (NumberAfterEquals(command, n)) Set(config, "index", std::clamp(n, 0, count));
    return true;
  }
  // The numbers of the next three come from any program page: one outside its range is ignored.
  if (has("trivia_voice=")) {
    // The highest voice is included in the range. NumberAfterEquals has to come first, because n
    // holds the wanted value only after it succeeds.
    if (NumberAfterEquals(command, n) && n >= 0 && n <= kQuizMaxVoice) {
      Set(config, "Voice", n);
      // Lets the user hear the voice just chosen, taking n directly; holding Ctrl plays the sound
      // of a wrong answer instead.
      if (n != 0) PlayQuizSound(host && host->IsCtrlHeld() ? "wrong" : "right", n);
    }
    return true;
  }
  if (has("trivia_onwrong=")) {
    if (NumberAfterEquals(command, n) && n >= 0 && n <= kQuizMaxOnWrong) Set(config, "OnWrong", n);
    return true;
  }
  if (has("trivia_user=")) {
    // Here the upper limit is a number of users and so is excluded, unlike the two ranges above.
    // The book is needed because the chosen user is kept for each book by its uniqueId.
    if (NumberAfterEquals(command, n) && n >= 0 && n < kQuizMaxUsers && book) {
      SetQuizUserForBook(book->uniqueId, n);
      // The settings are opened again after the user has changed, and ShowDefs is written to what
      // that call returns, so the panel is still open when the page is drawn for the new user.
      // Nothing uses config after this.
      if (ConfigFile* other = OpenQuizConfig(book)) Set(*other, "ShowDefs", 1);
    }
    return true;
  }
  return false;
}
