// The rich-text conversions over a small document of characters with formats.
#include "personal/RichTextHtml.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Every character with its own format; counts the uniformity probes.
class TestDocument : public RichDocument {
 public:
  long Length() override { return static_cast<long>(text.size()); }
  std::string Text(long pos, long len) override { return text.substr(pos, len); }
  bool IsUniform(long pos, long len) override {
    probes.push_back(len);
    for (long p = pos + 1; p < pos + len && p < Length(); ++p)
      if (!formats[p].SameRun(formats[pos])) return false;
    return true;
  }
  RichFormat FormatAt(long pos) override { return formats[pos]; }
  void SetFormat(long pos, long len, unsigned mask, const RichFormat& f) override {
    for (long p = pos; p < pos + len && p < Length(); ++p) Apply(formats[p], mask, f);
  }
  void SetText(const std::string& t) override {
    text = t;
    formats.assign(t.size(), RichFormat{});
  }
  void GetSelection(long& from, long& to) override { from = selFrom, to = selTo; }
  void SetSelection(long from, long to) override { selFrom = from, selTo = to; }
  RichFormat TypingFormat() override { return typing; }
  void SetTypingFormat(unsigned mask, const RichFormat& f) override { Apply(typing, mask, f); }

  static void Apply(RichFormat& to, unsigned mask, const RichFormat& f) {
    if (mask & kRichBold) to.bold = f.bold;
    if (mask & kRichItalic) to.italic = f.italic;
    if (mask & kRichUnderline) to.underline = f.underline;
    if (mask & kRichHeight) to.height = f.height;
    if (mask & kRichColor) to.color = f.color;
    if (mask & kRichFace) to.face = f.face;
  }
  // Appends text in a format.
  TestDocument& Add(const std::string& t, RichFormat f = {}) {
    text += t;
    formats.insert(formats.end(), t.size(), f);
    return *this;
  }

  std::string text;
  std::vector<RichFormat> formats;
  long selFrom = 0, selTo = 0;
  RichFormat typing;
  std::vector<long> probes;
};

RichFormat Bold(COLORREF c = 0) {
  RichFormat f;
  f.bold = true;
  f.color = c;
  return f;
}

RichFormat Height(int h) {
  RichFormat f;
  f.height = h;
  return f;
}

TEST(RichTextHtml, ToBookHtmlCases) {
  TestDocument empty;
  EXPECT_EQ(richhtml::ToBookHtml(empty, false), "");
  EXPECT_EQ(richhtml::ToBookHtml(empty, true), richhtml::PageHead() + richhtml::PageTail());

  TestDocument red;
  red.Add("ab", Bold(RGB(255, 0, 0))).Add("c");
  EXPECT_EQ(richhtml::ToBookHtml(red, false), "<span style='color:#ff0000;'><b>ab</b></span>c");

  TestDocument sizes;
  sizes.Add("x", Height(440)).Add("y").Add("z", Height(200));
  EXPECT_EQ(richhtml::ToBookHtml(sizes, false), "<big><big>x</big></big>y<small><small>z</small></small>");

  TestDocument escapes;
  escapes.Add("a<b>&c\nd");
  EXPECT_EQ(richhtml::ToBookHtml(escapes, false), "a&lt;b&gt;&amp;c\r\nd");
  EXPECT_EQ(richhtml::ToBookHtml(escapes, true),
            richhtml::PageHead() + "a&lt;b&gt;&amp;c<br>\r\nd" + richhtml::PageTail());
}

TEST(RichTextHtml, BracketsOnlyAsOneCharacterRuns) {
  // One uniform run: the brackets are not seen.
  TestDocument uniform;
  uniform.Add("a(b)c");
  EXPECT_EQ(richhtml::ToBookHtml(uniform, false), "a(b)c");
  // Every character its own run: the bracket and what it holds count as small.
  TestDocument split;
  split.Add("a").Add("(", Bold()).Add("b").Add(")", Bold()).Add("c");
  EXPECT_EQ(richhtml::ToBookHtml(split, false), "a<small><small><b>(</b>b<b>)</b></small></small>c");
}

TEST(RichTextHtml, ProbesShrinkByFourAndStopAtTheEnd) {
  TestDocument doc;
  doc.Add(std::string(1030, 'x')).Add("y", Bold());
  richhtml::ToBookHtml(doc, false);
  // 1024 at 0; at 1024 seven are left: every probe is cut to 7 and fails until 4 fits; at
  // 1028 and 1029 the cut probes fail down to one character, which needs no probe.
  std::vector<long> expected{1024, 7, 7, 7, 7, 4, 3, 3, 3, 3, 3, 2, 2, 2, 2, 2};
  EXPECT_EQ(doc.probes, expected);
}

TEST(RichTextHtml, LoadHtmlAppliesTheTags) {
  TestDocument doc;
  richhtml::LoadHtml(doc, "<small>a</small>b<big>c</big><span style='color:#00ff00;'>g</span><blink>h</blink>");
  ASSERT_EQ(doc.text, "abcgh");
  EXPECT_EQ(doc.formats[0].height, 200);
  EXPECT_EQ(doc.formats[1].height, 300);
  EXPECT_EQ(doc.formats[2].height, 440);
  EXPECT_EQ(doc.formats[3].color, RGB(0, 255, 0));
  EXPECT_EQ(doc.formats[4].color, 0u);
  EXPECT_TRUE(doc.formats[4].SameRun(RichFormat{}));
}

TEST(RichTextHtml, EntitiesRoundTrip) {
  TestDocument doc;
  richhtml::LoadHtml(doc, "&lt;a&gt; &amp; &quot;&nbsp;&#65;&#x42;&bogus; &");
  EXPECT_EQ(doc.text,
            "<a> & \"\xa0"
            "AB&bogus; &");
  TestDocument typed;
  typed.Add("<&nbsp;>");
  std::string html = richhtml::ToBookHtml(typed, false);
  TestDocument back;
  richhtml::LoadHtml(back, html);
  EXPECT_EQ(back.text, "<&nbsp;>");
}

TEST(RichTextHtml, BookHtmlRoundTrip) {
  // What the editor writes loads back to the same formats and writes the same again.
  TestDocument doc;
  RichFormat bi = Bold(RGB(41, 107, 196));
  bi.italic = true;
  doc.Add("plain ").Add("bold", Bold()).Add(" big", Height(440)).Add(" blue", bi).Add("\nline").Add("u", [] {
    RichFormat f;
    f.underline = true;
    return f;
  }());
  const std::string html = richhtml::ToBookHtml(doc, false);
  TestDocument back;
  richhtml::LoadHtml(back, html);
  EXPECT_EQ(back.text, doc.text);
  for (std::size_t i = 0; i + 1 < doc.text.size(); ++i) EXPECT_TRUE(back.formats[i].SameRun(doc.formats[i])) << i;
  // The very last run closes at the end, which the load does not apply; written again it is
  // the same text but for that run.
  EXPECT_EQ(richhtml::ToBookHtml(back, false).substr(0, html.size() - 8), html.substr(0, html.size() - 8));
}

TEST(RichTextHtml, GetHtmlSpans) {
  TestDocument doc;
  doc.Add("a<", Bold(RGB(1, 2, 3))).Add("b");
  EXPECT_EQ(richhtml::GetHtml(doc, false),
            "<span style='color:#010203; font-size:15px; font-family:Arial;'><b>a&lt;</b></span>"
            "<span style='color:#000000; font-size:15px; font-family:Arial;'>b</span>");
  TestDocument empty;
  EXPECT_EQ(richhtml::GetHtml(empty, false), "");
}

TEST(RichTextHtml, ApplyFormatRules) {
  TestDocument doc;
  doc.Add("abc", Bold(RGB(255, 0, 0)));
  doc.SetSelection(0, 3);
  const int red = static_cast<int>(RGB(255, 0, 0));
  EXPECT_TRUE(richhtml::ApplyFormat(doc, false, kRichCmdBold, true, 0, nullptr));
  COLORREF c = 1;
  EXPECT_TRUE(richhtml::ApplyFormat(doc, false, kRichCmdColor, true, red, &c));
  EXPECT_EQ(c, RGB(255, 0, 0));
  // Toggling the colour the selection has makes it black; again gives the colour.
  richhtml::ApplyFormat(doc, true, kRichCmdColor, false, red, nullptr);
  EXPECT_EQ(doc.formats[1].color, 0u);
  richhtml::ApplyFormat(doc, true, kRichCmdColor, false, red, nullptr);
  EXPECT_EQ(doc.formats[1].color, RGB(255, 0, 0));
  // Big toggles between 440 and 300; normal always sets 300.
  richhtml::ApplyFormat(doc, true, kRichCmdBig, false, 0, nullptr);
  EXPECT_EQ(doc.formats[0].height, 440);
  richhtml::ApplyFormat(doc, true, kRichCmdBig, false, 0, nullptr);
  EXPECT_EQ(doc.formats[0].height, 300);
  richhtml::ApplyFormat(doc, true, kRichCmdNormal, false, 0, nullptr);
  EXPECT_EQ(doc.formats[0].height, 300);
  richhtml::ApplyFormat(doc, true, kRichCmdSmall, false, 0, nullptr);
  EXPECT_EQ(doc.formats[0].height, 200);
  richhtml::ApplyFormat(doc, true, kRichCmdNormal, false, 0, nullptr);
  EXPECT_EQ(doc.formats[2].height, 300);
  richhtml::ApplyFormat(doc, true, kRichCmdBold, false, 0, nullptr);
  EXPECT_FALSE(doc.formats[2].bold);
  // A selection of mixed bold is not "on"; toggling makes all of it bold.
  doc.formats[0].bold = true;
  EXPECT_FALSE(richhtml::ApplyFormat(doc, false, kRichCmdBold, true, 0, nullptr));
  richhtml::ApplyFormat(doc, true, kRichCmdBold, false, 0, nullptr);
  EXPECT_TRUE(doc.formats[1].bold && doc.formats[2].bold);
  // An empty selection sets what typing gives.
  doc.SetSelection(1, 1);
  richhtml::ApplyFormat(doc, true, kRichCmdItalic, false, 0, nullptr);
  EXPECT_TRUE(doc.typing.italic);
  EXPECT_FALSE(doc.formats[1].italic);
}

}  // namespace
