/*
 * Feeds small pages to the HTML improver and checks what it makes of them at each stage. Style
 * texts are registered as numbered values, a page becomes one attributed record per character,
 * improvement passes and a user script change those records, and the output page and the
 * statistics are written from them. The records, the registered values, the marks and two flags
 * are globals, so a test depends on the fixture's reset. The usual order is settings and script
 * first, then Load, then a look at the records or a call of Output.
 */
#include "authoring/HtmlImprover.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AuthoringFixtures.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

using cp1255::W;

// The paragraph of a word processor's page: a bold span of 14pt in David, alef and bet.
const char* const kParagraph = "<body><p><span style='font-size:14.0pt;font-family:David'><b>אב</b></span></p>";

// Holds an improver wired to the recording host, with its input and output files in the test's
// user-data folder and its script in a string.
class HtmlImproverTest : public ToolTest {
 protected:
  void SetUp() override {
    ToolTest::SetUp();
    // Ids are given out from 1 in the order of registration, so leftovers from another test would
    // shift the ids that tests compare.
    ReleaseImproverRecords();
    ClearStyleValues();
    g_ImproverReloadNeeded = g_ImproverIgnoreScript = false;
    input_ = userData_ + "/input.txt";
    output_ = userData_ + "/output.txt";
    // Both are on by default; zoom changes the written sizes and the tooltip adds a title to the
    // spans, so they are switched on just where they are tested.
    imp_.settings.m_zoom = imp_.settings.m_tooltip = 0;
    // Stands in for the script file. It looks at the members when called, so a script set later is
    // seen at the next run; false means that there is no script.
    imp_.readScript = [this](std::string& text) {
      if (!haveScript_) return false;
      text = script_;
      return true;
    };
  }
  void TearDown() override {
    ReleaseImproverRecords();
    // One test raises this flag and has assertions that can leave it before the flag is lowered,
    // so it is lowered here too.
    g_ImproverIgnoreScript = false;
    ToolTest::TearDown();
  }
  // Writes the page (UTF-8 source text, Windows-1255 written) and loads it anew.
  bool Load(std::string_view utf8Html) {
    EXPECT_TRUE(plat::WriteFileAtomic(input_, W(utf8Html)));
    return imp_.LoadInput(input_, true);
  }
  // The records' characters: '|' for a paragraph mark.
  static std::string Chars() {
    std::string s;
    for (const ImproverRecord& r : g_ImproverRecords) s += r.Char == kParagraphMark ? '|' : static_cast<char>(r.Char);
    return s;
  }
  // For styles such as colour, size and font, Attr holds the id of a registered text, which this
  // turns back into text. For bold, italic and the like it holds a plain 0 or 1, which the tests
  // compare directly.
  static std::string Text(const ImproverRecord& r, int kind) { return GetStyleValueText(r.Attr[kind], kind); }
  std::string Output(bool numbers = false) {
    // The input path is passed as well, because writing reads the input again when a reload has
    // been asked for.
    EXPECT_TRUE(imp_.WriteOutput(input_, output_, numbers));
    std::string out;
    plat::ReadFile(output_, out);
    return out;
  }
  void SetScript(std::string text) {
    script_ = std::move(text);
    haveScript_ = true;
  }

  // host_ belongs to the base class, so it exists before imp_ is built and outlives it.
  HtmlImprover imp_{host_};
  std::string input_, output_, script_;
  bool haveScript_ = false;
};

TEST_F(HtmlImproverTest, StyleTextsAreNormalisedAndRegistered) {
  // Normalising lowers capitals, drops the blank after the colon, reduces a run of blanks to one
  // and adds a missing semicolon. Text that is blank throughout becomes empty and gets no
  // semicolon.
  EXPECT_EQ(NormalizeStyleText("Font-Size: 12.0  pt"), "font-size:12.0 pt;");
  EXPECT_EQ(NormalizeStyleText("color:red;"), "color:red;");
  EXPECT_EQ(NormalizeStyleText("  "), "");
  // The literal is split because a hexadecimal escape would otherwise swallow the b as a further
  // digit.
  EXPECT_EQ(NormalizeStyleText("a\xE0"
                               "b"),
            "a b;");  // bytes from 128 up are blanks

  // Without the exact flag a size that differs just in its missing unit finds the value already
  // registered; with it the text gets an id of its own.
  const int pt = RegisterStyleValue("font-size:12pt;", kAttrFontSize, true);
  EXPECT_EQ(RegisterStyleValue("font-size:12;", kAttrFontSize, false), pt);
  EXPECT_NE(RegisterStyleValue("font-size:12;", kAttrFontSize, true), pt);  // exact keeps it apart
  EXPECT_EQ(GetStyleValueText(pt, kAttrFontSize), "font-size:12pt;");
  // An unknown id gives an empty text, and so does 0, which stands for no value.
  EXPECT_EQ(GetStyleValueText(999, kAttrFontSize), "");
  EXPECT_EQ(GetStyleValueText(0, kAttrFontSize), "");

  ASSERT_TRUE(Load("<body><span style='font-family:\"Monotype Hadassah\"'>א</span>"));
  ASSERT_EQ(g_ImproverRecords.size(), 1u);
  // This font family is stored under the mso- property name, and its double quotes have become
  // single ones.
  EXPECT_EQ(Text(g_ImproverRecords[0], kAttrFontFamily), "mso-font-family:'monotype hadassah';");
}

// The test for a break looks at the first letters, so "bra" counts as one, while "p" must stand
// alone or be followed by a blank: "pre" is not a paragraph. Names are compared in lower case, and
// 0 means a tag that is ignored.
TEST_F(HtmlImproverTest, TagKinds) {
  const struct {
    const char* name;
    int kind;
  } cases[] = {{"br", kTagBreak},
               {"bra", kTagBreak},
               {"p", kTagParagraph},
               {"p class=x", kTagParagraph},
               {"pre", 0},
               {"span", kTagSpan},
               {"b", kAttrBold},
               {"body", 0},
               {"i", kAttrItalic},
               {"u", kAttrUnderline},
               {"big", kAttrBig},
               {"small", kAttrSmall},
               {"sup", kAttrSup},
               {"P", 0},
               {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(ImproverTagKind(c.name), c.kind) << c.name;
}

TEST_F(HtmlImproverTest, LoadsAParagraphIntoAttributedCharacters) {
  ASSERT_TRUE(Load(kParagraph));
  // One record for the paragraph mark and one for each letter; the closing tag adds none. Alef and
  // bet are 0xE0 and 0xE1 in Windows-1255.
  ASSERT_EQ(g_ImproverRecords.size(), 3u);
  EXPECT_EQ(g_ImproverRecords[0].Char, kParagraphMark);
  EXPECT_EQ(g_ImproverRecords[1].Char, 0xE0);
  EXPECT_EQ(g_ImproverRecords[2].Char, 0xE1);
  for (int i : {1, 2}) {
    const ImproverRecord& r = g_ImproverRecords[i];
    // The page names no colour, so black is the value that text starts with.
    EXPECT_EQ(Text(r, kAttrColor), "color:#000000;");
    EXPECT_EQ(Text(r, kAttrFontSize), "font-size:14.0pt;");
    EXPECT_EQ(Text(r, kAttrFontFamily), "font-family:david;");
    EXPECT_EQ(r.Attr[kAttrBold], 1);
  }
  EXPECT_EQ(g_ImproverParsed.size(), 3u);

  // An empty page is a successful load with no records. A missing file gives false, without a
  // message.
  ASSERT_TRUE(Load(""));
  EXPECT_TRUE(g_ImproverRecords.empty());
  EXPECT_FALSE(imp_.LoadInput(userData_ + "/missing.txt", true));
  EXPECT_TRUE(host_.messages.empty());
}

// Runs of blanks become one blank, and neighbouring breaks and paragraphs become one mark, which
// also swallows a blank beside it. So "a<br><p>b" and "a <p>b" both read "a|b".
TEST_F(HtmlImproverTest, WhiteSpaceTagsAndStylesCollapse) {
  const struct {
    const char* html;
    const char* chars;
  } cases[] = {
      {"<body>a&nbsp;&nbsp; b", "a b"},
      {"<body>a<br><p>b", "a|b"},
      {"<body>a <p>b", "a|b"},
      {"<body><p> a  \n b</p>", "|a b"},
      {"<body>a<P>b<B>c</B>", "abc"},          // capitals are no tags of ours
      {"x<BODY>y", "xy"},                      // nor is "<BODY": the scan starts at the start
      {"<head>t</head><body class=x>y", "y"},  // text before the body is not read
      {"<body>a–b", "a-b"},                    // the dash 0x96
      {"<body>a<span>b", "ab"},
      {"<body>a<b", "a"},  // a "<" without ">" ends the scan
      {"<body><p><p>a", "|a"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(c.html)) << c.html;
    EXPECT_EQ(Chars(), c.chars) << c.html;
  }

  ASSERT_TRUE(
      Load("<body><span style='font-size:10pt;font-size:16pt;background:red;background-color:blue'>a</span>"
           "<span style=\"font-size:9pt;color:green\">b</span>"));
  ASSERT_EQ(g_ImproverRecords.size(), 2u);
  // The later value wins within one style: 16pt replaces 10pt. The two background properties share
  // one kind, so blue replaces red.
  EXPECT_EQ(Text(g_ImproverRecords[0], kAttrFontSize), "font-size:16pt;");
  EXPECT_EQ(Text(g_ImproverRecords[0], kAttrBackground), "background-color:blue;");
  EXPECT_EQ(Text(g_ImproverRecords[0], kAttrCombination), "not-generated");
  // In a double-quoted style the last value has no terminator: that property is not read.
  EXPECT_EQ(Text(g_ImproverRecords[1], kAttrFontSize), "font-size:9pt;");
  EXPECT_EQ(Text(g_ImproverRecords[1], kAttrColor), "color:#000000;");
}

TEST_F(HtmlImproverTest, RejectedFontsDropTheirCharacters) {
  // The entry "xy" does not get into the list of rejected fonts, so d stays; just the Arial text
  // is dropped.
  imp_.settings.m_enable_reject_fonts = 1;
  imp_.settings.m_rejected_fonts = "arial, xy";
  ASSERT_TRUE(Load("<body><span style='font-family:Arial'>ab</span>c<span style='font-family:xy'>d</span>"));
  EXPECT_EQ(Chars(), "cd");
  EXPECT_EQ(imp_.RejectedFonts(), std::vector<std::string>{"arial"});

  // The list is compared as typed, while the families of the page are in lower case, so "Arial"
  // with a capital rejects nothing.
  imp_.settings.m_rejected_fonts = "Arial";
  ASSERT_TRUE(Load("<body><span style='font-family:Arial'>ab</span>c"));
  EXPECT_EQ(Chars(), "abc");
}

TEST_F(HtmlImproverTest, DeepNestingIsIgnoredAndWarnedAtMostOnceInThreeSeconds) {
  ImproverRecord stack[HtmlImprover::kStackSize];
  int depth = 0;
  // The clock stands still during the loop, so the nine tags beyond the limit, 260 - 251, share
  // one warning.
  for (int i = 0; i < 260; ++i) imp_.ParseTag("<span style='color:red'", stack, depth);
  EXPECT_EQ(depth, 251);
  EXPECT_EQ(host_.messages.size(), 1u);
  // Exactly 3000 ms after the warning is still too soon for another; at 4000 ms it comes again.
  clock_.Advance(3000);
  imp_.ParseTag("<span", stack, depth);
  EXPECT_EQ(host_.messages.size(), 1u);
  clock_.Advance(1000);
  imp_.ParseTag("<b", stack, depth);
  ASSERT_EQ(host_.messages.size(), 2u);
  EXPECT_EQ(host_.messages[1].text, "Span or Paragraph nesting too deep !");
  EXPECT_EQ(stack[251].Attr[kAttrBold], 0);  // nothing applied so deep
  // The ignored tags were not counted, so ten closing tags go from 251 to 241.
  for (int i = 0; i < 10; ++i) imp_.ParseTag("</span", stack, depth);
  EXPECT_EQ(depth, 241);
  // A closing paragraph returns to the base while paragraphs balance.
  imp_.settings.m_balance_every_paragraph = 1;
  imp_.ParseTag("</p", stack, depth);
  EXPECT_EQ(depth, 0);
  // A closing tag at the base changes nothing, so the depth does not fall below 0.
  imp_.ParseTag("</span", stack, depth);
  EXPECT_EQ(depth, 0);
}

TEST_F(HtmlImproverTest, HundredsOfDistinctValuesKeepTheirOwnIds) {
  std::string html = "<body>";
  for (int i = 0; i < 300; ++i) html += "<span style='font-size:" + std::to_string(i) + ".5pt'>a</span>";
  ASSERT_TRUE(Load(html));
  ASSERT_EQ(g_ImproverRecords.size(), 300u);
  // The sizes are new and distinct, so the one at index i gets id i + 1. An id kept in eight bits
  // would begin to repeat after 255.
  for (int i = 0; i < 300; ++i) EXPECT_EQ(g_ImproverRecords[i].Attr[kAttrFontSize], i + 1);
  // Font families past 256 are not taken for the rejected family (id 1).
  imp_.settings.m_enable_reject_fonts = 1;
  imp_.settings.m_rejected_fonts = "zzz";
  html = "<body>";
  for (int i = 0; i < 300; ++i) html += "<span style='font-family:f" + std::to_string(i) + "'>a</span>";
  ASSERT_TRUE(Load(html));
  // Cut to eight bits, id 257 would read as 1 and its character would be dropped as a rejected
  // one; the full count of 300 shows that this does not happen.
  EXPECT_EQ(g_ImproverRecords.size(), 300u);
}

TEST_F(HtmlImproverTest, CtrlBreaksALongLoadAndKeepsWhatWasRead) {
  std::vector<std::string> titles;
  imp_.progress = [&](const std::string& t) { titles.push_back(t); };
  // Ctrl is down from the start, so the load stops at its first progress step and reports one
  // title.
  host_.ctrl = true;
  // The page has 6 + 3000 = 3006 characters, so a stop around the thousandth is a third of the
  // way, shown as 33. A broken load still returns true.
  ASSERT_TRUE(Load("<body>" + std::string(3000, 'a')));
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"BREAKED"});
  ASSERT_EQ(titles.size(), 1u);
  EXPECT_EQ(titles[0], "33 % done");
  EXPECT_EQ(g_ImproverRecords.size(), 999u);  // the positions before the 1000th one visited
}

TEST_F(HtmlImproverTest, ImprovementPasses) {
  // Pass 1: the third word's colour goes to the first two words and their blanks.
  ASSERT_TRUE(Load("<body><p><span style='color:red'>aa bb </span>cc dd"));
  EXPECT_EQ(Chars(), "|aa bb cc dd");
  // Starts at 1 because record 0 is the paragraph mark.
  for (std::size_t i = 1; i < g_ImproverRecords.size(); ++i)
    EXPECT_EQ(Text(g_ImproverRecords[i], kAttrColor), "color:#000000;") << i;
  // With the setting off the first words keep the red of the page, which shows that the pass, not
  // the parser, changed them.
  imp_.settings.m_copy_color_to_start_paragraph = 0;
  ASSERT_TRUE(Load("<body><p><span style='color:red'>aa bb </span>cc dd"));
  EXPECT_EQ(Text(g_ImproverRecords[1], kAttrColor), "color:red;");

  // Pass 1: headings lose bold; a numbered first word gets the set-start attributes.
  imp_.settings.m_copy_color_to_start_paragraph = 1;
  imp_.settings.m_set_start_to_underline = 1;
  ASSERT_TRUE(Load("<body><p><b>~ab</b><p>1) x y<p>no x"));
  // The records are "|~ab|1) x y|no x": 1 is the tilde that makes the heading, 5 and 6 are the
  // numbered word, 8 is the x after it and 12 begins an ordinary word.
  EXPECT_EQ(g_ImproverRecords[1].Attr[kAttrBold], 0);
  EXPECT_EQ(g_ImproverRecords[2].Attr[kAttrBold], 0);
  EXPECT_EQ(g_ImproverRecords[5].Attr[kAttrUnderline], 1);   // "1"
  EXPECT_EQ(g_ImproverRecords[6].Attr[kAttrUnderline], 1);   // ")"
  EXPECT_EQ(g_ImproverRecords[8].Attr[kAttrUnderline], 0);   // "x"
  EXPECT_EQ(g_ImproverRecords[12].Attr[kAttrUnderline], 0);  // "no"

  // Pass 2: text in brackets takes the attributes of the Hebrew letter before it.
  imp_.settings.m_copy_attrib_around_inside_sogars = 1;
  ASSERT_TRUE(Load("<body><p><span style='font-family:David;font-size:14pt'>אבג</span>(see)."));
  // The records are the mark, three letters at 1 to 3, "(see)" at 4 to 8 and the full stop at 9.
  // The full stop is outside the brackets and keeps no size, shown by 0.
  const ImproverRecord& letter = g_ImproverRecords[3];
  for (std::size_t i = 4; i <= 8; ++i) {
    EXPECT_EQ(g_ImproverRecords[i].Attr[kAttrFontFamily], letter.Attr[kAttrFontFamily]) << i;
    EXPECT_EQ(g_ImproverRecords[i].Attr[kAttrFontSize], letter.Attr[kAttrFontSize]) << i;
  }
  EXPECT_EQ(g_ImproverRecords[9].Attr[kAttrFontSize], 0);

  // Pass 3: a blank between two bold words is bold; one between bold and plain keeps its own.
  ASSERT_TRUE(Load("<body><p><b>a </b><b>b</b> c"));
  EXPECT_EQ(Chars(), "|a b c");
  EXPECT_EQ(g_ImproverRecords[2].Attr[kAttrBold], 1);
  EXPECT_EQ(g_ImproverRecords[4].Attr[kAttrBold], 0);
  // Paragraph marks take their neighbours' attributes only while paragraphs do not balance.
  ASSERT_TRUE(Load("<body><b>a<p>b</b>"));
  // The records are "a|b", so 1 is the paragraph mark. It lies inside the bold tag, but with
  // balancing on it is not bold.
  EXPECT_EQ(g_ImproverRecords[1].Attr[kAttrBold], 0);
  imp_.settings.m_balance_every_paragraph = 0;
  ASSERT_TRUE(Load("<body><b>a<p>b</b>"));
  EXPECT_EQ(g_ImproverRecords[1].Attr[kAttrBold], 1);

  // Pass 4: inside a bold run, what both sides share is spread over it.
  imp_.settings.m_copy_identical_attrib_around_inside_bold = 1;
  ASSERT_TRUE(Load("<body><span style='font-size:20pt'>xy<b><span style='font-size:9pt'>bb</span></b>zqw</span>"));
  // The text before and after the bold run is 20pt on both sides, so records 2 and 3, the "bb",
  // lose their own 9pt.
  EXPECT_EQ(Text(g_ImproverRecords[2], kAttrFontSize), "font-size:20pt;");
  EXPECT_EQ(Text(g_ImproverRecords[3], kAttrFontSize), "font-size:20pt;");
}

TEST_F(HtmlImproverTest, WritesTheOutputPage) {
  ASSERT_TRUE(Load(kParagraph));
  const std::string span = "<span style=\"color:#000000;font-size:14.0pt;font-family:david;\">";
  // The paragraph mark becomes the "<br></br>" with two line ends before it. A run still open
  // where the text ends gets no closing tags.
  EXPECT_EQ(Output(), "<html dir=rtl><body>\n\n<br></br>" + span + "<b>" + W("אב") + "</body></html>");

  imp_.settings.m_bold_begin = "<B>";
  imp_.settings.m_bold_end = "</B>";
  // The configured bold texts go inside the tag, and the end text is written even where the run is
  // ended by the end of the page.
  EXPECT_EQ(Output(), "<html dir=rtl><body>\n\n<br></br>" + span + "<b><B>" + W("אב") + "</B></body></html>");
  imp_.settings.m_bold_begin = imp_.settings.m_bold_end = "";

  imp_.settings.m_zoom = 1;
  // Zoom multiplies sizes by one and a half: 14.0 becomes 21.0, and the default 12 below becomes
  // 18.0.
  EXPECT_NE(Output().find("font-size:21.0pt;"), std::string::npos);

  // Records without a size take the default size.
  ASSERT_TRUE(Load("<body>a"));
  EXPECT_NE(Output().find("color:#000000;font-size:18.0pt;\">a"), std::string::npos);
  imp_.settings.m_zoom = 0;
  EXPECT_NE(Output().find("color:#000000;font-size:12.0pt;\">a"), std::string::npos);
  // A default size of "0" switches the default off, so no font-size is written for text that has
  // none.
  imp_.settings.m_default_size = "0";
  EXPECT_NE(Output().find("<span style=\"color:#000000;\">a"), std::string::npos);

  ASSERT_TRUE(Load(kParagraph));
  const std::string numbered = Output(true);
  // Paragraphs are numbered from 0, and the yellow number takes the place of the usual paragraph
  // break.
  EXPECT_NE(numbered.find("\n<br><span style=\"background-color:yellow; color:black;\"> P=0 </span><br>\n"),
            std::string::npos);
  EXPECT_EQ(numbered.find("\n\n<br></br>"), std::string::npos);

  ASSERT_TRUE(Load(""));
  EXPECT_EQ(Output(), "<html dir=rtl><body></body></html>");
  // The missing folder is not created; the call just reports failure.
  EXPECT_FALSE(imp_.WriteOutput(input_, userData_ + "/no/such/folder/out.txt", false));
}

TEST_F(HtmlImproverTest, RunsCloseInTheirOrderAndTheTooltipNamesTheAttributes) {
  imp_.settings.m_default_size = "0";
  ASSERT_TRUE(Load("<body><u><i>ab</i></u><span style='color:red'>c</span>"));
  // This is the exact order of the tags: the span closes first, then i and u in reverse of their
  // opening.
  EXPECT_EQ(Output(),
            "<html dir=rtl><body><span style=\"color:#000000;\"><u><i>ab</span></i></u>"
            "<span style=\"color:red;\">c</body></html>");
  // The tooltip lists the attributes of the run between two lines of 41 stars.
  imp_.settings.m_tooltip = 1;
  ASSERT_TRUE(Load("<body><b>a</b>"));
  const std::string stars(41, '*');
  EXPECT_EQ(Output(), "<html dir=rtl><body><span style=\"color:#000000;\" title=\"" + stars +
                          "\ncolor: #000000\nComplex:  \n\nBOLD  \n" + stars + "\"><b>a</body></html>");
}

TEST_F(HtmlImproverTest, ScriptGroupsAndRanges) {
  // Paragraphs count from 0: "abcd" is 0, "ef" 1, "gh" 2 and "mn" 5. In the records the marks
  // stand at 0, 5, 8, 11, 14, 17, 20 and 23.
  const char* page =
      "<body><p><span style='font-size:32pt'><b>ab</b>cd</span><p><span style='font-size:16pt'>ef</span>"
      "<p>gh<p>ij<p>kl<p>mn<p>op<p>qr";
  // Draws group membership as one digit per record. Group n is bit n, so group 1 is asked for with
  // 2, group 3 with 8 and group 4 with 16.
  auto groupOf = [](std::uint32_t bit) {
    std::string s;
    for (const ImproverRecord& r : g_ImproverRecords) s += (r.Groups & bit) ? '1' : '0';
    return s;
  };
  // |abcd|ef|gh|ij|kl|mn|op|qr: 26 records.
  SetScript("#add_comb_to_group 1\nfont-size:32pt;\nbold=1\n#end\n");
  ASSERT_TRUE(Load(page));
  // A record must match all items of the block: a and b are 32pt and bold. With bold=0 in the next
  // script, c and d match instead.
  EXPECT_EQ(groupOf(2), "01100000000000000000000000");
  SetScript("#add_comb_to_group 1\nfont-size:32pt;\nbold=0\n#end\n");
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(groupOf(2), "00011000000000000000000000");
  // "font-size: 16" is the registered 16pt; the capitals of "Font-Size:16pt" make no item.
  SetScript("#add_comb_to_group 3\nfont-size: 16\n#end\n#add_comb_to_group 4\nFont-Size:16pt\n#end\n");
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(groupOf(8), "00000011000000000000000000");
  EXPECT_EQ(groupOf(16), std::string(26, '0'));
  // Group numbers past 31 do nothing, and their item lines are ordinary lines.
  SetScript("#add_comb_to_group 40\nfont-size:32pt;\n#end\n");
  ASSERT_TRUE(Load(page));
  for (const ImproverRecord& r : g_ImproverRecords) EXPECT_EQ(r.Groups, 0u);

  // A range from paragraph 5 with a smaller end runs to the end of the text (the range ends
  // at the record before the last one).
  SetScript("#set_para_range 5 2\n#add_comb_to_group 0\nbold=0\n#end\n");
  ASSERT_TRUE(Load(page));
  // Paragraphs 5, 6 and 7 start at records 17, 20 and 23. Their letters are in the group except
  // the last, record 25; the marks are not.
  EXPECT_EQ(groupOf(1), "00000000000000000011011010");
  SetScript("#set_para_range 1 2\n#add_comb_to_group 0\nbold=0\n#end\n");
  ASSERT_TRUE(Load(page));
  // Both ends of the range count: "ef" at 6 and 7, "gh" at 9 and 10.
  EXPECT_EQ(groupOf(1), "00000011011000000000000000");

  // Paragraph marks stay out of groups while paragraphs balance.
  imp_.settings.m_balance_every_paragraph = 0;
  SetScript("#add_comb_to_group 0\nbold=0\n#end\n");
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(groupOf(1)[0], '1');
  imp_.settings.m_balance_every_paragraph = 1;
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(groupOf(1)[0], '0');

  // Set a group's attributes; titles lose bold.
  SetScript("#add_comb_to_group 2\nfont-size:16pt;\n#end\n#set_group 2\nbackground-color:yellow;\nbold=1\n#end\n");
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(Text(g_ImproverRecords[6], kAttrBackground), "background-color:yellow;");
  EXPECT_EQ(g_ImproverRecords[6].Attr[kAttrBold], 1);
  SetScript("#remove_bold_from_titles\n");
  ASSERT_TRUE(Load("<body><p><b>~ab</b><p><b>cd</b>"));
  // The records are "|~ab|cd": 2 is in the title, 5 is the c of an ordinary paragraph, which stays
  // bold.
  EXPECT_EQ(g_ImproverRecords[2].Attr[kAttrBold], 0);
  EXPECT_EQ(g_ImproverRecords[5].Attr[kAttrBold], 1);
}

TEST_F(HtmlImproverTest, ScriptExecutionPoints) {
  // Without an execution point the command runs at 4, after pass 3 gave the blank the bold of
  // both neighbours; at point 0 the blank is not bold yet.
  const char* page = "<body><p><b>a</b> <b>b</b>";
  SetScript("#add_comb_to_group 0\nbold=1\n#end\n");
  ASSERT_TRUE(Load(page));
  // Record 2 is the blank between the two bold letters; the page itself has it outside the bold
  // tags.
  EXPECT_EQ(g_ImproverRecords[2].Groups, 1u);
  SetScript("#execution_point 0\n#add_comb_to_group 0\nbold=1\n#end\n");
  ASSERT_TRUE(Load(page));
  // Groups seen by the output are those of point 4, where the script did nothing: every run
  // empties them first.
  EXPECT_EQ(g_ImproverRecords[1].Groups, 0u);
  // The marked group is shown white on orange, everything else loses its background.
  imp_.settings.m_marked_group = "0";
  SetScript("#add_comb_to_group 0\nbold=1\n#end\n");
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(Text(g_ImproverRecords[1], kAttrBackground), "background-color:RGB(255,100,0);");
  EXPECT_EQ(Text(g_ImproverRecords[1], kAttrColor), "color:RGB(255,255,255);");
  EXPECT_EQ(g_ImproverRecords[0].Attr[kAttrBackground], 0);

  // Block items: comments, flags, limits.
  std::vector<std::string> lines = {"italic=0", " bold=1", "/x", "bold", "sup:1;", "background-color: Red",
                                    "#end",     "after"};
  std::size_t next = 0;
  GroupItem items[kMaxGroupItems];
  // Three of the six lines before "#end" make items. The line with a leading blank, the one
  // starting with a slash and "bold" without a value are passed over; a colon does as well as an
  // equals sign, and a closing semicolon is allowed.
  ASSERT_EQ(ReadGroupItems(lines, next, items, kMaxGroupItems, true), 3);
  // Reading stops at index 7, the line after "#end", where the script goes on.
  EXPECT_EQ(next, 7u);
  EXPECT_EQ(items[0].kind, kAttrItalic);
  EXPECT_EQ(items[1].kind, kAttrSup);
  EXPECT_EQ(items[1].value, 1);
  EXPECT_EQ(items[2].kind, kAttrBackground);
  EXPECT_EQ(GetStyleValueText(items[2].value, kAttrBackground), "background-color:red;");
  next = 0;
  // The limit of one cuts the items, but the rest of the block is still skipped up to its end.
  // Otherwise the unread item lines would be taken for commands.
  EXPECT_EQ(ReadGroupItems(lines, next, items, 1, true), 1);
  EXPECT_EQ(next, 7u);
}

TEST_F(HtmlImproverTest, FreeMarks) {
  // A number with a decimal point is a font size, and a whole number is a group. Empty ids are
  // skipped and the unknown one is reported, so eight settings give four marks.
  imp_.settings.markId = {"12.5", "7", "group:40", "nothing here", "", "color:#000000", "", ""};
  imp_.settings.markBegin[5] = "[\\n";
  imp_.settings.markEnd[5] = "\\t]";
  imp_.BuildMarks();
  ASSERT_EQ(g_ImproverMarks.size(), 4u);
  EXPECT_EQ(g_ImproverMarks[0].kind, kAttrFontSize);
  EXPECT_EQ(GetStyleValueText(g_ImproverMarks[0].value, kAttrFontSize), "font-size:12.5pt;");
  EXPECT_EQ(g_ImproverMarks[1].kind, kMarkGroup);
  EXPECT_EQ(g_ImproverMarks[1].value, 1 << 7);
  // Group 40 comes out as bit 8, which is 40 - 32. The script differs here: there a group number
  // past 31 has no effect.
  EXPECT_EQ(g_ImproverMarks[2].value, 1 << 8);
  EXPECT_EQ(g_ImproverMarks[3].kind, kAttrColor);
  // Mark 3 comes from setting 5, since skipped settings leave no gaps. The two characters
  // backslash and n in a setting become a real line end, and backslash and t a tab.
  EXPECT_EQ(g_ImproverMarks[3].begin, "[\n");
  EXPECT_EQ(g_ImproverMarks[3].end, "\t]");
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Unrecognized mark: nothing here"});
}

TEST_F(HtmlImproverTest, MarksInTheOutput) {
  imp_.settings.m_default_size = "0";
  // A heading mark takes bold off what it covers.
  imp_.settings.markId[0] = "font-size:20pt;";
  imp_.settings.markBegin[0] = "!";
  imp_.settings.markEnd[0] = "#";
  // The letters ab are bold in the page, yet no b tag is expected around them.
  ASSERT_TRUE(Load("<body><b><span style='font-size:20pt'>ab</span></b>c"));
  EXPECT_EQ(Output(),
            "<html dir=rtl><body><span style=\"color:#000000;font-size:20pt;\">!ab#"
            "</span><span style=\"color:#000000;\">c</body></html>");

  // A run over two paragraphs is ended before the paragraph mark and begun again after it.
  imp_.settings.markId[0] = "font-size:20pt;";
  imp_.settings.markBegin[0] = "<";
  imp_.settings.markEnd[0] = ">";
  ASSERT_TRUE(Load("<body><span style='font-size:20pt'>a<p>b</span>"));
  EXPECT_EQ(Output(),
            "<html dir=rtl><body><span style=\"color:#000000;font-size:20pt;\"><a>"
            "\n\n<br></br><b></body></html>");

  // Only paragraph 3 and the text before the first paragraph mark.
  imp_.settings.markId[0] = "";
  imp_.settings.m_show_range = 1;
  imp_.settings.m_show_from = "3";
  // A plus sign makes the end relative to the start: 3 + 0 shows paragraph 3 alone.
  imp_.settings.m_show_until = "+0";
  ASSERT_TRUE(Load("<body>x<p>p0<p>p1<p>p2<p>p3<p>p4"));
  EXPECT_EQ(Output(true),
            "<html dir=rtl><body><span style=\"color:#000000;\">x"
            "\n<br><span style=\"background-color:yellow; color:black;\"> P=3 </span><br>\np3"
            "</body></html>");
  // The run goes on after an unrecognised mark.
  imp_.settings.m_show_range = 0;
  imp_.settings.markId[1] = "weird";
  ASSERT_TRUE(Load("<body>x"));
  EXPECT_EQ(Output(), "<html dir=rtl><body><span style=\"color:#000000;\">x</body></html>");
  EXPECT_EQ(host_.Texts(), std::vector<std::string>{"Unrecognized mark: weird"});
}

TEST_F(HtmlImproverTest, SettingsDefaultsAndTheirFile) {
  const std::string path = userData_ + "/HtmlImproverConfig.cfg";
  HtmlImproverSettings s;
  // Set to something other than its default, to show that reading puts the default in even when
  // there is no file.
  s.m_zoom = 0;
  ReadImproverSettings(path, s);  // no file: every default
  EXPECT_EQ(s.m_load_everytime, 1);
  EXPECT_EQ(s.m_zoom, 1);
  EXPECT_EQ(s.m_tooltip, 1);
  EXPECT_EQ(s.m_default_size, "12");
  EXPECT_EQ(s.m_copy_color_to_start_paragraph, 1);
  EXPECT_EQ(s.m_balance_every_paragraph, 1);
  EXPECT_EQ(s.m_rejected_fonts, "0");
  EXPECT_EQ(s.m_show_until, "100");
  // A freshly built object is not the same as one read from a missing file: here the list is
  // empty, there it is "0".
  EXPECT_EQ(HtmlImproverSettings().m_rejected_fonts, "");

  // Blanks at the ends of a value must survive the file, so they are stored as the byte 0xFF and
  // turned back on reading.
  s.m_bold_begin = " <B>";
  s.markId[2] = "font-family:'monotype hadassah';";
  s.markBegin[2] = " x ";
  s.m_marked_group = "3";
  ASSERT_TRUE(SaveImproverSettings(path, s));
  std::string file;
  ASSERT_TRUE(plat::ReadFile(path, file));
  EXPECT_NE(file.find("\xFF<B>"), std::string::npos);
  EXPECT_NE(file.find("\xFFx\xFF"), std::string::npos);
  EXPECT_NE(file.find("'monotype hadassah'"), std::string::npos);
  // The marked group is not saved, so it is empty again in the settings read back below.
  EXPECT_EQ(file.find("m_marked_group"), std::string::npos);
  // The keys in their order.
  EXPECT_LT(file.find("m_auto_show_when_exec"), file.find("m_load_everytime"));
  EXPECT_LT(file.find("m_enable_reject_fonts"), file.find("m_show_from"));
  EXPECT_LT(file.find("m_italic_end"), file.find("m_rejected_fonts"));
  EXPECT_LT(file.find("m_rejected_fonts"), file.find("MarkId0"));
  // The marks are written by number: what belongs to mark 6 comes before mark 7 begins.
  EXPECT_LT(file.find("MarkEnd6"), file.find("MarkId7"));

  HtmlImproverSettings back;
  ReadImproverSettings(path, back);
  EXPECT_EQ(back.m_bold_begin, " <B>");
  EXPECT_EQ(back.markId[2], "font-family:'monotype hadassah';");
  EXPECT_EQ(back.markBegin[2], " x ");
  EXPECT_EQ(back.m_marked_group, "");

  plat::FailingWrite fail;
  EXPECT_FALSE(SaveImproverSettings(path, HtmlImproverSettings()));
  // m_show_from serves here as a spare string for the file's bytes. They must equal those of the
  // earlier save, since a failed write leaves the old file in place.
  ASSERT_TRUE(plat::ReadFile(path, back.m_show_from));
  EXPECT_EQ(back.m_show_from, file);
}

TEST_F(HtmlImproverTest, WhenTheImprovementIsRedone) {
  const char* page = "<body><p><b>a</b>b";
  // This script sets attributes for group 0 but puts no record into it, so the mark for group 0
  // finds nothing and no brace is written.
  SetScript("#set_group 0\nbold=1\n#end\n");
  imp_.settings.markId[0] = "0";
  imp_.settings.markBegin[0] = "{";
  imp_.settings.markEnd[0] = "}";
  imp_.settings.m_default_size = "0";
  ASSERT_TRUE(Load(page));
  const std::string plain = Output();
  EXPECT_EQ(plain.find('{'), std::string::npos);

  // Everytime off: a changed script waits for the next load.
  imp_.settings.m_load_everytime = 0;
  SetScript("#add_comb_to_group 0\nbold=1\n#end\n");
  EXPECT_EQ(Output(), plain);
  // Everytime on: it takes effect at once.
  imp_.settings.m_load_everytime = 1;
  // The new script fills group 0 with the bold a. The output improves the characters again without
  // a call of Load.
  EXPECT_NE(Output().find("{a}"), std::string::npos);
  // A new input is read only by the next load.
  ASSERT_TRUE(plat::WriteFileAtomic(input_, "<body>zz"));
  // Redoing the improvement works on the characters already read, so the changed file does not
  // show yet.
  EXPECT_EQ(Output().find("zz"), std::string::npos);
  ASSERT_TRUE(imp_.LoadInput(input_, true));
  EXPECT_NE(Output().find("zz"), std::string::npos);
  // A changed rejection setting forces the next use to read again.
  ASSERT_TRUE(plat::WriteFileAtomic(input_, page));
  // The file holds the first page again while the records are still those of "zz", so finding
  // "{a}" proves that the file was read.
  g_ImproverReloadNeeded = true;
  EXPECT_NE(Output().find("{a}"), std::string::npos);

  // Statistics without the script: the red note and none of the script's values.
  SetScript("#add_comb_to_group 0\nbold=1\n#end\n#set_group 0\nbackground-color:pink;\n#end\n");
  const std::string page1 = userData_ + "/stat.html";
  ASSERT_TRUE(imp_.WriteStatistics(input_, page1));
  std::string stats;
  plat::ReadFile(page1, stats);
  EXPECT_NE(stats.find("background-color:pink;"), std::string::npos);
  EXPECT_NE(stats.find("Run with SHIFT to create statistics ignoring the script"), std::string::npos);
  g_ImproverIgnoreScript = true;
  // The page is loaded again under the flag, so that the pink value the script had registered is
  // gone before the statistics are made.
  ASSERT_TRUE(imp_.LoadInput(input_, true));
  ASSERT_TRUE(imp_.WriteStatistics(input_, page1));
  g_ImproverIgnoreScript = false;
  plat::ReadFile(page1, stats);
  EXPECT_NE(stats.find("<center><small style='color:red;'>This statistics ignoring the script (run with shift)"),
            std::string::npos);
  EXPECT_EQ(stats.find("pink"), std::string::npos);
  EXPECT_NE(stats.find("1. color:#000000;"), std::string::npos);
  // Position 0: the statistics page begins with this heading.
  EXPECT_EQ(stats.find(W("<big><big><center>סטטיסטיקה</center></big></big>")), 0u);
}

TEST_F(HtmlImproverTest, StatisticsListTheFirstIdsOnly) {
  std::string html = "<body>";
  for (int i = 0; i < 205; ++i) html += "<span style='font-size:" + std::to_string(i) + "pt'>a</span>";
  ASSERT_TRUE(Load(html));
  const std::string stats = imp_.StatisticsText();
  // Sizes count from 0 and ids from 1, so 198pt has id 199. It is the last one listed, although
  // 205 sizes are registered.
  EXPECT_NE(stats.find("199. font-size:198pt;<br>"), std::string::npos);
  EXPECT_EQ(stats.find("200. font-size:199pt;"), std::string::npos);
  EXPECT_NE(stats.find("<tr><td>001. &nbsp;&nbsp;  not-generated</td><td></td></tr>"), std::string::npos);
  EXPECT_NE(HtmlImprover::ScriptSyntaxPage().find("#add_comb_to_group 1</b><br>font-size:32pt;"), std::string::npos);
  EXPECT_EQ(HtmlImprover::ScriptSyntaxPage().find("<center><big><big style='font-size:32px;'>Html improver script"),
            0u);
}

}  // namespace
