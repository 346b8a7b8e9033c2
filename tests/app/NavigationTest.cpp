// The navigation rules without a window, and search hits opened through the renderer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Navigation.h"
#include "app/PageCommandDispatcher.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/TabRules.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "render/RenderHost.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/render/RenderTestSupport.h"

namespace {

TEST(Navigation, EntryPoint) {
  EXPECT_EQ(WithEntryPoint("/t/a.htm", true), "/t/a.htm#EntryPoint");
  EXPECT_EQ(WithEntryPoint("/t/a.htm#x", true), "/t/a.htm#x");
  EXPECT_EQ(WithEntryPoint("/t/a.htm", false), "/t/a.htm");
}

TEST(Navigation, WhichTab) {
  const std::string book = cp1255::W("בראשית");
  PaneTabs pane{{cp1255::W("ברוכים הבאים"), book, NewTabTitle()}, 0};
  NavigationRequest req;
  req.title = book;
  // The current tab, renamed.
  NavigationPlan p = PlanNavigation(req, pane);
  EXPECT_TRUE(p.show);
  EXPECT_FALSE(p.addTab);
  EXPECT_EQ(p.tab, 0);
  EXPECT_TRUE(p.rename);
  EXPECT_FALSE(p.leavesNewPageTab);
  // A given tab with that title already: not renamed.
  req.tab = 1;
  p = PlanNavigation(req, pane);
  EXPECT_EQ(p.tab, 1);
  EXPECT_FALSE(p.rename);
  // A tab beyond the strip is the current one.
  req.tab = 7;
  EXPECT_EQ(PlanNavigation(req, pane).tab, 0);
  // The next page in a new tab: once, and the flag is used up.
  req.tab = -1;
  req.openInNewTab = true;
  p = PlanNavigation(req, pane);
  EXPECT_TRUE(p.addTab);
  EXPECT_TRUE(p.clearNewTabFlag);
  // No tab at all: a new one, without touching the flag.
  req.openInNewTab = false;
  p = PlanNavigation(req, PaneTabs{});
  EXPECT_TRUE(p.addTab);
  EXPECT_FALSE(p.clearNewTabFlag);
  // From the new-page tab: it is renamed and a fresh one is due.
  pane.current = 2;
  p = PlanNavigation(req, pane);
  EXPECT_EQ(p.tab, 2);
  EXPECT_TRUE(p.rename);
  EXPECT_TRUE(p.leavesNewPageTab);
  // While a page is exported nothing is shown.
  req.exporting = true;
  p = PlanNavigation(req, pane);
  EXPECT_FALSE(p.show);
  EXPECT_FALSE(p.addTab);
  EXPECT_FALSE(p.rename);
}

TEST(Navigation, TheSecondPaneIsSearchedFirst) {
  const std::string b = cp1255::W("בראשית");
  PaneTabs panes[2] = {PaneTabs{{"x", b}, 0}, PaneTabs{{b}, 0}};
  int pane = -1, tab = -1;
  ASSERT_TRUE(FindTitleInPanes(panes, b, pane, tab));
  EXPECT_EQ(pane, 1);
  EXPECT_EQ(tab, 0);
  panes[1].titles = {"y"};
  ASSERT_TRUE(FindTitleInPanes(panes, b, pane, tab));
  EXPECT_EQ(pane, 0);
  EXPECT_EQ(tab, 1);
  EXPECT_FALSE(FindTitleInPanes(panes, "none", pane, tab));
}

// Records the pages the renderer asks to show.
class ShownPages : public RenderHost {
 public:
  void Navigate(const std::string& url, const std::string&, int pane, int, const RenderedPageSource* source) override {
    urls.push_back(url);
    panes.push_back(pane);
    books.push_back(source ? source->book : nullptr);
  }
  std::vector<std::string> urls;
  std::vector<int> panes;
  std::vector<BookInfo*> books;
};

class SearchHits : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    results = plat::JoinPath(tmp.Path(), "results.htm");
    WriteBytes(results, cp1255::W("<html><body><!--SEARCH_TEXTS=השמים|הארץ-->\n</body></html>"));
    SetRenderHost(&host);
  }
  void TearDown() override {
    SetRenderHost(nullptr);
    RenderFixture::TearDown();
  }

  std::string Open(const std::string& command) {
    SearchHitTarget hit;
    EXPECT_TRUE(ParseSearchHit(cp1255::W(command), hit)) << command;
    g_SearchResultsShown = true;
    EXPECT_TRUE(OpenSearchHit(hit, results, 1));
    EXPECT_FALSE(g_SearchResultsShown);
    return ReadBytes(plat::JoinPath(g_TempFolder, "BookPane1.htm"));
  }

  std::string results;
  ShownPages host;
};

TEST_F(SearchHits, AtTheHeadingWithTheSearchedWordsMarked) {
  std::string page = Open("E0,0,פרק ב^^-1");
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_EQ(host.urls[0], plat::JoinPath(g_TempFolder, "BookPane1.htm") + cp1255::W("#פרקBב"));
  EXPECT_EQ(host.panes[0], 1);
  ASSERT_TRUE(host.books[0]);
  EXPECT_EQ(host.books[0]->uniqueId, 1001);
  // Both words are marked in the page (the marking wraps them; the plain words stay readable).
  for (const char* w : {"השמים", "הארץ"}) {
    std::size_t at = page.find(cp1255::W(w));
    ASSERT_NE(at, std::string::npos) << w;
    std::string before = page.substr(at > 80 ? at - 80 : 0, std::min<std::size_t>(at, 80));
    EXPECT_TRUE(before.find("<span") != std::string::npos || before.find("<b") != std::string::npos ||
                before.find("<font") != std::string::npos || before.find("<mark") != std::string::npos)
        << w << ": " << cp1255::ToUtf8(before);
  }
  // The marked words are used up by that page.
  EXPECT_EQ(g_MarkedWordCount, 0);
}

TEST_F(SearchHits, AtTheFoundPlace) {
  std::string page = Open("E0,0,פרק ב^^117");
  ASSERT_EQ(host.urls.size(), 1u);
  EXPECT_NE(host.urls[0].find("#ExactFindPoint"), std::string::npos) << host.urls[0];
  std::size_t point = page.find("<a name=\"ExactFindPoint\">");
  ASSERT_NE(point, std::string::npos);
  // It stands right before the line that holds the found place (line 8, "ויכלו").
  std::size_t line8 = page.find(cp1255::W("ויכלו"));
  ASSERT_NE(line8, std::string::npos);
  EXPECT_LT(point, line8);
  EXPECT_EQ(page.find(cp1255::W("היתה תהו"), point), std::string::npos);
  EXPECT_EQ(g_PageState.exactFindPosition, -1);  // reset after the page
}

TEST_F(SearchHits, AHitOutsideTheTableOpensNothing) {
  SearchHitTarget hit;
  hit.tableIndex = 999;
  g_SearchResultsShown = true;
  EXPECT_FALSE(OpenSearchHit(hit, results, 0));
  EXPECT_FALSE(g_SearchResultsShown);
  EXPECT_TRUE(host.urls.empty());
}

}  // namespace
