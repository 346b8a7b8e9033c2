// The picture of a comment: the parameter text, its parsing, the size list, the file names of
// the pictures and the editor's picture commands.
#include <gtest/gtest.h>

#include "library/BookInfo.h"
#include "personal/CommentPictures.h"
#include "platform/Files.h"
#include "render/ParagraphComments.h"
#include "render/RenderGlobals.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// These are places in the size list, not sizes: entry 5 is the one of 500 pixels.
constexpr int kActualSize = 0;
constexpr int kPixels500 = 5;

TEST(CommentPictures, TheSizeList) {
  EXPECT_EQ(CommentPictureSizeLabelUtf8(0), "גודל מקורי - אם אפשרי");
  EXPECT_EQ(CommentPictureSizeLabelUtf8(kPixels500), " רוחב 500 פיקסלים - אם אפשרי");
  EXPECT_EQ(CommentPictureSizeLabelUtf8(12), " רוחב 2000 פיקסלים - אם אפשרי");
  // From entry 13 on the widths are percents in steps of ten: entry 13 is 10%, entry 17 is 50% and
  // entry 22 is 100%.
  EXPECT_EQ(CommentPictureSizeLabelUtf8(13), " רוחב 10% מהרוחב האפשרי");
  EXPECT_EQ(CommentPictureSizeLabelUtf8(22), " רוחב 100% מהרוחב האפשרי");
  // The entry that shows a stored picture.
  EXPECT_EQ(CommentPictureSizeEntry(true, 777, 1), kActualSize);
  // The last argument is the size mode: 0 for pixels, 1 for the actual size, 2 for percent. The
  // same number can thus mean different entries, 100 in mode 2 being the last one.
  EXPECT_EQ(CommentPictureSizeEntry(true, 500, 0), kPixels500);
  EXPECT_EQ(CommentPictureSizeEntry(true, 100, 2), 22);
  // A width that no entry offers falls back to entry 0, as does a comment without a picture.
  EXPECT_EQ(CommentPictureSizeEntry(true, 123, 0), 0);
  EXPECT_EQ(CommentPictureSizeEntry(false, 500, 0), 0);
}

TEST(CommentPictures, ParametersOfThePicture) {
  struct Case {
    const char* name;
    bool hasPicture;
    int entry;
    std::string type;
    int width;  // the measured picture
    std::string params;
    int entryAfter;
  };
  // The actual size is written with me=1 only for measured widths from 11 to 3999. At 10 or 4000
  // the text falls back to 500 pixels with me=0, and the entry is changed to match. The type bmp
  // is left out of the text because the parser assumes it. No picture or no entry gives an empty
  // text and leaves the entry alone.
  const Case cases[] = {
      {"bitmap at 500 pixels", true, kPixels500, "bmp", 0, "hp=1; sz=500; me=0;", kPixels500},
      {"JPEG keeps its type", true, kPixels500, "jpg", 0, "hp=1; sz=500; tp=jpg; me=0;", kPixels500},
      {"percent", true, 17, "png", 0, "hp=1; sz=50; tp=png; me=2;", 17},
      {"actual size 3999", true, kActualSize, "bmp", 3999, "hp=1; sz=3999; me=1;", kActualSize},
      {"actual size 11", true, kActualSize, "bmp", 11, "hp=1; sz=11; me=1;", kActualSize},
      {"actual size 4000", true, kActualSize, "bmp", 4000, "hp=1; sz=500; me=0;", kPixels500},
      {"cannot be measured", true, kActualSize, "gif", 10, "hp=1; sz=500; tp=gif; me=0;", kPixels500},
      {"no picture", false, kPixels500, "bmp", 0, "", kPixels500},
      {"no entry", true, -1, "bmp", 0, "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The entry is passed by reference and may be changed, so a copy is handed over and looked at
    // afterwards.
    int entry = c.entry;
    EXPECT_EQ(BuildCommentPictureParams(c.hasPicture, entry, c.type, c.width), c.params);
    EXPECT_EQ(entry, c.entryAfter);
  }
}

TEST(CommentPictures, ParsingTheParameters) {
  struct Case {
    std::string text;
    bool picture;
    int size, mode;
    std::string type;
  };
  // Sizes are brought into 10 to 5000, so 7 becomes 10 and 99999 becomes 5000. A missing sz gives
  // 100 and a missing me gives mode 1. A type without its closing ';' is not taken and stays bmp.
  // Without hp=1 the rest is not read: sz=300 still leaves 100.
  const Case cases[] = {
      {"hp=1; sz=7; me=0;", true, 10, 0, "bmp"},      {"hp=1; sz=99999; me=2;", true, 5000, 2, "bmp"},
      {"hp=1; sz=300;", true, 300, 1, "bmp"},         {"hp=1; sz=300; tp=png", true, 300, 1, "bmp"},
      {"hp=1; tp=jpeg; me=0;", true, 100, 0, "jpeg"}, {"sz=300; tp=png;", false, 100, 1, "bmp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CommentPictureInfo info;
    // The book may be null here, since the sizes and the type come from the text alone.
    EXPECT_EQ(ParseCommentPicture(c.text, nullptr, "k", info), c.picture);
    EXPECT_EQ(info.hasPicture, c.picture);
    EXPECT_EQ(info.size, c.size);
    if (!c.picture) continue;
    EXPECT_EQ(info.sizeMode, c.mode);
    EXPECT_EQ(info.type, c.type);
  }
}

class CommentPictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is a global that other tests share, so its value is kept here and put back in
    // TearDown.
    saved_ = g_CommentPicsFolder;
    g_CommentPicsFolder = plat::JoinPath(tmp.Path(), "UserPics");
    plat::MakeFolder(g_CommentPicsFolder);
    book.uniqueId = 1001;
  }
  void TearDown() override { g_CommentPicsFolder = saved_; }
  // Cuts off the folder and one separator, so the path must lie in the pictures folder.
  std::string Name(const std::string& path) { return path.substr(g_CommentPicsFolder.size() + 1); }

  TempFolder tmp;
  BookInfo book;
  std::string saved_;
};

TEST_F(CommentPictureFiles, NamesKeepHebrewAndDigitsAndDifferPerKey) {
  const std::string key = H("אב גד, 3");
  // The id is padded to five digits. A blank becomes an underscore, and a comma with its blank
  // leaves just one. The last argument is the number at the end of the name.
  EXPECT_EQ(Name(MakeCommentPicturePath(&book, key, "bmp", 0)), "CommentPic_01001_" + H("אב_גד_3") + "_0.bmp");
  EXPECT_EQ(Name(CommentPicturePath(&book, key, "bmp")),
            "CommentPic_01001_" + H("אב_גד_3") + "_" + std::to_string(CommentPictureNumber(key)) + ".bmp");
  // Keys that clean to the same text still get files of their own.
  const std::string same[] = {"Chapter 1", "Part 1", H("פרק א 1"), H("פֶּרֶק א 1"), H("פרק א, 1"), H("פרק א. 1")};
  // The cleaned text can't tell these keys apart, so the difference has to come from the number
  // that CommentPicturePath works out from the whole key.
  std::vector<std::string> paths;
  for (const std::string& k : same) paths.push_back(CommentPicturePath(&book, k, "bmp"));
  // Latin letters are dropped, so "Chapter 1" leaves "_1"; with the separator before it this gives
  // the double underscore.
  EXPECT_EQ(Name(MakeCommentPicturePath(&book, "Chapter 1", "bmp", 0)), "CommentPic_01001__1_0.bmp");
  for (std::size_t i = 0; i < paths.size(); ++i)
    for (std::size_t j = i + 1; j < paths.size(); ++j) EXPECT_NE(paths[i], paths[j]) << i << " " << j;
}

TEST_F(CommentPictureFiles, APictureOfTheOlderNameIsStillFound) {
  const std::string key = H("ספר בראשית - פרק א 1");
  // The older names end in 0, where the present ones have the number of the key.
  const std::string older = MakeCommentPicturePath(&book, key, "bmp", 0);
  CommentPictureInfo info;
  ASSERT_TRUE(ParseCommentPicture("hp=1; sz=100;", &book, key, info));
  EXPECT_EQ(info.picturePath, CommentPicturePath(&book, key, "bmp"));  // neither exists yet
  // Now only the older file exists, and the parser must turn to it.
  WriteBytes(older, "BM");
  ASSERT_TRUE(ParseCommentPicture("hp=1; sz=100;", &book, key, info));
  EXPECT_EQ(info.picturePath, older);
  // With both files present the one with the key's number wins, so an old picture can't hide a
  // newer one.
  WriteBytes(CommentPicturePath(&book, key, "bmp"), "BM");
  ASSERT_TRUE(ParseCommentPicture("hp=1; sz=100;", &book, key, info));
  EXPECT_EQ(info.picturePath, CommentPicturePath(&book, key, "bmp"));
}

TEST_F(CommentPictureFiles, TheTypeNeverLeavesThePictureFolder) {
  for (const char* params : {"hp=1; tp=../x;", "hp=1; tp=a/b;", "hp=1; tp=..\\..\\y;", "hp=1; tp=/etc/passwd;"}) {
    SCOPED_TRACE(params);
    CommentPictureInfo info;
    // Even with such a type the comment keeps its picture; only the path is checked further.
    ASSERT_TRUE(ParseCommentPicture(params, &book, "k 1", info));
    const std::string name = Name(info.picturePath);
    EXPECT_EQ(info.picturePath.substr(0, g_CommentPicsFolder.size() + 1), g_CommentPicsFolder + "/");
    // Both separators are looked for, as a type may bring either of them.
    EXPECT_EQ(name.find_first_of("/\\"), std::string::npos) << name;
    EXPECT_EQ(name.find(".."), std::string::npos) << name;
  }
}

TEST_F(CommentPictureFiles, ImportTakesPictureTypesOnly) {
  struct Case {
    const char* file;
    CommentPictureState::Result result;
    std::string type;
  };
  // The type comes from the extension in small letters, so X.PNG gives "png", and jpeg is kept as
  // it is written.
  const Case cases[] = {
      {"x.tif", CommentPictureState::Result::kUnsupported, ""},
      {"x.exe", CommentPictureState::Result::kUnsupported, ""},
      {"noextension", CommentPictureState::Result::kUnsupported, ""},
      {"x.jpeg", CommentPictureState::Result::kDone, "jpeg"},
      {"X.PNG", CommentPictureState::Result::kDone, "png"},
      {"x.gif", CommentPictureState::Result::kDone, "gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string source = plat::JoinPath(tmp.Path(), c.file);
    WriteBytes(source, "picture bytes");
    // A new state for each file, so that hasPicture can't be left over from the case before.
    CommentPictureState state(&book, "k 1");
    EXPECT_EQ(state.Import(source), c.result);
    EXPECT_EQ(state.hasPicture, c.result == CommentPictureState::Result::kDone);
    if (!state.hasPicture) continue;
    EXPECT_EQ(state.type, c.type);
    // An imported picture starts at size 100, one made by Create at 90.
    EXPECT_EQ(state.size, 100);
    // The state points to a copy in the pictures folder, not to the source.
    EXPECT_EQ(ReadBytes(state.PicturePath()), "picture bytes");
    EXPECT_EQ(state.PicturePath(), CommentPicturePath(&book, "k 1", c.type));
  }
  CommentPictureState state(&book, "k 1");
  // An empty path is told apart from a file that can't be read, and neither of them switches the
  // picture on.
  EXPECT_EQ(state.Import(""), CommentPictureState::Result::kNothing);
  EXPECT_EQ(state.Import(plat::JoinPath(tmp.Path(), "missing.bmp")), CommentPictureState::Result::kImportFailed);
  EXPECT_FALSE(state.hasPicture);
  // A drop takes the picture types only.
  EXPECT_FALSE(CommentPictureState::AcceptsDrop("/a/x.tif"));
  // The dot is in the folder name, so the file itself has no extension.
  EXPECT_FALSE(CommentPictureState::AcceptsDrop("/a.png/x"));
  EXPECT_TRUE(CommentPictureState::AcceptsDrop("/a/x.JPG"));
}

TEST_F(CommentPictureFiles, CreateCopiesTheDefaultPictureAndRemoveKeepsTheFile) {
  const std::string program = plat::JoinPath(tmp.Path(), "program");
  WriteBytes(plat::JoinPath(program, "pics/DefaultCommentPicture.bmp"), "default");
  CommentPictureState state(&book, "k 1");
  // Set to something else first, so that Create is seen to return it to bmp, the type of the
  // default picture.
  state.type = "png";
  ASSERT_EQ(state.Create(program, false), CommentPictureState::Result::kDone);
  EXPECT_TRUE(state.hasPicture);
  EXPECT_EQ(state.type, "bmp");
  EXPECT_EQ(state.size, 90);
  // Asked for only after Create, because the type is part of the file name.
  const std::string path = state.PicturePath();
  EXPECT_EQ(ReadBytes(path), "default");
  // An existing file stays, unless it is replaced.
  WriteBytes(path, "drawn by the user");
  ASSERT_EQ(state.Create(program, false), CommentPictureState::Result::kDone);
  EXPECT_EQ(ReadBytes(path), "drawn by the user");
  // The second argument asks for the existing file to be replaced.
  ASSERT_EQ(state.Create(program, true), CommentPictureState::Result::kDone);
  EXPECT_EQ(ReadBytes(path), "default");
  // Only the flag is cleared; the file stays on the disk.
  state.Remove();
  EXPECT_FALSE(state.hasPicture);
  EXPECT_TRUE(plat::FileExists(path));
  // Without the default picture nothing is made.
  CommentPictureState other(&book, "k 2");
  // The default picture lies under "program", so this folder has no pics/DefaultCommentPicture.bmp
  // to copy.
  EXPECT_EQ(other.Create(tmp.Path(), false), CommentPictureState::Result::kCreateFailed);
  EXPECT_FALSE(other.hasPicture);
}

TEST_F(CommentPictureFiles, TheStoredPictureIsParsedBack) {
  CommentPictureState state(&book, "k 1");
  state.Parse("hp=1; sz=50; tp=png; me=2;");
  EXPECT_TRUE(state.hasPicture);
  EXPECT_EQ(state.type, "png");
  EXPECT_EQ(state.size, 50);
  EXPECT_EQ(state.sizeMode, 2);
  // An empty text also returns the type to bmp, so nothing of the picture parsed before remains.
  state.Parse("");
  EXPECT_FALSE(state.hasPicture);
  EXPECT_EQ(state.type, "bmp");
}

}  // namespace
