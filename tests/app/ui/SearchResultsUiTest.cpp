// A results page written by the search engine, shown in a pane of the main window: its
// found-word link, clicked for real, opens the book at the found place with the word marked.
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "app/Di7Dlg.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/SearchResultsPage.h"
#include "search/ThreadsSearchManager.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

class SearchResultsUi : public MainWindowTest<> {};

// Searches the whole sample in mode 0 for the word into path, as a launcher does.
void WriteResultsPage(const std::string& path, const std::string& word) {
  for (int i = 0; i < g_BookTable.Count(); ++i)
    g_BookTable[i].searchGroup = g_BookTable[i].isTextBook && !g_BookTable[i].isHtmlBook ? 0 : 255;
  ThreadsSearchManager m;
  m.Parameters().words = {word};
  m.Parameters().origins = {0};
  m.CopyScope();
  ASSERT_TRUE(BeginSearchResultsPage(m.page, path, word, ""));
  SearchPageHead head;
  head.searchText = word;
  head.words = {word};
  WriteSearchPageHead(m.page, m, head);
  ASSERT_TRUE(m.Start(4));
  m.WaitForCompletion();
  ASSERT_TRUE(FinishSearchResultsPage(m.page, m));
}

TEST_F(SearchResultsUi, FoundWordLinkOpensTheBookAtTheFoundPlace) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  const std::string path = plat::JoinPath(g_TempFolder, "TempHtml0.htm");
  WriteResultsPage(path, H("ויכלו"));
  dlg->Navigate(path, H("חיפוש"), true);
  CHHCtrl* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && PageText(view).find(H("תוצאות")) != std::string::npos;
      },
      15000))
      << (view ? view->GetLocationURL() : "");
  const std::string text = PageText(view);
  EXPECT_NE(text.find(H("תוצאות חיפוש: ויכלו")), std::string::npos) << cp1255::ToUtf8(text);
  EXPECT_NE(text.find(H("בראשית-פרק ב")), std::string::npos) << cp1255::ToUtf8(text);
  EXPECT_EQ(Script(view, "getComputedStyle(document.body.querySelector('div[dir=RTL]')).direction"), "rtl");
  if (const char* shot = std::getenv("DI7_SEARCH_SHOT")) {
    Pump(500);
    wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
    Script(view, "window.scrollTo(0, document.body.scrollHeight)");
    Pump(500);
    wxExecute(wxString::Format("import -window root %s.details.png", shot), wxEXEC_SYNC);
  }
  ClickLink(view, "#E0,0,", "ויכלו");
  ASSERT_TRUE(WaitForPage(pane, "#ExactFindPoint")) << CurrentView(pane)->GetLocationURL();
  ASSERT_TRUE(dlg->GetPaneBook(nullptr));
  EXPECT_EQ(dlg->GetPaneBook(nullptr)->uniqueId, 1001);
  // The search word is marked in the opened book.
  const std::string marked =
      Script(CurrentView(pane),
             "(function(){var s=document.getElementsByTagName('span');for(var i=0;i<s.length;i++)"
             "if(s[i].style.backgroundColor&&s[i].innerText.indexOf('" +
                 cp1255::ToUtf8(H("ויכלו")) + "')>=0)return 'yes';return 'no';})()");
  EXPECT_EQ(marked, "yes");
}

}  // namespace
