// Quizzes: reading a quiz book, the answer order, the users and configuration files, the quiz
// page and its commands, the printable test with its answer sheets, and the line filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "calendar/Quiz.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/text/utils.h"
#include "library/BookRecord.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/Sound.h"
#include "tests/calendar/CalendarTestSupport.h"

using caltest::W;

namespace {

// The search resumes one character after the start of each match, so overlapping matches are
// counted too: "aa" is found twice in "aaa". The page tests use it to prove that a piece of HTML
// occurs an exact number of times.
int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// Stands in for the window that normally shows quizzes. Tests set ctrl, editing, answerText and
// nextText to choose what the quiz code is told, and read pictures, shown, shownTitle and
// allAnswers to see what it asked for.
class FakeQuizHost : public QuizHost {
 public:
  bool IsCtrlHeld() override { return ctrl; }
  bool EditingModes() override { return editing; }
  void ShowAnswerPicture(const std::string& path, bool wrongLong) override {
    // The folder is dropped and a "+" marks wrongLong, so one string comparison checks both the
    // picture and the flag, as in "wrong.bmp+".
    pictures.push_back(plat::FileNameOf(path) + (wrongLong ? "+" : ""));
  }
  void ShowAllAnswersNext() override { ++allAnswers; }
  void ShowQuizPage(const std::string& path, const std::string& title, BookInfo*, int, int) override {
    // The list is kept in order because Page() reads the file named by its last entry.
    shown.push_back(path);
    shownTitle = title;
  }
  bool AskText(const std::string&, std::string& text) override {
    // Returning false leaves the caller's text as it was; nextText is handed over just when a test
    // has set answerText.
    if (!answerText) return false;
    text = nextText;
    return true;
  }
  bool ctrl = false, editing = false, answerText = false;
  std::string nextText;
  std::vector<std::string> pictures, shown;
  std::string shownTitle;
  int allAnswers = 0;
};

// Questions numbered 1..n: "~ <n> שאלה <n>", the right answer "נכון <n>", then two wrong ones.
std::string QuizText(int questions) {
  // The "$" line is the title, the lines up to the first "~" are the introduction, and the first
  // answer under a question is the right one. Each question gets three answers, which is why other
  // tests ask for QuizAnswerOrder(3, ...).
  std::string t = "$ " + W("חידון בדיקה") + "\r\n" + W("מבוא לחידון") + "\r\n\r\n";
  for (int q = 1; q <= questions; ++q) {
    t += "~ " + std::to_string(q) + " " + W("שאלה ") + std::to_string(q) + "\r\n";
    t += W("נכון ") + std::to_string(q) + "\r\n" + W("שגוי א") + "\r\n" + W("שגוי ב") + "\r\n";
  }
  return t;
}

// Gives each test its own folder tree, clock, sound player, host and a quiz of 30 questions. The
// quiz code works through globals, so SetUp redirects them and TearDown puts them back; a global
// added to one must be handled in the other as well, or it leaks into later tests.
class QuizTest : public caltest::CalendarTest {
 protected:
  void SetUp() override {
    caltest::CalendarTest::SetUp();
    // mkdtemp writes the generated name over the X's, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/di7-quiz-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    root = tmpl;
    // The indexes 0, 1 and 2 must match the order in which TearDown restores the three folders.
    saved_[0] = g_UserDataFolder;
    saved_[1] = g_TempFolder;
    saved_[2] = g_ProgramFolder;
    g_UserDataFolder = root + "/user";
    g_TempFolder = root + "/temp";
    g_ProgramFolder = root + "/program";
    for (const std::string& f : {g_UserDataFolder, g_TempFolder, g_ProgramFolder})
      std::filesystem::create_directories(f);
    // The global clock now points at a member of this fixture, so TearDown has to unset it before
    // the fixture is destroyed.
    plat::SetClock(&clock);
    // The lambda captures this, so the previous player must be back in place before the fixture
    // goes. Cutting the program folder and its slash leaves names such as
    // "voice/trivia/again1.wav" for comparison.
    previousPlayer_ = plat::SetSoundPlayer([this](const std::string& path) {
      sounds.push_back(path.substr(g_ProgramFolder.size() + 1));
      return true;
    });
    ResetQuizFiles();
    g_QuizPrintable = false;
    g_QuizPrintStep = 0;
    SetQuizHost(&host);
    record.path = root + "/quiz.txt";
    record.info.title = W("חידון בדיקה");
    // This number comes back in the names the tests check: "Book03001" in the configuration file
    // and "CurUserForBook-3001" in the users file.
    record.info.uniqueId = 3001;
    record.info.owner = &record;
    book = &record.info;
    // With 30 questions the indexes 0 to 29 are questions and index 30 is the page after the last
    // one.
    WriteBook(QuizText(30));
  }
  void TearDown() override {
    SetQuizHost(nullptr);
    plat::SetSoundPlayer(previousPlayer_);
    ResetQuizFiles();
    g_QuizPrintable = false;
    g_QuizPrintStep = 0;
    plat::SetClock(nullptr);
    g_UserDataFolder = saved_[0];
    g_TempFolder = saved_[1];
    g_ProgramFolder = saved_[2];
    // With an error code remove_all reports a failure without throwing, so a folder that can't be
    // deleted does not fail the test.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    caltest::CalendarTest::TearDown();
  }
  void WriteBook(const std::string& text) {
    ASSERT_TRUE(plat::WriteFileAtomic(record.path, text));
    // A quiz already read is kept in memory, so without Forget the next query would still answer
    // from the previous text.
    g_QuizState.Forget();
  }
  bool Command(const std::string& c) { return OnQuizCommand(book, c); }
  // A key that was not stored reads as 0, so a 0 from here does not prove that anything was
  // written.
  int Value(const char* key) { return OpenQuizConfig(book)->GetInt("General", key, "0"); }
  std::string Page() {
    // The page does not come back from BuildQuizPage directly: the code writes a file and gives
    // its path to the host, and the last recorded path is then read.
    EXPECT_TRUE(BuildQuizPage(book, -1, -1));
    std::string page;
    plat::ReadFile(host.shown.back(), page);
    return page;
  }

  std::string root;
  plat::FakeClock clock;
  FakeQuizHost host;
  BookRecord record;
  BookInfo* book = nullptr;
  std::vector<std::string> sounds;

 private:
  std::string saved_[3];
  plat::SoundPlayer previousPlayer_;
};

// ---- Reading -----------------------------------------------------------------------------------

TEST_F(QuizTest, TheReaderTakesQuestionsAnswersAndNotes) {
  // The blanks around the first introduction line are deliberate. The check at the end shows that
  // leading blanks stay, trailing ones go, and a space is put before every line.
  std::string t = "$ " + W("חידון") + "\r\n  " + W("שורת מבוא") + "  \r\n" + W("עוד מבוא") + "\r\n\r\n";
  t += "~ 12 " + W("מה  שמו?") + "\r\n" + W("תשובה [הערה]") + "\r\n";
  for (int i = 2; i <= 11; ++i) t += W("תשובה ") + std::to_string(i) + "\r\n";  // the 11th is ignored
  t += "~ 99\r\n" + W("לא נקראת") + "\r\n";                                     // no Hebrew: no question
  t += "~ " + W("שנייה") + "\r\n" + W("א") + "\r\n# " + W("כותרת") + "\r\n" + W("אחרי כותרת") + "\r\n";
  WriteBook(t);
  ASSERT_EQ(g_QuizState.GetQuestionCount(book), 2);
  const QuizQuestion& q = g_QuizState.GetQuestion(book, 0);
  // The number after "~" is taken off and the doubled space inside the question shrinks to one.
  EXPECT_EQ(q.text, W("מה שמו?"));
  EXPECT_EQ(q.answerCount, 10);
  // The remark is cut out of the answer and stored without its brackets, while the space that
  // stood before the bracket stays in the text.
  EXPECT_EQ(q.answers[0].text, W("תשובה "));
  EXPECT_EQ(q.answers[0].note, W("הערה"));
  EXPECT_EQ(g_QuizState.GetQuestion(book, 1).answerCount, 1);  // the heading closed it
  EXPECT_EQ(g_QuizState.GetQuestion(book, 2).answerCount, 0);  // out of range: empty
  EXPECT_EQ(g_QuizState.GetIntroduction(book), " " + W("  שורת מבוא") + " " + W("עוד מבוא"));
}

TEST_F(QuizTest, AQuizIsReadOnceUnlessCtrlIsHeldAndHoldsAtMostFiveThousand) {
  EXPECT_EQ(g_QuizState.GetQuestionCount(book), 30);
  // Written directly and not through WriteBook, because WriteBook would call Forget and hide
  // whether the quiz is kept.
  ASSERT_TRUE(plat::WriteFileAtomic(record.path, QuizText(2)));
  EXPECT_EQ(g_QuizState.GetQuestionCount(book), 30);  // not read again
  host.ctrl = true;
  EXPECT_EQ(g_QuizState.GetQuestionCount(book), 2);
  host.ctrl = false;
  WriteBook(QuizText(6000));
  EXPECT_EQ(g_QuizState.GetQuestionCount(book), 5000);
}

TEST_F(QuizTest, AnswerOrdersArePermutationsFixedByTheirSeed) {
  EXPECT_EQ(QuizAnswerOrder(1, 77)[0], 0);
  for (int count : {2, 3, 7, 10})
    for (int seed : {0, 1, 12345, -8}) {
      // Begin and end come from two separate calls, which works because both return the same array
      // for the same arguments. If each call gave a new buffer, this range would be invalid.
      std::vector<int> a(QuizAnswerOrder(count, seed), QuizAnswerOrder(count, seed) + count);
      std::vector<int> b(QuizAnswerOrder(count, seed), QuizAnswerOrder(count, seed) + count);
      EXPECT_EQ(a, b);
      // Once sorted, a permutation must read 0, 1, 2 and so on, so a lost or repeated answer shows
      // up as a mismatch at its place.
      std::sort(a.begin(), a.end());
      for (int i = 0; i < count; ++i) EXPECT_EQ(a[i], i);
    }
}

TEST_F(QuizTest, AMissingBookShowsTheEndOfTheQuiz) {
  // An unreadable book counts as a quiz without questions: the end page appears, with its link
  // back to the first question, and no error is raised.
  std::filesystem::remove(record.path);
  g_QuizState.Forget();
  const std::string page = Page();
  EXPECT_NE(page.find(W("סוף החידון")), std::string::npos);
  EXPECT_NE(page.find(W("לחץ כאן למעבר לשאלה הראשונה")), std::string::npos);
}

// ---- Commands ----------------------------------------------------------------------------------

TEST_F(QuizTest, SkipsAndGotosStayWithinTheQuiz) {
  // Targets are clamped to 0 and 30: 4 + 100 gives 30 and 2 - 10 gives 0. The upper limit is the
  // question count itself, one past the last question, because that index shows the end page.
  struct Case {
    int from;
    const char* command;
    int to;
  } cases[] = {
      {4, "trivia_skip=100", 30}, {2, "trivia_skip=-10", 0}, {5, "trivia_goto=7", 7}, {5, "trivia_goto=99", 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    OpenQuizConfig(book)->SetInt("General", "index", c.from);
    EXPECT_TRUE(Command(c.command));
    EXPECT_EQ(Value("index"), c.to);
  }
  OpenQuizConfig(book)->SetInt("General", "index", 30);
  EXPECT_NE(Page().find("<big style='color:white;'>" + W("סוף החידון")), std::string::npos);
}

TEST_F(QuizTest, WrongAnswersFollowTheReactionAndVoice) {
  // The number in a sound file is Voice less one: Voice 2 plays again1 and wrong1, and Voice 1,
  // set further down, plays right0.
  OpenQuizConfig(book)->SetInt("General", "Voice", 2);
  OpenQuizConfig(book)->SetInt("General", "index", 3);
  EXPECT_TRUE(Command("trivia_bad_answer"));  // OnWrong 0: again
  EXPECT_EQ(Value("index"), 3);
  EXPECT_EQ(sounds.back(), "voice/trivia/again1.wav");
  EXPECT_TRUE(Command("trivia_onwrong=1"));
  EXPECT_TRUE(Command("trivia_bad_answer"));
  // With OnWrong 1 the index does not move; a flag is stored instead, and the next page built
  // shows the right answer with its picture.
  EXPECT_EQ(Value("ShowRightAnswer"), 1);
  EXPECT_EQ(sounds.back(), "voice/trivia/wrong1.wav");
  const std::string page = Page();
  EXPECT_NE(page.find("right2.bmp"), std::string::npos);
  EXPECT_TRUE(Command("trivia_onwrong=2"));
  EXPECT_TRUE(Command("trivia_bad_answer"));
  // OnWrong 2 goes on to the next question, from 3 to 4. Of the three wrong answers this is the
  // one whose picture is requested with wrongLong, hence the single "+" below.
  EXPECT_EQ(Value("index"), 4);
  EXPECT_EQ(host.pictures, (std::vector<std::string>{"wrong.bmp", "wrong.bmp", "wrong.bmp+"}));
  OpenQuizConfig(book)->SetInt("General", "Voice", 1);
  EXPECT_TRUE(Command("trivia_good_answer"));
  EXPECT_EQ(sounds.back(), "voice/trivia/right0.wav");  // the beep
}

TEST_F(QuizTest, ScoringCountsAnswersAndResets) {
  EXPECT_TRUE(Command("trivia_checkbox=ShowTsiun,1"));
  // Before anything is answered there is nothing to divide by, so the page says that there is no
  // score yet.
  EXPECT_NE(Page().find(W("- עדיין אין ציון")), std::string::npos);
  Command("trivia_good_answer");
  Command("trivia_good_answer");
  Command("trivia_bad_answer");
  const std::string page = Page();
  // Two right answers out of three are 66.67 percent, and the fraction is cut off, not rounded up
  // to 67.
  EXPECT_NE(page.find("<b>66%</b>"), std::string::npos);
  EXPECT_NE(page.find("(2 " + W("מתוך") + " 3)"), std::string::npos);
  EXPECT_TRUE(Command("trivia_reset"));
  EXPECT_EQ(Value("RightCnt"), 0);
  EXPECT_EQ(Value("AnsweredCnt"), 0);
  // False tells the caller that the command is not known here. A known command with an unusable
  // number still returns true, as the test of users and voices shows.
  EXPECT_FALSE(Command("trivia_unknown"));
}

TEST_F(QuizTest, TheAnswerOrderHoldsUntilARightAnswer) {
  OpenQuizConfig(book)->SetInt("General", "RandBase", 5);
  // The seed is RandBase plus three times the question index, here question 0. The result lists
  // which answer stands in each row, and answer 0 is the right one, so the place of 0 is the row
  // of the right link.
  const int* order = QuizAnswerOrder(3, 5 + 3 * 0);
  const int right = int(std::find(order, order + 3, 0) - order);
  std::string page = Page();
  const std::string rightLink = "<a href='#trivia_good_answer!' style='text-decoration:none;'>";
  EXPECT_EQ(Count(page, rightLink), 1);
  // The right answer's link stands in the row numbered with its position.
  const std::size_t link = page.find(rightLink);
  ASSERT_NE(link, std::string::npos);
  // Searching backwards from the link finds the row number nearest before it. The two characters
  // before the closing tags are a space and the digit, so a right answer in place 0 gives " 1".
  const std::size_t number = page.rfind("</b></big>", link);
  ASSERT_NE(number, std::string::npos);
  EXPECT_EQ(page.substr(number - 2, 2), std::string(" ") + char('1' + right));
  EXPECT_EQ(Page(), page);  // the same order while RandBase stays
  clock.Advance(123457);
  Command("trivia_good_answer");
  // A right answer stores a new RandBase, so the following question gets a fresh order. Until then
  // rebuilding the page must not move the answers under the reader.
  EXPECT_NE(Value("RandBase"), 5);
}

TEST_F(QuizTest, UsersSwitchTheirFilesAndBadNumbersChangeNothing) {
  EXPECT_TRUE(Command("trivia_user=2"));
  EXPECT_EQ(GetQuizUserForBook(3001), 2);
  // The book number is padded to five digits and the user number is added, so each user of each
  // book has a separate file.
  EXPECT_EQ(g_QuizConfigPath, plat::JoinPath(g_UserDataFolder, "Trivia/TriviaConfig_Book03001_User2.cfg"));
  // Value falls back to 0, so the 1 shows that ShowDefs is already stored for the user just
  // chosen.
  EXPECT_EQ(Value("ShowDefs"), 1);
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(g_UserDataFolder, "UsersConfig.txt")));
  // Each of these is recognised, hence the true result, but must leave the user, voice and
  // reaction alone. The checks after the loop add that no file was created for user 9 and no sound
  // was played.
  for (const char* bad : {"trivia_user=9", "trivia_user=-1", "trivia_voice=-5", "trivia_voice=4", "trivia_onwrong=7"}) {
    SCOPED_TRACE(bad);
    EXPECT_TRUE(Command(bad));
    EXPECT_EQ(GetQuizUserForBook(3001), 2);
    EXPECT_EQ(Value("Voice"), 0);
    EXPECT_EQ(Value("OnWrong"), 0);
  }
  EXPECT_FALSE(plat::FileExists(plat::JoinPath(g_UserDataFolder, "Trivia/TriviaConfig_Book03001_User9.cfg")));
  EXPECT_TRUE(sounds.empty());
  EXPECT_TRUE(Command("trivia_voice=3"));
  // Choosing a voice plays a sample of it at once.
  EXPECT_EQ(sounds.back(), "voice/trivia/right2.wav");
}

TEST_F(QuizTest, ADamagedUsersFileReadsAsEmptyAndIsReplaced) {
  // The length is given because the data contains a zero byte; without it the string would end
  // after two bytes.
  ASSERT_TRUE(
      plat::WriteFileAtomic(plat::JoinPath(g_UserDataFolder, "UsersConfig.txt"), std::string("\x01\xFF\x00zz", 5)));
  EXPECT_EQ(GetQuizUserForBook(3001), 0);
  SetQuizUserForBook(3001, 4);
  ConfigFile c;
  ASSERT_TRUE(c.Load(plat::JoinPath(g_UserDataFolder, "UsersConfig.txt")));
  EXPECT_EQ(c.GetInt("LastUsersForBooks", "CurUserForBook-3001", "0"), 4);
}

TEST_F(QuizTest, ThePagesFileAndPanel) {
  EXPECT_TRUE(Command("trivia_show_defs"));
  host.editing = true;
  const std::string page = Page();
  // The quiz page has a file of its own, different from the one MakeTempHtmlPath names.
  EXPECT_EQ(host.shown.back(), QuizPagePath());
  EXPECT_NE(QuizPagePath(), MakeTempHtmlPath());
  EXPECT_NE(page.find("#trivia_user=1!"), std::string::npos);
  EXPECT_NE(page.find(W("גירסה להדפסה")), std::string::npos);
  EXPECT_NE(page.find(W("שאלה ") + "1"), std::string::npos);
  EXPECT_NE(page.find(W("מבוא לחידון")), std::string::npos);
  EXPECT_TRUE(Command("trivia_show_all_answers"));
  EXPECT_EQ(host.allAnswers, 1);
}

// ---- The printable test -------------------------------------------------------------------------

class PrintableTest : public QuizTest {
 protected:
  // Question numbers in the commands start at 0, so Q0 is the question printed as number 1.
  void Choose(std::initializer_list<int> questions) {
    for (int q : questions) Command("trivia_printable_checkbox=Q" + std::to_string(q) + ",1");
  }
  std::string Printable(int step) {
    // The step stays set after the command, so the page built next is the printable one: step 1
    // gives the test, step 2 adds the answer and checking sheets.
    Command("trivia_printable_step=" + std::to_string(step));
    return Page();
  }
};

TEST_F(PrintableTest, OneColumnPagesFollowTheirSizes) {
  Choose({0, 4, 9});
  std::string page = Printable(1);
  EXPECT_EQ(Count(page, W("דף") + "  1</span>"), 1);
  EXPECT_EQ(Count(page, W("דף") + "  2</span>"), 0);
  EXPECT_EQ(Count(page, "</div></center><br>"), 0);  // the page is not full: no page end
  // The three numbers are the column count, the change and the place of the page or column. Two
  // steps of -1 take the first page from 4 questions to 2, so the third chosen question must open
  // a second page.
  Command("trivia_printable_size=1,-1,0");
  Command("trivia_printable_size=1,-1,0");
  page = Printable(1);
  EXPECT_EQ(OpenQuizConfig(book)->GetInt("PageNumberOuestsions1", "Page0", "4"), 2);
  const std::size_t two = page.find(W("דף") + "  2</span>");
  ASSERT_NE(two, std::string::npos);
  // The last page break before the label of page 2 has to come after the label of page 1, which
  // proves that the break lies between the two pages.
  const std::size_t breakAt = page.rfind("page-break-before: always", two);
  EXPECT_GT(breakAt, page.find(W("דף") + "  1</span>"));
  // One field too few, trailing characters after a number, and no number at all: each is ignored
  // as a whole, so the size stays 2 and not even the valid part is applied.
  for (const char* bad : {"trivia_printable_size=1,5", "trivia_printable_size=1,-20,0x", "trivia_printable_size=x"}) {
    Command(bad);
    EXPECT_EQ(OpenQuizConfig(book)->GetInt("PageNumberOuestsions1", "Page0", "4"), 2) << bad;
  }
  // Twenty steps in each direction run well past both limits, which shows that a page holds from 1
  // to 15 questions.
  for (int i = 0; i < 20; ++i) Command("trivia_printable_size=1,-1,0");
  EXPECT_EQ(OpenQuizConfig(book)->GetInt("PageNumberOuestsions1", "Page0", "4"), 1);
  for (int i = 0; i < 20; ++i) Command("trivia_printable_size=1,1,0");
  EXPECT_EQ(OpenQuizConfig(book)->GetInt("PageNumberOuestsions1", "Page0", "4"), 15);
}

TEST_F(PrintableTest, TwoColumnsCarryTheSizeLinksOfTheirColumns) {
  Choose({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  Command("trivia_printable_cols=2");
  const std::string page = Printable(1);
  const std::size_t two = page.find(W("דף") + "  2</span>");
  ASSERT_NE(two, std::string::npos);
  const std::string first = page.substr(0, two), second = page.substr(two);
  for (int k : {0, 1}) EXPECT_NE(first.find("size=2,1," + std::to_string(k) + "!"), std::string::npos) << k;
  // Columns are numbered on through the pages, so page 2 has columns 2 and 3. Their links come
  // before the page's label, where the text was cut, and are therefore found in the first part.
  for (int k : {2, 3}) EXPECT_NE(first.rfind("size=2,1," + std::to_string(k) + "!"), std::string::npos) << k;
  // The column background names the picture itself (the pictures folder is the program's).
  EXPECT_NE(page.find("a4-half-page.PNG');"), std::string::npos);  // quoted, as every picture url()
  EXPECT_EQ(page.find("url(1"), std::string::npos);
}

TEST_F(PrintableTest, TheCheckingSheetLettersTheRightAnswerOfThePrintedOrder) {
  std::vector<int> chosen;
  for (int q = 0; q < 30; ++q) chosen.push_back(q);
  for (int q : chosen) Command("trivia_printable_checkbox=Q" + std::to_string(q) + ",1");
  // The comma divides the title: the part before it is the heading, also used on the two sheets,
  // and the part after it is the small second line.
  OpenQuizConfig(book)->SetString("PrintableGeneral", "Title", W("מבחן,כיתה ג"));
  const std::string page = Printable(2);
  EXPECT_NE(page.find(W("מבחן") + "</b><br><small><small>" + W("כיתה ג") + "</small></small>"), std::string::npos);
  EXPECT_NE(page.find(W("דף בדיקה") + " - " + W("מבחן") + "</span>"), std::string::npos);
  EXPECT_NE(page.find(W("תשובות") + " - " + W("מבחן") + "</span>"), std::string::npos);
  const std::size_t sheet = page.find(W("דף בדיקה"));
  const std::string check = page.substr(sheet);
  // 25 rows and a heading row; two column pairs, the second filled for 5 rows.
  EXPECT_EQ(Count(check, "<tr height=25"), 26);
  EXPECT_EQ(Count(check, "<b style='font-size:22;'>30</b>"), 1);
  // The second pair of columns has 25 rows and 5 questions, leaving 20 rows with two empty cells
  // each.
  EXPECT_EQ(Count(check, "<center>&nbsp</center>"), 2 * 20);
  // The printed test takes its seed from the book title and not from RandBase, so the paper and
  // its checking sheet keep the same order whenever they are built.
  const int sum = QuizTitleSum(book->title);
  for (int q : {0, 7, 29}) {
    const int* order = QuizAnswerOrder(3, sum + 3 * q);
    const int position = int(std::find(order, order + 3, 0) - order);
    // The key letter is the position counted from 0xE0, which is alef in code page 1255, so
    // position 1 gives bet. Question index 7 is printed as 8.
    const std::string cell = "<b style='font-size:22;'>" + std::to_string(q + 1) +
                             "</b></center></td><td width=80 "
                             "style='text-align:right; border-style:solid; border-color:black; border-width:1px;'>"
                             "<center><b style='font-size:22;'>" +
                             std::string(1, char(0xE0 + position)) + "</b>";
    EXPECT_NE(check.find(cell), std::string::npos) << q;
  }
}

TEST_F(PrintableTest, AllChosenQuestionsGetKeyLetters) {
  WriteBook(QuizText(4500));
  // The choices are written straight into the configuration, without sending 4500 commands.
  for (int q = 0; q < 4500; ++q) OpenQuizConfig(book)->SetInt("PrintableRequired", "Question" + std::to_string(q), 1);
  const std::string page = Printable(2);
  const std::string check = page.substr(page.find(W("דף בדיקה")));
  // An empty cell would hold "&nbsp" after the center tag; the "<b" shows that the last question
  // got a letter.
  EXPECT_NE(check.find("<b style='font-size:22;'>4500</b></center></td><td width=80 style='text-align:right; "
                       "border-style:solid; border-color:black; border-width:1px;'><center><b"),
            std::string::npos);
}

// ---- The line filter ----------------------------------------------------------------------------

TEST_F(QuizTest, TheLineFilterMarksAnswersAndNotes) {
  // The filter remembers what came before: the header, the current question and the answer within
  // it. The calls below therefore form one book read line by line, and their order matters.
  EXPECT_EQ(FormatQuizBookLine("$ title"), "$ title");
  EXPECT_EQ(FormatQuizBookLine("intro line"), "intro line");  // in the header
  EXPECT_EQ(FormatQuizBookLine("~ question"), "~ question");
  const std::string first = FormatQuizBookLine("right one [remark]");
  EXPECT_NE(first.find("right22.bmp"), std::string::npos);
  EXPECT_NE(first.find("#trivia_goto=0!"), std::string::npos);
  EXPECT_NE(first.find("font-size:17;"), std::string::npos);
  EXPECT_NE(first.find("<br><small><small style='color:RGB(0,0,128);'>(" + W("הערה: ") + "remark)</small></small>"),
            std::string::npos);
  const std::string second = FormatQuizBookLine("wrong one");
  EXPECT_NE(second.find("wrong22.bmp"), std::string::npos);
  // The link to the question is put on the right answer alone, so a wrong one has none.
  EXPECT_EQ(second.find("trivia_goto"), std::string::npos);
  EXPECT_EQ(FormatQuizBookLine("# heading"), "# heading");
  EXPECT_NE(FormatQuizBookLine("after heading").find("right22.bmp"), std::string::npos);
  EXPECT_EQ(FormatQuizBookLine("abcd"), "abcd");
  FormatQuizBookLine("~ next");
  // Questions are counted from 0 by their "~" lines, so the second one links to 1.
  EXPECT_NE(FormatQuizBookLine("second question's answer").find("#trivia_goto=1!"), std::string::npos);
}

}  // namespace
