// The daily-learning builder over a page the renderer wrote: the pointed Genesis of the sample
// library, cut into its daily file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "LibraryFixtures.h"
#include "calendar/DailyLearningFiles.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"

namespace {

// The builder's cleaning of a heading's text: braces become blanks, a dash gets a blank on each
// side, double blanks become one, "פרק - " becomes "פרק "; blanks at the ends go.
std::string Cleaned(std::string text) {
  auto replace = [&](const std::string& from, const std::string& to) {
    std::string out;
    std::size_t at = 0;
    for (std::size_t p; (p = text.find(from, at)) != std::string::npos; at = p + from.size())
      out += text.substr(at, p - at) + to;
    text = out + text.substr(at);
  };
  for (char& c : text)
    if (c == '{' || c == '}') c = ' ';
  replace("-", " - ");
  replace("  ", " ");
  replace("  ", " ");
  replace(cp1255::W("פרק - "), cp1255::W("פרק "));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(0, 1);
  return text;
}

TEST(DailyFileOfABookPage, EveryHeadingLineIsAHeadingOfThePageWithItsReference) {
  TempFolder tmp;
  const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
  if (!plat::FolderExists(samples + "/Books")) GTEST_SKIP() << "samples/Books not written";
  ASSERT_TRUE(BookLibrary::Instance().Load({samples, tmp.Path(), tmp.Path() + "/MyBooks"}));
  g_TempFolder = plat::JoinPath(tmp.Path(), "Temp");
  ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
  g_UserDataFolder = tmp.Path();
  g_ProgramFolder = samples;
  BookInfo* genesis = GlobalFindBookByUniqueId(760);
  ASSERT_NE(genesis, nullptr);
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, genesis, nullptr, -1, -1, 0));
  std::string page;
  ASSERT_TRUE(plat::ReadFile(shown, page));

  // The page's heading links after their markers: reference -> text.
  std::map<std::string, std::string> links;
  for (std::size_t m = page.find("\n<!--$"); m != std::string::npos; m = page.find("\n<!--$", m + 1)) {
    const std::size_t open = page.find("<a href=\"#", m);
    const std::size_t close = page.find("!\">", open);
    const std::size_t end = page.find("</a>", close);
    ASSERT_NE(end, std::string::npos);
    links[page.substr(open + 10, close - open - 10)] = page.substr(close + 3, end - close - 3);
  }
  ASSERT_GT(links.size(), 50u);

  DailyBuildSettings settings;
  settings.bookTitle = genesis->title;
  settings.uniqueId = 760;
  settings.linkColorText = "blue";
  const std::string daily = plat::JoinPath(tmp.Path(), "DailyBook_00760.txt");
  ASSERT_EQ(BuildDailyFileCore(shown, daily, settings), DailyBuildResult::kDone);
  std::string file;
  ASSERT_TRUE(plat::ReadFile(daily, file));
  int lines = 0;
  for (std::size_t p = file.find("\n#"); p != std::string::npos; p = file.find("\n#", p + 1)) {
    const std::size_t end = file.find('\r', p);
    const std::string line = file.substr(p + 2, end - p - 2);
    const std::size_t mark = line.find("^^");
    ASSERT_NE(mark, std::string::npos) << cp1255::ToUtf8(line);
    const std::string key = line.substr(mark + 2);
    ASSERT_TRUE(links.count(key)) << cp1255::ToUtf8(key);
    const std::string& text = links[key];
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(static_cast<unsigned char>(text[0]), 0xA0);
    EXPECT_EQ(line.substr(0, mark), Cleaned(text.substr(1))) << cp1255::ToUtf8(line);
    // No letter of the heading is lost.
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0xE0 && static_cast<unsigned char>(c) <= 0xFA) {
        EXPECT_NE(line.find(c), std::string::npos);
      }
    }
    ++lines;
  }
  // Every chapter starts a portion of its own.
  EXPECT_GE(lines, 50);
}

}  // namespace
