// The registry of the user's own books, and the small settings the library reads.
#include <gtest/gtest.h>

#include "LibraryFixtures.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/CombinedBookDefinition.h"
#include "library/LibrarySettings.h"
#include "library/UserBookRegistry.h"
#include "platform/Files.h"

namespace {

TEST(UserBookRegistry, NamesSurviveTheFileAndIdsStayPut) {
  TempFolder tmp;
  std::string path = tmp.Sub("MyBooksRegistry.txt");
  // Each name holds something that a settings file could treat as syntax or trim away: '#', blanks
  // at the end, "//", a quote, '=' or '*'.
  const std::string names[] = {H("#0000_הערות שלי"), "# edge blanks ", "#a //b", "#q\"uote", "#x=y", "#star*"};
  {
    // This registry is destroyed before the file is read again. No save is called, so the names
    // must have reached the file by the end of the block.
    UserBookRegistry r;
    // The file does not exist yet, and that counts as a successful load of an empty registry.
    ASSERT_TRUE(r.Load(path));
    int id = UserBookRegistry::kFirstId;
    // New names get consecutive ids in the order they are asked for.
    for (const std::string& n : names) EXPECT_EQ(r.GetOrAssignId(n, nullptr, true), id++) << n;
    // With false as the last argument an unknown name gets 0 and is not added, so the count below
    // stays at six.
    EXPECT_EQ(r.GetOrAssignId("#unknown", nullptr, false), 0);
    EXPECT_EQ(r.GetUserBookCount(), 6);
  }
  UserBookRegistry r;
  ASSERT_TRUE(r.Load(path));
  int id = UserBookRegistry::kFirstId;
  for (const std::string& n : names) EXPECT_EQ(r.FindUserBookId(n), id++) << n;
  // Numbering goes on behind the six ids read from the file.
  EXPECT_EQ(r.GetOrAssignId("#new", nullptr, true), UserBookRegistry::kFirstId + 6);
  std::string name;
  int got = 0;
  ASSERT_TRUE(r.GetUserBook(0, name, got));
  EXPECT_EQ(name, names[0]);
  EXPECT_EQ(got, UserBookRegistry::kFirstId);
  EXPECT_FALSE(r.GetUserBook(-1, name, got));
  // Seven books are registered by now, so 6 is the last valid index.
  EXPECT_FALSE(r.GetUserBook(7, name, got));
}

TEST(UserBookRegistry, UniqueNamesAndUseCounts) {
  // The last extension is dropped and a '#' put in front, unless the name already starts with one.
  // "a.b.txt" therefore keeps its inner dot.
  EXPECT_EQ(UserBookRegistry::UniqueNameOf(H("0000_הערות שלי.txt")), H("#0000_הערות שלי"));
  EXPECT_EQ(UserBookRegistry::UniqueNameOf("#attached.txt"), "#attached");
  EXPECT_EQ(UserBookRegistry::UniqueNameOf("a.b.txt"), "#a.b");
  // Nothing is loaded, so this registry works without a file.
  UserBookRegistry r;
  int uses = -1;
  EXPECT_EQ(r.GetOrAssignId("#a", &uses, true), 20000);
  // A call with true counts as a use, the assigning one included; a call with false only reports
  // the count.
  EXPECT_EQ(uses, 1);
  EXPECT_EQ(r.GetOrAssignId("#a", &uses, true), 20000);
  EXPECT_EQ(uses, 2);
  EXPECT_EQ(r.GetOrAssignId("#a", &uses, false), 20000);
  EXPECT_EQ(uses, 2);
  // Clears the counts but keeps the names and their ids.
  r.ResetUseCounts();
  EXPECT_EQ(r.GetOrAssignId("#a", &uses, false), 20000);
  EXPECT_EQ(uses, 0);
  // An empty name never gets an id, even when assigning is allowed.
  EXPECT_EQ(r.GetOrAssignId("", &uses, true), 0);
}

TEST(UserBookRegistry, IdsEndAt22000WithOneMessage) {
  MessageCatcher messages;
  UserBookRegistry r;
  // Both ends of the range are usable: 20000 to 22000 makes 2001 ids.
  for (int i = 0; i <= UserBookRegistry::kLastId - UserBookRegistry::kFirstId; ++i)
    ASSERT_EQ(r.GetOrAssignId("#b" + std::to_string(i), nullptr, true), UserBookRegistry::kFirstId + i);
  EXPECT_EQ(r.GetUserBookCount(), 2001);
  EXPECT_TRUE(messages.Messages().empty());
  // The range is used up. The first refusal shows the message and the second stays silent, while
  // both return 0.
  EXPECT_EQ(r.GetOrAssignId("#one more", nullptr, true), 0);
  EXPECT_EQ(r.GetOrAssignId("#and another", nullptr, true), 0);
  EXPECT_EQ(messages.Messages().size(), 1u);
  // Running out leaves the ids already given untouched.
  EXPECT_EQ(r.FindUserBookId("#b0"), 20000);
}

TEST(UserBookRegistry, AFreedIdIsReusedOnlyWhenTheRangeIsUsedUp) {
  TempFolder tmp;
  std::string path = tmp.Sub("r.txt");
  // A registry whose last id was 22000 but that no longer lists 20001.
  WriteBytes(path, "[General]\r\nNextId=22001\r\n[Books]\r\n20000=#a\r\n22000=#z\r\n99=#bad\r\n20002=#a\r\n");
  UserBookRegistry r;
  ASSERT_TRUE(r.Load(path));
  // 99 lies below the range, and 20002 repeats the name that 20000 already has. That leaves 20000
  // and 22000.
  EXPECT_EQ(r.GetUserBookCount(), 2);  // an id out of range and a repeated name are dropped
  // NextId is past the end, so the lowest free id is taken. 20001 was not listed, and 20002 became
  // free when its repeated entry was dropped.
  EXPECT_EQ(r.GetOrAssignId("#new", nullptr, true), 20001);
  EXPECT_EQ(r.GetOrAssignId("#newer", nullptr, true), 20002);
}

TEST(UserBooks, SafeModeReadsAndWritesNoRegistry) {
  TempFolder tmp;
  MessageCatcher messages;
  SampleLibrary lib = WriteSampleLibrary(tmp.Path());
  // A normal load registers the user's book and writes the file. Without this step its absence at
  // the end would prove nothing about safe mode.
  BookLibrary::Instance().Load(lib.Folders());
  std::string registry = plat::JoinPath(lib.userData, BookLibrary::kRegistryFileName);
  ASSERT_TRUE(plat::FileExists(registry));
  plat::RemoveFile(registry);
  g_SafeMode = true;
  BookLibrary::Instance().Load(lib.Folders());
  // The flag is global, so it is put back right after the load and before any check can end the
  // test.
  g_SafeMode = false;
  // The book still gets the first user id, in memory only.
  EXPECT_EQ(GlobalFindBookByUniqueId(20000)->title, H("הערות שלי"));
  EXPECT_FALSE(plat::FileExists(registry));
}

TEST(LibrarySettings, TranslatedFolderNames) {
  ConfigFile config;
  // The text goes through H as a whole, because the settings are compared as Windows-1255 bytes.
  config.LoadFromText(H("[TranslateDictionary]\r\nתנך=תנ''ך\r\nTanach Books=תנ''ך מנוקד\r\n"));
  LoadLibrarySettings(config);
  EXPECT_EQ(TranslateTerm(H("תנך")), H("תנ''ך"));
  // The key was written as "Tanach Books", so the lookup ignores case.
  EXPECT_EQ(GlobalTranslateTerm("tanach books"), H("תנ''ך מנוקד"));
  // A term without an entry comes back unchanged.
  EXPECT_EQ(TranslateTerm(H("משנה")), H("משנה"));
  // The number prefix "01_" is taken off first and the rest is translated. In the next line no
  // digits stand before the '_', so the name is neither cut nor translated.
  EXPECT_EQ(FolderDisplayName(H("01_תנך")), H("תנ''ך"));
  EXPECT_EQ(FolderDisplayName(H("_תנך")), H("_תנך"));
  // The same table read backwards, from the translation to the key.
  EXPECT_EQ(TranslateNameToEnglish(H("תנ''ך")), H("תנך"));
  EXPECT_EQ(TranslateNameToEnglish(H("תנ''ך מנוקד")), "Tanach Books");
  // Without an entry the name is made usable by replacement: the blank and the apostrophe each
  // become one '_'.
  EXPECT_EQ(TranslateNameToEnglish(H("ספר 'א")), H("ספר__א"));
  ConfigFile empty;
  // Loading replaces the old table instead of adding to it. As the table is shared, this also
  // leaves no translations behind for other tests.
  LoadLibrarySettings(empty);
  EXPECT_EQ(TranslateTerm(H("תנך")), H("תנך"));
}

TEST(CombinedBook, DefinitionRoundTripAndTheScan) {
  TempFolder tmp;
  MessageCatcher messages;
  std::string program = tmp.Sub("program");
  std::string folder = plat::JoinPath(program, H("Books/01_משולב"));
  std::string def = plat::JoinPath(folder, H("בראשית עם רשי.txt"));
  // The third string of each layer is its suffix, as the check on Layers()[1] shows.
  std::vector<CombinedBookLayer> layers = {
      {H("בראשית.txt"), "", ""}, {H("רשי.txt"), "", H("רש''י")}, {"sub/x y.txt", "", "(x)"}};
  ASSERT_TRUE(plat::MakeFolders(folder));
  ASSERT_TRUE(CombinedBookDefinition::Write(def, 4001, 1, H("בראשית עם רש''י"), layers));
  std::string text = ReadBytes(def);
  // The 33 characters are the header line with the id and display mode passed to Write, its line
  // end, and the "$ " that opens the title.
  EXPECT_EQ(text.substr(0, 33), "&UniqueId=4001&MixedDisplay=1\r\n$ ");
  EXPECT_NE(text.find("FileName=\"" + H("רשי.txt") + "\""), std::string::npos);
  CombinedBookDefinition d;
  ASSERT_TRUE(d.Load(def));
  EXPECT_EQ(d.DeclaredCount(), 3);
  ASSERT_EQ(d.Layers().size(), 3u);
  // The file holds names relative to the definition; Load joins them to the definition's own
  // folder.
  EXPECT_EQ(d.Layers()[1].path, plat::JoinPath(folder, H("רשי.txt")));
  EXPECT_EQ(d.Layers()[1].suffix, H("רש''י"));
  EXPECT_EQ(d.Layers()[2].path, plat::JoinPath(folder, "sub/x y.txt"));
  // The scan reads the definition's header and title like any book's.
  WriteBytes(plat::JoinPath(folder, H("בראשית.txt")), "&UniqueId=4002\r\n$ a\r\n");
  BookLibrary::Instance().Load({program, "", ""});
  BookInfo* b = GlobalFindBookByUniqueId(4001);
  ASSERT_NE(b, nullptr);
  EXPECT_TRUE(b->IsCombined());
  EXPECT_EQ(b->title, H("בראשית עם רש''י"));
  // Names that leave the definition's folder are not taken; the layer limit holds.
  WriteBytes(def,
             "[General]\r\nFilesNumber=70\r\n[File1]\r\nFileName=\"..\\..\\secret.txt\"\r\n"
             "[File2]\r\nFileName=/etc/passwd\r\n[File3]\r\nFileName=a/../../b.txt\r\n[File4]\r\nFileName=\r\n"
             "[File5]\r\nFileName=ok.txt\r\n[File64]\r\nFileName=last.txt\r\n[File65]\r\nFileName=over.txt\r\n");
  ASSERT_TRUE(d.Load(def));
  // File1 to File3 climb out or are absolute, File4 is empty, and the numbers without a section
  // add nothing. File5 and File64 remain; File65 is past the limit of 64 although 70 are declared.
  // The object is reused, so the three earlier layers must be gone too.
  ASSERT_EQ(d.Layers().size(), 2u);
  EXPECT_EQ(d.Layers()[0].fileName, "ok.txt");
  EXPECT_EQ(d.Layers()[1].fileName, "last.txt");
  WriteBytes(def, "[General]\r\nFilesNumber=0\r\n");
  // A definition that declares no files counts as a failed load, like a missing one.
  EXPECT_FALSE(d.Load(def));
  EXPECT_FALSE(d.Load(tmp.Sub("missing.txt")));
}

}  // namespace
