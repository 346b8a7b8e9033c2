/*
 * Checks a batch of file writes that is prepared first and put in place by one commit. Staging
 * writes the new bytes to temporary files beside the targets, and Commit renames them over the old
 * ones. Each test works in its own temporary folder and compares both the contents and the
 * complete list of names, so a leftover temporary file fails a test as surely as wrong bytes do.
 * Failures are injected at a chosen step to see which targets keep their old bytes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/DurableBatch.h"
#include "platform/Files.h"

namespace {

class DurableBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array and
    // not a pointer to a literal.
    char tmpl[] = "/tmp/di7_batch_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
  std::string Path(const std::string& name) const { return dir + "/" + name; }
  // A file that can't be read gives a marker, which keeps it distinct from an empty one.
  std::string Read(const std::string& name) const {
    std::string s;
    return plat::ReadFile(Path(name), s) ? s : "<missing>";
  }
  // Every name in the folder is returned, temporary files included, which is what lets the tests
  // detect leftovers.
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& e : plat::ListFolder(dir)) out.push_back(e.name);
    return out;
  }
  // Three files with old bytes, staged with new ones.
  void StageThree(plat::DurableBatch& batch) {
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(plat::WriteFileAtomic(Path(n), std::string("old ") + n));
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(batch.Stage(Path(n), std::string("new ") + n));
  }
  std::string dir;
};

const std::vector<std::string> kThree = {"a", "b", "c"};

TEST_F(DurableBatchTest, TargetsChangeOnlyAtCommitAndAllTogether) {
  plat::DurableBatch batch;
  StageThree(batch);
  EXPECT_EQ(batch.Size(), 3u);
  EXPECT_TRUE(batch.Holds(Path("b")));
  EXPECT_EQ(Read("a") + Read("b") + Read("c"), "old aold bold c");
  // A path staged again takes the later bytes and leaves one temporary file.
  ASSERT_TRUE(batch.Stage(Path("b"), "newer b"));
  EXPECT_EQ(batch.Size(), 3u);
  // Three targets and three temporary files; a seventh name would mean that the first temporary
  // file of b was left behind.
  EXPECT_EQ(Names().size(), 6u);
  EXPECT_TRUE(batch.Commit());
  EXPECT_EQ(Read("a") + Read("b") + Read("c"), "new anewer bnew c");
  EXPECT_EQ(Names(), kThree);
  EXPECT_TRUE(batch.Empty());
  EXPECT_TRUE(batch.Commit());  // nothing left to do
}

TEST_F(DurableBatchTest, ABatchNeverCommittedChangesNothing) {
  {
    // The inner scope destroys the batch without a commit, and its temporary files must be gone by
    // the time the names are read.
    plat::DurableBatch batch;
    StageThree(batch);
  }
  EXPECT_EQ(Read("a") + Read("b") + Read("c"), "old aold bold c");
  EXPECT_EQ(Names(), kThree);
}

// Each failure of a replacing write, at each step: what is left of the three files.
TEST_F(DurableBatchTest, FailuresBeforeTheRenamesLeaveEveryOldFile) {
  // The failure hits the n-th pass through a step. With n = 2 at the rename, a is already new and
  // b keeps its old bytes; kStop then leaves c old too, while kGoOn still replaces it. A failed
  // flush comes before any rename, so all three stay old.
  struct Case {
    int n;
    plat::WriteStep step;
    plat::DurableBatch::OnFailedRename onFailure;
    const char* after;  // a, b and c after Commit
  } cases[] = {
      {2, plat::WriteStep::kTempFile, plat::DurableBatch::OnFailedRename::kStop, "new aold bnew c"},
      {2, plat::WriteStep::kFlush, plat::DurableBatch::OnFailedRename::kStop, "old aold bold c"},
      {2, plat::WriteStep::kRename, plat::DurableBatch::OnFailedRename::kStop, "new aold bold c"},
      {2, plat::WriteStep::kRename, plat::DurableBatch::OnFailedRename::kGoOn, "new aold bnew c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << static_cast<int>(c.step) << " go on "
                                    << (c.onFailure == plat::DurableBatch::OnFailedRename::kGoOn));
    for (const char* n : {"a", "b", "c"}) ASSERT_TRUE(plat::WriteFileAtomic(Path(n), std::string("old ") + n));
    plat::DurableBatch batch;
    {
      // Armed only after the old files are written, so those writes don't use up the count, and
      // kept in scope through both staging and commit.
      plat::FailingWrite fail(c.n, c.step);
      for (const char* n : {"a", "b", "c"}) {
        const bool staged = batch.Stage(Path(n), std::string("new ") + n);
        EXPECT_EQ(staged, !(c.step == plat::WriteStep::kTempFile && n[0] == 'b'));
      }
      // A file whose temporary file failed never joins the batch. Commit then places all it holds,
      // a and c, and reports success although b is still old.
      const bool all = c.step == plat::WriteStep::kTempFile;
      EXPECT_EQ(batch.Commit(c.onFailure), all);
    }
    EXPECT_EQ(Read("a") + Read("b") + Read("c"), c.after);
    EXPECT_EQ(Names(), kThree);  // no temporary file left
    if (c.step != plat::WriteStep::kTempFile) {
      EXPECT_NE(plat::LastWriteError().find(Path(c.step == plat::WriteStep::kFlush ? "a" : "b")), std::string::npos);
    }
  }
}

// Files that hang together (a book and its backup) fail together; the other groups go on.
TEST_F(DurableBatchTest, AFailedRenameSkipsTheRestOfItsGroupOnly) {
  for (const char* n : {"a", "b", "c", "d"}) ASSERT_TRUE(plat::WriteFileAtomic(Path(n), std::string("old ") + n));
  plat::DurableBatch batch;
  {
    plat::FailingWrite fail(2, plat::WriteStep::kRename);
    for (const char* n : {"a", "b", "c", "d"}) {
      // Only c opens no group of its own, so the groups are a, then b with c, then d. The second
      // rename is that of b, which takes c down with it and leaves d unaffected.
      if (n[0] != 'c') batch.NewGroup();
      ASSERT_TRUE(batch.Stage(Path(n), std::string("new ") + n));
    }
    EXPECT_FALSE(batch.Commit(plat::DurableBatch::OnFailedRename::kGoOn));
  }
  EXPECT_EQ(Read("a") + Read("b") + Read("c") + Read("d"), "new aold bold cnew d");
  // Both the file whose rename failed and the one skipped because of it are listed.
  EXPECT_EQ(batch.NotPlaced(), (std::vector<std::string>{Path("b"), Path("c")}));
  EXPECT_EQ(Names(), (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST_F(DurableBatchTest, AWriteThatFailsLeavesNoTemporary) {
  plat::DurableBatch batch;
  // The folder "missing" doesn't exist, so no temporary file can be created in it.
  EXPECT_FALSE(batch.Stage(Path("missing/x"), "x"));
  EXPECT_TRUE(batch.Empty());
  EXPECT_TRUE(Names().empty());
}

// A link planted at a target or at a named temporary file is replaced, never written through.
TEST_F(DurableBatchTest, PlantedLinksAreReplacedNotFollowed) {
  ASSERT_TRUE(plat::WriteFileAtomic(Path("outside"), "keep"));
  ASSERT_EQ(::symlink(Path("outside").c_str(), Path("book").c_str()), 0);
  ASSERT_EQ(::symlink(Path("outside").c_str(), Path("other.recover").c_str()), 0);
  plat::DurableBatch batch;
  ASSERT_TRUE(batch.Stage(Path("book"), "new book"));
  // Here the caller names the temporary file, and that name is already taken by a link to
  // "outside".
  ASSERT_TRUE(batch.StageAs(Path("other"), Path("other.recover"), "new other"));
  // Checked before the commit as well, because staging is when the bytes for other.recover are
  // written.
  EXPECT_EQ(Read("outside"), "keep");
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(Read("outside"), "keep");
  EXPECT_EQ(Read("book"), "new book");
  EXPECT_EQ(Read("other"), "new other");
  EXPECT_FALSE(plat::Stat(Path("book")).isLink);
  EXPECT_EQ(Names(), (std::vector<std::string>{"book", "other", "outside"}));
}

TEST_F(DurableBatchTest, ACopyIsNewAndStaysApartFromItsSource) {
  ASSERT_TRUE(plat::WriteFileAtomic(Path("f"), "first"));
  ASSERT_TRUE(plat::WriteFileAtomic(Path("two"), "shared"));
  // A hard link gives "two" a second name, so its link count is 2 before it is copied.
  ASSERT_EQ(::link(Path("two").c_str(), Path("two.alias").c_str()), 0);
  ASSERT_TRUE(plat::WriteFileAtomic(Path("taken"), "taken"));
  plat::DurableBatch batch;
  // The copy is staged ahead of the new bytes for the same file, and f.bak must end with "first"
  // although f becomes "second" in the same commit.
  ASSERT_TRUE(batch.StageCopy(Path("f"), Path("f.bak")));
  ASSERT_TRUE(batch.StageCopy(Path("two"), Path("two.bak")));
  EXPECT_FALSE(batch.StageCopy(Path("f"), Path("f.bak")));  // staged already
  EXPECT_FALSE(batch.StageCopy(Path("f"), Path("taken")));  // exists
  EXPECT_FALSE(batch.StageCopy(Path("none"), Path("none.bak")));
  ASSERT_TRUE(batch.Stage(Path("f"), "second"));
  ASSERT_TRUE(batch.Commit());
  EXPECT_EQ(Read("f.bak"), "first");
  EXPECT_EQ(Read("f"), "second");
  EXPECT_EQ(Read("taken"), "taken");
  // The copy of a file with two names is a file of its own.
  struct stat st;
  ASSERT_EQ(::stat(Path("two.bak").c_str(), &st), 0);
  // A count of 1 rules out a backup made as another hard link, which would share its data with the
  // source.
  EXPECT_EQ(st.st_nlink, 1u);
  EXPECT_EQ(Read("two.bak"), "shared");
  // A copy whose name appeared before the commit is not put in place over it.
  ASSERT_TRUE(batch.StageCopy(Path("f"), Path("late")));
  // The name was free when the copy was staged, so only a check during the commit can notice this
  // file.
  ASSERT_TRUE(plat::WriteFileAtomic(Path("late"), "there first"));
  EXPECT_FALSE(batch.Commit());
  EXPECT_EQ(batch.NotPlaced(), std::vector<std::string>{Path("late")});
  EXPECT_EQ(Read("late"), "there first");
  EXPECT_EQ(Names(), (std::vector<std::string>{"f", "f.bak", "late", "taken", "two", "two.alias", "two.bak"}));
}

}  // namespace
