// Rendered pages compared byte for byte with pages the renderer wrote before, kept in
// tests/render/pages/ (the temporary folder's path written as "@ROOT@"). A change to the page
// writer or the renderer that alters a single byte of a page fails here. After a change that
// is meant to alter pages, DI7_UPDATE_PAGES=1 rewrites the kept pages; look at the difference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "RenderTestSupport.h"
#include "library/CombinedBookDefinition.h"
#include "platform/CodePage.h"

namespace {

const std::string kPages = std::string(DI7_TEST_DATA) + "/pages/";

bool Updating() {
  const char* v = std::getenv("DI7_UPDATE_PAGES");
  return v && *v == '1';
}

std::uint64_t Fnv1a(std::string_view s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// One chapter of a book laid out as the Bible books are, with every kind of line the renderer
// treats apart: the five heading levels, a title line, cantillation codes (good, unknown and
// cut runs) inside the font marks, pictures, macro calls, link escapes (good and broken), tags
// and quotes in a heading, blank lines, and all three line ends.
std::string LayoutChapter(int chapter) {
  const std::string n = std::to_string(chapter);
  std::string s;
  auto line = [&](std::string_view utf8, std::string_view end = "\r\n") {
    s += cp1255::W(utf8);
    s += end;
  };
  line("^ חלק " + n);
  line("~ שמות פרק-" + n);
  line("! {א}");
  line("<TF>בְּרֵאשִׁ+\\\\++\\ית בָּרָ\\\\\\\\\\\\א אֱלֹהִ+\\\\+\\ים</TF> אֵת +\\+\\+\\ הַשָּׁמַיִם:");
  line("! {ב}", "\n");
  line("וְהָאָרֶץ הָיְתָה \"תֹהוּ\" & <b>בֹהוּ</b> <img src=\"../Pics/x.gif\"> ..\\pics\\y.gif ..\\other", "\r");
  line("טקסט @m(1,(2)) @ לבד @x בלי קריאה @open(");
  line("<!--exaBDMHMH-->ויכלו השמים");
  line("<!--exbroken");
  line("   \t ");
  line("");
  line("# כותרת \"עם\" מרכאות <b>ו</b>תג #!");
  line("מאימתי קורין את שמע אלהים");
  line("@ משנה " + n);
  line("והארץ היתה תהו ובהו <a href=\"#x\">אלהים</a>");
  line("$ כותר ביניים");
  line("<!--exaADMHCGNGKDADADADBDADADCDNCDCEPIPHPACAOMH-->לפרק א");
  return s;
}

std::string LayoutBook(int id, int chapters, std::string_view options) {
  std::string s = "&UniqueId=" + std::to_string(id) + "&CosmeticsType=" + std::string(options) + "\r\n";
  s += cp1255::W("שורה לפני הכותר\r\n$ ספר לדוגמה\r\nפסקה לפני כל כותרת\r\n");
  for (int c = 1; c <= chapters; ++c) s += LayoutChapter(c);
  s += cp1255::W("סוף בלי סוף שורה");
  return s;
}

class PageBytes : public RenderFixture {
 protected:
  void SetUp() override {
    RenderFixture::SetUp();
    WriteBytes(lib.Book("05_layout/pointed.txt"), LayoutBook(5001, 3, "#nik=2#dai=1#ddc=1#dzo=120#"));
    WriteBytes(lib.Book("05_layout/plain.txt"), LayoutBook(5002, 2, "#nik=1#"));
    WriteBytes(lib.Book("05_layout/large.txt"), LayoutBook(5003, 400, "#nik=2#"));
    const std::string folder = lib.program + "/Books/06_combined";
    WriteBytes(folder + "/main.txt", "&UniqueId=4001\r\n$ main\r\n# " + cp1255::W("פרק א") + "\r\nmain text a\r\n# " +
                                         cp1255::W("פרק ב") + "\r\nmain text b\r\n");
    WriteBytes(folder + "/rashi.txt", "&UniqueId=4002\r\n$ rashi\r\n# " + cp1255::W("פרק ב") + "\r\nrashi on b\r\n" +
                                          "<!--exaBDMHMH-->bold note\r\n# other\r\nrashi unmatched\r\n");
    WriteBytes(folder + "/ramban.txt", "&UniqueId=4003\r\n$ ramban\r\n# " + cp1255::W("פרק א") + "\r\nramban on a\r\n");
    ASSERT_TRUE(CombinedBookDefinition::Write(
        folder + "/combined.txt", 4000, 1, "combined",
        {{"main.txt", "", ""}, {"rashi.txt", "", "rashi"}, {"ramban.txt", "", "(ramban)"}}));
    LoadLibrary();
  }

  // The page of the book with the temporary folder's path replaced; its bookmark copy must
  // hold the same bytes.
  std::string Page(int uniqueId) {
    std::string page = Render(uniqueId);
    EXPECT_FALSE(page.empty()) << uniqueId;
    EXPECT_EQ(ReadBytes(GetFastBookPath(GlobalFindBookByUniqueId(uniqueId))), page) << uniqueId;
    const std::string root = tmp.Path();
    for (std::size_t p = page.find(root); p != std::string::npos; p = page.find(root, p))
      page.replace(p, root.size(), "@ROOT@");
    return page;
  }

  // Compares with the kept page of that name (or rewrites it when updating).
  void ExpectKept(const std::string& name, const std::string& page) {
    const std::string path = kPages + name + ".htm";
    if (Updating()) {
      WriteBytes(path, page);
      return;
    }
    const std::string kept = ReadBytes(path);
    ASSERT_FALSE(kept.empty()) << "no kept page " << path;
    if (kept == page) return;
    std::size_t at = 0;
    while (at < kept.size() && at < page.size() && kept[at] == page[at]) ++at;
    ADD_FAILURE() << name << ": the page differs from " << path << " first at byte " << at << " (sizes " << kept.size()
                  << " and " << page.size() << "); kept: \"" << cp1255::ToUtf8(kept.substr(at > 40 ? at - 40 : 0, 120))
                  << "\" now: \"" << cp1255::ToUtf8(page.substr(at > 40 ? at - 40 : 0, 120)) << "\"";
  }

  // Large pages are kept as their size and hash.
  void ExpectKeptHash(const std::string& name, const std::string& page) {
    const std::string path = kPages + name + ".hash";
    char line[64];
    std::snprintf(line, sizeof line, "%zu %016llx\n", page.size(), static_cast<unsigned long long>(Fnv1a(page)));
    if (Updating()) {
      WriteBytes(path, line);
      return;
    }
    EXPECT_EQ(ReadBytes(path), line) << name << " differs from its kept size and hash";
  }
};

TEST_F(PageBytes, SampleBooksInEveryMode) {
  ExpectKept("genesis", Page(1001));
  ExpectKept("mishna", Page(1002));
  ExpectKept("cantillated", Page(1003));
  ExpectKept("userbook", Page(20000));
  g_LnkMode = 1;
  ExpectKept("genesis.lnk", Page(1001));
  ExpectKept("mishna.lnk", Page(1002));
  g_LnkMode = 0;
  g_SiteExportMode = true;
  ExpectKept("genesis.site", Page(1001));
  g_SitePartMode = 1;
  ExpectKept("genesis.part", Page(1001));
  g_SitePartMode = 0;
  g_SiteExportMode = false;
  g_PageState.exactFindPosition = 117;
  ExpectKept("genesis.found", Page(1001));
  g_MarkedWordOffsets[0] = cp1255::W("השמים");
  g_MarkedWordOffsets[1] = cp1255::W("ברא");
  g_MarkedWordCount = 2;
  ExpectKept("genesis.marked", Page(1001));
  ExpectKept("combined", Page(4000));
}

TEST_F(PageBytes, BibleLayoutBooks) {
  ExpectKept("layout", Page(5001));
  ExpectKept("layout.plain", Page(5002));
  g_LnkMode = 1;
  ExpectKept("layout.lnk", Page(5001));
  g_LnkMode = 0;
  g_SiteExportMode = true;
  g_SitePartMode = 1;
  ExpectKept("layout.part", Page(5001));
  g_SitePartMode = 0;
  g_SiteExportMode = false;
  g_MarkedWordOffsets[0] = cp1255::W("אלהים");
  g_MarkedWordOffsets[1] = cp1255::W("קורין");
  g_MarkedWordCount = 2;
  ExpectKept("layout.marked", Page(5001));
  // A book whose page is far larger than any buffer of the writer.
  ExpectKeptHash("layout.large", Page(5003));
  g_LnkMode = 1;
  ExpectKeptHash("layout.large.lnk", Page(5003));
}

}  // namespace

namespace {

// The bookmark copy of a page shares nothing with the pane pages that a later rendering
// rewrites: each rendering leaves the copies and pages of the others as they were.
TEST_F(PageBytes, BookmarkCopiesFollowTheirOwnRenderingOnly) {
  auto renderIn = [&](int id, int pane) {
    std::string shown;
    EXPECT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(id), nullptr, pane, -1, 0));
    EXPECT_EQ(shown, BookPanePagePath(pane));
    return ReadBytes(shown);
  };
  auto copyOf = [&](int id) { return ReadBytes(GetFastBookPath(GlobalFindBookByUniqueId(id))); };
  const std::string genesis = renderIn(1001, 0);
  const std::string mishna = renderIn(1002, 0);  // the same pane page, rewritten
  EXPECT_EQ(copyOf(1001), genesis);
  EXPECT_EQ(copyOf(1002), mishna);
  g_LnkMode = 1;
  const std::string genesisEdit = renderIn(1001, 1);  // the same book in the other pane
  ASSERT_NE(genesisEdit, genesis);
  EXPECT_EQ(copyOf(1001), genesisEdit);
  EXPECT_EQ(ReadBytes(BookPanePagePath(0)), mishna);
  EXPECT_EQ(copyOf(1002), mishna);
  // A quiz book goes through the writer's channels and its snapshot; the copy still matches.
  g_LnkMode = 0;
  const std::string quizFile = lib.Book("07_quiz/quiz.txt");
  WriteBytes(quizFile, "&UniqueId=6001\r\n$ " + cp1255::W("חידון אחד") + "\r\n# a\r\nq\r\n");
  LoadLibrary();
  g_PageOpenKind = 3;  // shown as text
  const std::string quiz = renderIn(6001, 0);
  EXPECT_EQ(copyOf(6001), quiz);
  EXPECT_EQ(copyOf(1001), genesisEdit);
  EXPECT_EQ(ReadBytes(BookPanePagePath(1)), genesisEdit);
}

}  // namespace
