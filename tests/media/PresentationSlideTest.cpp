// Slide pages: the markup and its escaping, the font sizes, the fades, the picture page and
// what the slide page file holds for text, picture and HTML slides, including slides of a
// presentation made by someone else that try to reach outside its files folder.
#include <gtest/gtest.h>

#include <string>

#include "foundation/pages/HtmlReport.h"
#include "media/PresentationSlide.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using cp1255::W;

std::string Read(const std::string& path) {
  std::string text;
  plat::ReadFile(path, text);
  return text;
}

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Each test gets a private folder with one page file that its Write calls share. A later slide
// lands on top of an earlier one, which lets the tests tell a page left alone from a page written
// again.
class SlidePage : public ::testing::Test {
 protected:
  void SetUp() override {
    root = plat::MakePrivateFolder(::testing::TempDir(), "slides");
    files = plat::JoinPath(root, "files");
    plat::MakeFolder(files);
    page = plat::JoinPath(root, "PresetationTempl0.htm");
    // Sizes are answered by name, so no picture file has to exist. One picture is smaller than the
    // 1000 by 700 pane of Write and one is larger; other names count as unreadable.
    SetPictureSizeReader([](const std::string& path, int& w, int& h) {
      if (path.find("small.png") != std::string::npos) {
        w = 400;
        h = 300;
        return true;
      }
      if (path.find("wide.jpg") != std::string::npos) {
        w = 2000;
        h = 1000;
        return true;
      }
      w = h = 0;
      return false;
    });
  }
  // The reader is set for the whole program, so it is cleared here to keep one test's sizes out of
  // the next.
  void TearDown() override { SetPictureSizeReader(nullptr); }

  // Returns what the page file holds afterwards, not what this call wrote: when nothing is
  // written, the text of the previous slide comes back. The outcome itself is left in last.
  std::string Write(const std::string& content, const std::string& options = "", bool secondEvents = false,
                    bool javascript = true) {
    SlidePageRequest rq;
    rq.content = content;
    rq.options = options;
    rq.filesFolder = files;
    rq.pagePath = page;
    rq.paneWidth = 1000;
    rq.paneHeight = 700;
    rq.secondPaneHasEvents = secondEvents;
    rq.javascript = javascript;
    last = WriteSlidePage(rq);
    return Read(page);
  }

  std::string root, files, page;
  SlidePageResult last = SlidePageResult::kWritten;
};

// A longer run of brackets has to be recognised before a shorter one, or eight brackets would be
// read as nested bold. With the size 36 passed below, four round brackets give 72, twice the size,
// and two give 25, about seven tenths of it. In a typed entity the ampersand is escaped and the
// typed semicolon still breaks the line, while the semicolon of an entity made by the escaping
// does not.
TEST(SlideMarkup, RowsOfTheTableAndEscaping) {
  struct Case {
    std::string content, expected;
  } cases[] = {
      {"[[[[[[[[w]]]]]]]]", "<span style='color:#222222;'>w</span>"},
      {"[[[w]]]", "<span style='color:#4660A3;'>w</span>"},
      {"[[w]]", "<b>w</b>"},
      {"(x)", "<small><small>(x)</small></small>"},
      {"<<x>>", "<center>x</center>"},
      {"a;b", "a<br>b"},
      {"* a", "<li>a"},
      {"(_u_)", "<u>u</u>"},
      {"((((x))))", "<span style='font-size:72;'>x</span>"},
      {"((x))", "<span style='font-size:25;'>x</span>"},
      {"{{x}}", "<span style='background-color:RGB(255,255,100);'> &nbsp;x</span>&nbsp;"},
      // Raw markup of the page shows as text; an entity's ';' stays an entity's.
      {"<img src=x onerror=alert(1)>", "&lt;img src=x onerror=alert<small><small>(1)</small></small>&gt;"},
      {"&amp;", "&amp;amp<br>"},
      {"a<b", "a&lt;b"},
  };
  for (const Case& c : cases) EXPECT_EQ(MarkupSlideText(c.content, 36), c.expected) << c.content;
}

// The size drops from 36 to 24 at eleven separators, but already at five when the second pane has
// events, and to 20 at seven. Zoom is applied to that result: 24 at 150 percent is 36 again, and
// 36 at 120 percent is 43.2, cut to 43.
TEST(SlideFontSize, BySeparatorsSecondPaneAndZoom) {
  struct Case {
    int separators;
    const char* options;
    bool secondEvents;
    int size;
  } cases[] = {
      {0, "", false, 36},          {10, "", false, 36}, {11, "", false, 24},
      {11, "zoom=150", false, 36}, {4, "", true, 36},   {5, "", true, 24},
      {6, "", true, 24},           {7, "", true, 20},   {0, "zoom=120;fadein=500", false, 43},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SlideFontSize(std::string(static_cast<std::size_t>(c.separators), ';'), c.options, c.secondEvents),
              c.size)
        << c.separators << " " << c.options;
}

TEST(SlideFade, ScriptsAndMergedOnload) {
  std::string attribute, script;
  BuildFadeScript("fadein=500", attribute, script);
  EXPECT_TRUE(Has(attribute, "onload=\"FadeIn(500,'body'); \""));
  EXPECT_TRUE(Has(script, "function FadeIn"));
  BuildFadeScript("fadein=500;show=2000;fadeout=800", attribute, script);
  EXPECT_TRUE(Has(attribute, "FadeInOut(500,2000,800,'body')"));
  // Without a show time the middle argument is 700.
  BuildFadeScript("fadein=500;fadeout=800", attribute, script);
  EXPECT_TRUE(Has(attribute, "FadeInOut(500,700,800,'body')"));

  // An element can have only one working onload attribute, so both handlers go into one, the
  // picture's first. The double semicolon comes from the joint, and the double quotes round the id
  // turn into single ones.
  EXPECT_EQ(MergeOnloadHandlers(" onresize=\"LocateBmp();\"  onload=\"LocateBmp();\" ",
                                " id=\"body\"  onload=\"FadeIn(500,'body'); \""),
            " onresize=\"LocateBmp();\"  id='body' onload=\"LocateBmp();; FadeIn(500,'body'); \" ");
  // With no onload in the first list there is nothing to join, and that list comes back alone,
  // without the second one's handler.
  EXPECT_EQ(MergeOnloadHandlers(" a=1", " onload=\"x\""), " a=1");
}

TEST(SlidePicture, FittedToThePaneOrPlainWhenUnknown) {
  // For a missing picture the reader still fills in 400 by 300 but returns false, so the test
  // shows that the result decides and the numbers are then ignored.
  SetPictureSizeReader([](const std::string& path, int& w, int& h) {
    w = path.find("wide") != std::string::npos ? 2000 : 400;
    h = path.find("wide") != std::string::npos ? 1000 : 300;
    return path.find("missing") == std::string::npos;
  });
  std::string attributes, script;
  EXPECT_TRUE(Has(BuildPictureSlideHtml(1000, 700, "/f/small.png", attributes, script), "width=400 height=300"));
  EXPECT_TRUE(Has(script, "function LocateBmp"));
  EXPECT_EQ(attributes, " onresize=\"LocateBmp();\"  onload=\"LocateBmp();\" ");
  // Too wide for the pane, so the width is cut to 915 and the height follows the 2 to 1 shape: 915
  // / 2 is 457 after rounding down. The 400 by 300 picture above fits and is not enlarged.
  EXPECT_TRUE(Has(BuildPictureSlideHtml(1000, 700, "/f/wide.jpg", attributes, script), "width=915 height=457"));
  attributes = script = "";
  EXPECT_EQ(BuildPictureSlideHtml(1000, 700, "/f/missing.gif", attributes, script),
            "<img src='file:///f/missing.gif' width=100%> ");
  EXPECT_EQ(attributes, "");
  // The slashes stay as separators. A number sign or question mark would end the path, and a
  // single quote would end the src attribute, which is written in single quotes.
  EXPECT_EQ(SlidePictureUrl("/a b/x#1?'%.png"), "file:///a%20b/x%231%3F%27%25.png");
  SetPictureSizeReader(nullptr);
}

TEST(SlidePagePath, BesideTheTemporaryPage) {
  EXPECT_EQ(SlidePagePathFor("/tmp/di7/TempHtml0.htm"), "/tmp/di7/PresetationTempl0.htm");
  EXPECT_EQ(SlidePagePathFor("/TempHtmA/TempHtml0.htm"), "/TempHtmA/PresetationTempl0.htm");
}

TEST(SlideFileNames, OnlyPlainNamesInsideTheFolder) {
  // Both kinds of slash, the colon of a drive, the parent folder and an empty name are refused,
  // since none of them is a plain name of a file in the folder.
  for (const char* bad : {"../../secret.jpg", "/etc/x.html", "a\\b.png", "c:x.gif", "..", ""})
    EXPECT_FALSE(IsPlainSlideFileName(bad)) << bad;
  EXPECT_TRUE(IsPlainSlideFileName(W("תמונה 1.jpg")));
}

TEST_F(SlidePage, TextSlides) {
  const std::string one = Write(W("שלום"));
  EXPECT_EQ(last, SlidePageResult::kWritten);
  EXPECT_TRUE(Has(one, "<center><div style='font-size:36;'> " + W("שלום") + " </td></tr></tbody></table></center>"));
  EXPECT_TRUE(Has(one, "<table width=80% height=95% style='margin-left:32; margin-right:48;'>"));
  EXPECT_TRUE(Has(one, "<title>" + W("תוכן המאגר") + "</title>"));

  const std::string lines = Write("a;b;c;d;e;f", "", true);
  EXPECT_FALSE(Has(lines, "<center><div"));
  EXPECT_TRUE(Has(lines, "<div style='font-size:24;'> a<br>b<br>c<br>d<br>e<br>f "));

  const std::string bad = Write("<img src=x onerror=alert(1)>");
  EXPECT_TRUE(Has(bad, "&lt;img"));
  EXPECT_FALSE(Has(bad, "<img src=x"));
}

TEST_F(SlidePage, FadesAndScriptsOff) {
  EXPECT_TRUE(Has(Write("x", "zoom=120;fadein=500"), "onload=\"FadeIn(500,'body'); \""));
  EXPECT_TRUE(Has(Write("x", "fadein=500;show=2000;fadeout=800"), "FadeInOut(500,2000,800,'body')"));
  // Only the text from "fadein=" on is read: a fade-out named before it is not seen.
  const std::string outOnly = Write("x", "fadeout=400");
  EXPECT_FALSE(Has(outOnly, "onload="));
  EXPECT_FALSE(Has(outOnly, "<script>"));
  EXPECT_TRUE(Has(Write("x", "fadeout=400;fadein=500"), "onload=\"FadeIn(500,'body'); \""));
  // The word in the content asks for the page-enter transition, and is not shown.
  const std::string enter = Write("fadein hello", "fadein=500", false, false);
  EXPECT_TRUE(Has(enter, "blendTrans(Duration=3.0)"));
  EXPECT_TRUE(Has(enter, "@keyframes"));
  EXPECT_FALSE(Has(enter, "onload="));
  EXPECT_FALSE(Has(enter, "FadeIn("));
  EXPECT_FALSE(Has(enter, "fadein hello"));
}

TEST_F(SlidePage, PictureSlides) {
  // Blanks, the closing semicolon and the line end do not keep the text from being taken as a
  // picture name.
  const std::string fitted = Write(" small.png;\r\n", "fadein=500");
  EXPECT_TRUE(Has(fitted, "width=400 height=300"));
  EXPECT_TRUE(Has(fitted, "src='file://" + files + "/small.png'"));
  EXPECT_TRUE(Has(fitted, "onload=\"LocateBmp();; FadeIn(500,'body'); \""));

  // The size is worked out while the page is built, so it is right without scripts; only the
  // LocateBmp script and the handlers are gone.
  const std::string noScript = Write("wide.jpg", "fadein=500", false, false);
  EXPECT_TRUE(Has(noScript, "width=915 height=457"));
  EXPECT_FALSE(Has(noScript, "LocateBmp"));
  EXPECT_FALSE(Has(noScript, "onload="));

  EXPECT_TRUE(Has(Write("gone.gif"), "<img src='file://" + files + "/gone.gif' width=100%> "));
  // A name with a folder is a text slide: nothing outside the folder is referred to.
  const std::string outside = Write("../../secret.jpg");
  EXPECT_FALSE(Has(outside, "<img"));
  EXPECT_TRUE(Has(outside, "../../secret.jpg"));
}

TEST_F(SlidePage, HtmlSlides) {
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(files, "s.html"), "<title>t</title><p>hi</p>"));
  const std::string shown = Write("s.html");
  EXPECT_EQ(last, SlidePageResult::kHtmlCopied);
  EXPECT_EQ(shown, std::string(kSlideContentPolicy) + "<title>t</title><p>hi</p>");
  EXPECT_TRUE(Has(shown, "script-src 'unsafe-eval';"));

  // A missing file leaves the page as it was; a path outside the folder is only text.
  EXPECT_EQ(Write("none.html"), shown);
  EXPECT_EQ(last, SlidePageResult::kHtmlMissing);
  // The file really exists one folder up, so its text stays out because the name is refused, not
  // because reading failed.
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(root, "x.html"), "SECRET"));
  const std::string outside = Write("../x.html");
  EXPECT_EQ(last, SlidePageResult::kWritten);
  EXPECT_FALSE(Has(outside, "SECRET"));
}

TEST_F(SlidePage, EmptyPanelPageAndWriteFailure) {
  ASSERT_TRUE(WriteEmptyPanelPage(page));
  const std::string empty = Read(page);
  EXPECT_TRUE(Has(empty, "<html>"));
  EXPECT_TRUE(Has(empty, "<title>" + W("תוכן המאגר") + "</title>"));
  EXPECT_FALSE(WriteEmptyPanelPage(plat::JoinPath(root, "no/such/folder/p.htm")));
  SlidePageRequest rq;
  rq.content = "x";
  rq.pagePath = plat::JoinPath(root, "no/such/folder/p.htm");
  EXPECT_EQ(WriteSlidePage(rq), SlidePageResult::kWriteFailed);
  // An HTML slide that cannot be written over the page leaves the page as it was.
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(files, "s.html"), "<p>new</p>"));
  const std::string before = Write("x");
  {
    // Writes fail while this object lives, so it is confined to the block. Write still reads the
    // page, which must hold the previous slide.
    plat::FailingWrite fail;
    EXPECT_EQ(Write("s.html"), before);
  }
  EXPECT_EQ(last, SlidePageResult::kWriteFailed);
}

}  // namespace
