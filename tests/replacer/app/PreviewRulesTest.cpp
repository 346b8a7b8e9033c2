// What the HTML previews let a page do, and the page of "Show html".
#include <gtest/gtest.h>

#include "replacer/Html/PreviewRules.h"

namespace replacer {
namespace {

// Being able to open a file is needed but not enough: web addresses, scripts and a local file with
// a "#" part are refused although canOpen is true. The blank page is the exception that passes
// without it.
TEST(PreviewRulesTest, OnlyReadableLocalFilesAreOpened) {
  struct Case {
    const char* url;
    bool canOpen;
    bool allowed;
  };
  const Case cases[] = {
      {"/home/u/temp.html", true, true},
      {"file:///home/u/temp.html", true, true},
      {"file:///home/u/missing.html", false, false},
      {"/home/u/missing.html", false, false},
      {"http://127.0.0.1:8080/page.html", true, false},
      {"https://example.org/", true, false},
      {"file:///home/u/temp.html#cmd!", true, false},
      {"cmd text!", true, false},
      {"javascript:alert(1)", true, false},
      {"data:text/html,<b>x</b>", true, false},
      {"about:blank", false, true},
      {"", true, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PreviewNavigationAllowed(c.url, c.canOpen), c.allowed) << c.url;
}

TEST(PreviewRulesTest, ThePageKeepsTheTextsTagsAndBreaksItsLines) {
  std::string page = PreviewPageText("<b>x</b>\r\nline 2\n");
  EXPECT_EQ(page.find("<html dir='rtl' style='border-style:none;'>"), 0u);
  EXPECT_NE(page.find("charset=windows-1255"), std::string::npos);
  // Each LF turns into a br tag while a CR before it stays, so CR LF gives one break and not two.
  // The text's own tags go through unescaped.
  EXPECT_NE(page.find("<body><b>x</b>\r<br>line 2<br></body></html>"), std::string::npos) << page;
}

}  // namespace
}  // namespace replacer
