/*
 * Checks how BuildIndexJumpTree turns the anchor links of an HTML page into a flat list of entries
 * in page order, where each parent is an index into that same list and -1 marks a root. Link makes
 * the lines the parser looks for, with the level as the digit after "_L". The highest level found
 * gets depth 0, and smaller levels lie deeper. The last test takes its page from HtmlReport, so
 * writer and parser must agree on the link format.
 */
#include "foundation/pages/IndexJump.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "foundation/pages/HtmlReport.h"
#include "platform/Files.h"

namespace {

std::string Link(int number, int level, const std::string& caption) {
  char name[64];
  std::snprintf(name, sizeof name, "HtmpReportNum%04d_L%d", number, level);
  return std::string("<a href=\"#") + name + "\">" + caption + "</a><BR>\n";
}

TEST(IndexJump, DeepestLevelIsTheRoot) {
  std::string page = "<html>" + Link(0, 3, "Part A") + Link(0, 2, "Chapter 1") + Link(1, 2, "Chapter 2") +
                     Link(1, 3, "Part B") + Link(2, 2, "Chapter 3") + "</html>";
  auto e = BuildIndexJumpTree(page);
  ASSERT_EQ(e.size(), 5u);
  // Chapter 3 has parent 3 because Part B is entry 3 of the list, not because of its level. The
  // numbers in the anchors count per level, so the two parts are 0 and 1 and the three chapters 0
  // to 2.
  struct Want {
    int depth, parent;
    const char* caption;
    const char* anchor;
  } want[] = {{0, -1, "Part A", "#HtmpReportNum0000_L3"},
              {1, 0, "Chapter 1", "#HtmpReportNum0000_L2"},
              {1, 0, "Chapter 2", "#HtmpReportNum0001_L2"},
              {0, -1, "Part B", "#HtmpReportNum0001_L3"},
              {1, 3, "Chapter 3", "#HtmpReportNum0002_L2"}};
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].depth, want[i].depth) << i;
    EXPECT_EQ(e[i].parent, want[i].parent) << i;
    EXPECT_EQ(e[i].caption, want[i].caption) << i;
    EXPECT_EQ(e[i].anchor, want[i].anchor) << i;
    // An entry's position must lead back to its own link when the same page text is given again.
    EXPECT_EQ(IndexJumpAnchorAt(page, e[i].position), want[i].anchor);
  }
}

TEST(IndexJump, PagesWithoutUsableContents) {
  EXPECT_TRUE(BuildIndexJumpTree("").empty());
  EXPECT_TRUE(BuildIndexJumpTree("<p>no contents</p>").empty());
  // Levels 0 and 1 only: no contents dialog.
  EXPECT_TRUE(BuildIndexJumpTree(Link(0, 0, "a") + Link(0, 1, "b")).empty());
  // Deeper levels than 7 are not looked for.
  EXPECT_TRUE(BuildIndexJumpTree(Link(0, 8, "a")).empty());
}

TEST(IndexJump, BadLinksArePassedOver) {
  // Of the five links only the two whole ones give entries; the last has a caption that is never
  // closed.
  std::string page = Link(0, 2, "good") + "<a href=\"#HtmpReportNum0001_L12\">two digits</a>" +  // two-digit level
                     "<a href=\"#HtmpReportNum0002_Lx\">no digit</a>" +
                     Link(0, 3, "deeper than the top? no: 3 is top") + "<a href=\"#HtmpReportNum0003_L2\">no end";
  auto e = BuildIndexJumpTree(page);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].caption, "good");
  EXPECT_EQ(e[0].depth, 1);    // level 3 occurs, so level 2 is one below the top
  EXPECT_EQ(e[0].parent, -1);  // nothing came before: a root item
  EXPECT_EQ(e[1].depth, 0);
}

TEST(IndexJump, EntriesDeeperThanTheNextLevelHangBelowThePreviousEntry) {
  // Top level 5: level 5 is depth 0, level 3 depth 2, level 2 depth 3.
  std::string page = Link(0, 5, "top") + Link(0, 3, "skips one") + Link(0, 2, "child") + Link(1, 5, "top 2") +
                     Link(1, 2, "deep after top");
  auto e = BuildIndexJumpTree(page);
  ASSERT_EQ(e.size(), 5u);
  // Depth is the top level minus the link's level, here 5 - 3 = 2, even though no entry of depth 1
  // exists to hang from.
  EXPECT_EQ(e[1].depth, 2);
  EXPECT_EQ(e[1].parent, 0);
  EXPECT_EQ(e[2].parent, 1);
  EXPECT_EQ(e[3].parent, -1);
  EXPECT_EQ(e[4].depth, 3);
  EXPECT_EQ(e[4].parent, 3);
}

TEST(IndexJump, LongCaptionsAreCut) {
  auto e = BuildIndexJumpTree(Link(0, 2, std::string(400, 'c')));
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].caption.size(), 255u);
  // Offset 3 is one past the end of the text, which gives an empty anchor.
  EXPECT_EQ(IndexJumpAnchorAt("abc", 3), "");
}

TEST(IndexJump, ReadsThePagesTheWriterMakes) {
  std::string dir = plat::SystemTempFolder();
  HtmlReportParams p;
  p.outputPath = plat::JoinPath(dir, "indexjump_" + std::to_string(::getpid()) + ".htm");
  HtmlReport r;
  ASSERT_TRUE(r.BeginPage(p));
  r.WriteTocEntry("Book", true, 3, 0, 3);
  r.WriteTocEntry("Chapter", true, 3, 0, 2);
  r.WriteTocEntry("Chapter 2", true, 3, 0, 2);
  ASSERT_TRUE(r.EndPage());
  std::string page;
  ASSERT_TRUE(plat::ReadFile(p.outputPath, page));
  auto e = BuildIndexJumpTree(page);
  ASSERT_EQ(e.size(), 3u);
  // The third entry is the second one of level 2, so its number is 1: the writer counts from 0 for
  // each level.
  EXPECT_EQ(e[2].anchor, "#HtmpReportNum0001_L2");
  EXPECT_EQ(e[2].parent, 0);
  for (int i = 0; i < 5; ++i) plat::RemoveFile(p.outputPath + ".HtmlReportTempFile" + std::to_string(i) + "_c0");
  plat::RemoveFile(p.outputPath);
}

}  // namespace
