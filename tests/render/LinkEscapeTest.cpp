#include <gtest/gtest.h>

#include <string>

#include "platform/CodePage.h"
#include "render/LinkEscape.h"

namespace {

std::string Escape(const std::string& plainField, const std::string& visible, char letter = 'a') {
  return "<!--ex" + std::string(1, letter) + LinkEscapeTranscode(plainField, false) + "-->" + visible;
}

TEST(LinkEscapeTranscode, EncodesAndDecodesThePartsExamples) {
  EXPECT_EQ(LinkEscapeTranscode("0||", false), "ADMHMH");
  EXPECT_EQ(LinkEscapeTranscode("1||", false), "BDMHMH");
  EXPECT_EQ(LinkEscapeTranscode("\xE0", false), "AO");
  EXPECT_EQ(LinkEscapeTranscode("AO", true), "\xE0");
  EXPECT_EQ(LinkEscapeTranscode("AOB", true), "\xE0");  // a single letter at the end is ignored
  EXPECT_EQ(LinkEscapeTranscode("ADMHCGNGKDADADADBDADADCDNCDCEPIPHPACAOMH", true),
            "0|bm:0001002-#" + cp1255::W("פרק א") + "|");
  // Every byte value survives the round trip.
  std::string all;
  for (int b = 1; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(LinkEscapeTranscode(LinkEscapeTranscode(all, false), true), all);
}

TEST(RenderLinkEscape, StylesLinksAndColoursInTheirOrder) {
  const std::string w = cp1255::W("מילים");
  struct Case {
    std::string field;
    std::string html;
  } cases[] = {
      {"", w},  // an escape just made by the block edit: no field at all
      {"1||", "<b>" + w + "</b>"},
      {"64||", "<span style=\"color:#00b200;\">" + w + "</span>"},
      {"224||", "<span style=\"color:#ffb2ff;\">" + w + "</span>"},
      {"160||", "<span style=\"color:#ff00ff;\">" + w + "</span>"},
      {"9|dest|", "<b><small><a href=\"#dest!\">" + w + "</a></small></b>"},
      {"41|dest|", "<b><small><span style=\"color:#ff0000;\"><a href=\"#dest!\">" + w + "</a></span></small></b>"},
      {"31||", "<b><u><i><small><big>" + w + "</big></small></i></u></b>"},
      {"0|only-link", "<a href=\"#only-link!\">" + w + "</a>"},  // no second '|': empty tooltip
      {"7", "<b><u><i>" + w + "</i></u></b>"},                   // a number alone: no link
      {"x|l|t", "<a href=\"#l!\">" + w + "</a>"},                // flags that are no number read as 0
      {"256||", w},                                              // bits above the eight have no effect
  };
  for (const Case& c : cases) {
    std::string line = "<!--exa" + LinkEscapeTranscode(c.field, false) + "-->" + w;
    EXPECT_EQ(RenderLinkEscape(line), c.html) << c.field;
  }
}

TEST(RenderLinkEscape, KeepsTheTooltipWholeAndNeverShowsIt) {
  LinkEscapeFields f = ParseLinkEscape(Escape("2|target|tip|with|bars", "x"));
  EXPECT_EQ(f.flags, 2);
  EXPECT_EQ(f.link, "target");
  EXPECT_EQ(f.tooltip, "tip|with|bars");
  EXPECT_EQ(RenderLinkEscape(Escape("2|target|tip|with|bars", "x")), "<u><a href=\"#target!\">x</a></u>");
  // The cross-reference report's field with its closing '|' reads a tooltip of one '|'.
  EXPECT_EQ(ParseLinkEscape(Escape("9|l||", "{x}", 'c')).tooltip, "|");
}

TEST(RenderLinkEscape, LinesThatAreNoEscapesOrHaveNoCloseComeBackAsTheyAre) {
  EXPECT_EQ(RenderLinkEscape("plain line\r\n"), "plain line\r\n");
  EXPECT_EQ(RenderLinkEscape("<!--exa\r\n"), "<!--exa");
  EXPECT_EQ(RenderLinkEscape("<!--exaBDMH no close\r\nnext"), "<!--exaBDMH no close");
  // The line end after the visible text is not part of the HTML.
  EXPECT_EQ(RenderLinkEscape(Escape("1||", "v") + "\r\n"), "<b>v</b>");
}

TEST(RenderLinkEscape, ALinkFieldCannotAddAttributesOrASecondCommand) {
  // Whatever the field decodes to, the page gets one link with the field's text as target.
  const std::string nasty = "0|x!\"><a href=\"#delete_all!\" onclick=\"evil()|t";
  std::string html = RenderLinkEscape(Escape(nasty, "text"));
  EXPECT_EQ(html, "<a href=\"#x!&quot;&gt;&lt;a href=&quot;#delete_all!&quot; onclick=&quot;evil()!\">text</a>");
  EXPECT_EQ(html.find('"', 10), html.find("!\">") + 1);  // the attribute ends right after the link
  // Letters outside 'A'..'P' decode to other bytes without an error; a NUL ends the field.
  std::string odd = RenderLinkEscape("<!--exaZZ" + LinkEscapeTranscode("1|l|", false) + "-->v");
  EXPECT_NE(odd.find(">v<"), std::string::npos);
  EXPECT_EQ(RenderLinkEscape("<!--exaBDAA" + LinkEscapeTranscode("|link|", false) + "-->v"), "<b>v</b>");
}

}  // namespace
