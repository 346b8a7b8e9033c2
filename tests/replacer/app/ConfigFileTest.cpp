#include "AppTestSupport.h"
#include "foundation/config/AppGlobals.h"
#include "replacer/ReplacerConfigFile.h"

namespace replacer::test {
namespace {

using ConfigFileTest = AppTest;

TEST_F(ConfigFileTest, KeysWithStarsStayAsWrittenThroughLoadAndSave) {
  std::string path = Write("a.cfg", "[List]\r\nItem*=one\r\nItem*=two\r\nA*B*=x // note\r\nweird\x01*=y\r\n");
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Load(path));
  // No numbering: the first "Item*" wins, as with any repeated key.
  EXPECT_STREQ(cfg.GetString("List", "Item*"), "one");
  EXPECT_EQ(cfg.GetString("List", "Item0"), nullptr);
  EXPECT_STREQ(cfg.GetString("list", "a*b*"), "x");
  EXPECT_STREQ(cfg.GetString("List", "weird\x01*"), "y");
  cfg.SetString("List", "New*", "z");
  ASSERT_TRUE(cfg.Save(path, false, true, false));
  EXPECT_EQ(Read(path), "[List]\r\nItem*=one\r\nA*B*=x\t\t// note\r\nweird\x01*=y\r\nNew*=z\r\n");
  ConfigFile again;
  ASSERT_TRUE(again.Load(path));
  EXPECT_STREQ(again.GetString("List", "New*"), "z");
}

TEST_F(ConfigFileTest, PathsOfTheUserDataFolderAreReadAndWritten) {
  // The reader's program has a safe mode that keeps away from its user-data folder; Replacer has
  // none, even when that flag is up in its process.
  std::string path = Write("ZidizavUserData/b.cfg", "[S]\r\nk=1\r\n");
  struct SafeMode {
    bool saved = g_SafeMode;
    SafeMode() { g_SafeMode = true; }
    ~SafeMode() { g_SafeMode = saved; }
  } safe;
  ::ConfigFile shared;
  EXPECT_FALSE(shared.Load(path));
  ConfigFile cfg;
  ASSERT_TRUE(cfg.Load(path));
  EXPECT_EQ(cfg.GetInt("S", "k"), 1);
  cfg.SetInt("S", "k", 2);
  ASSERT_TRUE(cfg.Save(path));
  EXPECT_EQ(Read(path), "\r\n[S]\r\nk=2\r\n");
}

TEST_F(ConfigFileTest, TypedHelpers) {
  ConfigFile cfg;
  cfg.LoadFromText("[S]\r\nh=0x1F\r\nz=0\r\nempty=\r\n");
  EXPECT_EQ(cfg.GetInt("S", "h"), 31);
  EXPECT_EQ(cfg.GetIntWithDefault("S", "missing", -7), -7);
  EXPECT_EQ(cfg.GetIntWithDefault("S", "empty", 5), 5);
  EXPECT_FALSE(cfg.GetBool("S", "z", "1"));
  EXPECT_TRUE(cfg.GetBoolWithDefault("S", "missing", 3));
  cfg.SetRect("S", "r", ConfigRect{1, -2, 300, 400});
  EXPECT_STREQ(cfg.GetString("S", "r"), "1,-2,300,400");
}

TEST_F(ConfigFileTest, MergeAndUnchangedFile) {
  std::string path = Write("c.cfg", "[S]\r\na=1\r\n");
  ConfigFile cfg;
  cfg.LoadFromText("[S]\r\na=0\r\nb*=2\r\n");
  ASSERT_TRUE(cfg.Load(path, false, true));
  EXPECT_EQ(cfg.GetInt("S", "a"), 0);  // existing keys keep their values in a merge
  EXPECT_EQ(cfg.GetInt("S", "b*"), 2);
  ConfigFile fresh;
  ASSERT_TRUE(fresh.Load(path, true, false));
  fresh.SetInt("S", "a", 9);
  // Same file, same time and size: nothing is read again.
  ASSERT_TRUE(fresh.Load(path, true, false));
  EXPECT_EQ(fresh.GetInt("S", "a"), 9);
  EXPECT_FALSE(fresh.Load(PathOf("missing.cfg")));
  EXPECT_EQ(fresh.GetString("S", "a"), nullptr);
}

}  // namespace
}  // namespace replacer::test
