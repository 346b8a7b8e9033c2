// The OCR hand-off file: taken over by renaming, read up to its limit, each text once.
#include <sys/stat.h>

#include "AppTestSupport.h"
#include "replacer/OcrHandOff.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

class OcrHandOffTest : public AppTest {};

TEST_F(OcrHandOffTest, EachTextIsTakenOnceAndCutToItsLimit) {
  std::string path = PathOf("hand-off.txt");
  EXPECT_FALSE(TakeOcrHandOff(path));  // no file yet
  Write("hand-off.txt", "first");
  auto text = TakeOcrHandOff(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "first");
  EXPECT_FALSE(plat::PathExists(path));
  EXPECT_TRUE(plat::FileExists(path + ".tmp"));
  EXPECT_FALSE(TakeOcrHandOff(path));
  // The same text again is a new hand-off.
  Write("hand-off.txt", "first");
  text = TakeOcrHandOff(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, "first");

  std::string big(120'000, 'x');
  big[kMaxOcrTextBytes - 1] = 'y';
  Write("hand-off.txt", big);
  text = TakeOcrHandOff(path);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->size(), kMaxOcrTextBytes);
  EXPECT_EQ(text->back(), 'y');
}

TEST_F(OcrHandOffTest, TheFileLiesInTheUsersOwnFolder) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string savedValue = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", PathOf("run").c_str(), 1);
  plat::MakeFolders(PathOf("run"));
  EXPECT_EQ(DefaultOcrHandOffPath(), PathOf("run/ZevuraLastDispForReplacer.txt"));
  // Without a runtime folder: a folder of the user's alone in the per-user folder.
  unsetenv("XDG_RUNTIME_DIR");
  std::string path = DefaultOcrHandOffPath();
  EXPECT_EQ(path, plat::JoinPath(g_ReplacerUserFolder, "runtime/ZevuraLastDispForReplacer.txt"));
  struct stat st{};
  ASSERT_EQ(stat(plat::ToSystemPath(plat::FolderOf(path)).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // A setting names another file.
  g_ReplacerConfig.SetString("General", "OcrHandOffFile", PathOf("mine.txt"));
  EXPECT_EQ(OcrHandOffPath(), PathOf("mine.txt"));
  g_ReplacerConfig.SetString("General", "OcrHandOffFile", "");
  EXPECT_EQ(OcrHandOffPath(), path);
  if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}

}  // namespace
}  // namespace replacer::test
