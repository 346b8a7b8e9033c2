// The launchers' titles and the modal search's progress texts over a finished search of a
// small fixture library.
#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "search/SearchLaunch.h"
#include "search/ThreadsSearchManager.h"

namespace {

// Titles are built in code page 1255, where a Hebrew letter is one byte, so expected texts are
// converted before they are compared.
std::string H(const char* utf8) { return cp1255::FromUtf8(utf8); }

TEST(SearchLaunch, ShortTitleIsCutAfterItsFortyEighthByte) {
  const std::string prefix = H("חיפוש: ");
  const struct {
    std::size_t length;
    // The cut begins at 48 bytes, not above: 47 stay whole, while 48 keep every byte and still
    // gain the dots.
    bool cut;
  } cases[] = {{0, false}, {1, false}, {47, false}, {48, true}, {49, true}, {250, true}};
  for (const auto& c : cases) {
    const std::string text(c.length, 'a');
    const std::string expected = prefix + (c.cut ? std::string(48, 'a') + " ..." : text);
    EXPECT_EQ(SearchShortTitle(text), expected) << c.length;
  }
}

TEST(SearchLaunch, TabTitlesOfSearchesAreRecognised) {
  EXPECT_EQ(SearchTaskTabTitle(3), H("מחפש (3) ..."));
  EXPECT_TRUE(IsSearchTaskTitle(SearchTaskTabTitle(12)));
  EXPECT_TRUE(IsSearchTaskTitle("x " + H("מחפש (")));
  EXPECT_FALSE(IsSearchTaskTitle(H("מחפש")));
  EXPECT_FALSE(IsSearchTaskTitle(SearchShortTitle(H("מחפש"))));
}

TEST(SearchLaunch, WithoutAModalSearchTheProgressIsComplete) {
  ASSERT_EQ(g_ModalSearchManager, nullptr);
  ModalSearchProgress progress;
  SetSearchProgressService(&progress);
  // Both globals start at values the call has to overwrite, so leftovers of an earlier search
  // cannot pass for a result.
  g_SearchProgress = 0.3;
  g_SearchProgressDone = false;
  EXPECT_TRUE(SearchProgressText());
  EXPECT_TRUE(g_SearchProgressDone);
  EXPECT_EQ(g_SearchProgress, 1.0);
  SearchStop();  // nothing to stop
  // The service object is a local of this test, so it is unhooked before it goes out of scope.
  SetSearchProgressService(nullptr);
}

TEST(SearchLaunch, ProgressTextsReadTheCounters) {
  ThreadsSearchManager m;
  m.Parameters().resultLimit = 101;
  const struct {
    int inScope;
    double fraction;
  } cases[] = {{0, 1.0}, {4, 0.0}};
  // No books in scope gives a full bar instead of a division by zero; four books with none scanned
  // give 0 / 4 = 0.0. The done flag is false in both cases, even at 1.0.
  for (const auto& c : cases) {
    m.booksInScope = c.inScope;
    FillSearchProgressTexts(m);
    EXPECT_FALSE(g_SearchProgressDone);
    EXPECT_EQ(g_SearchProgress, c.fraction) << c.inScope;
    EXPECT_EQ(g_SearchProgressScanned, H("עד עכשיו נסרקו ") + std::to_string(c.inScope) + H(" / 0 ספרים"));
  }
  EXPECT_EQ(g_SearchProgressBooks, H("הערך המבוקש נמצא ב 0 ספרים מתוכם"));
  EXPECT_EQ(g_SearchProgressHits, H("הערך המבוקש נמצא סה''כ 0 פעמים"));
}

}  // namespace
