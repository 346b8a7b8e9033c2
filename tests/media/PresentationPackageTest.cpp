// Presentation packages: the names a presentation takes from its bookmarks file, info.txt, the
// members of a package read back by the player's opener, and the rebuilding of a package into
// the files of a new bookmarks file, with the names of a package made elsewhere checked.
#include <gtest/gtest.h>

#include <string>

#include "foundation/config/ConfigFile.h"
#include "foundation/presentation/PresentationPack.h"
#include "library/BookTable.h"
#include "media/PresentationPackage.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"

namespace {

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The path carries an id before the three number signs and a name after them. With the flag set
// the id is put in front of the name, joined by an underscore. A plain Bookmarks.txt has neither,
// so both forms give the default name.
TEST(PresentationNames, FromTheBookmarksFilePath) {
  const std::string named = "/u/Bookmarks.txt.5F3A2B1C###." + H("שיעור") + ".txt";
  EXPECT_EQ(GetPresentationName(named, false), H("שיעור"));
  EXPECT_EQ(GetPresentationName(named, true), "5F3A2B1C_" + H("שיעור"));
  EXPECT_EQ(GetPresentationName("/u/Bookmarks.txt", false), H("מצגת"));
  EXPECT_EQ(GetPresentationName("/u/Bookmarks.txt", true), H("מצגת"));

  EXPECT_EQ(PackageNameOf("/p/" + H("שיעור") + ".wav+"), H("שיעור"));
  // A package name needs both a folder before it and an extension after it; without either the
  // default is used.
  EXPECT_EQ(PackageNameOf("x.wav+"), H("מצגת"));
  EXPECT_EQ(PackageNameOf("/p/noext"), H("מצגת"));
  // The default word is put in front unless the name already begins with it, so it is not doubled.
  EXPECT_EQ(RebuiltBookmarksName("x"), H("מצגת x"));
  EXPECT_EQ(RebuiltBookmarksName(H("מצגת א")), H("מצגת א"));
}

TEST(PresentationInfo, LinesAndAttachedBooks) {
  const MediaSourceInfo media{"wav", "/m/lesson.wav"};
  // Without own books the section for them is left out altogether.
  const std::string plain = BuildPresentationInfoText(H("שיעור"), media, {});
  EXPECT_EQ(plain, "[General]\nPresentationName=" + H("שיעור") +
                       "\nMediaSource=/m/lesson.wav\nMediaDest=media.wav\nMediaOriginalName=lesson.wav\n"
                       "PresntationVer=1\n\n");
  // A source without a folder gives no original name, so "media." and the extension stand in for
  // it.
  EXPECT_TRUE(Has(BuildPresentationInfoText("p", {"mp3", "lesson.mp3"}, {}), "MediaOriginalName=media.mp3\n"));
  // Only the last extension is dropped for the book's name: my.book.txt becomes my.book.
  const std::string withBooks = BuildPresentationInfoText("p", media, {{20001, "/b/my.book.txt", "my.book.txt"}});
  EXPECT_TRUE(Has(withBooks,
                  "[AttachedUserBooks]\nUserBooksSize=1\nBookFile0=my.book.txt\nBookName0=my.book\n"
                  "BookId0=20001\n"));
}

// Prepares what a package is made of: a loaded sample library with an own book, a media file, a
// bookmarks file with five events and a folder with one attached picture.
class PackageFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    lib = WriteSampleLibrary(tmp.Sub("lib"));
    ASSERT_TRUE(BookLibrary::Instance().Load(lib.Folders()));
    for (int i = 0; i < g_BookCount; ++i)
      if (g_BookTable[i].info.uniqueId >= 20000) ownId = g_BookTable[i].info.uniqueId;
    // Fatal, as the bookmarks written below would otherwise point at book 0.
    ASSERT_NE(ownId, 0);
    media = tmp.Sub("m/lesson.wav");
    WriteBytes(media, "RIFF....WAVE");
    bookmarks = tmp.Sub("u/Bookmarks.txt.5F3A2B1C###.lesson.txt");
    const std::string event = "x@@@@ tm=1.0; tp=1; pa=0;";
    // Three events open the own book, one is a text event and one opens book 1001. The repeats
    // show that a book is packed once, and 1001 that a library book is not packed.
    std::string text = "[General]\r\nsize=5\r\n";
    for (int i = 0; i < 3; ++i)
      text += "[Bookmark" + std::to_string(i) + "]\r\nname=" + event + "\r\nBookUniqueId=" + std::to_string(ownId) +
              "\r\nbookmark=x\r\n";
    text += "[Bookmark3]\r\nname=t@@@@ tm=2.5; tp=2; pa=0;\r\nBookUniqueId=50\r\n";
    text += "[Bookmark4]\r\nname=" + event + "\r\nBookUniqueId=1001\r\n";
    WriteBytes(bookmarks, text);
    attached = tmp.Sub("att");
    WriteBytes(attached + "/pic.png", "PNG");
    plat::MakeFolders(tmp.Sub("temp"));
  }
  // Reads the books from the bookmarks file as the program would. The folder of the target is not
  // created here, so a test that expects a package makes it before building.
  PackageBuildRequest Request(const std::string& target) {
    ConfigFile file;
    file.Load(bookmarks);
    PackageBuildRequest rq;
    rq.media = {"wav", media};
    rq.bookmarksPath = bookmarks;
    rq.attachedFolder = attached;
    rq.books = CollectAttachedUserBooks(file);
    rq.tempFolder = tmp.Sub("temp");
    rq.target = target;
    return rq;
  }
  TempFolder tmp;
  MessageCatcher messages;
  SampleLibrary lib;
  int ownId = 0;
  std::string media, bookmarks, attached;
};

TEST_F(PackageFiles, BuiltWithEachOwnBookOnceAndRebuilt) {
  const PackageBuildRequest rq = Request(tmp.Sub("out/x.wav+"));
  ASSERT_EQ(rq.books.size(), 1u);  // three events open it, the Bible book is not an own book
  EXPECT_EQ(rq.books[0].bookId, ownId);
  plat::MakeFolders(tmp.Sub("out"));
  ASSERT_EQ(BuildPresentationPackage(rq), PackageBuildResult::kWritten);

  const std::string unpack = tmp.Sub("unpack");
  ASSERT_TRUE(PresentationPack::Extract(rq.target, unpack, true));
  int count = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(unpack)) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 5);  // media.wav, config.txt, pic.png, the own book, info.txt
  EXPECT_EQ(ReadBytes(unpack + "/media.wav"), "RIFF....WAVE");
  // The bookmarks file goes in byte for byte, under a fixed name.
  EXPECT_EQ(ReadBytes(unpack + "/config.txt"), ReadBytes(bookmarks));
  EXPECT_TRUE(plat::FileExists(unpack + "/" + rq.books[0].fileName));
  const std::string info = ReadBytes(unpack + "/info.txt");
  // The name comes from the target x.wav+ and not from the bookmarks path, which says lesson.
  EXPECT_TRUE(Has(info, "PresentationName=x\n"));
  EXPECT_TRUE(Has(info, "UserBooksSize=1\n"));

  const std::string target = tmp.Sub("newatt");
  plat::MakeFolders(target);
  // The media gets back the original name noted in info.txt, and its new path is returned.
  // info.txt itself becomes OldInfo.txt, the picture keeps its name, and config.txt is not placed
  // among the attached files.
  EXPECT_EQ(PlaceUnpackedPresentationFiles(unpack, target), target + "/lesson.wav");
  EXPECT_EQ(ReadBytes(target + "/lesson.wav"), "RIFF....WAVE");
  EXPECT_EQ(ReadBytes(target + "/OldInfo.txt"), info);
  EXPECT_TRUE(plat::FileExists(target + "/pic.png"));
  EXPECT_FALSE(plat::FileExists(target + "/config.txt"));
  EXPECT_FALSE(plat::FileExists(target + "/media.wav"));

  // The files go but the folder stays, ready for the next unpacking.
  EXPECT_TRUE(EmptyPresentationFolder(unpack));
  EXPECT_TRUE(plat::FolderExists(unpack));
  EXPECT_TRUE(plat::ListFolder(unpack).empty());
}

TEST_F(PackageFiles, MissingMediaAndUnwritableTarget) {
  PackageBuildRequest rq = Request(tmp.Sub("out/y.wav+"));
  // An address cannot be packed, so the build ends with its own result and leaves no file at the
  // target.
  rq.media = {"mp3", "http://h/x.mp3"};
  EXPECT_EQ(BuildPresentationPackage(rq), PackageBuildResult::kMediaNotOnDisk);
  EXPECT_FALSE(plat::FileExists(rq.target));

  // A package that cannot be written (the second replacing write: info.txt is the first)
  // leaves no file under the chosen name, nor an old one changed.
  rq = Request(tmp.Sub("out/z.wav+"));
  plat::MakeFolders(tmp.Sub("out"));
  WriteBytes(rq.target, "old");
  {
    // The failure lasts as long as this object, hence the inner block. It strikes at the rename,
    // when the old package is still under its name.
    plat::FailingWrite fail(2, plat::WriteStep::kRename);
    EXPECT_EQ(BuildPresentationPackage(rq), PackageBuildResult::kWriteFailed);
  }
  EXPECT_EQ(ReadBytes(rq.target), "old");
  rq.target = tmp.Sub("out/new.wav+");
  {
    // There is no earlier file this time, so a failed build must leave the name unused.
    plat::FailingWrite fail(2);
    EXPECT_EQ(BuildPresentationPackage(rq), PackageBuildResult::kWriteFailed);
  }
  EXPECT_FALSE(plat::FileExists(rq.target));
}

// The two folders are siblings under u2, so a name with "../" would land in u2 itself, where the
// test looks for it.
TEST_F(PackageFiles, NamesFromInfoAreOnlyPlainFileNames) {
  const std::string unpack = tmp.Sub("u2/in");
  const std::string target = tmp.Sub("u2/att");
  plat::MakeFolders(unpack);
  plat::MakeFolders(target);
  WriteBytes(unpack + "/media.wav", "M");
  // A bad original name costs only the name: the media is still placed, under its MediaDest name.
  WriteBytes(unpack + "/info.txt", "[General]\r\nMediaDest=media.wav\r\nMediaOriginalName=../x\r\n");
  EXPECT_EQ(PlaceUnpackedPresentationFiles(unpack, target), target + "/media.wav");
  EXPECT_FALSE(plat::FileExists(tmp.Sub("u2/x")));

  // Here the bad name is that of the source, so there is no media to place and the answer is
  // empty, although the original name is a plain one.
  WriteBytes(unpack + "/info.txt", "[General]\r\nMediaDest=../media.wav\r\nMediaOriginalName=a.wav\r\n");
  EXPECT_EQ(PlaceUnpackedPresentationFiles(unpack, target), "");
  EXPECT_FALSE(plat::FileExists(target + "/a.wav"));
}

}  // namespace
