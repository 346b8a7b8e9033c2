// A book from elsewhere whose text holds a command link, a script and a handler: shown in the
// main window, a real click where its link was issues no command, while the renderer's own
// heading link still does.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "platform/CodePage.h"
#include "render/BookRenderer.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class BookTextCommandsUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    WriteBytes(plat::JoinPath(lib_.program, "Books/04_x/foreign.txt"),
               "&UniqueId=1900\r\n$ " + H("ספר זר") + "\r\n! " + H("פרק א") + "\r\n" +
                   "<a id=\"bait\" href=\"#dbindex_open_book_12!\" style=\"font-size:40px\">click me</a>\r\n" +
                   "<script>location.href = '#dbindex_open_book_13!';</script>\r\n" +
                   "<b id=\"handler\" onmouseover=\"location.href='#dbindex_open_book_14!'\">over me</b>\r\n");
    // Menus (the heading link's book menu) are counted and closed without a choice.
    SetMainMenuTracker([this](const std::vector<MenuEntry>&) {
      ++menus_;
      return 0;
    });
  }
  void TearDown() override {
    SetMainMenuTracker({});
    MainWindowTest::TearDown();
  }
  // Where an element of the page is, in the view's client coordinates.
  bool Centre(CHHCtrl* view, const char* id, wxPoint& at) {
    const std::string js = std::string("(function(){var e=document.getElementById('") + id +
                           "');if(!e)return '';e.scrollIntoView();var r=e.getBoundingClientRect();"
                           "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()";
    return std::sscanf(Script(view, js).c_str(), "%d,%d", &at.x, &at.y) == 2;
  }
  int menus_ = 0;
};

TEST_F(BookTextCommandsUi, ARealClickWhereTheBooksLinkWasIssuesNoCommand) {
  Start();
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(1900), nullptr, 0, -1, 0));
  CHHCtrl* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = CurrentView(dlg_->GetPane(0));
        return view && view->IsLoadDone(100000) && PageText(view).find("over me") != std::string::npos;
      },
      15000));
  const std::string location = view->GetLocationURL();
  const std::size_t calls = dlg_->PageCommandCalls().size();
  // The book's link: a click and a move over the handler's text.
  wxPoint at;
  ASSERT_TRUE(Centre(view, "bait", at));
  ClickAt(view->GetBrowser(), at);
  ASSERT_TRUE(Centre(view, "handler", at));
  ClickAt(view->GetBrowser(), at);
  Pump(500);
  EXPECT_EQ(dlg_->LastPageCommand(), "");
  EXPECT_EQ(dlg_->PageCommandCalls().size(), calls);
  EXPECT_EQ(menus_, 0);
  EXPECT_EQ(view->GetLocationURL(), location);
  EXPECT_NE(PageText(view).find("click me"), std::string::npos);
  // The renderer's own heading link still reaches the program: the book's menu.
  ClickLink(view, "#" + cp1255::ToUtf8(H("פרק")), "פרק א");
  EXPECT_TRUE(WaitFor([&] { return menus_ == 1; }, 5000));
  EXPECT_EQ(dlg_->LastPageCommand(), H("פרק א"));
}

}  // namespace
