// The site export on small libraries written by the tests: page names and titles, which books
// are placed, the index pages, settings and repeated builds, split books, the rewriting of
// pictures in exported pages, and hostile names.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/LibrarySettings.h"
#include "media/ModifySaveManager.h"
#include "media/SiteCreator.h"
#include "media/SiteIndex.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/BookTextFilters.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// Turns each bare line feed into a carriage return and line feed, after the text has gone through
// H. The input must not hold such pairs already, because the carriage return is copied as it is
// and would then be doubled.
std::string Crlf(std::string_view utf8) {
  std::string out;
  for (char c : H(utf8)) {
    if (c == '\n') out += "\r\n";
    else out += c;
  }
  return out;
}

bool Contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

// Answers every message with a fixed button and keeps the texts.
class Answering {
 public:
  // The handler is one for the whole program, so the previous one is kept and put back by the
  // destructor. It captures this object, which must therefore stay in place for as long as the
  // handler is set. Objects that are nested have to end in reverse order for the right handler to
  // return.
  explicit Answering(int answer = kIdOk) {
    previous_ = SetUserMessageHandler([this, answer](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return answer;
    });
  }
  ~Answering() { SetUserMessageHandler(previous_); }
  // Compares whole texts; a message that only begins with the wanted words has to be looked up in
  // messages instead.
  bool Saw(std::string_view text) const {
    for (const std::string& m : messages)
      if (m == text) return true;
    return false;
  }
  std::vector<std::string> messages;

 private:
  UserMessageHandler previous_;
};

class StopAt : public SiteCreatorSink {
 public:
  explicit StopAt(int entry) : entry_(entry) {}
  // Says yes exactly once, at the question numbered entry_, and no again afterwards. With 2 the
  // answers are no, yes, no, so the creator has to remember the stop by itself and cannot count on
  // hearing it twice.
  bool StopRequested() override { return ++asked_ == entry_; }
  void SetCaption(const std::string& text) override { caption = text; }
  std::string caption;

 private:
  int entry_;
  int asked_ = 0;
};

// Every test works on its own program and user folders. Book writes the source files, Load reads
// them into the library, Creator prepares an export over chosen ids, and CreateSite or Create then
// writes into the online folder below the user folder, where Page reads the results. Books have to
// be written before Load, because a file added later is unknown to the library until the next
// Load.
class SiteExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    program = plat::JoinPath(tmp.Path(), "program");
    user = plat::JoinPath(tmp.Path(), "ZidizavUserData");
    // The translated word is the name used by the folder 01_תנך, so the title tests can tell a
    // translated folder name from a plain one.
    WriteBytes(plat::JoinPath(program, "Config.txt"), Crlf("[General]\n[TranslateDictionary]\nתנך=תנ''ך\n"));
    WriteBytes(plat::JoinPath(program, "OnlineTemplates/b_prefix.js"), "<!--prefix-->");
    WriteBytes(plat::JoinPath(program, "OnlineTemplates/b_defaults.js"), "var GlobalWidth=800;\n");
    WriteBytes(plat::JoinPath(program, "Pics/A.gif"), "GIF89a-A");
    WriteBytes(plat::JoinPath(program, "Pics/sub/b.gif"), "GIF89a-B");
    // Lies beside the program folder, two steps up from Pics, as the target of the picture path
    // that climbs out in the PageRewriting test.
    WriteBytes(plat::JoinPath(tmp.Path(), "secret.gif"), "secret");
    ConfigFile config;
    config.Load(plat::JoinPath(program, "Config.txt"));
    LoadLibrarySettings(config);
    g_ProgramFolder = program;
    g_UserDataFolder = user;
    g_TempFolder = plat::JoinPath(user, "Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    // The three export flags are globals. They are cleared before and after each test, so a test
    // that fails halfway cannot change how the next one renders.
    g_SiteExportMode = false;
    g_SitePartMode = 0;
    g_ExportingBookHtml = 0;
    g_PageState.Reset();
  }
  void TearDown() override {
    g_SiteExportMode = false;
    g_SitePartMode = 0;
    g_ExportingBookHtml = 0;
  }

  // A book file below Books (path in UTF-8), its header and title line, then the text.
  std::string Book(std::string_view rel, int id, std::string_view title, std::string_view text,
                   std::string_view options = "", std::string_view extra = "") {
    std::string path = plat::JoinPath(program, "Books/" + H(rel));
    // The header is one line of fields, each starting with an ampersand, so extra has to bring its
    // own. The id 1020 with the options #nik=2# gives &UniqueId=1020&CosmeticsType=#nik=2#, and
    // the title line starting with a dollar sign comes next. Only the title and text pass through
    // Crlf, as the header gets its line end here.
    std::string header = "&UniqueId=" + std::to_string(id);
    if (!options.empty()) header += "&CosmeticsType=" + std::string(options);
    header += std::string(extra) + "\r\n";
    WriteBytes(path, header + Crlf("$ " + std::string(title) + "\n" + std::string(text)));
    return path;
  }
  // A failed assertion leaves only this function and not the test that called it, so the test goes
  // on with whatever library is there.
  void Load() { ASSERT_TRUE(BookLibrary::Instance().Load({program, user, user + "/MyBooks"})); }
  // An unknown id is recorded as a failure, but the null pointer is still returned. The id in the
  // message helps to find the cause if the caller then uses it.
  BookInfo* B(int id) {
    BookInfo* b = GlobalFindBookByUniqueId(id);
    EXPECT_NE(b, nullptr) << id;
    return b;
  }
  // A creator over the checked books (by id, in this order), switches set.
  SiteCreator& Creator(std::vector<int> ids, bool indexes = true, bool books = true) {
    // Replaces the creator of an earlier call, so a reference returned by that call must not be
    // used any more.
    creator = std::make_unique<SiteCreator>(RenderBookForExport);
    // Init reads the stored settings, so it has to come before the two switches are set, or it
    // could overwrite them.
    creator->Init();
    creator->settings.m_create_indexes = indexes;
    creator->settings.m_create_books = books;
    // The ids are looked up when the creator asks for the list, not here, so the pointers belong
    // to the library loaded at that moment. An id that is not found is passed on as the lookup
    // returned it.
    creator->checkedBooks = [this, ids] {
      std::vector<BookInfo*> list;
      for (int id : ids) list.push_back(GlobalFindBookByUniqueId(id));
      return list;
    };
    return *creator;
  }
  std::string Out(std::string_view name) const {
    return plat::JoinPath(plat::JoinPath(user, "online"), std::string(name));
  }
  std::string Page(std::string_view name) const { return ReadBytes(Out(name)); }

  // The small library of the index pages: "Top" at the top, "x" in a sub-folder.
  void SmallLibrary() {
    Book("Top.txt", 1011, "Top", "# one\ntext\n");
    Book("03_Neviim/Sub Dir/x.txt", 1010, "x", "# one\ntext\n");
    Load();
  }

  // Declared before creator, so it is destroyed after it: the creator is gone before the folder
  // object ends.
  TempFolder tmp;
  std::string program, user;
  std::unique_ptr<SiteCreator> creator;
};

// ---- Names and titles ------------------------------------------------------------------------

TEST_F(SiteExportTest, PageNamesAndTitles) {
  Book("01_תנך/a.txt", 1001, "a", "x\n");
  Book("01_תנך/b.txt", 1002, "ספר \"ב\"", "x\n");
  Book("01_תנך/c.txt", 1003, "ג (ט)", "x\n", "", "&MixedDisplay=1");
  Book("01_תנך/d.txt", 1004, "מקרא ותרגום", "x\n", "", "&MixedDisplay=1");
  Book("01_תנך/e.txt", 1005, "ה (ט) - תצוגה משולבת", "x\n");
  Load();
  // Each backslash becomes two underscores, a blank becomes one, and capitals become small
  // letters. The whole path goes into the name, so folders of the same name at different places
  // get different pages.
  EXPECT_EQ(MakeExportedPageName("root\\03_Neviim"), "d_root__03_neviim.html");
  EXPECT_EQ(MakeExportedPageName("root\\03_Neviim\\Sub Dir"), "d_root__03_neviim__sub_dir.html");
  // The leading number and its underscore serve the order of the folders and are dropped from the
  // title; a name without them stays as it is.
  EXPECT_EQ(MakeIndexTitle("03_Neviim", nullptr), "Neviim");
  EXPECT_EQ(MakeIndexTitle("Sub Dir", nullptr), "Sub Dir");
  struct Case {
    int id;
    const char* title;
  } cases[] = {
      {1001, "a"},
      {1002, "ספר ''ב''"},
      {1003, "ג תצוגה משולבת עם טעמים"},
      {1004, "מקרא ותרגום"},
      {1005, "ה תצוגה משולבת עם טעמים"},
  };
  // Double quotes become two single ones. For a mixed display book the mark in brackets is removed
  // and the words for display with cantillation are added: 1003 shows this from the header field
  // and 1005 from a title that already names the display. 1004 has the field but keeps its title.
  for (const Case& c : cases) EXPECT_EQ(cp1255::ToUtf8(MakeIndexTitle("", B(c.id))), c.title) << c.id;

  // The base is spelled books while the files lie below Books, so the match must not depend on
  // capitals.
  SiteIndex index(plat::JoinPath(program, "books") + "/");
  ASSERT_TRUE(index.AddBook(B(1001)->owner->path, B(1001)));
  // One book in one folder needs two index files: the root, which links to the folder, and the
  // folder, which lists the book.
  ASSERT_EQ(index.Files().size(), 2u);
  IndexFile& root = index.Files()[0];
  EXPECT_EQ(root.key, "root");
  EXPECT_EQ(root.fileName, "a_root.html");
  EXPECT_EQ(root.title, "");
  ASSERT_NE(root.first, nullptr);
  EXPECT_EQ(cp1255::ToUtf8(root.first->title), "תנ''ך");
  // The Latin spelling is taken from the same function the export relies on, which changes the
  // string in place. The test therefore fixes how the name is put together and not the letters;
  // the check of the prefix d_root__01_ below shows that the number survives.
  std::string expected = H("01_תנך");
  TransliterateToLatinName(expected);
  EXPECT_EQ(root.first->fileName, "d_root__" + expected + ".html");
  EXPECT_EQ(root.first->fileName.rfind("d_root__01_", 0), 0u);
  IndexFile& folder = index.Files()[1];
  EXPECT_EQ(folder.parent, &root);
  EXPECT_EQ(cp1255::ToUtf8(folder.title), "תנ''ך");
  // The id is filled up with zeros to five digits, so 1001 gives f_01001.html. FindEntry compares
  // this name exactly, capitals included.
  EXPECT_EQ(folder.first->fileName, "f_01001.html");
  EXPECT_EQ(folder.FindEntry("f_01001.html"), folder.first);
  EXPECT_EQ(folder.FindEntry("F_01001.html"), nullptr);
}

// ---- Which books are placed ---------------------------------------------------------------

TEST_F(SiteExportTest, BooksLeftOutAndListedOnce) {
  Book("A/ok.txt", 1001, "ok", "x\n");
  // From here on each book has one reason to be judged by: a folder ending in _HORADOT, the id
  // 20000, the three values of HiddenFromIndex, a download option and the option sem=0. Of the
  // hidden values only 1 leaves the book out; 0 and 2 keep it listed.
  Book("A_HORADOT/h.txt", 1002, "h", "x\n");
  Book("A/user.txt", 20000, "u", "x\n");
  Book("A/hidden1.txt", 1003, "h1", "x\n", "", "&HiddenFromIndex=1");
  Book("A/hidden0.txt", 1004, "h0", "x\n", "", "&HiddenFromIndex=0");
  Book("A/hidden2.txt", 1005, "h2", "x\n", "", "&HiddenFromIndex=2");
  Book("A/dl.txt", 1006, "dl", "x\n", "#download=1#");
  Book("A/sem0.txt", 1007, "s0", "x\n", "#sem=0#");
  Book("A/dup.txt", 1001, "dup", "x\n");  // maps to a page name already listed
  Load();
  std::vector<int> ids = {1001, 1002, 20000, 1003, 1004, 1005, 1006, 1007};
  Creator(ids, true, false).CreateSite(true, false);
  const std::string page = Page("d_root__a.html");
  for (const char* listed : {"f_01001.html", "f_01004.html", "f_01005.html"})
    EXPECT_TRUE(Contains(page, listed)) << listed;
  for (const char* left : {"f_01002.html", "f_20000.html", "f_01003.html", "f_01006.html", "f_01007.html"})
    EXPECT_FALSE(Contains(page, left)) << left;
  // A folder whose only book is left out gets no index page of its own.
  EXPECT_FALSE(plat::FileExists(Out("d_root__a_horadot.html")));

  // A path outside the books folder is not placed; the same page name is listed once.
  SiteIndex index(plat::JoinPath(program, "books") + "/");
  EXPECT_FALSE(index.AddBook(plat::JoinPath(tmp.Path(), "elsewhere/x.txt"), B(1001)));
  // The base folder alone has no file name after it, so there is nothing to place.
  EXPECT_FALSE(index.AddBook(plat::JoinPath(program, "books/"), B(1001)));
  EXPECT_TRUE(index.AddBook(plat::JoinPath(program, "Books/A/ok.txt"), B(1001)));
  // The answer is true although nothing is added: it tells that the book has its place, not that a
  // new entry was made.
  EXPECT_TRUE(index.AddBook(plat::JoinPath(program, "Books/A/dup.txt"), B(1001)));
  EXPECT_TRUE(index.AddBook(plat::JoinPath(program, "Books/A/hidden0.txt"), B(1004)));
  IndexFile& a = index.Files()[1];
  int count = 0;
  for (IndexEntry* e = a.first; e; e = e->next) ++count;
  // The two paths with the id 1001 share one entry and 1004 has the other. EntryCount is 3 because
  // the link from the root to this folder is an entry too.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(index.EntryCount(), 3);
}

TEST_F(SiteExportTest, TheIndexKeepsItsLimitsWithTheirMessages) {
  Answering answers;
  SiteIndex files("/p/books/");
  // Each new key opens an index file, and no file for the root is made on the side. That is why
  // exactly kMaxIndexFiles keys fit and the next one is refused.
  for (int i = 0; i < SiteIndex::kMaxIndexFiles; ++i)
    ASSERT_NE(files.AddEntry("root\\f" + std::to_string(i), "x", "x.html", nullptr), nullptr) << i;
  EXPECT_EQ(files.AddEntry("root\\one-more", "x", "x.html", nullptr), nullptr);
  EXPECT_TRUE(answers.Saw("ERROR: too many index files!"));
  EXPECT_EQ(static_cast<int>(files.Files().size()), SiteIndex::kMaxIndexFiles);

  SiteIndex entries("/p/books/");
  // Entries come from one supply for the whole index. Once it is used up, even the first entry of
  // a new index file has to fail, and the caller gets null together with a message.
  for (int i = 0; i < SiteIndex::kMaxEntries; ++i) ASSERT_NE(entries.AllocEntry(), nullptr) << i;
  EXPECT_EQ(entries.AllocEntry(), nullptr);
  EXPECT_EQ(entries.AddEntry("root", "y", "y.html", nullptr), nullptr);
  EXPECT_TRUE(answers.Saw("ERROR: fail to allocate IndexEntry!"));
}

// ---- Index pages --------------------------------------------------------------------------

TEST_F(SiteExportTest, IndexPagesOfASmallLibrary) {
  SmallLibrary();
  SiteCreator& c = Creator({1011, 1010});
  c.settings.m_create_indexes = 1;
  c.settings.m_create_books = 1;
  // Create takes what to build from the settings, while CreateSite is told by its two arguments.
  c.Create();
  const std::string root = Page("a_root.html");
  const std::string site = H("לומרית");
  // The whole page is compared, so the order is fixed as well: prefix, begin line, opening of the
  // index, one line for each entry, closing. The folder 03_Neviim appears under its shortened
  // title but links to a page name that keeps the number.
  EXPECT_EQ(root, "<!--prefix-->\n<script> begin (\"" + site + "\");</script>\n<script> BeginIndex (0); </script>" +
                      "<script>\tAddIndex(\"Top\", \"f_01011.html\", \"book\"); </script>\n" +
                      "<script>\tAddIndex(\"Neviim\", \"d_root__03_neviim.html\", \"folder\"); </script>\n" +
                      "<script> EndIndex (0); </script>");
  // The start page is a copy of the root index, so both have to hold the same text.
  EXPECT_EQ(Page("index.html"), root);
  // After the site title come pairs of title and page, one for each folder from the top down to
  // this page. This is the trail by which a reader can go back up.
  EXPECT_TRUE(Contains(Page("d_root__03_neviim__sub_dir.html"),
                       "<script> begin (\"" + site +
                           "\",\"Neviim\",\"d_root__03_neviim.html\", \"Sub Dir\",\"d_root__03_neviim__sub_dir.html\");"
                           "</script>\n"));
  const std::string top = Page("f_01011.html");
  // A book at the top has no folder pairs, so its title is followed directly by the pair of the
  // book itself.
  EXPECT_EQ(top.rfind("<!--prefix-->\n<script> begin (\"Top\",\"Top\",\"f_01011.html\");</script>\n", 0), 0u) << top;
  EXPECT_TRUE(
      Contains(Page("f_01010.html"),
               "begin (\"x\",\"Neviim\",\"d_root__03_neviim.html\", \"Sub Dir\",\"d_root__03_neviim__sub_dir.html\","
               "\"x\",\"f_01010.html\");"));
  // Without the copying of default files b_params.js is generated, with the search address and the
  // page width taken from the settings. A b_params.js among the templates takes its place once
  // they are copied, as the end of this test shows.
  EXPECT_EQ(Page("b_params.js"),
            "// this flle overides the values on "
            "b_defaults.js\n\nvar\t\tSearchBaseForGoogle=\"\";\nvar\t\tGlobalWidth=800;\n");
  EXPECT_FALSE(plat::FileExists(Out("b_defaults.js")));
  // No page tells where the library is kept.
  for (const char* name : {"a_root.html", "f_01011.html", "f_01010.html"}) {
    EXPECT_FALSE(Contains(Page(name), program)) << name;
    EXPECT_FALSE(Contains(Page(name), user)) << name;
  }

  // The template files, a b_params.js among them, come with "Create default files".
  WriteBytes(plat::JoinPath(program, "OnlineTemplates/b_params.js"), "// mine\n");
  c.settings.m_copy_default_files = 1;
  c.Create();
  EXPECT_EQ(Page("b_params.js"), "// mine\n");
  EXPECT_EQ(Page("b_defaults.js"), "var GlobalWidth=800;\n");
}

TEST_F(SiteExportTest, CantillationBookCarriesTheFontNotice) {
  Book("t.txt", 1020, "t", "# one\ntext\n", "#nik=2#");
  Book("s.txt", 1021, "s", "# one\ntext\n# two\nmore\n", "#nik=2#sem=4#");
  Load();
  Creator({1020, 1021}).CreateSite(true, true);
  const std::string page = Page("f_01020.html");
  const std::size_t begin = page.find("begin (\"t\"");
  ASSERT_NE(begin, std::string::npos);
  // The notice has to start right after the line end of the begin line: the search gives the
  // position of that line end, and one more is the first character of the next line.
  EXPECT_EQ(page.find("<center><small><b><a href='SILEOTSR.ttf'>", begin), page.find('\n', begin) + 1);
  EXPECT_TRUE(Contains(Page("f_01021.html"), "SILEOTSR.ttf"));
  EXPECT_TRUE(Contains(Page("f_01021_all.html"), "SILEOTSR.ttf"));
  // In a split book the index and the page with the whole text carry the notice, but the single
  // parts do not.
  EXPECT_FALSE(Contains(Page("f_01021_part_1.html"), "SILEOTSR.ttf"));
}

TEST_F(SiteExportTest, NoCheckedBookWritesNoIndexPage) {
  SmallLibrary();
  SiteCreator& c = Creator({});
  c.CreateSite(true, true);
  EXPECT_FALSE(plat::FileExists(Out("a_root.html")));
  EXPECT_FALSE(plat::FileExists(Out("index.html")));
  // A root page from an earlier build is still there when this build writes none. The start page
  // is copied from it all the same, so it follows whatever root page the folder holds.
  WriteBytes(Out("a_root.html"), "old root");
  c.CreateSite(true, true);
  EXPECT_EQ(Page("index.html"), "old root");
}

// ---- Builds and settings ------------------------------------------------------------------

TEST_F(SiteExportTest, RepeatedAndPartialBuilds) {
  SmallLibrary();
  Book("Split.txt", 1012, "Split", "# One\na\n# Two\nb\n", "#sem=4#");
  // Loaded a second time because SmallLibrary had already loaded the library before the split book
  // was written.
  Load();
  const std::string pane0 = BookPanePagePath(0), pane1 = BookPanePagePath(1);
  // The pages of the reading panes get known texts, so the test can see that an export does not
  // render over what the user has open.
  WriteBytes(pane0, "pane zero");
  WriteBytes(pane1, "pane one");
  SiteCreator& c = Creator({1011, 1010, 1012});
  c.CreateSite(true, true);
  const std::vector<std::string> indexes = {"a_root.html", "d_root__03_neviim.html", "d_root__03_neviim__sub_dir.html"};
  std::vector<std::int64_t> times;
  for (const std::string& name : indexes) {
    ASSERT_TRUE(plat::FileExists(Out(name))) << name;
    // An old time is set by hand, as two builds in quick succession might not differ in their
    // times. If the second build writes an index page again, the time changes; a page with the
    // same content has to be left alone.
    plat::SetModifiedTime(Out(name), 1000000000LL);
  }
  c.CreateSite(true, true);
  for (const std::string& name : indexes) EXPECT_EQ(plat::Stat(Out(name)).modifiedNs, 1000000000LL) << name;
  EXPECT_EQ(ReadBytes(pane0), "pane zero");
  EXPECT_EQ(ReadBytes(pane1), "pane one");

  // Books alone: book pages, no index page.
  for (const plat::FolderEntry& e : plat::ListFolder(Out(""))) plat::RemoveFile(Out(e.name));
  Creator({1011, 1010, 1012}, false, true).CreateSite(false, true);
  EXPECT_TRUE(plat::FileExists(Out("f_01011.html")));
  EXPECT_TRUE(plat::FileExists(Out("f_01012_part_2.html")));
  for (const std::string& name : indexes) EXPECT_FALSE(plat::FileExists(Out(name))) << name;

  // Indexes alone: no book page; a split book still listed as one.
  for (const plat::FolderEntry& e : plat::ListFolder(Out(""))) plat::RemoveFile(Out(e.name));
  Creator({1011, 1010, 1012}, true, false).CreateSite(true, false);
  // The kind of the entry comes from the marking of the book, so it is right even though the parts
  // are not written in this build.
  EXPECT_TRUE(Contains(Page("a_root.html"), "AddIndex(\"Split\", \"f_01012.html\", \"splited_book\")"));
  EXPECT_FALSE(plat::FileExists(Out("f_01011.html")));
  // No temporary file of the build is left behind.
  for (const plat::FolderEntry& e : plat::ListFolder(g_TempFolder))
    EXPECT_EQ(e.name.find("ModifySave-"), std::string::npos) << e.name;
}

TEST_F(SiteExportTest, ClearingTheDestination) {
  SmallLibrary();
  // Only Yes deletes. No and Cancel both keep the old files, and neither of them stops the build.
  for (int answer : {kIdYes, kIdNo, kIdCancel}) {
    WriteBytes(Out("old.txt"), "old");
    WriteBytes(Out("noext"), "old");
    // Clearing removes files directly in the folder and does not go into folders below it, so this
    // one survives even a Yes.
    WriteBytes(Out("keep/inner.txt"), "inner");
    SiteCreator& c = Creator({1011});
    c.settings.m_clear_dest = 1;
    // Set after Creator has finished, so the first message kept can only come from Create.
    Answering answers(answer);
    c.Create();
    EXPECT_EQ(plat::FileExists(Out("old.txt")), answer != kIdYes) << answer;
    EXPECT_EQ(plat::FileExists(Out("noext")), answer != kIdYes) << answer;
    EXPECT_TRUE(plat::FileExists(Out("keep/inner.txt"))) << answer;
    EXPECT_TRUE(plat::FileExists(Out("a_root.html"))) << answer;  // the build goes on
    ASSERT_FALSE(answers.messages.empty());
    EXPECT_EQ(answers.messages[0], H("האם אתה בטוח שברצונך למחוק את ספריית אונליין הנוכחית ?"));
  }
}

TEST_F(SiteExportTest, SettingsFile) {
  SmallLibrary();
  SiteCreator& c = Creator({});
  EXPECT_EQ(c.pageWidth, 800);
  EXPECT_EQ(c.settings.m_page_width, "800");
  EXPECT_EQ(c.settings.m_base_url_for_google_search, "");
  c.settings.m_copy_pictures = 1;
  c.settings.m_base_url_for_google_search = "https://example.org/site";
  // The width is kept as text in the settings and as a number in pageWidth. The number is brought
  // up to date by SaveSettings, so it is 640 only after the save.
  c.settings.m_page_width = "640";
  c.SaveSettings();
  EXPECT_EQ(c.pageWidth, 640);
  const std::string file = ReadBytes(plat::JoinPath(user, "SiteCreatorConfig.cfg"));
  EXPECT_TRUE(Contains(file, "m_page_width=640\r\n")) << file;
  EXPECT_TRUE(Contains(file, "m_copy_pictures=1\r\n")) << file;
  // A second creator has only the file to learn from, so its values show what was really stored.
  // The index switch is 1 because Creator had set it before the save.
  SiteCreator again(RenderBookForExport);
  again.Init();
  EXPECT_EQ(again.settings.m_copy_pictures, 1);
  EXPECT_EQ(again.settings.m_create_indexes, 1);
  EXPECT_EQ(again.settings.m_base_url_for_google_search, "https://example.org/site");
  EXPECT_EQ(again.pageWidth, 640);
  // Text that is not a number gives 0 and no error.
  EXPECT_EQ(SitePageWidthOf("abc"), 0);
}

// A settings file with every setting away from its default, a key the program does not know
// and a section of its own is read whole and written back byte for byte; a first save writes
// the settings in their order.
TEST_F(SiteExportTest, SettingsFileIsWrittenBackAsItWasRead) {
  const std::string path = plat::JoinPath(user, "SiteCreatorConfig.cfg");
  SiteCreator fresh(RenderBookForExport);
  fresh.Init();
  fresh.SaveSettings();
  // With no file there before, every setting is written, the empty search address too, and a blank
  // line comes before the section.
  EXPECT_EQ(ReadBytes(path),
            "\r\n[General]\r\nm_clear_dest=0\r\nm_copy_pictures=0\r\nm_create_books=0\r\n"
            "m_copy_default_files=0\r\nm_create_indexes=0\r\nm_base_url_for_google_search=\r\n"
            "m_page_width=800\r\n");
  // The unknown key stands between two known ones, so a save that wrote the known keys first and
  // the rest after them would fail the comparison. The last section holds Hebrew bytes, which have
  // to come through unchanged.
  const std::string full =
      "\r\n[General]\r\nm_clear_dest=1\r\nm_copy_pictures=1\r\nm_unknown=5\r\nm_create_books=1\r\n"
      "m_copy_default_files=1\r\nm_create_indexes=1\r\nm_base_url_for_google_search=https://example.org/a b\r\n"
      "m_page_width=1024\r\n\r\n[Other]\r\nKey=" +
      H("שלום") + "\r\n";
  WriteBytes(path, full);
  SiteCreator c(RenderBookForExport);
  c.Init();
  EXPECT_EQ(c.settings.m_clear_dest, 1);
  EXPECT_EQ(c.settings.m_copy_pictures, 1);
  EXPECT_EQ(c.settings.m_create_books, 1);
  EXPECT_EQ(c.settings.m_copy_default_files, 1);
  EXPECT_EQ(c.settings.m_create_indexes, 1);
  EXPECT_EQ(c.settings.m_base_url_for_google_search, "https://example.org/a b");
  EXPECT_EQ(c.settings.m_page_width, "1024");
  // Reading the settings sets the number as well; no save is needed for it.
  EXPECT_EQ(c.pageWidth, 1024);
  c.SaveSettings();
  EXPECT_EQ(ReadBytes(path), full);
}

TEST_F(SiteExportTest, MissingPrefixIsToldAndPagesHaveNone) {
  plat::RemoveFile(plat::JoinPath(program, "OnlineTemplates/b_prefix.js"));
  SmallLibrary();
  // The handler must be in place before Creator, because the warning is given while the creator is
  // prepared and not during the build.
  Answering answers;
  SiteCreator& c = Creator({1011});
  EXPECT_EQ(c.pagePrefix, "");
  ASSERT_FALSE(answers.messages.empty());
  EXPECT_EQ(answers.messages[0].rfind("WARNING: missing file ", 0), 0u);
  c.CreateSite(true, true);
  // With an empty prefix the page starts with the begin line itself, and no blank line is left in
  // its place.
  EXPECT_EQ(Page("a_root.html").rfind("<script> begin (", 0), 0u);
}

// ---- Split books --------------------------------------------------------------------------

TEST_F(SiteExportTest, SplitBookPartsAndWholeBook) {
  Book("Split.txt", 1012, "Split", "!note\n# One\n~ low\nlow text\n# Two\nsecond text\n", "#sem=4#");
  Load();
  BookInfo* book = B(1012);
  // Kept for comparison with the path after the build, which has to leave the library's record as
  // it found it.
  const std::string ownPath = book->owner->path;
  Creator({1012}).CreateSite(true, true);
  const std::string index = Page("f_01012.html");
  // The first part is marked as the start and the last as the end, and the entry for the whole
  // book comes after them. The closing call has empty brackets here, unlike the 0 in the folder
  // indexes.
  EXPECT_TRUE(Contains(index, "<script>\tAddIndex(\"One\", \"f_01012_part_1.html\", \"book_start\"); </script>\n"));
  EXPECT_TRUE(Contains(index, "<script>\tAddIndex(\"Two\", \"f_01012_part_2.html\", \"book_end\"); </script>\n"));
  EXPECT_TRUE(Contains(
      index, "<script>\tAddIndex(\"" + H("כל הספר<small><small> (זמן הטעינה והגלגול יכול להתארך)</small></small>") +
                 "\", \"f_01012_all.html\", \"all_book\"); </script>\n<script> EndIndex (); </script>"));
  const std::string part1 = Page("f_01012_part_1.html");
  // The page title joins book and part, and the pairs after it lead from the index of the book to
  // the part.
  EXPECT_TRUE(Contains(part1,
                       "<script> begin (\"Split - One\",\"Split\",\"f_01012.html\",\"One\",\"f_01012_part_1.html\");"
                       "</script>\n"));
  EXPECT_TRUE(Contains(part1, "low text"));
  EXPECT_TRUE(Contains(part1, H("low")));
  // Each part is checked for its own text and for the absence of the other's, so a cut at the
  // wrong place fails on one side or the other.
  EXPECT_FALSE(Contains(part1, "second text"));
  EXPECT_TRUE(Contains(Page("f_01012_part_2.html"), "second text"));
  EXPECT_FALSE(Contains(Page("f_01012_part_2.html"), "low text"));
  const std::string all = Page("f_01012_all.html");
  EXPECT_TRUE(Contains(all, "begin (\"Split" + H(" - כל הספר") + "\",\"Split\",\"f_01012.html\",\"Split" +
                                H(" - כל הספר") + "\",\"f_01012_all.html\");"));
  EXPECT_TRUE(Contains(all, "low text"));
  EXPECT_TRUE(Contains(all, "second text"));
  EXPECT_TRUE(Contains(Page("a_root.html"), "AddIndex(\"Split\", \"f_01012.html\", \"splited_book\")"));
  // Record and flags as before.
  EXPECT_EQ(book->owner->path, ownPath);
  EXPECT_FALSE(g_SiteExportMode);
  EXPECT_EQ(g_SitePartMode, 0);
  EXPECT_EQ(g_ExportingBookHtml, 0);
}

TEST_F(SiteExportTest, PartCopyKeepsTheHeader) {
  const std::string path = Book("p.txt", 1013, "p", "!one\n!two\n# One\n~ low\nlow\n# Two\nsecond\n^ top\nend\n");
  const SplitInfo info = GetSplitInfo(path, '#');
  ASSERT_EQ(info.Count(), 2);
  EXPECT_EQ(info.titles[0], "One");
  const std::string copy = plat::JoinPath(tmp.Path(), "copy.txt");
  ASSERT_TRUE(CopyPartOfFile(path, copy, info.offsets[0], '#'));
  // A part consists of everything before the first heading, followed by the text from its own
  // heading up to the next one. The two lines with an exclamation mark are therefore repeated in
  // both parts.
  EXPECT_EQ(ReadBytes(copy), "&UniqueId=1013\r\n$ p\r\n!one\r\n!two\r\n# One\r\n~ low\r\nlow\r\n");
  ASSERT_TRUE(CopyPartOfFile(path, copy, info.offsets[1], '#'));
  // The second part ends before the line starting with ^, a higher heading than #, so that line
  // and the text after it are in neither copy.
  EXPECT_EQ(ReadBytes(copy), "&UniqueId=1013\r\n$ p\r\n!one\r\n!two\r\n# Two\r\nsecond\r\n");
  const SplitInfo tabs = GetSplitInfo(Book("q.txt", 1014, "q", "#  \t\"q\" x\n"), '#');
  ASSERT_EQ(tabs.Count(), 1);
  // After the mark the blanks are skipped but the tab is kept, and double quotes become pairs of
  // single ones, as in the other titles.
  EXPECT_EQ(tabs.titles[0], "\t''q'' x");
}

TEST_F(SiteExportTest, SplitMarks) {
  struct Case {
    // Of the digits tried, only 4 asks for splitting, and it means the mark #. A mark written out
    // stands for itself, and 0 as the result means that the book is not split.
    const char* options;
    char mark;
  } cases[] = {{"#sem=1#", 0},   {"#sem=5#", 0}, {"#sem=4#", '#'}, {"#sem=@#", '@'}, {"#sem=~#", '~'},
               {"#sem=^#", '^'}, {"#sem=0#", 0}, {"#nik=1#", 0},   {"", 0}};
  int id = 1100;
  for (const Case& c : cases) Book("m/" + std::to_string(id) + ".txt", id, "m", "x\n", c.options), ++id;
  Load();
  SiteCreator& s = Creator({});
  id = 1100;
  // The ids run from 1100 in the order of the table, so counting up again pairs each book with its
  // own row.
  for (const Case& c : cases) EXPECT_EQ(s.GetSplitMarker(B(id++)), c.mark) << c.options;
}

TEST_F(SiteExportTest, SplitEdgeCases) {
  Book("one.txt", 1030, "one", "# Only\ntext\n", "#sem=4#");
  Book("none.txt", 1031, "none", "~ low\ntext\n", "#sem=4#");
  Book("at.txt", 1032, "at", "@ A\nfirst\n# big\n@ B\nsecond\n", "#sem=@#");
  Load();
  Creator({1030, 1031, 1032}).CreateSite(true, true);
  // With a single heading the part counts as the start, and no entry is marked as the end.
  const std::string one = Page("f_01030.html");
  EXPECT_TRUE(Contains(one, "AddIndex(\"Only\", \"f_01030_part_1.html\", \"book_start\")"));
  EXPECT_FALSE(Contains(one, "book_end"));
  const std::string none = Page("f_01031.html");
  // Without any heading the book still gets its index, which then offers only the whole text.
  EXPECT_FALSE(Contains(none, "_part_"));
  EXPECT_TRUE(Contains(none, "all_book"));
  EXPECT_TRUE(plat::FileExists(Out("f_01031_all.html")));
  // '@' parts stop at a higher heading too.
  EXPECT_TRUE(Contains(Page("f_01032_part_1.html"), "first"));
  // The line with # closes the first part and opens none, because only @ starts a part here. Its
  // text is found in no part.
  EXPECT_FALSE(Contains(Page("f_01032_part_1.html"), "big"));
  EXPECT_TRUE(Contains(Page("f_01032_part_2.html"), "second"));
}

TEST_F(SiteExportTest, MixedDisplaySplitsEveryLayer) {
  Book("mix/main.txt", 1040, "main", "# One\nmain one\n# Two\nmain two\n");
  Book("mix/comm.txt", 1041, "comm", "# One\ncomm one\n# Two\ncomm two\n");
  // The definition is written without Book because its body is a settings text that lists the
  // layers. The names in it are relative to the folder of the definition.
  WriteBytes(plat::JoinPath(program, "Books/mix/def.txt"),
             "&UniqueId=1042&MixedDisplay=1&CosmeticsType=#sem=4#\r\n$ mixed\r\n[General]\r\nFilesNumber=2\r\n"
             "[File1]\r\nFileName=\"main.txt\"\r\n[File2]\r\nFileName=\"comm.txt\"\r\nSuffix=c\r\n");
  Load();
  BookInfo* def = B(1042);
  BookInfo* main = B(1040);
  const std::string defPath = def->owner->path, mainPath = main->owner->path;
  Creator({1042}).CreateSite(true, true);
  const std::string p1 = Page("f_01042_part_1.html"), p2 = Page("f_01042_part_2.html");
  // Both layers have to be cut at the same heading. If only the main book were cut, the whole
  // commentary would appear in each part.
  EXPECT_TRUE(Contains(p1, "main one"));
  EXPECT_TRUE(Contains(p1, "comm one"));
  EXPECT_FALSE(Contains(p1, "main two"));
  EXPECT_FALSE(Contains(p1, "comm two"));
  EXPECT_TRUE(Contains(p2, "main two"));
  EXPECT_TRUE(Contains(p2, "comm two"));
  EXPECT_FALSE(Contains(p2, "comm one"));
  // The paths of the definition and of its main layer are both checked, since the build works with
  // more than one record.
  EXPECT_EQ(def->owner->path, defPath);
  EXPECT_EQ(main->owner->path, mainPath);
  EXPECT_TRUE(Contains(Page("d_root__mix.html"),
                       "AddIndex(\"mixed" + H(" - תצוגה משולבת") + "\", \"f_01042.html\", \"splited_book\")"));
  // The number counts from 0, so 1 means the section File2 and gives comm.txt beside the
  // definition.
  EXPECT_EQ(GetMixedDisplayFileName(defPath, 1, nullptr), plat::JoinPath(plat::FolderOf(defPath), "comm.txt"));
  int count = 0;
  Answering answers;
  // One past the last layer gives an empty name and a message, but the count is still filled in
  // with 2.
  EXPECT_EQ(GetMixedDisplayFileName(defPath, 2, &count), "");
  EXPECT_EQ(count, 2);
  EXPECT_TRUE(answers.Saw("ERROR: mixed display file not found!"));
  // Only the name after the last slash is put below the new folder; a path without a slash gives
  // an empty result.
  EXPECT_EQ(MakeTempSiblingPath("/a//b/c.txt", "/t"), "/t/c.txt");
  EXPECT_EQ(MakeTempSiblingPath("c.txt", "/t"), "");
}

TEST_F(SiteExportTest, FailedRenderingGivesBackPathAndFlags) {
  Book("Split.txt", 1012, "Split", "# One\na\n# Two\nb\n", "#sem=4#");
  Book("Plain.txt", 1015, "Plain", "a\n");
  Load();
  BookInfo* book = B(1012);
  const std::string ownPath = book->owner->path;
  int calls = 0;
  // Takes the place of the real renderer and fails each time. It also checks that export mode is
  // on during the call, as the checks after the build see the flag only once it is cleared again.
  creator = std::make_unique<SiteCreator>([&](int, const char*) {
    ++calls;
    EXPECT_TRUE(g_SiteExportMode);
    return false;
  });
  creator->Init();
  creator->checkedBooks = [this] { return std::vector<BookInfo*>{B(1012), B(1015)}; };
  Answering answers;
  creator->CreateSite(true, true);
  // There are two books, so more than two calls prove that a failed rendering does not end the
  // work on the split book at once.
  EXPECT_GT(calls, 2);
  EXPECT_EQ(book->owner->path, ownPath);
  EXPECT_FALSE(g_SiteExportMode);
  EXPECT_EQ(g_SitePartMode, 0);
  // Failed books are listed as books; their pages hold at least their head.
  const std::string root = Page("a_root.html");
  // The split book falls back to the plain kind, because without its parts the index must not
  // offer it as split.
  EXPECT_TRUE(Contains(root, "AddIndex(\"Split\", \"f_01012.html\", \"book\")"));
  EXPECT_TRUE(Contains(root, "AddIndex(\"Plain\", \"f_01015.html\", \"book\")"));
  EXPECT_TRUE(Contains(Page("f_01015.html"), "begin (\"Plain\""));
}

// ---- Page rewriting -----------------------------------------------------------------------

TEST_F(SiteExportTest, PageRewriting) {
  SmallLibrary();
  SiteCreator& c = Creator({});
  // A changed tag is filled up with blanks to its old length. The first row has 25 characters and
  // its new tag only 19, so six blanks follow. A tag that would become longer cannot be placed.
  struct Case {
    const char* page;
    // A width in percent is turned into pixels of this page width less 100, with 1 as the least:
    // 50 percent of 1000 gives 400, 50 percent of 800 gives 300, and 10 percent of 800 would be
    // below zero and gives 1. At 100000, 5 percent gives 4900, and the new tag needs 30 characters
    // where the old one had 28, so that row fails.
    int width;
    const char* result;  // null: the page is left as it was
    bool fails;
  } cases[] = {
      {"<IMG SRC='..\\Pics\\A.gif'>", 800, "<img SRC='p_A.gif'>      ", false},
      {"<img src='../pics/A.gif' width=50%>", 1000, "<img src='p_A.gif' width=400px  >  ", false},
      {"<img src='../pics/A.gif' width=50%>", 800, "<img src='p_A.gif' width=300px  >  ", false},
      {"<img src='../pics/A.gif' width=10%>", 800, "<img src='p_A.gif' width=1px  >    ", false},
      {"<img src=\"/pics/a\" width=5%>", 100000, nullptr, true},
      {"<p>one<p>two", 800, "<p></p>one<p></p>two", false},
      {"<p>one</p>", 800, "<p>one</p>", false},
      {"plain \xE0\xE1\r\n<b>text</b>\r\n", 800, "plain \xE0\xE1\r\n<b>text</b>\r\n", false},
      {"<img src='http://h/x.gif'>", 800, "<img src='http://h/x.gif'>", false},
      {"<div style=\"background:url(../pics/_Dynamic/d.gif)\">", 800,
       "<div style=\"background:url(p__Dynamic_d.gif)\">      ", false},
      {"<img src='../pics/sub/b.gif'>", 800, "<img src='p_sub_b.gif'>      ", false},
      {"<img src='../pics/A.gif'", 800, nullptr, true},
  };
  for (const Case& k : cases) {
    const std::string page = Out("page.html");
    WriteBytes(page, k.page);
    // Both forms of the width are set by hand, as no save is made here that would derive the
    // number from the text.
    c.settings.m_page_width = std::to_string(k.width);
    c.pageWidth = k.width;
    // A new object for each row, so that a message from an earlier row cannot satisfy the checks
    // of this one.
    Answering answers;
    EXPECT_EQ(c.FinalFilterAndReplacer(page), !k.fails) << k.page;
    // A failure must leave the page as it was, byte for byte, and not half rewritten.
    EXPECT_EQ(ReadBytes(page), k.result ? k.result : k.page) << k.page;
    if (k.fails) {
      EXPECT_TRUE(answers.Saw("ERROR: on FinalFilterAndReplacer")) << k.page;
    }
    // Picks the row whose tag grows too long. It gets this message in addition to the general one
    // checked above.
    if (std::string(k.page).find("width=5%") != std::string::npos) {
      EXPECT_TRUE(answers.Saw("ERROR: FinalFilterAndReplacer image escape is too big!"));
    }
  }
  // The copies lie flat in the online folder: the path below Pics is joined with underscores
  // behind p_, which is the name the rewritten tags use.
  EXPECT_EQ(ReadBytes(Out("p_A.gif")), "GIF89a-A");
  EXPECT_EQ(ReadBytes(Out("p_sub_b.gif")), "GIF89a-B");

  // A picture path that climbs out of the pictures folder copies nothing.
  const std::string page = Out("page.html");
  WriteBytes(page, "<img src='../pics/../../secret.gif'>");
  EXPECT_TRUE(c.FinalFilterAndReplacer(page));
  // The contents are compared and not the names, since a copy could have been given any name.
  for (const plat::FolderEntry& e : plat::ListFolder(Out(""))) EXPECT_NE(ReadBytes(Out(e.name)), "secret") << e.name;
}

TEST_F(SiteExportTest, ExportedBookRefersToItsCopiedPicture) {
  Book("pic.txt", 1050, "pic", "# One\n<img src='../Pics/A.gif'> text\n");
  Load();
  Creator({1050}).CreateSite(true, true);
  const std::string page = Page("f_01050.html");
  EXPECT_TRUE(Contains(page, "p_A.gif")) << page;
  // The picture has to be named relative to the site, because the path of the program folder means
  // nothing on another machine.
  EXPECT_FALSE(Contains(page, program));
  EXPECT_EQ(ReadBytes(Out("p_A.gif")), "GIF89a-A");
}

// ---- Hostile names and stopping -------------------------------------------------------------

TEST_F(SiteExportTest, QuotesAndScriptEndsAreEscaped) {
  Book("x\"y/b.txt", 1060, "a\"b\\c</script>", "text\n");
  Load();
  Creator({1060}).CreateSite(true, true);
  const std::string root = Page("a_root.html");
  // In a folder name the double quote is escaped with a backslash, while in a book title it
  // becomes two single quotes. A plain double quote would end the string in the script.
  EXPECT_TRUE(Contains(root, "AddIndex(\"x\\\"y\"")) << root;
  const std::string folder = Page(MakeExportedPageName("root\\x\"y"));
  // The backslash is doubled and the slash of the closing tag gets one in front, because a browser
  // ends a script at that tag even inside a string.
  EXPECT_TRUE(Contains(folder, "AddIndex(\"a''b\\\\c<\\/script>\", \"f_01060.html\", \"book\")")) << folder;
  EXPECT_FALSE(Contains(folder, "c</script>"));
  EXPECT_TRUE(Contains(Page("f_01060.html"), "begin (\"a''b\\\\c<\\/script>\",\"x\\\"y\""));
}

TEST_F(SiteExportTest, StoppingFinishesTheEntryAndThePage) {
  Book("a.txt", 1070, "a", "x\n");
  Book("b.txt", 1071, "b", "x\n");
  Book("c.txt", 1072, "c", "x\n");
  Book("F/d.txt", 1073, "d", "x\n");
  Load();
  SiteCreator& c = Creator({1070, 1071, 1072, 1073});
  // The second question falls on the second book. That book is still finished and listed, and the
  // third is not begun.
  StopAt stop(2);
  c.sink = &stop;
  WriteBytes(Out("index.html"), "old");
  Answering answers;
  c.CreateSite(true, true);
  const std::string root = Page("a_root.html");
  EXPECT_TRUE(Contains(root, "f_01071.html"));
  EXPECT_FALSE(Contains(root, "f_01072.html"));
  // The closing line has 32 characters. The size is tested first, because on a shorter page the
  // subtraction would wrap round and compare would throw.
  EXPECT_TRUE(root.size() > 32 && root.compare(root.size() - 32, 32, "<script> EndIndex (0); </script>") == 0);
  EXPECT_TRUE(answers.Saw("Operation aborted by the user!"));
  EXPECT_FALSE(plat::FileExists(Out("d_root__f.html")));
  EXPECT_EQ(stop.caption, "Site creator - BREAKED");
  // The start page is replaced even after a stop, so it matches the shortened root page and not
  // the old text.
  EXPECT_EQ(Page("index.html"), root);
}

TEST_F(SiteExportTest, ModifySaveManagerKeepsUnchangedPages) {
  int counter = 0;
  const std::string page = Out("m.html");
  // No build has run in this test, so the folder for the page has to be made by hand.
  plat::MakeFolders(Out(""));
  {
    ModifySaveManager m(counter);
    std::FILE* f = m.fopen(page, "wt");
    ASSERT_NE(f, nullptr);
    Answering answers;
    // A manager handles one page at a time; a second open is refused and leaves the first file
    // usable.
    EXPECT_EQ(m.fopen(page, "wt"), nullptr);
    EXPECT_TRUE(answers.Saw("ERROR: ModifySaveManager::fopen - multiple open not allowed!"));
    std::fputs("one\n", f);
    m.fclose(f, false);
    // The pointer is already closed and may only be compared, not used. The manager has no open
    // page now, so it reports a mismatch.
    m.fclose(f, false);
    EXPECT_TRUE(answers.Saw("ERROR: ModifySaveManager::close pointer mismatch!"));
  }
  EXPECT_EQ(ReadBytes(page), "one\n");
  plat::SetModifiedTime(page, 1000000000LL);
  {
    ModifySaveManager m(counter);
    std::fputs("one\n", m.fopen(page, "wt"));
  }  // the destructor closes it
  // The old time is still there: the same text was written again, and the page was not touched.
  EXPECT_EQ(plat::Stat(page).modifiedNs, 1000000000LL);
  {
    ModifySaveManager m(counter);
    std::FILE* f = m.fopen(page, "wt");
    std::fputs("two\n", f);
    // With true the text just written is dropped and the page keeps its earlier content.
    m.fclose(f, true);
  }
  EXPECT_EQ(ReadBytes(page), "one\n");
  // The count lives outside the managers and goes on from one to the next. Of the four calls to
  // open, the refused one is not counted.
  EXPECT_EQ(counter, 3);
  // Whether the text was taken over, found equal or dropped, no temporary file may stay behind.
  EXPECT_TRUE(plat::ListFolder(g_TempFolder).empty());
}

}  // namespace
