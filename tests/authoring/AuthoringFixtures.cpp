/*
 * Points the three folder globals and the platform clock at values private to one test, and puts
 * the saved globals back afterwards. The book table and the verse key data are shared by the whole
 * process, so they are cleared both before and after a test. AddBook writes a file and appends its
 * record, so tests reach a book by the order in which it was added.
 */
#include "AuthoringFixtures.h"

#include "authoring/VerseReferenceLinks.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookTable.h"
#include "platform/Files.h"

void ToolTest::SetUp() {
  savedUserData_ = g_UserDataFolder;
  savedTemp_ = g_TempFolder;
  savedProgram_ = g_ProgramFolder;
  program_ = temp_.Sub("program");
  userData_ = temp_.Sub("user");
  tempFolder_ = temp_.Sub("user/Temp");
  plat::MakeFolders(program_ + "/Books");
  plat::MakeFolders(tempFolder_);
  g_ProgramFolder = program_;
  g_UserDataFolder = userData_;
  g_TempFolder = tempFolder_;
  clock_.wall = kNow;
  plat::SetClock(&clock_);
  g_BookTable.Clear();
  ResetVerseKeyData();
}

void ToolTest::TearDown() {
  // The clock is detached here because clock_ is a member of the fixture and is destroyed with it.
  plat::SetClock(nullptr);
  g_BookTable.Clear();
  ResetVerseKeyData();
  g_UserDataFolder = savedUserData_;
  g_TempFolder = savedTemp_;
  g_ProgramFolder = savedProgram_;
}

std::string ToolTest::AddBook(int uniqueId, std::string_view utf8Title, std::string_view fileName,
                              std::string_view utf8Text) {
  BookRecord record;
  record.path = plat::JoinPath(program_ + "/Books", H(fileName));
  record.fileName = H(fileName);
  record.info.uniqueId = uniqueId;
  record.info.title = H(utf8Title);
  WriteBytes(record.path, H(utf8Text));
  // Copied before the append, which moves the record away.
  std::string path = record.path;
  g_BookTable.Append(std::move(record));
  g_BookTable.InvalidateIndex();
  return path;
}

std::vector<std::string> ToolTest::FilesIn(const std::string& folder) const {
  std::vector<std::string> names;
  for (const plat::FolderEntry& e : plat::ListFolder(folder))
    if (!e.isFolder) names.push_back(e.name);
  return names;
}
