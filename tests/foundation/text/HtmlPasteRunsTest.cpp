/*
 * Feeds HTML to the paste parser and checks the runs of text it returns. Texts puts each run in
 * brackets, so one string shows both the text and where a run ends. The first test follows a whole
 * word processor page, the second many small fragments and then the formats that tags and styles
 * give.
 */
#include "foundation/text/HtmlPasteRuns.h"

#include <gtest/gtest.h>

#include "platform/CodePage.h"

namespace {

using cp1255::W;

std::string Texts(const std::vector<PastedRun>& runs) {
  std::string s;
  for (const PastedRun& r : runs) s += "[" + r.text + "]";
  return s;
}

TEST(HtmlPasteRuns, WhatAWordProcessorsPageKeeps) {
  // The clipboard's page of a word processor: head, styles, paragraphs with spans.
  const std::string page =
      W("<html><head><meta charset=utf-8><style>p {margin:0}</style><title>t</title></head>"
        "<body lang=HE><!--StartFragment--><p class=MsoNormal dir=RTL><b><span style='font-size:14.0pt;"
        "font-family:\"David\",serif;color:#C00000'>שלום</span></b><span style='font-size:12pt'> עולם</span></p>"
        "<p><i>שני</i>&nbsp;<u>x</u></p><!--EndFragment--></body></html>");
  const std::vector<PastedRun> runs = ParsePastedHtml(page);
  // The line break and the hard blank are runs of their own here, as the formats on their two
  // sides differ. \xA0 is already a code page byte, so it is added outside W.
  EXPECT_EQ(Texts(runs), W("[שלום][ עולם][\n][שני]") + "[\xA0][x]");
  ASSERT_GE(runs.size(), 6u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[0].points, 14);
  EXPECT_EQ(runs[0].face, "David");
  EXPECT_EQ(runs[0].color, RGB(0xC0, 0, 0));
  EXPECT_FALSE(runs[1].bold);
  EXPECT_EQ(runs[1].points, 12);
  EXPECT_TRUE(runs[3].italic);
  EXPECT_TRUE(runs[5].underline);
}

TEST(HtmlPasteRuns, WhatAWebPageKeeps) {
  const struct {
    const char* html;
    const char* texts;
  } cases[] = {
      {"a<br>b", "[a\nb]"},
      {"<div>a</div><div>b</div>", "[a\nb]"},
      {"  a \n\t b  ", "[a b]"},
      {"<ul><li>one</li><li>two</li></ul>", "[one\ntwo]"},
      {"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>", "[ab\nc]"},
      {"a &lt;b&gt; &amp; &#1488;", "[a <b> & \xE0]"},
      {"<script>x()</script>t<img src=x>", "[t]"},
      {"<pre>a  b\nc</pre>", "[a  b\nc]"},
      {"<p>a</p><p></p><p>b</p>", "[a\nb]"},
      {"a<b", "[a]"},
      {"", ""},
      {"<b>a </b><i>b</i>", "[a ][b]"},  // a blank keeps the format where it stood
      {"<b>a</b> <i>b</i>", "[a][ ][b]"},
  };
  // Neighbours of one format join into a single run, so two div blocks give one run with a newline
  // between them; an empty paragraph adds no second newline.
  for (const auto& c : cases) EXPECT_EQ(Texts(ParsePastedHtml(c.html)), c.texts) << c.html;

  const auto runs = ParsePastedHtml(
      "<strong>a</strong><em>b</em><span style='font-weight:700;font-style:italic;text-decoration:underline'>c</span>"
      "<font color=red size=5 face='Arial, sans'>d</font><span style='font-size:16px;color:rgb(0, 128, 255)'>e</span>");
  ASSERT_EQ(runs.size(), 5u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_TRUE(runs[1].italic);
  EXPECT_TRUE(runs[2].bold && runs[2].italic && runs[2].underline);
  EXPECT_EQ(runs[3].color, RGB(255, 0, 0));
  EXPECT_EQ(runs[3].points, 18);
  EXPECT_EQ(runs[3].face, "Arial");
  // 16 pixels at 96 to the inch are 16 * 72 / 96 = 12 points.
  EXPECT_EQ(runs[4].points, 12);
  EXPECT_EQ(runs[4].color, RGB(0, 128, 255));
}

}  // namespace
