// Runs searches the way a launcher does (page begun, head, start, wait, summary, end) over the
// library fixtures or small libraries written by the tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/SearchResultsPage.h"
#include "search/ThreadsSearchManager.h"
#include "tests/library/LibraryFixtures.h"

// Gives each search test a temporary folder, a book library loaded into the global book table, and
// a way to run one complete search. A test first calls LoadSample, or UseOwnLibrary, WriteBook and
// Load in that order, because the book paths and the load both depend on the folders held in lib.
// Scope and Words then build the inputs, and Search writes a results page and returns its text
// with the counters. The table and folder settings are globals, so the tests share them within a
// process.
class SearchEngineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TempFolder = plat::JoinPath(tmp.Path(), "Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
  }
  // The book table outlives the fixture object, so it is emptied here to keep one test's books out
  // of the next.
  void TearDown() override { g_BookTable.Clear(); }

  void LoadSample() {
    lib = WriteSampleLibrary(tmp.Path());
    Load();
  }
  // A program folder of its own: books written with WriteBook, then Load.
  void UseOwnLibrary() {
    lib.program = plat::JoinPath(tmp.Path(), "own");
    lib.userData = plat::JoinPath(tmp.Path(), "ownData");
    WriteBytes(plat::JoinPath(lib.program, "Config.txt"), "[General]\r\n");
  }
  // Writes Books/<folder>/<name> (names in UTF-8 source text, body Windows-1255 bytes).
  std::string WriteBook(std::string_view folder, std::string_view name, std::string_view bytes) {
    std::string path = plat::JoinPath(plat::JoinPath(plat::JoinPath(lib.program, "Books"), H(folder)), H(name));
    WriteBytes(path, bytes);
    return path;
  }
  void Load() {
    // A failed assertion leaves only this function, so the folder globals keep their old values
    // and the calling test carries on.
    ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
    g_ProgramFolder = lib.program;
    g_UserDataFolder = lib.userData;
  }

  // Every text book of the table, or the books with the ids given.
  static std::vector<std::uint8_t> Scope(std::vector<int> ids = {}) {
    // Scope entries follow table positions, not book ids: 0 includes a book and 255 leaves it out.
    // With three books of ids 5, 7 and 9, Scope({7}) gives 255, 0, 255.
    std::vector<std::uint8_t> scope(static_cast<std::size_t>(g_BookTable.Count()), 255);
    for (int i = 0; i < g_BookTable.Count(); ++i) {
      const BookRecord& r = g_BookTable[i];
      // Ids given by the caller bypass the text-book check, and an id that matches no book adds
      // nothing.
      bool in = ids.empty() ? (r.isTextBook && !r.isHtmlBook) : false;
      for (int id : ids) in = in || r.info.uniqueId == id;
      if (in) scope[static_cast<std::size_t>(i)] = 0;
    }
    return scope;
  }

  static SearchRunParameters Words(std::vector<std::string> utf8Words, int minWords = 1) {
    SearchRunParameters p;
    for (std::size_t i = 0; i < utf8Words.size(); ++i) {
      p.words.push_back(H(utf8Words[i]));
      // Each word's origin is its own position in the list, so three words get 0, 1 and 2.
      p.origins.push_back(static_cast<int>(i));
    }
    p.minWords = minWords;
    return p;
  }

  struct Run {
    std::string page;
    int scanned = 0, withHits = 0, results = 0, state = -1;
    std::vector<std::string> messages;
  };

  // One search with the given workers; the page's text.
  Run Search(const SearchRunParameters& params, int threads = 1, std::vector<std::uint8_t> scope = {},
             bool printList = false, std::vector<std::string> list = {}) {
    ThreadsSearchManager m;
    m.Parameters() = params;
    // An empty scope stands for the default one; to search no books, pass a full-length vector of
    // 255s.
    m.SetScope(scope.empty() ? Scope() : std::move(scope));
    // The counter gives repeated searches in one test separate files: page1.htm, then page2.htm.
    const std::string path = plat::JoinPath(tmp.Path(), "page" + std::to_string(++pages_) + ".htm");
    EXPECT_TRUE(BeginSearchResultsPage(m.page, path, "q", ""));
    SearchPageHead head;
    head.searchText = "q";
    head.words = params.words;
    head.printSearchList = printList;
    head.searchedBooks = std::move(list);
    WriteSearchPageHead(m.page, m, head);
    Run run;
    MessageCatcher catcher;
    EXPECT_TRUE(m.Start(threads));
    run.state = m.WaitForCompletion();
    run.messages = catcher.Messages();
    // The page is finished before the file is read back, so the returned text includes its ending.
    EXPECT_TRUE(FinishSearchResultsPage(m.page, m));
    run.scanned = m.GetBooksScanned();
    run.withHits = m.GetBooksWithHits();
    run.results = m.GetTotalHits();
    run.page = ReadBytes(path);
    return run;
  }

  TempFolder tmp;
  SampleLibrary lib;
  int pages_ = 0;
};

inline int CountOf(const std::string& text, std::string_view part) {
  int n = 0;
  // Resuming after the whole match counts without overlap: "aa" occurs twice in "aaaa", at 0 and
  // 2. The part must not be empty, or the position would never advance.
  for (std::size_t p = text.find(part); p != std::string::npos; p = text.find(part, p + part.size())) ++n;
  return n;
}
