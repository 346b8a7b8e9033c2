// Book text that would act on its own or issue program commands in the program's pages: the
// filter's cases, and a book holding each form rendered into its page.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "RenderTestSupport.h"
#include "render/ActiveContentFilter.h"
#include "render/LinkEscape.h"
#include "tests/support/OutsideHtmlForms.h"

namespace {

TEST(ActiveContentFilter, TakesScriptsHandlersScriptAddressesAndCommandLinksKeepsDisplay) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      // Command links lose their target, keep their text.
      {"<a href=\"#dbindex_open_book_12!\">click me</a>", "<a>click me</a>"},
      {"<a href='#x&#33;'>t</a>", "<a>t</a>"},
      {"<a href=\"#x&excl;\">t</a>", "<a>t</a>"},
      {"<a href=\"#bm:0001001-#x! \">t</a>", "<a>t</a>"},
      {"<a href=\"page.htm#HtmpReportNum0001_L1\">t</a>", "<a>t</a>"},
      {"<form action=\"#dbindex_x!\"><button formaction=#y!>b</button></form>", "b"},
      {"<meta http-equiv=refresh content=\"0;url=#x!\">t", "t"},
      {"<base href=\"#x!\">t", "t"},
      // Scripts, with what they hold.
      {"a<script>alert(1)</script>b", "ab"},
      {"a<SCRIPT src=x.js></SCRIPT >b", "ab"},
      {"a<script/src=x>x</script>b</script>c", "abc"},
      {"<svg><script>x</script></svg>", ""},
      // Event handlers, whatever their case and quoting.
      {"<b onclick=\"go()\">bold</b>", "<b>bold</b>"},
      {"<img src=x OnError=alert(1) alt='p'>", "<img src=\"x\" alt=\"p\">"},
      {"<body onload=x><div onmouseover='y'>t</div>", "<body><div>t</div>"},
      // Script addresses, spelled as a browser still reads them.
      {"<a href=\"javascript:alert(1)\">j</a>", "<a>j</a>"},
      {"<a href=\" JaVaScRiPt&colon;x\">j</a>", "<a>j</a>"},
      {"<a href=\"java&#9;script:x\">j</a>", "<a>j</a>"},
      {"<a href=\"&#x6A;avascript:x\">j</a>", "<a>j</a>"},
      {"<iframe src=\"data:text/html,x\" srcdoc=\"<script>x</script>\"></iframe>", ""},
      {"<svg><a xlink:href=\"javascript:x\"><set attributeName=href to=\"#x!\"/></a></svg>", "<a></a>"},
      // Display HTML stays; values are written back quoted.
      {"<a href=\"#chapter\">t</a> <a href=\"https://example.org/a?b=1&c=2\">w</a>",
       "<a href=\"#chapter\">t</a> <a href=\"https://example.org/a?b=1&c=2\">w</a>"},
      {"<font color=red size=2><b>x</b></font><br/>", "<font color=\"red\" size=\"2\"><b>x</b></font><br />"},
      {"<img src=\"data:image/png;base64,AAAA\">", "<img src=\"data:image/png;base64,AAAA\">"},
      {"<span title=\"a!\">t</span>", "<span title=\"a!\">t</span>"},
      {"<a title='a\"b<c'>t</a>", "<a title=\"a&quot;b&lt;c\">t</a>"},
      {"<input checked disabled>", ""},
      {"<td nowrap>", "<td nowrap>"},
      // Not tags: comments (link escapes among them), lone brackets, text.
      {"<!--exaABCD-->text", "<!--exaABCD-->text"},
      {"<!--#autolink|h=0,e=0|x--> {q}", "<!--#autolink|h=0,e=0|x--> {q}"},
      {"1 < 2 > 0 <3 <", "1 < 2 > 0 <3 <"},
      // A tag that does not end on its line is text; no tag hides inside a value.
      {"<a title=\"x onclick=y", "&lt;a title=\"x onclick=y"},
      {"<b", "&lt;b"},
      {"<!-- <a title=\" --> <img src=x onerror=alert(1)> \"> -->",
       "<!-- <a title=\" --&gt; &lt;img src=x onerror=alert(1)&gt; \"> -->"},
      {"</a onclick=x>", "</a>"},
  };
  for (const auto& c : cases) {
    ActiveContentFilter filter;
    EXPECT_EQ(filter.Filtered(c.in), c.out) << c.in;
    EXPECT_FALSE(filter.InScript()) << c.in;
  }
}

TEST(ActiveContentFilter, AScriptLeftOpenGoesOnOverTheFollowingLines) {
  ActiveContentFilter filter;
  EXPECT_EQ(filter.Filtered("x<script>var a = 1;"), "x");
  EXPECT_TRUE(filter.InScript());
  EXPECT_EQ(filter.Filtered("<b>a = 2</b>"), "");
  EXPECT_EQ(filter.Filtered("</script"), "");  // the end tag itself runs on
  EXPECT_FALSE(filter.InScript());
  EXPECT_EQ(filter.Filtered("y"), "y");
  EXPECT_EQ(filter.Filtered("<script>a</script>z"), "z");
}

// The line formatting skips the filter for a line it says cannot change: a line whose only
// '<' are bare paragraph marks (a search result's text starts with one) is one of them, and
// each line it lets pass comes out of the filter unchanged.
TEST(ActiveContentFilter, ALineWithOnlyBareParagraphMarksIsKnownToPassUnchanged) {
  const struct {
    const char* line;
    bool mayChange;
  } cases[] = {
      {"plain text & more >", false},
      {"<P>text after the mark", false},
      {"a<P>b<P>c", false},
      {"<P>", false},
      {"<P", true},
      {"<p>lower case", true},
      {"<P><script>x</script>", true},
      {"<P>a<b>b</b>", true},
      {"<PRE>x", true},
      {"<P onclick=x>t", true},
  };
  for (const auto& c : cases) {
    ActiveContentFilter filter;
    EXPECT_EQ(filter.MayChange(c.line), c.mayChange) << c.line;
    if (!c.mayChange) {
      EXPECT_EQ(filter.Filtered(c.line), c.line) << c.line;
    }
  }
  // Within an open script every line may change.
  ActiveContentFilter open;
  open.Filtered("<script>");
  EXPECT_TRUE(open.MayChange("<P>text"));
}
class ActiveContentPage : public RenderFixture {};

TEST_F(ActiveContentPage, ABookFromElsewhereRendersWithoutAnyOfItsActiveFormsAndKeepsItsText) {
  // A link escape whose target is a book reference: the renderer writes that link itself.
  const std::string escape = "<!--exa" + LinkEscapeTranscode("0|" + H("ברכות") + " 1|", false) + "-->" + H("ראה");
  WriteBytes(plat::JoinPath(lib.program, "Books/04_" + H("זר") + "/" + H("זר") + ".txt"),
             "&UniqueId=1900\r\n$ " + H("ספר זר") + "\r\n! " + H("פרק א") + "\r\n" +
                 "<a href=\"#dbindex_open_book_12!\">click me</a>\r\n" +
                 "before<script>window.location='#dbindex_open_book_12!'</script>after\r\n" +
                 "<script>\r\nvar a = '#x!';\r\n</script>\r\n" + "<b onclick=\"location='#x!'\">handler</b>\r\n" +
                 "<a href=\"javascript:location='#x!'\">script link</a>\r\n" +
                 "<a href=\"#HtmpReportNum0000_L5\">contents jump</a>\r\n" + escape + "\r\n");
  LoadLibrary();
  const std::string page = Render(1900);
  ASSERT_FALSE(page.empty());
  const std::size_t body = page.find("<!--BODY_START-->");
  ASSERT_NE(body, std::string::npos);
  const std::string text = page.substr(body);
  for (const char* gone : {"dbindex_open_book_12", "<script", "onclick", "javascript:", "window.location", "var a",
                           "#HtmpReportNum0000_L5\">contents"})
    EXPECT_EQ(text.find(gone), std::string::npos) << gone;
  EXPECT_TRUE(InOrder(
      text, {"<a>click me</a>", "beforeafter", "<b>handler</b>", "<a>script link</a>", "<a>contents jump</a>"}));
  // The links the renderer writes itself stay: the heading's own command link, the contents
  // link to the heading and the escape's book reference.
  EXPECT_NE(text.find("<a href=\"#" + H("פרק א") + "!\">"), std::string::npos);
  EXPECT_NE(page.find("<a href=\"#HtmpReportNum"), std::string::npos);
  EXPECT_NE(text.find("#" + H("ברכות") + " 1!\""), std::string::npos) << cp1255::ToUtf8(text);
}

TEST_F(ActiveContentPage, ATitleCannotEndThePagesTitleElement) {
  WriteBytes(plat::JoinPath(lib.program, "Books/04_t/t.txt"),
             "&UniqueId=1901\r\n$ x</title><script>alert(1)</script>\r\n! a\r\ntext\r\n");
  LoadLibrary();
  const std::string page = Render(1901);
  ASSERT_FALSE(page.empty());
  EXPECT_EQ(page.find("<script>alert"), std::string::npos);
  EXPECT_NE(page.find("<title>x&lt;/title>&lt;script>"), std::string::npos);
}

TEST_F(ActiveContentPage, NoFormOfActiveHtmlSurvivesRenderingAndItsTextStays) {
  std::string book = "&UniqueId=1902\r\n$ forms\r\n! a\r\n";
  for (const OutsideHtmlForm& form : OutsideHtmlForms()) book += form.html + "\r\n";
  WriteBytes(plat::JoinPath(lib.program, "Books/04_f/f.txt"), book);
  LoadLibrary();
  const std::string page = Render(1902);
  ASSERT_FALSE(page.empty());
  const std::size_t body = page.find("<!--BODY_START-->");
  ASSERT_NE(body, std::string::npos);
  std::string text = page.substr(body);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const OutsideHtmlForm& form : OutsideHtmlForms()) {
    std::string readable = form.text;
    for (char& c : readable) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_NE(text.find(readable + "<"), std::string::npos) << form.html;
    for (const std::string& gone : form.gone)
      EXPECT_EQ(text.find(gone), std::string::npos) << form.html << ": " << gone;
  }
}

}  // namespace
