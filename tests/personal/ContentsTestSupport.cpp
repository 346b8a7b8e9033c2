/*
 * Puts the contents-page code into a known state inside a scratch folder and records what it asks
 * of its window. The constructor points the process-wide globals at that folder and registers the
 * recording host; the destructor unregisters the host and empties the book table and both
 * configurations. Between the two, a test fills the table and the subjects files, then reads the
 * built page back as bytes. Because this state is global, two fixtures alive at once would
 * overwrite each other's setup.
 */
#include "tests/personal/ContentsTestSupport.h"

#include "foundation/config/AppGlobals.h"
#include "library/BookTable.h"
#include "personal/ContentsElements.h"
#include "personal/UserContents.h"
#include "platform/Files.h"

void RecordingContentsHost::ShowPage(const std::string& path, const std::string& title, int pane, int tab) {
  shownPath = path;
  calls.push_back("show " + title + " " + std::to_string(pane) + " " + std::to_string(tab));
}

void RecordingContentsHost::OpenWithChosenCommentaries(BookInfo* book, bool ask, int pane) {
  // A null book is logged as id 0, so a call without a book still leaves an entry. Book 7 with ask
  // set and pane 1 gives "commentaries 7 ask 1".
  calls.push_back("commentaries " + std::to_string(book ? book->uniqueId : 0) + (ask ? " ask " : " no ") +
                  std::to_string(pane));
}

void RecordingContentsHost::RenderBook(BookInfo* book, int pane, int tab) {
  calls.push_back("render " + std::to_string(book ? book->uniqueId : 0) + " " + std::to_string(pane) + " " +
                  std::to_string(tab));
}

ContentsFixture::ContentsFixture() {
  program = folder.Path() + "/program";
  userData = folder.Path() + "/user";
  plat::MakeFolder(program);
  plat::MakeFolder(userData);
  plat::MakeFolder(userData + "/Temp");
  g_ProgramFolder = program;
  g_TempFolder = userData + "/Temp";
  g_UserContentsPath = userData + "/UserContents.cfg";
  g_IndexPageConfig = ConfigFile();
  g_IndexPageConfigLoaded = false;
  g_GroupedBooksPaths.clear();
  g_UserContents = ConfigFile();
  g_UserContentsLoaded = false;
  g_IndexPageSelection = -1;
  g_PrimaryContentsHidden = false;
  g_ContentsPageOrder = 0;
  g_PrimaryContents = true;
  g_PrivateContentsSize = 1;
  g_CreateContentsOnNewPages = true;
  SetContentsPageHost(&host);
}

ContentsFixture::~ContentsFixture() {
  // The host is a member of this fixture and dies after this body, so the global pointer to it
  // must go first.
  SetContentsPageHost(nullptr);
  g_BookTable.Clear();
  g_UserContents = ConfigFile();
  g_UserContentsLoaded = false;
  g_IndexPageConfig = ConfigFile();
  g_IndexPageConfigLoaded = false;
  g_IndexPageSelection = -1;
}

void ContentsFixture::SetBooks(const std::vector<FixtureBook>& books) {
  g_BookTable.Clear();
  for (const FixtureBook& b : books) {
    BookRecord r;
    r.pathFromBooks = H(b.path);
    r.path = program + "/" + r.pathFromBooks;
    // "A/b.txt" gives the file name "b.txt"; a path without a slash is its own file name.
    std::size_t slash = r.pathFromBooks.rfind('/');
    r.fileName = slash == std::string::npos ? r.pathFromBooks : r.pathFromBooks.substr(slash + 1);
    r.info.title = H(b.title);
    r.info.uniqueId = b.id;
    r.info.hiddenFromIndex = static_cast<std::uint8_t>(b.hidden);
    r.info.mixedDisplay = b.mixed;
    r.isUsable = r.isAvailable = 1;
    g_BookTable.Append(std::move(r));
  }
  // The records were replaced as a whole, so an index made from the earlier ones no longer fits.
  g_BookTable.InvalidateIndex();
}

void ContentsFixture::WriteIndexConfig(const std::string& utf8) {
  WriteBytes(program + "/IndexPageConfig.cfg", H(utf8));
  g_IndexPageConfig = ConfigFile();
  g_IndexPageConfigLoaded = false;
}

void ContentsFixture::WriteUserContents(const std::string& utf8) {
  WriteBytes(g_UserContentsPath, H(utf8));
  g_UserContents = ConfigFile();
  g_UserContentsLoaded = false;
}

std::string ContentsFixture::Page() {
  const std::string path = BuildLibraryContentsPage(true, 0, -1);
  // An empty path means no page was built, and the test then sees an empty text instead of a file
  // read.
  return path.empty() ? std::string() : ReadBytes(path);
}

std::string ContentsFixture::UserContentsText() const { return ReadBytes(g_UserContentsPath); }
