// The in-page command dispatcher: every prefix reaches its owner once, in the order of the
// tests, and bad commands reach nobody.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/PageCommandDispatcher.h"
#include "foundation/browser/PageCommand.h"
#include "platform/CodePage.h"

namespace {

struct Case {
  const char* link;  // the link's href as a page writes it (UTF-8 in the source)
  PageCommandKind kind;
  const char* call;  // the call recorded (UTF-8)
};

// One link per prefix, as in a fixture page: the command is what the view leaves of the link.
const Case kCases[] = {
    {"#bm:x!", PageCommandKind::kBookmark, "GoToBookmark(x,1,false)"},
    {"#dbindex_x!", PageCommandKind::kContentsPage, "OnContentsPageCommand(dbindex_x,1)"},
    {"#NOTE1:k!", PageCommandKind::kUserComment, "EditUserComment(k,1)"},
    {"#xdaily_y!", PageCommandKind::kDailyLearning, "OnDailyLearningCommand(xdaily_y,1)"},
    {"#day_info_x!", PageCommandKind::kDayInfo, "OnDayInfoCommand(day_info_x,1)"},
    {"#mare_x!", PageCommandKind::kDiary, "OnDiaryCommand(mare_x,1)"},
    {"#statistics_next!", PageCommandKind::kStatistics, "OnStatisticsCommand(next,1)|RebuildStatisticsPage(1)"},
    {"#trivia_x!", PageCommandKind::kQuiz, "OnQuizCommand(trivia_x,null)"},
    // Book index, skip, offset, length, result: the skip (second) picks the report, so the
    // first book's results get theirs too.
    {"#dilug_1_2_3_4_5!", PageCommandKind::kLetterSkip, "StartLetterSkipReport(1,2,3,4,5,1)"},
    {"#dilug_0_2_3_4_5!", PageCommandKind::kLetterSkip, "StartLetterSkipReport(0,2,3,4,5,1)"},
    {"#dilug_0_-2_3_4_5!", PageCommandKind::kLetterSkip, "StartLetterSkipReport(0,-2,3,4,5,1)"},
    {"#dilug_1_0_3_4_5!", PageCommandKind::kLetterSkip, "RunFocusedDilugReport(true)"},
    {"#dilug_0_0_0_0_0!", PageCommandKind::kLetterSkip, "RunFocusedDilugReport(true)"},
    {"#show_help=horadot!", PageCommandKind::kHelp, "ShowHelpTopic(horadot)"},
    {"#debug_build_tora_targum_dict_x!", PageCommandKind::kTargumDictionary, "TargumDictionaryCommand(x)"},
    {"#edlin_3!", PageCommandKind::kEditLine, "HandleEditLineCommand(edlin_3,1)"},
    {"#LnkEdit3!", PageCommandKind::kLinkEdit, "OnLnkEditCommand(3,LnkEdit3,1)"},
    {"#open_download_manager_!", PageCommandKind::kDownloadManager, "OpenDownloadManager()"},
    {"#E0,0,x^^-1!", PageCommandKind::kSearchHit, "OpenLinkTarget(0,0,x,-1,0,1)"},
    {"#E12,0,פרק ב^^117:2!", PageCommandKind::kSearchHit, "OpenLinkTarget(12,0,פרק ב,117,2,1)"},
    {"#זר!", PageCommandKind::kReference, "ShowBookContextMenu(זר,1)"},
    {"#פרק%20א!", PageCommandKind::kReference, "ShowBookContextMenu(פרק א,1)"},
    // Near misses fall through to the reference.
    {"#NOTE:k!", PageCommandKind::kReference, "ShowBookContextMenu(NOTE:k,1)"},
    {"#LnkEditx!", PageCommandKind::kReference, "ShowBookContextMenu(LnkEditx,1)"},
    {"#statistics_other!", PageCommandKind::kReference, "ShowBookContextMenu(statistics_other,1)"},
    {"#dilug_1_2!", PageCommandKind::kReference, "ShowBookContextMenu(dilug_1_2,1)"},
    {"#Ex!", PageCommandKind::kReference, "ShowBookContextMenu(Ex,1)"},
    // "contains" for the daily test: it wins over prefixes tested later.
    {"#trivia_daily_x!", PageCommandKind::kDailyLearning, "OnDailyLearningCommand(trivia_daily_x,1)"},
};

std::string Joined(const std::vector<std::string>& calls) {
  std::string out;
  for (const std::string& c : calls) out += (out.empty() ? "" : "|") + c;
  return out;
}

TEST(PageCommandDispatcher, EveryPrefixReachesItsOwnerOnce) {
  for (const Case& c : kCases) {
    RecordingPageCommandTargets targets;
    PageCommandDispatcher dispatcher(targets);
    // The text the view leaves of the link, as it does for a click.
    PageCommandLink link = ParseCommandLink("file:///x/page.htm" + cp1255::W(c.link));
    ASSERT_TRUE(link.isCommand && link.hasText) << c.link;
    EXPECT_EQ(ClassifyPageCommand(NormalisePageCommand(link.text)), c.kind) << c.link;
    EXPECT_EQ(dispatcher.Dispatch(link.text, 1, false), c.kind) << c.link;
    EXPECT_EQ(Joined(targets.calls), cp1255::W(c.call)) << c.link;
  }
}

TEST(PageCommandDispatcher, ReferencesOpenTheMenuOrWithCtrlTheComment) {
  RecordingPageCommandTargets targets;
  PageCommandDispatcher dispatcher(targets);
  const std::string heading = cp1255::W("פרק א");
  const std::string paragraph = cp1255::W("ספר בראשית - פרק א 1");
  EXPECT_EQ(dispatcher.Dispatch(heading, 0, false), PageCommandKind::kReference);
  EXPECT_EQ(dispatcher.LastFollowedReference(), heading);
  // Ctrl on a heading reference still opens the menu; on a paragraph reference the comment.
  dispatcher.Dispatch(heading, 0, true);
  dispatcher.Dispatch(paragraph, 1, true);
  dispatcher.Dispatch(paragraph, 1, false);
  ASSERT_EQ(targets.calls.size(), 4u);
  EXPECT_EQ(targets.calls[0], "ShowBookContextMenu(" + heading + ",0)");
  EXPECT_EQ(targets.calls[1], "ShowBookContextMenu(" + heading + ",0)");
  EXPECT_EQ(targets.calls[2], "EditUserComment(" + paragraph + ",1)");
  EXPECT_EQ(targets.calls[3], "ShowBookContextMenu(" + paragraph + ",1)");
}

// A quiz owner that asks for the page to be opened again.
class ReopeningQuiz : public RecordingPageCommandTargets {
 public:
  bool OnQuizCommand(const std::string& command, BookInfo* book) override {
    RecordingPageCommandTargets::OnQuizCommand(command, book);
    return true;
  }
};

TEST(PageCommandDispatcher, AQuizThatAsksReopensTheCurrentTab) {
  ReopeningQuiz targets;
  PageCommandDispatcher dispatcher(targets);
  dispatcher.Dispatch("trivia_skip=0", 0, false);
  EXPECT_EQ(Joined(targets.calls), "OnQuizCommand(trivia_skip=0,null)|ReopenCurrentTab(0)");
}

TEST(PageCommandDispatcher, BadCommandsReachNobody) {
  std::string undefined = "bm:";
  undefined += '\xFF';  // no Windows-1255 character
  std::string control = "bm:a";
  control += '\x01';
  const std::string cases[] = {
      std::string(2600, 'a'), "bm:" + std::string(2600, 'x'), undefined, "x\xDBy", control, "",
  };
  for (const std::string& c : cases) {
    RecordingPageCommandTargets targets;
    PageCommandDispatcher dispatcher(targets);
    EXPECT_FALSE(IsAcceptablePageCommand(c));
    EXPECT_EQ(dispatcher.Dispatch(c, 0, false), PageCommandKind::kRefused);
    EXPECT_TRUE(targets.calls.empty()) << Joined(targets.calls);
  }
  // The longest accepted command, and Hebrew with points, are fine.
  EXPECT_TRUE(IsAcceptablePageCommand(std::string(kMaxPageCommandLength, 'a')));
  EXPECT_TRUE(IsAcceptablePageCommand(cp1255::W("בְּרֵאשִׁית")));
}

TEST(PageCommandDispatcher, ContentsAnchorsAreTakenAndLeftAlone) {
  RecordingPageCommandTargets targets;
  PageCommandDispatcher dispatcher(targets);
  // The whole URL arrives; its path may hold words of other commands.
  EXPECT_EQ(dispatcher.Dispatch("file:///t/daily_x/his_temp_1.htm#HtmpReportNum3", 0, false),
            PageCommandKind::kContentsAnchor);
  EXPECT_TRUE(targets.calls.empty());
}

TEST(PageCommandParsers, SearchHits) {
  SearchHitTarget t;
  ASSERT_TRUE(ParseSearchHit(cp1255::W("E3,0,פרק ב"), t));
  EXPECT_EQ(t.tableIndex, 3);
  EXPECT_EQ(t.heading, cp1255::W("פרק ב"));
  EXPECT_EQ(t.position, -1);
  ASSERT_TRUE(ParseSearchHit("E0,0,a^^b^^17:1", t));
  EXPECT_EQ(t.heading, "a^^b");
  EXPECT_EQ(t.position, 17);
  EXPECT_EQ(t.file, 1);
  for (const char* bad : {"E", "Ex,0,a", "E1", "E1,", "E1,0", "E1,0,a^^", "E1,0,a^^5:", "E1,0,a^^5x", "E-1,0,a",
                          "E99999999999,0,a", "E1,0,a^^1:999"})
    EXPECT_FALSE(ParseSearchHit(bad, t)) << bad;
}

TEST(PageCommandParsers, SearchTextsOfAPage) {
  const std::string page = cp1255::W("<html><!--SEARCH_TEXTS=השמים||הארץ|-->\n<!--SEARCH_TEXTS=x-->");
  std::vector<std::string> words = ParseSearchTexts(page);
  ASSERT_EQ(words.size(), 2u);
  EXPECT_EQ(words[0], cp1255::W("השמים"));
  EXPECT_EQ(words[1], cp1255::W("הארץ"));
  EXPECT_TRUE(ParseSearchTexts("<!--SEARCH_TEXTS=a|b").empty());  // no end: no words
  std::string many = "<!--SEARCH_TEXTS=";
  for (int i = 0; i < 100; ++i) many += "w" + std::to_string(i) + "|";
  many += "-->";
  words = ParseSearchTexts(many);
  ASSERT_EQ(words.size(), static_cast<std::size_t>(kMaxSearchTextWords));
  EXPECT_EQ(words.back(), "w63");
}

}  // namespace
