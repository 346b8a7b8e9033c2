// The comment store: its file's records and line ends, texts that must come back byte for
// byte, any number of comments, the renderer's reader agreeing with it, saves that fail or are
// killed half way, and files of bad bytes.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <thread>

#include "foundation/messages/UserMessage.h"
#include "personal/UserComments.h"
#include "platform/Files.h"
#include "render/CommentRecordCodec.h"
#include "render/ParagraphComments.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/ChildProcess.h"

namespace {

// Checks the comment file from both sides: the bytes UserComments writes, and the texts that a
// second store or the renderer's BookCommentFile reads from them. A record is a key, a TAB and a
// text on one line, with '|' standing for LF and '@' for CR. The marker line at the top says that
// a backslash escapes these signs; without it a backslash is plain text. Set changes the store in
// memory and saves at once only when its last argument is true. The crash tests save in a child
// process and judge the file it leaves behind.
const std::string kMarker = std::string(commentfile::kMarkerLine) + "\r\n";

// The folder is declared before the path because members are initialised in that order and the
// path is built from it.
struct StoreFile {
  TempFolder tmp;
  std::string path = plat::JoinPath(tmp.Path(), "Book1001.txt");
};

// A fresh store that reads the file (the path is never the current one of another store).
std::unique_ptr<UserComments> Reloaded(const std::string& path) {
  auto c = std::make_unique<UserComments>();
  c->Load(path);
  return c;
}

TEST(UserComments, HashIsTheByteSumModulo1000) {
  EXPECT_EQ(CommentIndex::Hash(""), 0);
  EXPECT_EQ(CommentIndex::Hash("a"), 97);
  // Five bytes of 250 add up to 1250, which leaves 250. As signed characters they would count as
  // -6 each and give -30.
  EXPECT_EQ(CommentIndex::Hash("\xFA\xFA\xFA\xFA\xFA"), 250);  // bytes count as 0..255
  CommentIndex index;
  // Keys of one bucket: the first node of an equal key is found.
  CommentIndexNode* ab = index.Add("ab");
  // "ab" and "ba" both add up to 195 and so share a bucket.
  CommentIndexNode* ba = index.Add("ba");
  CommentIndexNode* again = index.Add("ab");
  EXPECT_EQ(index.Find("ab"), ab);
  EXPECT_EQ(index.Find("ba"), ba);
  EXPECT_EQ(ba->previous, ab);
  // An equal key gets a node of its own at the end of the chain, behind ba, and this is why Find
  // still returns the first one.
  EXPECT_EQ(again->previous, ba);
  EXPECT_EQ(index.Find("AB"), nullptr);
  index.Clear();
  EXPECT_EQ(index.Find("ab"), nullptr);
}

TEST(UserComments, TextsComeBackAfterSaveAndLoad) {
  // Texts as typed, including the characters the file uses for line ends and its escape.
  const std::string texts[] = {
      "plain", "a\nb", "two\r\nlines\r\n", "no trailing break", "a|b",          "x@y.org",    "a\\b", "|@",
      "\r",    "\\",   "\\|\\@",           "tab\tinside",       H("שלום עולם"), "ends in \\",
  };
  StoreFile f;
  UserComments c;
  c.Load(f.path);
  // False holds back the save, so that one Save below writes all the texts together.
  for (std::size_t i = 0; i < std::size(texts); ++i) c.Set("k" + std::to_string(i), texts[i], false);
  ASSERT_TRUE(c.Save());
  auto back = Reloaded(f.path);
  ASSERT_EQ(back->Count(), static_cast<int>(std::size(texts)));
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(back->Text("k" + std::to_string(i)), texts[i]) << i;
  // The renderer's own reader sees the same texts.
  BookCommentFile renderer;
  ASSERT_TRUE(renderer.Load(f.path));
  for (std::size_t i = 0; i < std::size(texts); ++i) EXPECT_EQ(renderer.Get("k" + std::to_string(i)), texts[i]) << i;
  // Saving what was read writes the same bytes again.
  const std::string bytes = ReadBytes(f.path);
  // A second save must not escape again what is already escaped; equal bytes show that reading
  // undoes exactly what writing did.
  ASSERT_TRUE(back->Save());
  EXPECT_EQ(ReadBytes(f.path), bytes);
}

TEST(UserComments, TheFileAsWritten) {
  StoreFile f;
  UserComments c;
  c.Load(f.path);
  c.Set("k1", "a\nb", false);
  c.Set("k2", "x\r\ny", false);
  c.Set("k3", "a|b@c\\d", false);
  c.Set("gone", "soon", false);
  // An empty text deletes the record, and the true here saves the three earlier changes along with
  // it.
  c.Set("gone", "", true);
  // CR LF inside a text becomes "@|", in that order, while a typed '|', '@' or backslash gets a
  // backslash before it.
  EXPECT_EQ(ReadBytes(f.path), kMarker + "k1\ta|b\r\nk2\tx@|y\r\nk3\ta\\|b\\@c\\\\d\r\n");
  // The emptied key is gone from the file and reads empty after a load.
  EXPECT_EQ(Reloaded(f.path)->Text("gone"), "");
}

TEST(UserComments, FilesOfOtherWritersReadAsTheFormatAlwaysDid) {
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::pair<std::string, std::string>> records;
  };
  // In the first case the backslash stays in the text and the '|' after it is still a line break;
  // under the marker the pair would mean a plain '|'. Blanks before the TAB are trimmed from the
  // key, but its first character is kept, so a key of three blanks becomes one blank. The first
  // TAB ends the key and later ones belong to the text. The marker counts only as a whole line.
  const Case cases[] = {
      {"no escape without the marker", "k\ta|b@c\\|d\r\n", {{"k", "a\nb\rc\\\nd"}}},
      {"LF-only, lone CR and no last line end", "a\t1\nb\t2\rc\t3", {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
      {"blank lines and lines without a TAB", "\r\n\r\nno tab here\r\nk\tv\r\n", {{"k", "v"}}},
      {"blanks before the TAB", "key   \tv\r\n   \tw\r\n", {{"key", "v"}, {" ", "w"}}},
      {"a TAB in the text", "k\ta\tb\r\n", {{"k", "a\tb"}}},
      {"a first line like the marker but longer",
       std::string(commentfile::kMarkerLine) + "x\r\nk\ta\\|b\r\n",
       {{"k", "a\\\nb"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StoreFile f;
    WriteBytes(f.path, c.file);
    auto store = Reloaded(f.path);
    BookCommentFile renderer;
    renderer.Load(f.path);
    // The count shows that skipped lines, such as those without a TAB, left no extra records.
    ASSERT_EQ(store->Count(), static_cast<int>(c.records.size()));
    for (const auto& [key, text] : c.records) {
      EXPECT_EQ(store->Text(key), text);
      EXPECT_EQ(renderer.Get(key), text);
    }
  }
}

TEST(UserComments, AnOlderFileIsWrittenMarkedAndKeepsItsTexts) {
  StoreFile f;
  WriteBytes(f.path, "k\ta|b\r\n");
  auto c = Reloaded(f.path);
  EXPECT_EQ(c->Text("k"), "a\nb");
  c->Set("m", "x@y.org", true);
  // The store holds decoded texts, so k is written as "a|b" again for its real line break, while
  // the '@' typed into m is escaped. Adding the marker without escaping would change what m reads
  // as.
  EXPECT_EQ(ReadBytes(f.path), kMarker + "k\ta|b\r\nm\tx\\@y.org\r\n");
  auto back = Reloaded(f.path);
  EXPECT_EQ(back->Text("k"), "a\nb");
  EXPECT_EQ(back->Text("m"), "x@y.org");
}

TEST(UserComments, TheSameKeyOnTwoLines) {
  StoreFile f;
  WriteBytes(f.path, "k\tfirst\r\nk\tsecond\r\n");
  auto c = Reloaded(f.path);
  EXPECT_EQ(c->Count(), 2);
  EXPECT_EQ(c->Text("k"), "first");
  // Reading and changing both use the first record of the key. The second stays in the store and
  // is written back as it was.
  c->Set("k", "changed", true);
  EXPECT_EQ(ReadBytes(f.path), kMarker + "k\tchanged\r\nk\tsecond\r\n");
}

TEST(UserComments, LoadOfTheCurrentPathDoesNotReadAgain) {
  StoreFile f;
  WriteBytes(f.path, "k\tv\r\n");
  UserComments c;
  c.Load(f.path);
  WriteBytes(f.path, "k\tchanged outside\r\n");
  // The path is already the current one, so this returns without reading. A reload here would
  // throw away changes that are not saved yet.
  c.Load(f.path);
  EXPECT_EQ(c.Text("k"), "v");
  // Another path and back reads it.
  c.Load(f.path + ".other");
  // Loading a path that has no file empties the store, so comments of one book do not show up in
  // another.
  EXPECT_EQ(c.Text("k"), "");
  c.Load(f.path);
  EXPECT_EQ(c.Text("k"), "changed outside");
}

TEST(UserComments, ABookWithoutAFile) {
  StoreFile f;
  UserComments c;
  // A missing file counts as a successful load of an empty store; the file itself appears with the
  // first save.
  EXPECT_TRUE(c.Load(f.path));
  EXPECT_EQ(c.Text("k"), "");
  EXPECT_EQ(c.Text(""), "");
  EXPECT_FALSE(plat::FileExists(f.path));
  EXPECT_TRUE(c.Set("k", "v", true));
  EXPECT_EQ(ReadBytes(f.path), kMarker + "k\tv\r\n");
  // Without a current file nothing is saved.
  UserComments none;
  // The text is accepted in memory although there is no path to write it to.
  none.Set("k", "v", true);
  EXPECT_FALSE(none.Save());
}

TEST(UserComments, AnyNumberOfComments) {
  StoreFile f;
  std::string file;
  for (int i = 0; i < 2500; ++i) file += "key " + std::to_string(i) + "\ttext " + std::to_string(i) + "\r\n";
  WriteBytes(f.path, file);
  auto c = Reloaded(f.path);
  ASSERT_EQ(c->Count(), 2500);
  EXPECT_EQ(c->Text("key 2499"), "text 2499");
  c->Set("key 2500", "new", true);
  auto back = Reloaded(f.path);
  EXPECT_EQ(back->Count(), 2501);
  EXPECT_EQ(back->Text("key 0"), "text 0");
  EXPECT_EQ(back->Text("key 2500"), "new");
  BookCommentFile renderer;
  renderer.Load(f.path);
  EXPECT_EQ(renderer.Count(), 2501);
}

TEST(UserComments, BadBytesLoadWhatTheyCanAndALongRecordStaysWhole) {
  StoreFile f;
  std::string file;
  // The 256 values include TAB, LF and CR, so this run is itself split into lines, and bytes 0 to
  // 8 stand before a TAB like a key.
  for (int i = 0; i < 256; ++i) file += static_cast<char>(i);
  file += "\r\nline without a tab\r\n";
  const std::string longText(300000, 'x');
  file += "long\t" + longText + "\r\n";
  // The length of 3 keeps the zero bytes: a key and a text of one zero byte each, with a TAB
  // between.
  file += std::string("\0\t\0", 3) + "\r\n";
  WriteBytes(f.path, file);
  auto c = Reloaded(f.path);
  EXPECT_EQ(c->Text("long"), longText);
  ASSERT_TRUE(c->Save());
  const std::string written = ReadBytes(f.path);
  EXPECT_NE(written.find("long\t" + longText + "\r\n"), std::string::npos);
  EXPECT_EQ(Reloaded(f.path)->Text("long"), longText);
}

TEST(UserComments, AFailedSaveIsToldAndLeavesTheFileAsItWas) {
  // Fails the save at three different points; in all of them the old file must survive, and each
  // pass starts from a fresh one.
  for (plat::WriteStep step : {plat::WriteStep::kTempFile, plat::WriteStep::kFlush, plat::WriteStep::kRename}) {
    StoreFile f;
    UserComments c;
    c.Load(f.path);
    c.Set("k", "old", true);
    const std::string before = ReadBytes(f.path);
    // Created after the first save, so it collects just the message of the failing one.
    MessageCatcher messages;
    {
      // The block lifts the failure again, otherwise the save that is meant to succeed further
      // down would fail too.
      plat::FailingWrite fail(1, step);
      c.Set("k", "new", true);
    }
    EXPECT_EQ(messages.Messages(), std::vector<std::string>{"ERROR: fail to save user comment file " + f.path + "!"});
    EXPECT_EQ(ReadBytes(f.path), before);
    EXPECT_EQ(c.Text("k"), "new");  // the change stays in memory, and the next save writes it
    ASSERT_TRUE(c.Save());
    EXPECT_EQ(Reloaded(f.path)->Text("k"), "new");
  }
}

// A comment file of about 5 MB, as a base for the crash tests.
std::string BigFile(int records) {
  std::string file = kMarker;
  const std::string text(500, 'a');
  for (int i = 0; i < records; ++i) file += "key " + std::to_string(i) + "\t" + text + "\r\n";
  return file;
}

// The child changes a comment and saves, again and again, reporting each finished save; it is
// killed at random moments. The file then always reads as one version the child saved.
TEST(UserCommentsCrash, KilledWhileSavingLeavesOneSavedVersion) {
  StoreFile f;
  constexpr int kRecords = 10000;
  const std::string base = BigFile(kRecords);
  // A record takes about 511 bytes: the key, a TAB, 500 letters and CR LF. 10,000 of them make
  // some 5.1 million bytes, enough for a kill to land inside a write.
  ASSERT_GT(base.size(), 5u * 1000 * 1000);
  std::mt19937 random(25);
  std::uniform_int_distribution<int> pause(0, 60000);
  for (int round = 0; round < 50; ++round) {
    SCOPED_TRACE(round);
    // Each round starts from the base file, because the child counts from 1 again and the checks
    // expect untouched keys to hold their first text.
    WriteBytes(f.path, base);
    testproc::Child child([&](int fd) {
      UserComments c;
      c.Load(f.path);
      for (int i = 1; i < 1000000; ++i) {
        // Version i changes one key and the counter in the same save, so a file mixed from two
        // versions would show a counter that disagrees with the keys.
        c.Set("key " + std::to_string(i % kRecords), "version " + std::to_string(i), false);
        c.Set("counter", std::to_string(i), false);
        if (!c.Save()) return 1;
        testproc::Report(fd, std::to_string(i));
      }
      return 0;
    });
    ASSERT_TRUE(child.Started());
    std::string first;
    // Waiting for the first finished save makes sure that the file holds the counter before the
    // kill.
    ASSERT_TRUE(child.ReadReport(first));
    std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
    child.Kill();
    std::vector<std::string> reports = child.RemainingReports();
    // Reports still unread in the pipe outlive the child. If there are none, the first one read
    // above is the last finished save.
    const int lastDone = std::stoi(reports.empty() ? first : reports.back());

    auto back = Reloaded(f.path);
    ASSERT_EQ(back->Count(), kRecords + 1);
    const int version = std::stoi(back->Text("counter"));
    // The kill can fall after a save but before its report, so the file may be one version ahead:
    // with 7 reported, both 7 and 8 are right.
    EXPECT_TRUE(version == lastDone || version == lastDone + 1) << version << " after " << lastDone;
    for (int i = 1; i <= version && i < kRecords; ++i)
      ASSERT_EQ(back->Text("key " + std::to_string(i)), "version " + std::to_string(i));
    // The key that the next version would have changed must still hold its base text. The short
    // pause keeps the version far below the number of records, where the keys would start over.
    EXPECT_EQ(back->Text("key " + std::to_string(version + 1)), std::string(500, 'a'));
  }
}

TEST(UserCommentsCrash, SaveBeyondTheFileSizeLimitFailsAndLeavesTheFileAsItWas) {
  StoreFile f;
  WriteBytes(f.path, BigFile(100));
  const std::string before = ReadBytes(f.path);
  testproc::Child child([&](int fd) {
    // The child's message would be lost to the parent, so the handler sends its text through the
    // pipe.
    SetUserMessageHandler([fd](std::string_view text, std::string_view, unsigned) {
      testproc::Report(fd, std::string(text));
      return static_cast<int>(kIdOk);
    });
    // Ten spare bytes let the old file fit but not the 1,000 letters added below.
    if (!testproc::LimitFileSize(before.size() + 10)) return 2;
    UserComments c;
    c.Load(f.path);
    c.Set("new", std::string(1000, 'n'), true);
    // The change is still held.
    return c.Text("new").size() == 1000 ? 1 : 3;
  });
  ASSERT_TRUE(child.Started());
  // Here 1 is the good result: the child still holds the new text. 2 means that the limit could
  // not be set and 3 that the text was lost.
  EXPECT_EQ(child.Wait(), 1);
  EXPECT_EQ(child.RemainingReports(),
            std::vector<std::string>{"ERROR: fail to save user comment file " + f.path + "!"});
  EXPECT_EQ(ReadBytes(f.path), before);
}

}  // namespace
