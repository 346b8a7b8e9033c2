#include "foundation/pages/HtmlReport.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <set>
#include <thread>

#include "foundation/config/AppGlobals.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

class HtmlReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plat::JoinPath(plat::SystemTempFolder(), "htmlreport_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    plat::MakeFolders(dir);
    page = plat::JoinPath(dir, "page.htm");
    params.outputPath = page;
    params.title = "T";
    params.linkColor = "RGB(0,0,255)";
    params.activeLinkColor = "RGB(255,0,0)";
  }
  void TearDown() override {
    g_BkColor = RGB(255, 255, 255);
    g_HrLineColor = RGB(0, 0, 0);
    g_HrLineOpacity = 20;
    g_LimitBookWidth = 0;
    g_ProtectPrinting = false;
    g_IsiloMode = false;
    g_SiteExportMode = false;
    g_PageFrameWidth = 2147483647;
    for (const auto& e : plat::ListFolder(dir)) plat::RemoveFile(plat::JoinPath(dir, e.name));
    plat::RemoveFolder(dir);
  }
  // The page's text after the head.
  std::string Body(const HtmlReport& r) {
    std::string all = Read(page);
    EXPECT_EQ(all.substr(0, r.head.size()), r.head);
    return all.substr(r.head.size());
  }

  std::string dir, page;
  HtmlReportParams params;
};

// The head with the default page look: white page, black rule at 20 percent, no frame.
const char kDefaultHead[] =
    "<html>\n"
    "\n"
    "<head>\n"
    "\t<meta http-equiv=Content-Type content=\"text/html; charset=windows-1255\">\n"
    "\t<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'unsafe-eval'; object-src 'none'; "
    "frame-src 'none'; child-src 'none'\">\n"
    "\t<!--ADDITIONAL_HEAD-->\n"
    "</head>\n"
    "<style body-\"text/css\">\n"
    "body{border-width: 1px;border-style:solid;border-color: #ffffff; background-color: #ffffff; }\n"
    "hr{height:2; color:RGB(204,204,204);}\n"
    "\n"
    ".shadow {-ms-box-shadow\t:     3px 3px 15px 1px #999999; box-shadow:         3px 3px 15px 1px #999999;}\n"
    ".round {-ms-border-radius:10px;        -ms-border-top-right-radius:10px; border-radius:10px; }\n"
    ".grad {\tbackground-image: -ms-linear-gradient(top, #FFFFFF 0%, #00A3EF 100%);   background-image: "
    "linear-gradient(to bottom, #FFFFFF 0%, #00A3EF 100%); }\n"
    "ADDITIONAL_STYLE{}\n"
    "</style>\n"
    "\n"
    "\n"
    "\n"
    "<title>T</title>\n"
    "\n"
    "<body lang=EN-US link=\"#0000ff\" vlink=\"#0000ff\" alink=\"#ff0000\" style=\"tab-interval:36.0pt; \" >\n"
    "        <div class=Section1 dir=LTR > <div class=Section2 dir=RTL >\n";

TEST_F(HtmlReportTest, EmptyPageIsTheHeadAndTheClosingText) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_EQ(r.head, kDefaultHead);
  EXPECT_EQ(g_PageFrameWidth, 2147483647);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Read(page), std::string(kDefaultHead) + "       </div>\n</body>\n</html>\n");
  EXPECT_FALSE(r.IsPageOpen());
  EXPECT_FALSE(r.EndPage());  // no page open any more
  // The channel files are gone once the page is written.
  for (int ch = 0; ch < kHtmlReportChannelCount; ++ch)
    EXPECT_FALSE(plat::FileExists(page + ".HtmlReportTempFile" + std::to_string(ch) + "_c0")) << ch;
}

TEST_F(HtmlReportTest, ChannelsAreMergedInTheFixedOrder) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  for (int ch : {0, 1, 2, 3, 4}) r.WriteText("c" + std::to_string(ch), ch);
  r.WriteText("+0", -7);  // clamped to 0
  r.WriteText("+4", 9);   // clamped to 4
  std::fputs("direct", r.GetChannelFile(2));
  EXPECT_EQ(r.GetChannelFile(5), nullptr);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\nc3\nc2direct\nc1\nc4+4\nc0+0" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, ClosedChannelIsLeftOutAndReopenedOneKeepsItsText) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("zero", 0);
  r.WriteText("one", 1);
  r.WriteText("two", 2);
  r.CloseChannel(2);
  r.WriteText("lost", 2);  // a closed channel ignores writes
  r.CloseChannel(1);
  r.ReopenChannelForAppend(1);
  r.WriteText("+more", 1);
  r.ReopenChannelForAppend(0);  // an open channel keeps its text too
  r.WriteText("+z", 0);
  r.CloseChannel(17);  // ignored
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\none+more\nzero+z" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, SnapshotShowsThePageSoFarAndWritingGoesOn) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("a", 0);
  r.WriteText("toc", 3);
  std::string snap = plat::JoinPath(dir, "snap.htm");
  ASSERT_TRUE(r.WriteSnapshot(snap));
  EXPECT_EQ(Read(snap), r.head + "\ntoc\na" + std::string(kHtmlReportClosingText));
  EXPECT_FALSE(r.WriteSnapshot(""));
  r.WriteText("b", 0);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\ntoc\nab" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, LoadChannelFromReplacesItsText) {
  std::string saved = plat::JoinPath(dir, "saved.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(saved, "from file"));
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("old text", 1);
  EXPECT_TRUE(r.LoadChannelFrom(saved, 1));
  EXPECT_FALSE(r.LoadChannelFrom(saved, 7));
  EXPECT_FALSE(r.LoadChannelFrom(plat::JoinPath(dir, "missing"), 1));  // the channel keeps its text
  r.CloseChannel(2);
  EXPECT_FALSE(r.LoadChannelFrom(saved, 2));
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\nfrom file" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, FailuresLeaveTheWriterConsistent) {
  HtmlReport r;
  HtmlReportParams bad = params;
  bad.outputPath = plat::JoinPath(dir, "no/such/folder/page.htm");
  EXPECT_FALSE(r.BeginPage(bad));
  EXPECT_FALSE(r.IsPageOpen());
  EXPECT_EQ(r.GetChannelFile(0), nullptr);
  EXPECT_FALSE(r.EndPage());

  // The page file cannot be created: EndPage fails and the channels stay as they were.
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("kept", 0);
  ASSERT_TRUE(plat::MakeFolder(page));
  EXPECT_FALSE(r.EndPage());
  EXPECT_NE(r.GetChannelFile(0), nullptr);
  r.WriteText("+", 0);
  ASSERT_TRUE(plat::RemoveFolder(page));
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\nkept+" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, TextColourFollowsTheBackground) {
  struct Case {
    COLORREF bk;
    bool light;
  } cases[] = {
      {RGB(30, 30, 30), true}, {RGB(200, 200, 200), false}, {RGB(127, 128, 128), true}, {RGB(128, 128, 128), false}};
  for (const Case& c : cases) {
    g_BkColor = c.bk;
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    EXPECT_EQ(r.head.find("color:#ffffff;") != std::string::npos, c.light) << std::hex << c.bk;
  }
  g_BkColor = RGB(30, 30, 30);
  params.fontFamily = "David";
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_NE(r.head.find("background-color: #1e1e1e; font-family:David; }"), std::string::npos);
  EXPECT_NE(r.head.find("style=\"tab-interval:36.0pt; font-family: David;color:#ffffff;\""), std::string::npos);
}

TEST_F(HtmlReportTest, IsiloModeLeavesOutTheStyleElement) {
  g_IsiloMode = true;
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  std::string expected = kDefaultHead;
  std::size_t a = expected.find("<style body-"), b = expected.find("</style>") + 8;
  expected.erase(a, b - a);
  EXPECT_EQ(r.head, expected);
  EXPECT_EQ(r.head.find("ADDITIONAL_STYLE{}"), std::string::npos);
}

TEST_F(HtmlReportTest, FrameWidthComesFromTheLimitAndTheRequest) {
  struct Case {
    int limit, asked;
    bool siteExport;
    int frame;
  } cases[] = {{0, 0, false, 0},       {800, 0, false, 800},   {0, 600, false, 600},
               {800, 600, false, 600}, {500, 600, false, 500}, {800, 600, true, 0}};
  for (const Case& c : cases) {
    g_LimitBookWidth = c.limit;
    g_SiteExportMode = c.siteExport;
    params.frameWidth = c.asked;
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    SCOPED_TRACE(std::to_string(c.limit) + "/" + std::to_string(c.asked));
    if (c.frame == 0) {
      EXPECT_EQ(g_PageFrameWidth, 2147483647);
      EXPECT_EQ(r.head.find("<center>"), std::string::npos);
      EXPECT_NE(r.head.find("background-color: #ffffff; }"), std::string::npos);
    } else {
      EXPECT_EQ(g_PageFrameWidth, c.frame);
      std::string w = std::to_string(c.frame);
      // The body takes the frame colour (the page colour 30% towards a light blue); the frame
      // the page colour, with its width both as the old expression and as standard CSS.
      EXPECT_NE(r.head.find("background-color: #f0f6ff; }"), std::string::npos);
      EXPECT_NE(
          r.head.find("       <center> <div class=Section1 dir=LTR style='padding:16px;  background-color:#ffffff;"),
          std::string::npos);
      EXPECT_NE(r.head.find("(document.body.clientWidth-20) : " + w + ")); max-width:" + w +
                            "px; margin-left:auto; margin-right:auto;'> <div class=Section2 dir=RTL >\n"),
                std::string::npos);
    }
  }
}

TEST_F(HtmlReportTest, HeadParameters) {
  params.linkColor = "blue";
  params.activeLinkColor = "RGB(1,2,3)";
  params.backgroundPicture = "pics/bg.jpg";
  params.protect = true;
  params.extraBodyAttributes = "onload='x()'";
  params.extraStyle = ".a{color:red}";
  params.script = "alert(1)";
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_NE(r.head.find("\n.a{color:red}\n.shadow"), std::string::npos);
  EXPECT_NE(r.head.find("</style>\n\n<script nonce=\"" + PageScriptNonce() +
                        "\">\nalert(1)\n\n\n\n\n\n</script>\n\n<title>T</title>"),
            std::string::npos);
  EXPECT_NE(r.head.find("<body lang=EN-US link=\"blue\" vlink=\"blue\" alink=\"#010203\" "
                        "style=\"tab-interval:36.0pt;background-image: url(pics/bg.jpg); \"  oncontextmenu='return "
                        "false'   ondragstart='return false' onselectstart='return false'  onload='x()'>\n"
                        "       <div class=Section1 dir=LTR > <div class=Section2 dir=RTL >\n"),
            std::string::npos);

  params.protect = false;
  g_ProtectPrinting = true;
  params.extraBodyAttributes.clear();
  params.backgroundPicture.clear();
  params.script = "<script>f()</script>";  // already wrapped: the tags are taken off
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_NE(r.head.find("style=\"tab-interval:36.0pt; \"  oncontextmenu='return false'  >\n"), std::string::npos);
  EXPECT_NE(r.head.find("\n<script nonce=\"" + PageScriptNonce() + "\">\nf()\n\n\n\n\n</script>\n"), std::string::npos);
}

// Every page declares that it takes no frame, object or embed, and no script but its own (the
// run's nonce) and the protection handlers (their one text by its hash). A page that turns it
// off, and the exported site's pages, declare none and give their script no nonce.
TEST_F(HtmlReportTest, ThePagesPolicyTakesOnlyItsOwnScriptAndHandlers) {
  const std::string nonce = PageScriptNonce();
  EXPECT_EQ(nonce.size(), 32u);
  EXPECT_EQ(nonce.find_first_not_of("0123456789abcdef"), std::string::npos) << nonce;
  const std::string rest = "; object-src 'none'; frame-src 'none'; child-src 'none'\">\n";
  const std::string meta = "\t<meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'unsafe-eval'";
  const std::string hash = " 'unsafe-hashes' 'sha256-GZIcz60Uwd6wT3vaYke/atSr53TehbYAPepOa3d03Vw='";
  struct Case {
    bool protect, printing, script, policy, site;
    std::string expected;  // the policy line, empty for none
  } cases[] = {
      {false, false, false, true, false, meta + rest},
      {false, false, true, true, false, meta + " 'nonce-" + nonce + "'" + rest},
      {true, false, false, true, false, meta + hash + rest},
      {false, true, true, true, false, meta + " 'nonce-" + nonce + "'" + hash + rest},
      {true, false, true, false, false, ""},
      {false, false, true, true, true, ""},
  };
  for (const Case& c : cases) {
    params.protect = c.protect;
    g_ProtectPrinting = c.printing;
    params.script = c.script ? "f()" : "";
    params.contentPolicy = c.policy;
    g_SiteExportMode = c.site;
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    const std::size_t at = r.head.find("Content-Security-Policy");
    if (c.expected.empty()) {
      EXPECT_EQ(at, std::string::npos) << r.head;
      if (c.script) {
        EXPECT_NE(r.head.find("<script>\nf()"), std::string::npos) << r.head;
      }
    } else {
      EXPECT_NE(r.head.find("charset=windows-1255\">\n" + c.expected + "\t<!--ADDITIONAL_HEAD-->"), std::string::npos)
          << r.head;
      if (c.script) {
        EXPECT_NE(r.head.find("<script nonce=\"" + nonce + "\">\nf()"), std::string::npos) << r.head;
      }
    }
  }
}

TEST_F(HtmlReportTest, RuleColourBlendsTheBackgroundTowardsTheRuleColour) {
  g_BkColor = RGB(0, 0, 0);
  g_HrLineColor = RGB(255, 100, 0);
  g_HrLineOpacity = 50;
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_NE(r.head.find("hr{height:2; color:RGB(127,50,0);}"), std::string::npos);
}

TEST_F(HtmlReportTest, ZoomAndStyleSpans) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  for (auto [in, out] :
       std::initializer_list<std::pair<double, double>>{{5, 10}, {5000, 2000}, {150, 150}, {std::nan(""), 10}}) {
    r.SetZoom(in);
    EXPECT_EQ(r.Zoom(), out);
  }
  r.SetZoom(150);
  r.PushSpanLevel(1);
  r.OpenStyleSpan(20, 1, 1, "Arial", 1);
  r.OpenStyleSpan(0, 0, 2, "", 1);  // only 1 counts as set
  r.OpenBackgroundSpan(RGB(0x11, 0x22, 0x33), 1);
  r.OpenColorSpan(RGB(0xAA, 0xBB, 0xCC), 1);
  r.PopSpanLevel(1);
  r.PopSpanLevel(1);  // no level open: nothing
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r),
            "\n<span style=\"font-weight:bold; font-style:italic; font-size:30px; font-family:Arial\">\n"
            "<span style=\"\">\n"
            "<span style=\"background-color:#112233;\"><span style=\"color:#AABBCC;\">"
            "</span></span></span></span" +
                std::string(">") + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, SpanStackHasItsLimits) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.CountOpenSpan(0);  // no level open: not counted
  EXPECT_EQ(r.ChannelAt(0).currentLevel, 0);
  for (int i = 0; i < kHtmlReportMaxSpanLevels + 5; ++i) r.PushSpanLevel(0);
  EXPECT_EQ(r.ChannelAt(0).currentLevel, kHtmlReportMaxSpanLevels);
  r.CountOpenSpan(0);
  r.CountOpenSpan(0);
  r.PopSpanLevel(0);
  EXPECT_EQ(r.ChannelAt(0).currentLevel, kHtmlReportMaxSpanLevels - 1);
  // The level below had no spans; each level keeps its own count.
  r.PushSpanLevel(3);
  r.CountOpenSpan(3);
  r.PushSpanLevel(3);
  r.PopSpanLevel(3);
  r.PopSpanLevel(3);
  EXPECT_EQ(&r.ChannelAt(-3), &r.ChannelAt(0));
  EXPECT_EQ(&r.ChannelAt(12), &r.ChannelAt(4));
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\n</span>\n</span></span>" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, SimpleWriters) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteHeading("H", 2, 0);
  r.WriteBreak(0);
  r.WriteParagraphMark(0);
  r.WriteAnchor("EntryPoint", 0);
  r.Write("w", 0);
  r.WriteParagraph("para", 12, 1, true, 0);
  r.WriteParagraph("plain", 0, 0, false, 0);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r),
            "\n\t<h2 dir=RTL>H</h2>\n<BR>\n<P>\n<a name=\"EntryPoint\"></a>w"
            "<P>\n<span style=\"font-weight:bold; font-size:12px; \">\n<U>para<BR></U></span>"
            "<P>\n<span style=\"\">\nplain<BR></span>" +
                std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, LinksAreEscapedAndTheirAttributesSeparated) {
  struct Case {
    std::string title;
    COLORREF colour;
    bool noUnderline;
    std::string expected;
  } cases[] = {
      {"", kNoColor, false, "<a href=\"#t&amp;1\">x</a>"},
      {"a \"b\" <c>", kNoColor, false, "<a href=\"#t&amp;1\" title=\"a &quot;b&quot; &lt;c&gt;\">x</a>"},
      {"tip", RGB(255, 0, 16), false, "<a href=\"#t&amp;1\" style=\"color:#ff0010\" title=\"tip\">x</a>"},
      {"", RGB(0, 0, 255), true, "<a href=\"#t&amp;1\" style=\"color:#0000ff; text-decoration:none\" >x</a>"},
  };
  for (const Case& c : cases) {
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    r.WriteText("other", 1);
    r.WriteLink("x", "t&1", c.title, c.colour, c.noUnderline);
    ASSERT_TRUE(r.EndPage());
    EXPECT_EQ(Body(r), "\nother\n" + c.expected + std::string(kHtmlReportClosingText));
  }
}

TEST_F(HtmlReportTest, ContentsEntriesAndAnchorNames) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteTocEntry("First", true, 3, 0, 2);
  r.WriteTocEntry("Second", false, 3, 0, 2);
  r.WriteTocEntry("Bad", true, 3, 0, 100);
  r.WriteTocEntry("Bad", true, 3, 0, -1);
  EXPECT_EQ(r.GetTocCounter(2), 2);
  EXPECT_EQ(r.GetTocCounter(5, true), 0);
  EXPECT_EQ(r.GetTocCounter(5), 1);
  std::string name;
  EXPECT_EQ(r.MakeTocAnchorName(name, 7, false, 0, -1), "HtmpReportNum0000_L7");
  EXPECT_EQ(r.MakeTocAnchorName(name, 7, true, 5, -1), "HtmpReportNum0005_L7");
  EXPECT_EQ(r.MakeTocAnchorName(name, 7, false, -9, -1), "HtmpReportNum0000_L7");
  EXPECT_EQ(r.MakeTocAnchorName(name, 7, false, 0, -1), "HtmpReportNum0001_L7");
  EXPECT_EQ(r.MakeTocAnchorName(name, 7, false, 0, 42), "HtmpReportNum0042_L7");
  EXPECT_EQ(name, "HtmpReportNum0042_L7");
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r),
            "\n<a href=\"#HtmpReportNum0000_L2\">First</a><BR><a href=\"#HtmpReportNum0001_L2\">Second</a>"
            "\n<a name=\"HtmpReportNum0000_L2\"></a><a name=\"HtmpReportNum0001_L2\"></a>" +
                std::string(kHtmlReportClosingText));
  // A new page starts the counters again.
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_EQ(r.GetTocCounter(2), 0);
}

TEST_F(HtmlReportTest, TempFileNamesAreUniqueAcrossThreads) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  std::string first;
  r.MakeTempFileName(first);
  ASSERT_EQ(first.rfind(page + ".HtmlReportTempFile", 0), 0u);
  EXPECT_GE(std::stoi(first.substr(page.size() + 19)), 100);
  std::vector<std::vector<std::string>> names(8);
  std::vector<std::thread> threads;
  for (auto& list : names)
    threads.emplace_back([&r, &list] {
      for (int i = 0; i < 500; ++i) {
        std::string n;
        r.MakeTempFileName(n);
        list.push_back(n);
      }
    });
  for (auto& t : threads) t.join();
  std::set<std::string> all{first};
  for (auto& list : names) all.insert(list.begin(), list.end());
  EXPECT_EQ(all.size(), 8u * 500 + 1);
}

TEST_F(HtmlReportTest, WritersOnSeveralThreadsKeepTheirPagesApart) {
  // Instances give writers of one output path their own channel files; other paths are apart anyway.
  std::vector<std::thread> threads;
  std::vector<std::string> results(6);
  for (int i = 0; i < 6; ++i)
    threads.emplace_back([&, i] {
      HtmlReportParams p = params;
      p.outputPath = plat::JoinPath(dir, "p" + std::to_string(i % 3) + ".htm");
      p.instance = i;
      HtmlReport w;
      if (!w.BeginPage(p)) return;
      for (int k = 0; k < 200; ++k) w.WriteText("x" + std::to_string(i), k % 5);
      w.WriteSnapshot(plat::JoinPath(dir, "snap" + std::to_string(i) + ".htm"));
      std::string s = Read(plat::JoinPath(dir, "snap" + std::to_string(i) + ".htm"));
      results[i] = s.substr(w.head.size());
    });
  for (auto& t : threads) t.join();
  for (int i = 0; i < 6; ++i) {
    std::string mark = "x" + std::to_string(i);
    std::string chunk;
    for (int k = 0; k < 40; ++k) chunk += mark;
    std::string expected;
    for (int c = 0; c < 5; ++c) expected += "\n" + chunk;
    EXPECT_EQ(results[i], expected + std::string(kHtmlReportClosingText)) << i;
  }
}

TEST(FindWordInText, Cases) {
  const std::string niqqud = cp1255::W("שָׁלוֹם");
  struct Case {
    std::string text, word;
    bool skipPoints;
    std::size_t pos;
    int skipped;
  } cases[] = {
      {"abc abc", "bc", false, 1, 0},
      {"abc", "", false, std::string::npos, 0},
      {"ab", "abc", false, std::string::npos, 0},
      {"xa*c", "a*c", false, 1, 0},  // '*' in the word matches any byte
      {"xabc", "a*c", false, 1, 0},
      {"xab", "a*c", false, std::string::npos, 0},
      {"a1b2c", "abc", false, std::string::npos, 0},
      {"a1b2c", "abc", true, 0, 2},
      {"a#&bc", "a*c", true, 0, 2},  // points inside a wildcard match are stepped over and counted
      {"x" + niqqud, cp1255::W("שלום"), true, 1, 3},
      {niqqud, cp1255::W("שלום"), false, std::string::npos, 0},
  };
  for (const Case& c : cases) {
    int skipped = -1;
    EXPECT_EQ(FindWordInText(c.text, c.word, '*', c.skipPoints, &skipped), c.pos) << c.text << " / " << c.word;
    EXPECT_EQ(skipped, c.skipped) << c.text << " / " << c.word;
  }
  EXPECT_EQ(FindWordInText(std::string_view(), "a", '*', false, nullptr), std::string::npos);
}

TEST(HtmlReportStrip, StripTags) {
  const std::string alef = cp1255::W("א");
  struct Case {
    std::string html, text;
  } cases[] = {
      {"<b>bold</b> text", "bold text"},        {"ut\">rest<i>x</i>", "restx"},  // the tail of a cut tag
      {"a<" + alef + ">b", "a<" + alef + ">b"},  // '<' and '>' around Hebrew letters are text
      {"<a href=\"x\">link</a>", "link"},       {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "junk";
    EXPECT_EQ(HtmlReport::StripTags(out, c.html), c.text) << c.html;
    EXPECT_EQ(out, c.text);
  }
}

// Over any mix of tags, Hebrew letters and text, the tags go as a byte-by-byte reading of
// the rule takes them.
TEST(HtmlReportStrip, StripTagsAgreesWithTheRuleReadByteByByte) {
  auto reference = [](std::string_view html) {
    std::string out;
    std::size_t start = 0;
    std::size_t gt = html.find('>'), lt = html.find('<');
    if (gt != std::string_view::npos && (lt == std::string_view::npos || gt < lt)) start = gt + 1;
    auto hebrew = [](char c) { return cp1255::IsHebrewLetter(static_cast<unsigned char>(c)); };
    bool inTag = false;
    for (std::size_t i = start; i < html.size(); ++i) {
      const char c = html[i];
      if (c == '<' && !(i + 1 < html.size() && hebrew(html[i + 1]))) inTag = true;
      else if (c == '>' && !(i > 0 && hebrew(html[i - 1]))) inTag = false;
      else if (!inTag) out += c;
    }
    return out;
  };
  const std::string alphabet = "<<>>ab " + cp1255::W("אב");
  unsigned seed = 99;
  auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7fff; };
  for (int round = 0; round < 5000; ++round) {
    std::string html;
    const int n = static_cast<int>(next() % 24);
    for (int i = 0; i < n; ++i) html += alphabet[next() % alphabet.size()];
    std::string out;
    ASSERT_EQ(HtmlReport::StripTags(out, html), reference(html)) << html;
  }
}

// The wrapping of one match with the colours used below.
std::string Wrapped(const std::string& s) {
  return "<span style=\"background-color:#FFFF00;\"><span style=\"color:#0000FF;\">" + s + "</span></span>";
}
constexpr COLORREF kYellow = RGB(255, 255, 0), kBlue = RGB(0, 0, 255);

TEST_F(HtmlReportTest, HighlightingOneWord) {
  struct Case {
    std::string text, word;
    bool whole, skip;
    std::string expected;
  } cases[] = {
      {"x", "x", false, false, "x"},  // a one-character text is written unchanged
      {"abX", "ab", false, false, Wrapped("ab") + "X"},
      {"ab ab", "ab", false, false, Wrapped("ab") + " " + Wrapped("ab")},
      {"<a href=\"#ab\">ab</a>", "ab", false, false, "<a href=\"#ab\">" + Wrapped("ab") + "</a>"},
      {cp1255::W("בשלום שלום"), cp1255::W("שלום"), true, false, cp1255::W("בשלום ") + Wrapped(cp1255::W("שלום"))},
      {cp1255::W("שָׁלוֹם!"), cp1255::W("שלום"), false, true, Wrapped(cp1255::W("שָׁלוֹם")) + "!"},
  };
  for (const Case& c : cases) {
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    r.WriteHighlightedWord(c.text, c.word, kYellow, kBlue, 0, c.whole, c.skip);
    EXPECT_EQ(r.ChannelAt(0).currentLevel, 0);
    ASSERT_TRUE(r.EndPage());
    EXPECT_EQ(Body(r), "\n" + c.expected + std::string(kHtmlReportClosingText)) << c.text;
  }
}

TEST_F(HtmlReportTest, HighlightingSeveralWordsWrapsTheOriginalTextOnce) {
  // Run word after word, the second word would be found inside the markup of the first.
  std::vector<std::string> words = {"ab", "span", "color", "FF"};
  std::string text = "ab span color";
  std::string expected = Wrapped("ab") + " " + Wrapped("span") + " " + Wrapped("color");

  std::string s = text;
  HtmlReport::HighlightWordsInString(s, words, kYellow, kBlue, false, false);
  EXPECT_EQ(s, expected);

  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteHighlightedWords(text, words, kYellow, kBlue, 2, false, false);
  // Overlapping words: the leftmost match wins, the longer where two start together.
  r.WriteHighlightedWords(" abcd", std::vector<std::string>{"bcd", "abc", "ab"}, kYellow, kBlue, 2, false, false);
  // Never inside a tag.
  r.WriteHighlightedWords("<font color=red>red</font>", std::vector<std::string>{"red", "font"}, kYellow, kBlue, 2,
                          false, false);
  r.WriteHighlightedWords("none", std::vector<std::string>{}, kYellow, kBlue, 2, false, false);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\n" + expected + " " + Wrapped("abc") + "d" + "<font color=red>" + Wrapped("red") + "</font>" +
                         "none" + std::string(kHtmlReportClosingText));
}

}  // namespace

namespace {

// Writes the same page through the channels and with the body streamed into the page file at
// the marked step; both pages must hold the same bytes.
struct WriteStep {
  int channel;  // -1: stream from here on; -2: close channel 2
  std::string text;
  // How the text is given (the page is the same as with WriteText): kept in memory after the
  // channel's text, in pieces; or written in pieces at once, empty pieces among them.
  enum { kWhole, kKept, kPieces } way = kWhole;
};

// The text in pieces of up to three bytes, an empty piece after every other one.
std::vector<std::string> Pieces(const std::string& text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size(); i += 3) {
    out.push_back(text.substr(i, 3));
    if (out.size() % 3 == 2) out.emplace_back();
  }
  return out;
}

class HtmlReportStreamTest : public HtmlReportTest {
 protected:
  std::string Write(const std::vector<WriteStep>& steps, bool stream) {
    HtmlReport r;
    EXPECT_TRUE(r.BeginPage(params));
    for (const WriteStep& s : steps) {
      if (s.channel == -1) {
        if (stream) {
          EXPECT_TRUE(r.StreamBodyToPage());
        }
      } else if (s.channel == -2) {
        r.CloseChannel(2);
      } else if (s.way == WriteStep::kKept) {
        r.KeepChannelTexts(s.channel, Pieces(s.text));
      } else if (s.way == WriteStep::kPieces) {
        const std::vector<std::string> pieces = Pieces(s.text);
        const std::vector<std::string_view> views(pieces.begin(), pieces.end());
        r.WriteTexts(views.data(), views.size(), s.channel);
      } else {
        r.WriteText(s.text, s.channel);
      }
    }
    EXPECT_TRUE(r.EndPage());
    // Streamed or not, no channel file is left beside the page.
    for (const auto& e : plat::ListFolder(plat::FolderOf(page)))
      EXPECT_EQ(e.name.find(".HtmlReportTempFile"), std::string::npos) << e.name;
    return Read(page);
  }
};

}  // namespace

TEST_F(HtmlReportStreamTest, StreamedBodyGivesTheSamePage) {
  const std::string large(3 << 20, 'x');
  const std::vector<std::vector<WriteStep>> cases = {
      // Body begun before streaming, more after.
      {{3, "source"}, {1, "toc"}, {0, "body1"}, {-1, ""}, {0, "body2"}, {0, ""}, {0, "body3"}},
      // Nothing in the body before streaming: its line end comes with its first text.
      {{2, "n"}, {4, "p"}, {-1, ""}, {0, ""}, {0, "late body"}},
      // No body at all: no line end for it either.
      {{1, "toc only"}, {-1, ""}},
      // A closed channel, channels written after their use, numbers clamped to 0.
      {{2, "closed"}, {-2, ""}, {3, "s"}, {-1, ""}, {-5, "clamped"}, {0, large}, {0, "end"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // Text for channels 1-4 after the streaming point is left out of the streamed page; the
    // reference page leaves it out by not writing it.
    std::vector<WriteStep> reference;
    bool after = false;
    for (const WriteStep& s : cases[i]) {
      if (s.channel == -1) after = true;
      if (!(after && s.channel >= 1)) reference.push_back(s);
    }
    std::vector<WriteStep> streamed = cases[i];
    streamed.push_back({3, "dropped"});
    EXPECT_EQ(Write(streamed, true), Write(reference, false)) << "case " << i;
  }
}

TEST_F(HtmlReportStreamTest, TextsKeptInMemoryOrWrittenInPiecesGiveTheSamePage) {
  const std::string large(3 << 20, 'y');
  using W = WriteStep;
  const std::vector<std::vector<WriteStep>> cases = {
      // Kept after a channel's file text; what is written to the channel later follows them.
      {{1, "file"}, {1, "kept index", W::kKept}, {1, "</ul>"}, {3, "head"}, {-1, ""}, {0, "body", W::kPieces}},
      // Kept on a channel whose file is empty: the line end comes before the kept text; kept
      // twice; a large text in pieces, and pieces after it.
      {{2, "abcdefg", W::kKept},
       {2, "hij", W::kKept},
       {0, "b0"},
       {-1, ""},
       {0, large, W::kPieces},
       {0, "tail", W::kPieces}},
      // Pieces that are all empty; a body that begins with pieces after streaming; kept text
      // of channel 0 before streaming.
      {{0, "", W::kPieces},
       {0, "k0", W::kKept},
       {4, "four", W::kKept},
       {-1, ""},
       {0, "", W::kPieces},
       {0, "late", W::kPieces}},
      // A closed channel lets its kept texts go.
      {{2, "gone", W::kKept}, {-2, ""}, {1, "one"}, {-1, ""}, {0, "x"}},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    std::vector<WriteStep> reference;
    bool after = false;
    for (WriteStep s : cases[i]) {
      if (s.channel == -1) after = true;
      s.way = WriteStep::kWhole;
      if (!(after && s.channel >= 1)) reference.push_back(s);
    }
    const std::string expected = Write(reference, false);
    EXPECT_EQ(Write(cases[i], true), expected) << "case " << i << ", streamed";
    EXPECT_EQ(Write(cases[i], false), expected) << "case " << i << ", through the channels";
  }
}

TEST_F(HtmlReportTest, KeptTextsInSnapshotsAndReplacedChannels) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("a", 1);
  r.KeepChannelTexts(1, {"b", "c"});
  r.KeepChannelTexts(7, {"ignored"});
  std::fputs("printed", r.GetChannelFile(1));  // into the file: before the kept texts
  const std::string snap = plat::JoinPath(dir, "snap.htm");
  ASSERT_TRUE(r.WriteSnapshot(snap));
  EXPECT_EQ(Read(snap), r.head + "\naprintedbc" + std::string(kHtmlReportClosingText));
  r.WriteText("d", 1);  // the snapshot kept them
  const std::string saved = plat::JoinPath(dir, "saved.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(saved, "loaded"));
  r.KeepChannelTexts(0, {"dropped"});
  ASSERT_TRUE(r.LoadChannelFrom(saved, 0));  // the loaded file replaces the kept texts too
  r.CloseChannel(2);
  r.KeepChannelTexts(2, {"closed"});  // a closed channel takes none
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\naprintedbcd\nloaded" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportStreamTest, WhileStreamingTheChannelsAreEnded) {
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(params));
  EXPECT_FALSE(r.IsStreamingBody());
  r.WriteText("c1", 1);
  ASSERT_TRUE(r.StreamBodyToPage());
  EXPECT_TRUE(r.IsStreamingBody());
  EXPECT_FALSE(r.StreamBodyToPage());  // once per page
  for (int ch = 0; ch < kHtmlReportChannelCount; ++ch) EXPECT_EQ(r.GetChannelFile(ch), nullptr) << ch;
  EXPECT_FALSE(r.WriteSnapshot(plat::JoinPath(dir, "snap.htm")));
  r.ReopenChannelForAppend(1);
  EXPECT_FALSE(r.LoadChannelFrom(page, 1));
  r.WriteText("late", 1);
  r.WriteText("b", 0);
  ASSERT_TRUE(r.EndPage());
  EXPECT_FALSE(r.IsStreamingBody());
  EXPECT_EQ(Body(r), "\nc1\nb" + std::string(kHtmlReportClosingText));

  // A new page after a streamed one is written through its channels again.
  ASSERT_TRUE(r.BeginPage(params));
  r.WriteText("again", 1);
  ASSERT_TRUE(r.EndPage());
  EXPECT_EQ(Body(r), "\nagain" + std::string(kHtmlReportClosingText));

  // A writer dropped while streaming still ends its page; one begun again drops the stream.
  {
    HtmlReport s;
    ASSERT_TRUE(s.BeginPage(params));
    ASSERT_TRUE(s.StreamBodyToPage());
    s.WriteText("tail", 0);
  }
  EXPECT_EQ(Read(page), r.head + "\ntail" + std::string(kHtmlReportClosingText));
  HtmlReport t;
  ASSERT_TRUE(t.BeginPage(params));
  ASSERT_TRUE(t.StreamBodyToPage());
  t.WriteText("first", 0);
  ASSERT_TRUE(t.BeginPage(params));
  EXPECT_FALSE(t.IsStreamingBody());
  t.WriteText("second", 0);
  ASSERT_TRUE(t.EndPage());
  EXPECT_EQ(Read(page), t.head + "\nsecond" + std::string(kHtmlReportClosingText));
}

TEST_F(HtmlReportTest, ContentsLinkAndAnchorHalvesMatchTheEntry) {
  for (int number : {0, 7, 42, 9999, 10000, 123456}) {
    std::string link, anchor, name;
    HtmlReport::AppendTocLink(link, "T", true, number, 3);
    HtmlReport::AppendTocAnchor(anchor, number, 3);
    HtmlReport r;
    ASSERT_TRUE(r.BeginPage(params));
    r.MakeTocAnchorName(name, 3, false, 0, number);
    EXPECT_EQ(link, "<a href=\"#" + name + "\">T</a><BR>") << number;
    EXPECT_EQ(anchor, "<a name=\"" + name + "\"></a>") << number;
  }
  std::string neg;
  HtmlReport::AppendTocAnchor(neg, -5, 12);
  EXPECT_EQ(neg, "<a name=\"HtmpReportNum-005_L12\"></a>");
}
