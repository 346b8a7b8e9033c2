// The research service: its books, its parameters and their comment, the head of its page, the
// memory and time questions, the real cycle and the files it leaves out.
#include <gtest/gtest.h>

#include "foundation/pages/HtmlReport.h"
#include "research/ServiceExecutor.h"
#include "research/SkipResearchEngine.h"
#include "research/SkipResearchService.h"
#include "tests/research/ServiceTestSupport.h"

using namespace stest;

namespace {

// Hebrew letters in a fixed pseudo-random order, with a blank now and then.
std::string Letters(std::size_t n, unsigned seed = 7) {
  std::string s;
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned arithmetic wraps by definition, so the same length and seed give the same text on
    // each platform.
    seed = seed * 1103515245u + 12345u;
    const unsigned r = (seed >> 16) & 0x7FFF;
    // Every ninth character is a blank; the others are one of the 27 letter bytes from 0xE0 on,
    // final forms included. The length therefore counts bytes, not letters: 2345 bytes hold 260
    // blanks and 2085 letters.
    s += (i % 9 == 8) ? ' ' : static_cast<char>(0xE0 + r % 27);
  }
  return s;
}

class ResearchServiceTest : public ServiceFixture {
 protected:
  void SetUp() override {
    ServiceFixture::SetUp();
    // Setting an empty runner returns the one in place, which TearDown puts back. Without this a
    // runner installed by one test would serve the next.
    previousRunner_ = SetResearchRunner({});
    SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      // The answer is read when the question comes, so a test can change the member between two
      // runs.
      return answer;
    });
  }
  void TearDown() override {
    SetResearchRunner(previousRunner_);
    ServiceFixture::TearDown();
  }
  // Runs a type-7 request and returns the page.
  std::string Run(std::string_view parameters, const std::vector<std::pair<std::string, std::string>>& books) {
    ConfigFile request;
    const std::string report = plat::JoinPath(dir.Path(), "report.htm");
    // Both runs of a test write to the same path. Removing the old report first means that a
    // request which writes nothing gives no stale page.
    plat::RemoveFile(report);
    request.LoadFromText(std::string("[Parameters]\n") + std::string(parameters), true);
    request.SetString("General", "ServiceName", "Research");
    request.SetInt("General", "ServiceType", 7);
    request.SetString("General", "OutputFile", report);
    request.SetInt("BooksList", "BooksListSize", static_cast<int>(books.size()));
    for (std::size_t b = 0; b < books.size(); ++b) {
      // Books are numbered from 0 in their keys, as in book_0_file and book_0_name.
      request.SetString("BooksList", "book_" + std::to_string(b) + "_file", books[b].first);
      request.SetString("BooksList", "book_" + std::to_string(b) + "_name", books[b].second);
    }
    const std::string path = plat::JoinPath(dir.Path(), "request.txt");
    // The service takes the path of a request file, so the request goes through the disk like a
    // real one.
    EXPECT_TRUE(request.Save(path));
    ExecuteServiceRequest(path);
    return ReadAll(report);
  }
  int answer = kIdYes;

 private:
  ResearchRunner previousRunner_;
};

// Turning the primary check off leaves out the evaluation cycle and both questions, so the page
// holds the real run alone.
const char* const kSmall = "MaxSkip=10\nEndOffset=0\nPrimaryProgressCheck=0\nHookIndex=0\n";

}  // namespace

TEST_F(ResearchServiceTest, PageBeginsWithTheParametersCommentAndIsTheSameOnEveryCore) {
  const std::string book = dir.Write("book.txt", Letters(2345));
  const std::string page = Run(kSmall, {{book, "Book"}});
  // Only maxs comes straight from the request; the rest are defaults, apart from eo. An EndOffset
  // of 0 becomes 2344, the last byte position of the 2345-byte file, with the blanks counted.
  const std::string head =
      "<!-- parameters: be:0 eo:2344 el:20 mins:2 maxs:10 minl:3 maxl:7 winw:50 winh:50 mdd:12 mdm:12 "
      "subgt:5.000000e-01 sengt:5.000000e-01 tfs:14 tls:95 imf:0 cdic:0 uil:0 rpor:1 iifr:1 os:0 SM:0.000000e+00 "
      "SmT:1.000000e-01 SMn:4 SMx:4, book: ;;-->\n<a name='home'></a><center><small>";
  const std::size_t at = page.find("<!-- parameters: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(page.compare(at, head.size(), head), 0) << page.substr(at, head.size());
  const std::string books = "<!-- BooksSize=1 -->\n<!-- BookFile0=" + book + ";BookName0=Book; -->\n\n";
  EXPECT_NE(page.find("</small></center><hr><br>\n\n" + books + "<div dir=\"ltr\"> <small>"), std::string::npos);
  EXPECT_EQ(page.find("EVALUATION CYCLE"), std::string::npos);
  EXPECT_EQ(page.find("PrimaryFinalReport"), std::string::npos);
  EXPECT_NE(page.find(H("דוח ממוקד")), std::string::npos);
  EXPECT_NE(page.find("</small></div><hr><br><br>"), std::string::npos);
  EXPECT_TRUE(messages.empty());
  // A result link carries its place from 1 and the heading shows it from FirstResultNumber.
  EXPECT_NE(page.find("_20_1!'>0001</a>"), std::string::npos);
  // One worker writes the same page as every core.
  SetResearchRunner([](SkipResearchEngine& engine, const ResearchRun& run) {
    // The runner passes the run on unchanged except for the thread count, so any difference
    // between the two pages would come from the number of workers.
    engine.SetThreadCount(1);
    engine.RunBooks(run.booksCount, run.paths, run.names, false, run.out, run.logStart, run.logMaxLines, run.hookIndex,
                    run.traceFlags, run.interleave);
    engine.Done = true;
  });
  // The same book and request are used again, since the page names the book's path and would
  // differ with another one.
  EXPECT_EQ(Run(kSmall, {{book, "Book"}}), page);
}

TEST_F(ResearchServiceTest, BooksComeFromTheListAndTheExternalFolders) {
  const std::string a = dir.Write("a.txt", Letters(3000));
  const std::string b = dir.Write("_b.txt", Letters(9000));
  const std::string folder = ExternalBooksFolder('C');
  plat::MakeFolders(folder + "/sub");
  // An external file whose name starts with an underscore is left out, as is the subfolder. The
  // listed book _b.txt is still taken, because the rule applies to the folders only.
  for (const char* name : {"z.txt", "a.x.txt", "_r.txt"})
    dir.Write("user/PlugInsData/DilugExternFiles-C/" + std::string(name), Letters(100));
  struct Case {
    std::string parameters;
    std::vector<std::pair<std::string, std::string>> list;
    std::vector<std::string> names;
    int main;
  };
  // A listed book needs both a path and a name, so the second case keeps one of three. An external
  // book is named by its file name up to the first dot: a.x.txt becomes "a". In these cases the
  // main book is the first external one, or book 0 when there are none, even where a listed book
  // is larger.
  const Case cases[] = {
      {"", {{a, "A"}, {b, "B"}}, {"A", "B"}, 0},
      {"", {{a, "A"}, {b, ""}, {"", "C"}}, {"A"}, 0},
      {"ExtBooksC=1\n", {}, {"a", "z"}, 0},
      {"ExtBooksC=1\n", {{b, "B"}}, {"B", "a", "z"}, 1},
  };
  for (const Case& c : cases) {
    ConfigFile request;
    request.LoadFromText("[Parameters]\n" + c.parameters, true);
    request.SetInt("BooksList", "BooksListSize", static_cast<int>(c.list.size()));
    for (std::size_t i = 0; i < c.list.size(); ++i) {
      request.SetString("BooksList", "book_" + std::to_string(i) + "_file", c.list[i].first);
      request.SetString("BooksList", "book_" + std::to_string(i) + "_name", c.list[i].second);
    }
    std::vector<std::string> paths, names;
    // No case expects -2, so the value checked must have been written by the call.
    int main = -2;
    long long size = 0;
    EXPECT_EQ(ReadResearchBooks(request, paths, names, kMaxResearchBooks, &main, &size),
              static_cast<int>(c.names.size()));
    EXPECT_EQ(names, c.names) << c.parameters;
    EXPECT_EQ(main, c.main) << c.parameters;
  }
  // The external files are sorted by full path: "a.x.txt" before "z.txt".
  ConfigFile request;
  request.LoadFromText("[Parameters]\nExtBooksC=1\n", true);
  std::vector<std::string> paths, names;
  // The last two outputs are optional and may be null.
  ReadResearchBooks(request, paths, names, kMaxResearchBooks, nullptr, nullptr);
  ASSERT_EQ(paths.size(), 2u);
  EXPECT_EQ(paths[0], folder + "/a.x.txt");
}

TEST_F(ResearchServiceTest, DurationsAsTheTimeQuestionShowsThem) {
  // 90061 seconds are 86400 + 3661, which is one day and 01:01:01. The day part is left out when
  // it is zero, and a negative duration is shown as unknown.
  EXPECT_EQ(FormatResearchDuration(90061), H("1 ימים ו 01:01:01"));
  EXPECT_EQ(FormatResearchDuration(59), "00:00:59");
  EXPECT_EQ(FormatResearchDuration(0), "00:00:00");
  EXPECT_EQ(FormatResearchDuration(-1), H("לא ידוע"));
}

TEST_F(ResearchServiceTest, TheMemoryAndTimeQuestions) {
  const std::string book = dir.Write("book.txt", Letters(2345));
  // The memory question, declined: the page keeps its head and nothing runs.
  answer = kIdNo;
  // The primary check is not turned off here, unlike in kSmall, because the questions belong to
  // it.
  std::string page = Run("MaxSkip=3\nEndOffset=600\nHookIndex=0\n", {{book, "Book"}});
  ASSERT_EQ(messages.size(), 1u);
  // Searching backwards from position 0 can match only there, so this asks whether the message
  // starts with the text.
  EXPECT_EQ(messages[0].rfind(H("גודל הזכרון הנדרש לביצוע הפעולה : "), 0), 0u);
  EXPECT_NE(messages[0].find(H(" מגבייטס,  האם לבצע את הפעולה ?")), std::string::npos);
  EXPECT_NE(page.find("<a name='home'></a>"), std::string::npos);
  EXPECT_EQ(page.find("<center><small>"), std::string::npos);
  EXPECT_EQ(page.find("CYCLE"), std::string::npos);
  // Yes to the memory question, No to the time question: the evaluation and its note only.
  messages.clear();
  int asked = 0;
  SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    messages.emplace_back(text);
    // The memory question comes first and gets Yes; the time question follows the evaluation and
    // gets No.
    return ++asked == 1 ? kIdYes : kIdNo;
  });
  page = Run("MaxSkip=3\nEndOffset=600\nHookIndex=0\n", {{book, "Book"}});
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].rfind(H("זמן הפעולה הצפוי: "), 0), 0u);
  EXPECT_NE(page.find("**** EVALUATION CYCLE ****"), std::string::npos);
  EXPECT_NE(page.find("PrimaryFinalReport"), std::string::npos);
  EXPECT_NE(page.find(H("לא בוצעה בדיקה שלימה אלא רק הערכת מצב")), std::string::npos);
  EXPECT_EQ(page.find("REAL CYCLE"), std::string::npos);
  // Yes to both: the real cycle follows.
  messages.clear();
  answer = kIdYes;
  SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned) {
    messages.emplace_back(text);
    return kIdYes;
  });
  page = Run("MaxSkip=3\nEndOffset=600\nHookIndex=0\n", {{book, "Book"}});
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_NE(page.find("**** REAL CYCLE ****"), std::string::npos);
}

TEST_F(ResearchServiceTest, ARefusedSkipRangeRunsNothing) {
  const std::string book = dir.Write("book.txt", Letters(2345));
  const std::string page = Run("MaxSkip=20000\nEndOffset=0\nPrimaryProgressCheck=0\nHookIndex=0\n", {{book, "Book"}});
  ASSERT_FALSE(messages.empty());
  // The last message is checked, since the refusal may come after others. The page must not have
  // reached the start of a run.
  EXPECT_NE(messages.back().find("ERROR: the main skip"), std::string::npos);
  EXPECT_EQ(page.find("START_PARAMETERS"), std::string::npos);
}

TEST_F(ResearchServiceTest, BadExternalBooksAreNamedAndLeftOut) {
  const std::string base = "user/PlugInsData/DilugExternFiles-A/";
  // The length is given because the text holds a NUL, at which a plain C string would end.
  dir.Write(base + "utf16.txt", std::string("\xFF\xFE\x00\x05", 4));
  dir.Write(base + "empty.txt", "");
  dir.Write(base + "binary.txt", std::string("\xE0\xE1\x00\x01\x02", 5));
  // The percent signs must come out in the page as they are, which they would not if a name were
  // ever used as a format string.
  dir.Write(base + "%n%s.txt", Letters(2345));
  const std::string page = Run("MaxSkip=3\nEndOffset=600\nPrimaryProgressCheck=0\nHookIndex=0\nExtBooksA=1\n", {});
  // The three bad files share one message instead of asking the user three times.
  ASSERT_EQ(messages.size(), 1u);
  for (const char* name : {"utf16.txt", "empty.txt", "binary.txt"})
    EXPECT_NE(messages[0].find(name), std::string::npos);
  EXPECT_EQ(messages[0].find("%n%s.txt"), std::string::npos);
  // Numbering follows the removal of the bad files, so the one good book is number 0.
  EXPECT_NE(page.find("BookName0=%n%s; -->"), std::string::npos);
  EXPECT_NE(page.find("START_PARAMETERS"), std::string::npos);
}

TEST_F(ResearchServiceTest, TheDetailReportReadsItsPageBack) {
  dir.Write("user/PlugInsData/DilugExternFiles-B/book.txt", Letters(2345));
  const std::string book = ExternalBooksFolder('B') + "/book.txt";
  const std::string page = Run(std::string(kSmall) + "ExtBooksB=1\n", {});
  const std::size_t at = page.find("<!-- parameters: ");
  ASSERT_NE(at, std::string::npos);
  // The detail report finds its parameters and books in the comments of the page, so the text
  // handed over starts at the first of them.
  const std::string text = page.substr(at);
  // Writes the report into a page of its own and returns whether the command was accepted; the
  // page is read only when the caller wants it.
  auto detail = [&](const std::string& command, const std::string& pageText, std::string* written) {
    HtmlReport report;
    HtmlReportParams params;
    params.outputPath = plat::JoinPath(dir.Path(), "detail.htm");
    EXPECT_TRUE(report.BeginPage(params));
    const bool ok = WriteDilugResultReport(command, report, pageText);
    report.EndPage();
    if (written) *written = ReadAll(params.outputPath);
    return ok;
  };
  std::string written;
  // The command carries the skip 3, the offset 345, the expression length 20 and the result number
  // 3. The expression ends at letter 345 + 19 x 3 = 402, well inside the book.
  ASSERT_TRUE(detail("dilug_0_3_345_20_3", text, &written));
  EXPECT_NE(written.find(H("דוח דילוג בהקבלה")), std::string::npos);
  EXPECT_NE(written.find(H("דילוג: 3 &nbsp אופסט: 345")), std::string::npos);
  // Its result is numbered from the link's number, as in the page it came from.
  EXPECT_NE(written.find(">0003</a>"), std::string::npos);
  const std::string shortComment =
      "<!-- parameters: be:0 eo:2344 el:20 mins:2, book: ;;-->\n<!-- BookFile0=" + book + ";BookName0=b; -->";
  std::string withoutBooks = text;
  // Removing the first ten characters breaks the BookFile0 key, so the book can no longer be found
  // in the page.
  withoutBooks.erase(withoutBooks.find("<!-- BookFile0="), 10);
  std::string foreign = text;
  const std::size_t path = foreign.find(book);
  // The page now names a file outside the book folders. The file is really written below, so the
  // refusal comes from its place and not from its absence.
  foreign.replace(path, book.size(), g_UserDataFolder + "/UserConfig.txt");
  dir.Write("user/UserConfig.txt", Letters(500));
  for (const std::string& bad : {shortComment, withoutBooks, foreign})
    EXPECT_FALSE(detail("dilug_0_3_345_20_3", bad, nullptr));
  // A command that stops after the skip has too few fields and is refused, even with a good page.
  EXPECT_FALSE(detail("dilug_0_3", text, nullptr));
}
