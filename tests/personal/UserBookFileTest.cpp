// The user book file as the books editor reads and writes it, its saves through the temporary
// file, the numbered backups and the recovery of a save that was cut short.
#include "personal/UserBookFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <set>

#include "personal/UserBookEditor.h"
#include "platform/Files.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/ChildProcess.h"

namespace {

// Pins the byte format of a user book and the way a save replaces it on disk. Parsing turns bytes
// into a preamble, a list of sections and a selected index, and formatting turns them back, so the
// format tests compare exact bytes or feed one result into the other. '#', '@' and '~' open
// headings of level 0, 1 and 2, and index -1 selects no section. The save tests work in a
// temporary folder and use MakeSaveTempPath to find what an unfinished save leaves there, which is
// also what the recovery takes as input.
TEST(UserBookFile, NewBookBytes) { EXPECT_EQ(NewUserBookText(), "\r\n\r\n@ " + H("פרק א") + "\r\n"); }

TEST(UserBookFile, TwoSectionsWrittenAndReadBack) {
  UserBookContent book;
  // The values are title, text, caret and level in that order: caret 12 becomes "loc=12" and level
  // 0 becomes '#'.
  book.sections.push_back({"a", "x", 12, 0});
  book.sections.push_back({"b", "", -1, 2});
  const std::string bytes = FormatUserBook(book, 0);
  // Section 0 is the selected one, so its state line carries ",selected"; the other keeps the bare
  // comma. An empty text writes nothing after its state line.
  EXPECT_EQ(bytes, "# a\r\n\r\n//<!-- loc=12,selected -->\r\nx\r\n\r\n~ b\r\n\r\n//<!-- loc=-1, -->\r\n");
  UserBookContent back = ParseUserBook(bytes);
  ASSERT_EQ(back.sections.size(), 2u);
  EXPECT_EQ(back.selected, 0);
  EXPECT_EQ(back.preamble, "");
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(back.sections[i].title, book.sections[i].title);
    EXPECT_EQ(back.sections[i].text, book.sections[i].text);
    EXPECT_EQ(back.sections[i].caret, book.sections[i].caret);
    EXPECT_EQ(back.sections[i].level, book.sections[i].level);
  }
  // Formatting the parsed book with its own selected index must give the same bytes, so opening
  // and saving an unchanged book alters nothing.
  EXPECT_EQ(FormatUserBook(back, back.selected), bytes);
}

TEST(UserBookFile, LinesBeforeTheFirstHeadingStayByteForByte) {
  // The bare LF after "loose text" is deliberate: the preamble keeps its mixed line ends, while
  // section texts are rewritten with CR LF.
  const std::string head = "&CosmeticsType=#nik=1#\r\n//<!-- loc=5,selected -->\r\nloose text\n\r\n";
  UserBookContent book = ParseUserBook(head + "@ t\r\n\r\nbody\r\n");
  EXPECT_EQ(book.preamble, head);
  EXPECT_EQ(book.selected, -1);  // a state line before the first heading selects nothing
  ASSERT_EQ(book.sections.size(), 1u);
  EXPECT_EQ(FormatUserBook(book, -1).substr(0, head.size()), head);
}

TEST(UserBookFile, BodiesAndHeadingsAsRead) {
  // Headings take the title after blanks and tabs; bodies lose leading blank lines and the
  // trailing empty lines; "//" lines are never text.
  UserBookContent book =
      ParseUserBook("#\t  first\r\n\r\n \r\nline 1\r\n// a note, loc=7\r\nline 2\r\n\r\n\r\n~second\n\nlf only\n");
  ASSERT_EQ(book.sections.size(), 2u);
  EXPECT_EQ(book.sections[0].title, "first");
  EXPECT_EQ(book.sections[0].text, "line 1\r\nline 2");
  // The caret comes from the "loc=7" in the note: a "//" line in a body sets it even without the
  // usual comment brackets.
  EXPECT_EQ(book.sections[0].caret, 7);
  EXPECT_EQ(book.sections[1].title, "second");
  EXPECT_EQ(book.sections[1].level, 2);
  EXPECT_EQ(book.sections[1].text, "lf only");
}

TEST(UserBookFile, WrittenLineEndsAreCrLfWithoutDoubledCr) {
  UserBookContent book;
  // The text mixes a bare LF, a CR LF, a CR followed by CR LF, and trailing blanks. "c\r\r\n"
  // counts as two line ends, so an empty line follows c, and whatever trails d is replaced by one
  // line end and one empty line.
  book.sections.push_back({"t", "a\nb\r\nc\r\r\nd\r\n\r\n  ", -1, 1});
  std::string bytes = FormatUserBook(book, -1);
  EXPECT_EQ(bytes, "@ t\r\n\r\n//<!-- loc=-1, -->\r\na\r\nb\r\nc\r\n\r\nd\r\n\r\n");
  EXPECT_EQ(bytes.find("\r\r"), std::string::npos);
}

TEST(UserBookFile, BadInputOpens) {
  std::string bytes = "//x\r\n";
  bytes += std::string(2 * 1024 * 1024, 'w');  // a 2 MB line before the first heading
  bytes += "\r\n# t\r\n";
  // The explicit length is needed because the literal starts with a zero byte, at which a plain C
  // string would end.
  bytes += std::string("\0\x01\xff\xfe<foo>bar</foo>", 16);
  bytes += "\r\n";
  bytes += std::string(1'500'000, 'y');  // a line longer than 1,000,000 bytes is read whole
  UserBookContent book = ParseUserBook(bytes);
  ASSERT_EQ(book.sections.size(), 1u);
  // 5 bytes for "//x" and its CR LF, 2 MB for the long line and 2 for the CR LF that closes it.
  EXPECT_EQ(book.preamble.size(), 5u + 2 * 1024 * 1024 + 2);
  EXPECT_NE(book.sections[0].text.find(std::string(1'500'000, 'y')), std::string::npos);
  std::string again = FormatUserBook(book, 0);
  EXPECT_EQ(again.substr(0, book.preamble.size()), book.preamble);
}

TEST(UserBookFile, ManySectionsAllKept) {
  std::string bytes;
  // Each pass adds a level 2 section with a one-letter body, so a limit on the number of sections
  // would show in the counts below.
  for (int i = 0; i < 6000; ++i) bytes += "~ t" + std::to_string(i) + "\r\n\r\nb\r\n\r\n";
  UserBookEditor editor;
  int selected = 0;
  editor.Load(20000, "x", bytes, selected);
  EXPECT_EQ(editor.Count(), 6000);
  // Counting again after Format and a second parse shows that writing drops no section either.
  EXPECT_EQ(ParseUserBook(editor.Format(-1)).sections.size(), 6000u);
}

TEST(NormalizeSectionText, Table) {
  // Leading line ends go, runs of blanks shrink to one, a line of blanks counts as empty, and
  // several empty lines become one: both three and five line ends between a and b come out as two.
  // Text that ends in line ends is left with exactly two, but text without them gains none.
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"\r\n\r\nx", "x"},
      {"x\r\n\r\n\r\n", "x\r\n\r\n"},
      {"x\r\n", "x\r\n\r\n"},  // CR and LF are two trailing characters
      {"a   b", "a b"},
      {"a\r\n \r\nb", "a\r\n\r\nb"},
      {"a\r\n\r\n\r\nb", "a\r\n\r\nb"},
      {"a\r\n\r\n\r\n\r\n\r\nb", "a\r\n\r\nb"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalizeSectionText(c.in), c.out) << c.in;
}

TEST(NormalizeSectionText, SeveralEmptyLinesAtTheEndNoneInTheFile) {
  UserBookContent book;
  // The normalized text keeps an empty line at its end, but the formatter writes its own ending in
  // place of it, so the file looks just as it would for a plain "x".
  book.sections.push_back({"t", NormalizeSectionText("x\r\n\r\n\r\n\r\n"), -1, 0});
  EXPECT_EQ(book.sections[0].text, "x\r\n\r\n");
  EXPECT_EQ(FormatUserBook(book, -1), "# t\r\n\r\n//<!-- loc=-1, -->\r\nx\r\n\r\n");
}

TEST(MakeSaveTempPath, Cases) {
  // The mark goes before the last dot of the file name. Dots in a folder or earlier in the name do
  // not count, and a name without an extension gives an empty path, which a save reports as
  // kNoTempName.
  EXPECT_EQ(MakeSaveTempPath("/u/MyBooks/0000_x.txt"), "/u/MyBooks/0000_x (##).txt");
  EXPECT_EQ(MakeSaveTempPath("/u/My.Books/0000_a.b.txt"), "/u/My.Books/0000_a.b (##).txt");
  EXPECT_EQ(MakeSaveTempPath("/u/MyBooks/noext"), "");
}

// GoogleTest builds a new fixture for each test, so each starts with its own empty folder. The
// backup root is only named here, not created, which lets a test check that no backup was made.
class UserBookSave : public ::testing::Test {
 protected:
  std::string Book(const std::string& name) const { return tmp_.Path() + "/MyBooks/" + name; }
  std::string BackupRoot() const { return tmp_.Path() + "/UserBackups"; }
  TempFolder tmp_;
};

TEST_F(UserBookSave, BackupsKeepTheNewestNumbers) {
  const std::string book = Book("0000_x.txt");
  WriteBytes(book, "v0");
  UserBookBackups backups(BackupRoot());
  // A save backs up what the book held before it, so save i stores v(i-1): the fifth puts v4 into
  // 4.txt. With a limit of 2, 3.txt and 4.txt remain.
  for (int i = 1; i <= 5; ++i)
    ASSERT_EQ(WriteUserBookFile(book, "v" + std::to_string(i), &backups, 2), UserBookSaveResult::kSaved);
  std::set<std::string> names;
  for (auto& e : plat::ListFolder(BackupRoot() + "/0000_x")) names.insert(e.name);
  EXPECT_EQ(names, (std::set<std::string>{"3.txt", "4.txt"}));
  EXPECT_EQ(ReadBytes(BackupRoot() + "/0000_x/4.txt"), "v4");
  EXPECT_EQ(ReadBytes(book), "v5");
  // A new session goes on from the largest number.
  UserBookBackups later(BackupRoot());
  // The new object holds no count from before and must find 4 in the folder to go on with 5.
  // Starting over would reuse old numbers. The limit then removes 3.txt.
  ASSERT_EQ(WriteUserBookFile(book, "v6", &later, 2), UserBookSaveResult::kSaved);
  EXPECT_EQ(ReadBytes(BackupRoot() + "/0000_x/5.txt"), "v5");
  EXPECT_FALSE(plat::FileExists(BackupRoot() + "/0000_x/3.txt"));
}

TEST_F(UserBookSave, NoBackupsWithZero) {
  const std::string book = Book("0000_x.txt");
  WriteBytes(book, "v0");
  UserBookBackups backups(BackupRoot());
  // A limit of 0 turns backups off even though a backup object is passed, and not even the root
  // folder appears.
  ASSERT_EQ(WriteUserBookFile(book, "v1", &backups, 0), UserBookSaveResult::kSaved);
  EXPECT_FALSE(plat::FolderExists(BackupRoot()));
}

TEST_F(UserBookSave, NamesWithDotsKeepApartFolders) {
  // The two names differ only after their first dot. A key cut there would send both books to one
  // folder, where their numbers and the removal of old copies would mix.
  const std::string a = Book(H("0000_א.ב.txt")), b = Book(H("0000_א.ג.txt"));
  WriteBytes(a, "a0");
  WriteBytes(b, "b0");
  UserBookBackups backups(BackupRoot());
  for (int i = 1; i <= 3; ++i) {
    // The saves alternate so that a shared counter would show: with separate ones, the third save
    // of each book stores its second version as 2.txt.
    WriteUserBookFile(a, "a" + std::to_string(i), &backups, 1);
    WriteUserBookFile(b, "b" + std::to_string(i), &backups, 1);
  }
  EXPECT_EQ(BackupKeyOf(a), H("0000_א.ב"));
  EXPECT_EQ(ReadBytes(BackupRoot() + "/" + H("0000_א.ב") + "/2.txt"), "a2");
  EXPECT_EQ(ReadBytes(BackupRoot() + "/" + H("0000_א.ג") + "/2.txt"), "b2");
}

TEST_F(UserBookSave, FailedRenameLeavesTheBook) {
  const std::string book = Book("0000_x.txt");
  WriteBytes(book, "old");
  {
    // The block ends the injected failure before the checks. The new text was never moved into
    // place, so the book keeps its old bytes and the temporary file is removed.
    plat::FailingWrite fail(1, plat::WriteStep::kRename);
    EXPECT_EQ(WriteUserBookFile(book, "new", nullptr, 0), UserBookSaveResult::kWriteFailed);
  }
  EXPECT_EQ(ReadBytes(book), "old");
  EXPECT_FALSE(plat::FileExists(MakeSaveTempPath(book)));
  EXPECT_EQ(WriteUserBookFile(tmp_.Path() + "/MyBooks/noext", "x", nullptr, 0), UserBookSaveResult::kNoTempName);
}

TEST_F(UserBookSave, SizeLimitedSaveFailsCleanly) {
  const std::string book = Book("0000_x.txt");
  const std::string old(4000, 'o');
  WriteBytes(book, old);
  testproc::Child child([&](int fd) {
    // The limit lies between the old 4,000 bytes and the new 200,000, so the save breaks off part
    // way. It is set in a child because the test process must stay free to write its own files.
    testproc::LimitFileSize(10000);
    UserBookSaveResult r = WriteUserBookFile(book, std::string(200000, 'n'), nullptr, 0);
    // The outcome goes back as text, since a failed expectation in the child would not reach the
    // parent's test result.
    testproc::Report(fd, r == UserBookSaveResult::kWriteFailed ? "failed" : "saved");
    return 0;
  });
  ASSERT_TRUE(child.Started());
  std::string line;
  ASSERT_TRUE(child.ReadReport(line));
  EXPECT_EQ(line, "failed");
  child.Wait();
  EXPECT_EQ(ReadBytes(book), old);
  EXPECT_FALSE(plat::FileExists(MakeSaveTempPath(book)));
}

TEST_F(UserBookSave, RecoveryOfALeftOverFile) {
  const std::string book = Book("0000_x.txt");
  const std::string left = MakeSaveTempPath(book);
  // The book is missing: the left-over file takes its name.
  WriteBytes(left, "newer");
  bool interrupted = false;
  EXPECT_TRUE(RecoverLeftOverSave(left, 0xabc, &interrupted));
  EXPECT_FALSE(interrupted);
  EXPECT_EQ(ReadBytes(book), "newer");
  // The book is there: the left-over file is moved aside with a stamp.
  WriteBytes(left, "partial");
  EXPECT_TRUE(RecoverLeftOverSave(left, 0xabc, &interrupted));
  EXPECT_TRUE(interrupted);
  EXPECT_EQ(ReadBytes(book), "newer");
  // The stamp 0xabc is written as eight hexadecimal digits, 00000abc, after the temporary mark.
  EXPECT_EQ(ReadBytes(Book("0000_x (##) 00000abc.txt")), "partial");
  // The last call moved the file away, so there is nothing left to recover.
  EXPECT_FALSE(RecoverLeftOverSave(left, 1, &interrupted));
}

TEST_F(UserBookSave, KilledSavesLeaveAWholeVersion) {
  // A child saves a 5 MB book again and again, each version filled with its own letter; it is
  // killed at random moments. Afterwards the book is one whole version, or the recovery makes
  // it one.
  const std::string book = Book("0000_k.txt");
  WriteBytes(book, std::string(5 * 1024 * 1024, 'a'));
  // A fixed seed repeats the same list of pauses, though where a kill lands still depends on the
  // machine.
  std::mt19937 random(38);
  for (int round = 0; round < 50; ++round) {
    testproc::Child child([&](int fd) {
      // Reported before the first save, so the pause begins once the child runs and a kill can hit
      // any save, even the first.
      testproc::Report(fd, "go");
      for (int i = 0;; ++i)
        WriteUserBookFile(book, std::string(5 * 1024 * 1024, static_cast<char>('a' + i % 26)), nullptr, 0);
      return 0;
    });
    ASSERT_TRUE(child.Started());
    std::string line;
    ASSERT_TRUE(child.ReadReport(line));
    ::usleep(static_cast<useconds_t>(random() % 40000));
    child.Kill();
    bool interrupted = false;
    const std::string left = MakeSaveTempPath(book);
    if (plat::FileExists(left)) {
      // A left-over file is moved aside while the book is there; only a missing book takes it.
      if (!plat::FileExists(book)) {
        ASSERT_TRUE(RecoverLeftOverSave(left, round, &interrupted));
      } else {
        // Removed so that the next round does not start with this round's remains.
        plat::RemoveFile(left);
      }
    }
    std::string bytes = ReadBytes(book);
    // The size shows a cut version, and the next check shows a mix of two, since a whole version
    // repeats its first letter. The size comes first because an empty book has no first letter to
    // compare.
    ASSERT_EQ(bytes.size(), 5u * 1024 * 1024) << "round " << round;
    ASSERT_EQ(bytes.find_first_not_of(bytes[0]), std::string::npos) << "round " << round;
  }
}

}  // namespace
