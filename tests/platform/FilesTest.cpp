#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/di7_files_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string dir;
};

TEST(Paths, SeparatorsAndJoins) {
  EXPECT_EQ(plat::NormalizeSeparators("a\\b/c\\d.txt"), "a/b/c/d.txt");
  EXPECT_EQ(plat::JoinPath("a/", "/b"), "a/b");
  EXPECT_EQ(plat::JoinPath("a", "b"), "a/b");
  EXPECT_EQ(plat::JoinPath("", "b"), "b");
  EXPECT_EQ(plat::FileNameOf("x\\y/z.txt"), "z.txt");
  EXPECT_EQ(plat::FolderOf("x\\y/z.txt"), "x\\y");
  EXPECT_EQ(plat::FolderOf("z.txt"), "");
}

TEST(Paths, Wildcards) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.txt", "Gen.TXT", true},
      {"*.txt", "Gen.txt.bak", false},
      {"?en.*", "Gen.txt", true},
      {"*.*", "README", true},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*", "", true},
      {"his_temp_*_*.htm", "his_temp_1_2.htm", true},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(FilesTest, HebrewFileNameRoundTrips) {
  std::string name = cp1255::W("בראשית.txt");  // Windows-1255 bytes
  std::string path = plat::JoinPath(dir, name);
  ASSERT_TRUE(plat::WriteFileAtomic(path, "text"));
  // On disk the name is UTF-8.
  struct stat st;
  EXPECT_EQ(::stat((dir + "/" + "בראשית.txt").c_str(), &st), 0);
  auto list = plat::ListFolder(dir);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].name, name);
  std::string back;
  EXPECT_TRUE(plat::ReadFile(path, back));
  EXPECT_EQ(back, "text");
  EXPECT_EQ(plat::ListFolder(plat::JoinPath(dir, "*.TXT")).size(), 1u);
}

TEST_F(FilesTest, PathsFromTheEnvironmentAreTheCodePagesText) {
  // The environment holds the system's UTF-8; a Hebrew folder named there is found.
  const std::string utf8 = dir + "/תיקיה עברית";
  ASSERT_EQ(::mkdir(utf8.c_str(), 0755), 0);
  ASSERT_EQ(::setenv("DI7_TEST_FOLDER", utf8.c_str(), 1), 0);
  const std::string path = plat::PathFromEnvironment("DI7_TEST_FOLDER");
  EXPECT_EQ(path, dir + "/" + cp1255::W("תיקיה עברית"));
  EXPECT_TRUE(plat::FolderExists(path));
  ::unsetenv("DI7_TEST_FOLDER");
  EXPECT_EQ(plat::PathFromEnvironment("DI7_TEST_FOLDER"), "");
}

TEST_F(FilesTest, CaseInsensitiveFallback) {
  ASSERT_TRUE(plat::MakeFolders(dir + "/Books/Torah"));
  ASSERT_TRUE(plat::WriteFileAtomic(dir + "/Books/Torah/Gen.txt", "x"));
  EXPECT_EQ(plat::ResolveCase(dir + "\\books\\TORAH\\gen.TXT"), dir + "/Books/Torah/Gen.txt");
  EXPECT_TRUE(plat::FileExists(dir + "/books/torah/GEN.txt"));
  std::string s;
  EXPECT_TRUE(plat::ReadFile(dir + "/BOOKS/torah/gen.txt", s));
  EXPECT_EQ(plat::ResolveCase(dir + "/books/none.txt"), dir + "/books/none.txt");
}

TEST_F(FilesTest, WholeFileReadIntoTheCallersRoom) {
  const std::string hebrew = plat::JoinPath(dir, cp1255::W("ספר.txt"));
  ASSERT_TRUE(plat::WriteFileAtomic(hebrew, "the whole book"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(dir, "Upper.TXT"), "upper"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(dir, "empty.txt"), ""));
  ASSERT_TRUE(plat::MakeFolder(plat::JoinPath(dir, "sub")));
  struct Room {
    std::string buffer;
    int asked = 0;
    bool give = true;
    static char* Of(void* context, std::size_t size) {
      Room& r = *static_cast<Room*>(context);
      ++r.asked;
      r.buffer.assign(size, '?');
      return r.give ? r.buffer.data() : nullptr;
    }
  };
  struct Case {
    std::string name;
    bool give;
    long long result;
    int asked;
    const char* text;
  } cases[] = {
      {cp1255::W("ספר.txt"), true, 14, 1, "the whole book"},
      {"upper.txt", true, 5, 1, "upper"},  // another letter case
      {"empty.txt", true, 0, 0, ""},       // no room asked for
      {"missing.txt", true, -1, 0, ""},
      {"sub", true, -1, 0, ""},         // a folder is no file
      {"Upper.TXT", false, -2, 1, ""},  // no room given
  };
  for (const Case& c : cases) {
    Room room;
    room.give = c.give;
    EXPECT_EQ(plat::ReadWholeFileInto(plat::JoinPath(dir, c.name), &Room::Of, &room), c.result) << c.name;
    EXPECT_EQ(room.asked, c.asked) << c.name;
    if (c.result > 0) {
      EXPECT_EQ(room.buffer, c.text) << c.name;
    }
  }
}

TEST_F(FilesTest, FolderReaderReadsEachFileWhole) {
  // One reader through the whole table: its folder is kept from one case to the next.
  const std::string books = plat::JoinPath(dir, cp1255::W("ספרים"));
  const std::string other = plat::JoinPath(dir, "other");
  ASSERT_TRUE(plat::MakeFolder(books));
  ASSERT_TRUE(plat::MakeFolder(other));
  ASSERT_TRUE(plat::MakeFolder(plat::JoinPath(books, "sub")));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(books, cp1255::W("ספר.txt")), "the whole book"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(books, "Upper.TXT"), "upper"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(books, "four.txt"), "four"));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(books, "empty.txt"), ""));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(other, "four.txt"), "4444 and more"));
  // The room keeps what was read into it when it grows, as the search's buffer does.
  struct Room {
    std::string buffer;
    std::vector<std::size_t> asked;
    bool give = true;
    static char* Of(void* context, std::size_t size) {
      Room& r = *static_cast<Room*>(context);
      r.asked.push_back(size);
      if (r.buffer.size() < size) r.buffer.resize(size, '?');
      return r.give ? r.buffer.data() : nullptr;
    }
  };
  struct Case {
    std::string path;
    std::size_t likely;
    bool give;
    long long result;
    std::vector<std::size_t> asked;
    const char* text;
  } cases[] = {
      {plat::JoinPath(books, cp1255::W("ספר.txt")), 64, true, 14, {64}, "the whole book"},
      {plat::JoinPath(books, "upper.txt"), 64, true, 5, {64}, "upper"},  // another letter case
      {plat::JoinPath(books, cp1255::W("ספר.txt")), 4, true, 14, {4, 14}, "the whole book"},  // room outgrown
      {plat::JoinPath(books, "four.txt"), 4, true, 4, {4}, "four"},  // the room just filled
      {plat::JoinPath(other, "four.txt"), 64, true, 13, {64}, "4444 and more"},  // another folder
      {plat::JoinPath(books, "four.txt"), 64, true, 4, {64}, "four"},            // and back
      {plat::JoinPath(books, "empty.txt"), 64, true, 0, {64}, ""},
      {plat::JoinPath(books, "missing.txt"), 64, true, -1, {}, ""},
      {plat::JoinPath(books, "sub"), 64, true, -1, {64}, ""},  // a folder is no file
      {plat::JoinPath(books, "four.txt"), 64, false, -2, {64}, ""},  // no room given
      {plat::JoinPath(books, "four.txt"), 0, true, 4, {4}, "four"},  // its size asked first
      {"four.txt", 64, true, -1, {}, ""},  // no folder, and none such where the program runs
  };
  plat::FolderFileReader reader;
  for (const Case& c : cases) {
    Room room;
    room.give = c.give;
    EXPECT_EQ(reader.ReadWholeFileInto(c.path, &Room::Of, &room, c.likely), c.result) << c.path;
    EXPECT_EQ(room.asked, c.asked) << c.path;
    if (c.result >= 0) {
      EXPECT_EQ(room.buffer.substr(0, static_cast<std::size_t>(c.result)), c.text) << c.path;
    }
  }
  // The kept folder removed and made again, its file written anew: the new file is read.
  Room room;
  EXPECT_EQ(reader.ReadWholeFileInto(plat::JoinPath(other, "four.txt"), &Room::Of, &room, 64), 13);
  ASSERT_TRUE(plat::RemoveFile(plat::JoinPath(other, "four.txt")));
  ASSERT_TRUE(plat::RemoveFolder(other));
  ASSERT_TRUE(plat::MakeFolder(other));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(other, "four.txt"), "new"));
  EXPECT_EQ(reader.ReadWholeFileInto(plat::JoinPath(other, "four.txt"), &Room::Of, &room, 64), 3);
  EXPECT_EQ(room.buffer.substr(0, 3), "new");
}

TEST_F(FilesTest, PartsWrittenAtOnceFollowTheStreamsText) {
  // More parts than one gathered write takes, empty ones among them, and a large one.
  std::vector<std::string> texts;
  std::string expected = "buffered;";
  for (int i = 0; i < 5000; ++i) {
    texts.push_back(i % 7 == 3 ? std::string() : std::to_string(i) + ",");
    if (i == 2500) texts.push_back(std::string(3 << 20, 'L'));
  }
  for (const std::string& t : texts) expected += t;
  const std::vector<std::string_view> parts(texts.begin(), texts.end());
  const std::string path = plat::JoinPath(dir, "parts.txt");
  std::FILE* f = plat::OpenFile(path, "wb");
  ASSERT_NE(f, nullptr);
  std::fputs("buffered;", f);  // still in the stream's buffer: it goes first
  EXPECT_TRUE(plat::WriteOpenFileParts(f, parts.data(), parts.size()));
  EXPECT_TRUE(plat::WriteOpenFileParts(f, parts.data(), 0));
  std::fputs("after", f);
  ASSERT_EQ(std::fclose(f), 0);
  std::string got;
  ASSERT_TRUE(plat::ReadFile(path, got));
  EXPECT_EQ(got, expected + "after");
  // A stream that cannot be written.
  std::FILE* r = plat::OpenFile(path, "rb");
  ASSERT_NE(r, nullptr);
  EXPECT_FALSE(plat::WriteOpenFileParts(r, parts.data(), parts.size()));
  std::fclose(r);
  EXPECT_FALSE(plat::WriteOpenFileParts(nullptr, parts.data(), parts.size()));
}

TEST_F(FilesTest, AtomicWriteReplacesAndLeavesNoTemporary) {
  std::string path = dir + "/a.txt";
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
  ASSERT_TRUE(plat::WriteFileAtomic(path, "new"));
  std::string s;
  ASSERT_TRUE(plat::ReadFile(path, s));
  EXPECT_EQ(s, "new");
  EXPECT_EQ(plat::ListFolder(dir).size(), 1u);
  // A write into a missing folder fails and creates nothing.
  EXPECT_FALSE(plat::WriteFileAtomic(dir + "/missing/b.txt", "x"));
}

// A writer ended before its rename (kill -9) leaves its temporary file; the next write of the
// same file removes those of processes that are gone, and nothing else.
TEST_F(FilesTest, TheNextWriteRemovesTemporariesOfEndedProcesses) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(child, nullptr, 0), child);
  const std::string dead = std::to_string(child), live = std::to_string(::getppid());
  struct Case {
    std::string name;
    bool removed;
  } cases[] = {
      {"a.txt.tmp" + dead + "_0", true},
      {"a.txt.tmp" + dead + "_17", true},
      {"a.txt.tmp" + live + "_3", false},                         // its process runs
      {"a.txt.tmp" + std::to_string(::getpid()) + "_99", false},  // this process's own
      {"a.txt.tmp" + dead + "_", false},
      {"a.txt.tmp" + dead + "_1_2", false},
      {"a.txt.tmp" + dead + "x_1", false},
      {"a.txt.tmp" + dead, false},
      {"b.txt.tmp" + dead + "_0", false},  // another file's
      {"aa.txt.tmp" + dead + "_0", false},
  };
  for (const Case& c : cases) ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(dir, c.name), "half"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "WriteFileAtomic" : "ReplaceFile");
    if (round == 0) {
      ASSERT_TRUE(plat::WriteFileAtomic(dir + "/a.txt", "whole"));
    } else {
      for (const Case& c : cases) ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(dir, c.name), "half"));
      const std::string tmp = plat::TempSiblingPath(dir + "/a.txt");
      ASSERT_TRUE(plat::WriteFileAtomic(tmp, "streamed"));
      ASSERT_TRUE(plat::ReplaceFile(tmp, dir + "/a.txt"));
    }
    for (const Case& c : cases) EXPECT_EQ(plat::FileExists(plat::JoinPath(dir, c.name)), !c.removed) << c.name;
  }
}

// The failing-write seam: streaming writers (a temporary file of their own, then ReplaceFile)
// fail as WriteFileAtomic does; the armed failure waits for its write and is used up by it.
TEST_F(FilesTest, ArmedWriteFailureHitsTheNthReplacingWriteOnly) {
  const std::string path = dir + "/a.txt";
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
  auto streamed = [&](const char* text) {
    std::string tmp = plat::TempSiblingPath(path);
    std::FILE* f = plat::OpenFile(tmp, "wb");
    if (!f) return false;
    std::fputs(text, f);
    std::fclose(f);
    return plat::ReplaceFile(tmp, path);
  };
  {
    plat::FailingWrite fail(3, plat::WriteStep::kFlush);
    EXPECT_TRUE(plat::WriteFileAtomic(path, "one"));
    EXPECT_TRUE(streamed("two"));
    EXPECT_TRUE(plat::ReplacingWriteFailureArmed());
    errno = 0;
    EXPECT_FALSE(streamed("three"));
    EXPECT_EQ(errno, EIO);
    EXPECT_FALSE(plat::ReplacingWriteFailureArmed());
    EXPECT_EQ(plat::LastWriteError(),
              "cannot write " + path + ": flushing the temporary file failed (" + std::strerror(EIO) + ")");
    EXPECT_TRUE(plat::WriteFileAtomic(dir + "/b.txt", "after"));
  }
  std::string s;
  ASSERT_TRUE(plat::ReadFile(path, s));
  EXPECT_EQ(s, "two");
  EXPECT_EQ(plat::ListFolder(dir).size(), 2u);
  // Leaving the scope disarms a failure that was never reached.
  {
    plat::FailingWrite fail(5);
  }
  EXPECT_FALSE(plat::ReplacingWriteFailureArmed());
  EXPECT_TRUE(plat::WriteFileAtomic(path, "last"));
}

// A file written in pieces: committed, it is the pieces in order with the old file's
// permissions; failed at any step, or ended without Commit, it leaves the old file and no
// temporary file behind.
TEST_F(FilesTest, APieceWriterReplacesOnlyWhenCommitted) {
  const std::string path = dir + "/a.txt";
  // Pieces past the size at which the writer starts the disk writes, and a last small one.
  const std::string big(3u << 20, 'x');
  const struct {
    int failStep;  // -1: none
    bool commit;
    bool replaced;
    bool pieces;  // the big pieces handed over to the writer's thread
  } cases[] = {
      {-1, true, true, false},
      {-1, false, false, false},
      {static_cast<int>(plat::WriteStep::kTempFile), true, false, false},
      {static_cast<int>(plat::WriteStep::kFlush), true, false, false},
      {static_cast<int>(plat::WriteStep::kRename), true, false, false},
      {-1, true, true, true},
      {-1, false, false, true},
      {static_cast<int>(plat::WriteStep::kTempFile), true, false, true},
      {static_cast<int>(plat::WriteStep::kFlush), true, false, true},
      {static_cast<int>(plat::WriteStep::kRename), true, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.failStep << (c.pieces ? " pieces" : ""));
    ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
    ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
    {
      plat::FailingWrite fail(c.failStep < 0 ? 0 : 1, static_cast<plat::WriteStep>(std::max(0, c.failStep)));
      plat::ReplacingFileWriter writer(path);
      auto piece = [&] {
        if (!c.pieces) return writer.Write(big);
        std::string handed = big;
        const bool ok = writer.WritePiece(handed);
        EXPECT_TRUE(!ok || handed.empty());
        return ok;
      };
      const bool written = piece() && piece() && writer.Write("end");
      EXPECT_EQ(written, c.failStep != static_cast<int>(plat::WriteStep::kTempFile));
      if (c.commit) {
        EXPECT_EQ(writer.Commit(), c.replaced);
      }
    }
    std::string s;
    ASSERT_TRUE(plat::ReadFile(path, s));
    EXPECT_EQ(s, c.replaced ? big + big + "end" : "old");
    EXPECT_EQ(plat::ListFolder(dir).size(), 1u);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
  }
  // A file in a missing folder cannot be written.
  plat::ReplacingFileWriter missing(dir + "/missing/b.txt");
  EXPECT_FALSE(missing.Write("x"));
  EXPECT_FALSE(missing.Commit());
}

// A piece that the writer's thread cannot write (the file grows past the process's file size
// limit): the failure shows at the next call, Commit fails, the old file stays and no
// temporary file is left.
TEST_F(FilesTest, APieceThatCannotBeWrittenFailsTheWriter) {
  const std::string path = dir + "/a.txt";
  ASSERT_TRUE(plat::WriteFileAtomic(path, "old"));
  struct rlimit was;
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
  void (*handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = was;
  small.rlim_cur = 1u << 20;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  bool next = true, committed = true;
  {
    plat::ReplacingFileWriter writer(path);
    std::string piece(3u << 20, 'x');
    EXPECT_TRUE(writer.WritePiece(piece));  // taken over; its write fails on the thread
    piece.assign(10, 'y');
    next = writer.WritePiece(piece);
    committed = writer.Commit();
  }
  ::setrlimit(RLIMIT_FSIZE, &was);
  std::signal(SIGXFSZ, handler);
  EXPECT_FALSE(next);
  EXPECT_FALSE(committed);
  std::string s;
  ASSERT_TRUE(plat::ReadFile(path, s));
  EXPECT_EQ(s, "old");
  EXPECT_EQ(plat::ListFolder(dir).size(), 1u);
}

TEST_F(FilesTest, FoldersCopyRenameRemove) {
  EXPECT_TRUE(plat::MakeFolders(dir + "/x/y/z"));
  EXPECT_TRUE(plat::FolderExists(dir + "/x/y/z"));
  EXPECT_FALSE(plat::FileExists(dir + "/x/y/z"));
  ASSERT_TRUE(plat::WriteFileAtomic(dir + "/x/f", "1234"));
  EXPECT_EQ(plat::Stat(dir + "/x/f").size, 4u);
  EXPECT_TRUE(plat::CopyFile(dir + "/x/f", dir + "/x/g"));
  EXPECT_FALSE(plat::CopyFile(dir + "/x/f", dir + "/x/g", false));
  EXPECT_TRUE(plat::RenameFile(dir + "/x/g", dir + "/x/h"));
  EXPECT_TRUE(plat::FileExists(dir + "/x/h"));
  EXPECT_TRUE(plat::RemoveFile(dir + "/x/h"));
  EXPECT_FALSE(plat::PathExists(dir + "/x/h"));
  EXPECT_TRUE(plat::RemoveFolder(dir + "/x/y/z"));
  EXPECT_TRUE(plat::SetReadOnly(dir + "/x/f", true));
  EXPECT_TRUE(plat::Stat(dir + "/x/f").readOnly);
  EXPECT_EQ(plat::OpenFile(dir + "/x", "rb"), nullptr);  // a folder is no file
}

TEST_F(FilesTest, LinkOrCopyGivesASecondNameThatAReplacementLeavesApart) {
  const std::string page = dir + "/" + cp1255::W("דף.htm"), copy = dir + "/copy.htm";
  ASSERT_TRUE(plat::WriteFileAtomic(page, "first"));
  ASSERT_TRUE(plat::WriteFileAtomic(copy, "old copy"));
  ASSERT_TRUE(plat::LinkOrCopyFile(page, copy));  // over an existing file
  std::string text;
  ASSERT_TRUE(plat::ReadFile(copy, text));
  EXPECT_EQ(text, "first");
  // Replacing either name leaves the other with its bytes.
  ASSERT_TRUE(plat::WriteFileAtomic(page, "second"));
  ASSERT_TRUE(plat::ReadFile(copy, text));
  EXPECT_EQ(text, "first");
  EXPECT_FALSE(plat::LinkOrCopyFile(dir + "/missing.htm", dir + "/none.htm"));
  EXPECT_FALSE(plat::PathExists(dir + "/none.htm"));
}

TEST_F(FilesTest, MappedFileReadsTheBytesInPlace) {
  const std::string path = plat::JoinPath(dir, "קובץ.bin");
  const std::string bytes("a\0b\xff", 4);
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes));
  plat::MappedFile file;
  ASSERT_TRUE(file.Open(path, 4));
  ASSERT_EQ(file.Size(), 4u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), 4), bytes);
  plat::MappedFile moved(std::move(file));
  EXPECT_FALSE(file.IsOpen());
  EXPECT_TRUE(moved.IsOpen());
  EXPECT_FALSE(plat::MappedFile().Open(path, 3));  // longer than allowed
  EXPECT_FALSE(plat::MappedFile().Open(plat::JoinPath(dir, "missing"), 100));
  EXPECT_FALSE(plat::MappedFile().Open(dir, 100));  // a folder
  ASSERT_TRUE(plat::WriteFileAtomic(path, ""));
  plat::MappedFile empty;
  EXPECT_TRUE(empty.Open(path, 100));
  EXPECT_EQ(empty.Size(), 0u);
  // The mapping keeps the bytes it was opened with when the file is replaced.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(moved.Data()), 4), bytes);
}

// A stream's file mapped: a normal file whole, however far the stream has read, an empty
// file as no bytes, and no mapping for a missing file, a folder or a file over the limit.
TEST_F(FilesTest, MappedFileOfAnOpenStream) {
  const std::string path = plat::JoinPath(dir, "ספר.txt");
  const std::string bytes("first line\r\nsecond\0line\xf9", 24);
  ASSERT_TRUE(plat::WriteFileAtomic(path, bytes));
  std::FILE* f = plat::OpenFile(path, "rb");
  ASSERT_NE(f, nullptr);
  char head[5];
  ASSERT_EQ(std::fread(head, 1, 5, f), 5u);
  plat::MappedFile file;
  ASSERT_TRUE(file.OpenStream(f, 100));
  ASSERT_EQ(file.Size(), bytes.size());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), bytes);
  // The stream reads on from where it stood; the mapping outlives the stream.
  EXPECT_EQ(std::fgetc(f), ' ');
  EXPECT_FALSE(plat::MappedFile().OpenStream(f, bytes.size() - 1));  // longer than allowed
  std::fclose(f);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.Data()), file.Size()), bytes);

  const std::string empty = plat::JoinPath(dir, "empty.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(empty, ""));
  f = plat::OpenFile(empty, "rb");
  ASSERT_NE(f, nullptr);
  plat::MappedFile none;
  EXPECT_TRUE(none.OpenStream(f, 100));
  EXPECT_TRUE(none.IsOpen());
  EXPECT_EQ(none.Size(), 0u);
  std::fclose(f);

  EXPECT_EQ(plat::OpenFile(plat::JoinPath(dir, "missing.txt"), "rb"), nullptr);
  EXPECT_FALSE(plat::MappedFile().OpenStream(nullptr, 100));
  if (std::FILE* folder = plat::OpenFile(dir, "rb")) {
    EXPECT_FALSE(plat::MappedFile().OpenStream(folder, 100));
    std::fclose(folder);
  }
}

TEST(Folders, SafeToEmpty) {
  EXPECT_FALSE(plat::IsSafeFolderToEmpty(""));
  EXPECT_FALSE(plat::IsSafeFolderToEmpty("/"));
  EXPECT_FALSE(plat::IsSafeFolderToEmpty("//"));
  EXPECT_FALSE(plat::IsSafeFolderToEmpty("relative/dir"));
  EXPECT_TRUE(plat::IsSafeFolderToEmpty("/tmp/x"));
}

TEST(Clock, FakeClockReplacesTheSystemClock) {
  plat::FakeClock fake;
  plat::SetClock(&fake);
  plat::SleepMs(300);
  EXPECT_EQ(plat::NowMs(), 300);
  plat::SetClock(nullptr);
  EXPECT_GT(plat::NowMs(), 1000);
}

}  // namespace
