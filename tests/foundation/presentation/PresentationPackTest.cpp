/*
 * Checks the packed file format from both sides: packs written by PresentationPack are compared
 * byte by byte with the expected layout, and packs built by hand here, whole or damaged, are given
 * to Extract. A pack is a 4140-byte header followed by one record for each file, with the file's
 * data straight after its record. Record, Sum and Pack build that layout without the class under
 * test, so an error shared by its writer and reader cannot hide. The fixture gives each test its
 * own folder with a source folder, an output folder and a pack path.
 */
#include "foundation/presentation/PresentationPack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "tests/support/TestFiles.h"

namespace {

std::string Read(const std::string& path) {
  std::string s;
  plat::ReadFile(path, s);
  return s;
}

// Reads four bytes, lowest first, by starting at the highest: 26 00 00 00 in hex gives 38. The
// cast keeps bytes above 127 from being sign-extended into the upper bits.
std::uint32_t U32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}
// Writes the lowest byte first, the order U32 reads. The four bytes must already exist in the
// string.
void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

// A record and its data, as the format lays them out.
std::string Record(const std::string& name, const std::string& data, std::uint32_t sum) {
  // 32 bytes of fields, the name and its terminating zero: 38 bytes for "a.txt". The zero fill
  // supplies the terminator and the fields not set below.
  std::string r(33 + name.size(), '\0');
  // The record length at offset 0 covers the fields and the name but not the data, whose size
  // stands at offset 12.
  PutU32(r, 0, static_cast<std::uint32_t>(r.size()));
  PutU32(r, 4, sum);
  PutU32(r, 12, static_cast<std::uint32_t>(data.size()));
  PutU32(r, 28, PresentationPack::kMagic);
  std::memcpy(&r[32], name.data(), name.size());
  return r + data;
}
// Adds the bytes as unsigned values, so 0xFF counts as 255 and not as -1. Only the data is summed,
// not the name or the fields.
std::uint32_t Sum(const std::string& d) {
  std::uint32_t s = 0;
  for (unsigned char c : d) s += c;
  return s;
}
// Builds a consistent pack with right sums, count and total length, so that a test can spoil one
// field and know which check must catch it. The text area of the header stays zero, and Extract
// has to accept that.
std::string Pack(const std::vector<std::pair<std::string, std::string>>& files) {
  std::string body;
  for (auto& [n, d] : files) body += Record(n, d, Sum(d));
  std::string header(PresentationPack::kHeaderSize, '\0');
  PutU32(header, 4128, PresentationPack::kMagic);
  PutU32(header, 4132, static_cast<std::uint32_t>(files.size()));
  PutU32(header, 4136, static_cast<std::uint32_t>(header.size() + body.size()));
  return header + body;
}

class PresentationPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run side by side out of each other's
    // folders.
    root =
        plat::JoinPath(plat::SystemTempFolder(), "pack_" + std::to_string(::getpid()) + "_" +
                                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    src = plat::JoinPath(root, "src");
    out = plat::JoinPath(root, "out");
    // Also makes root, the parent of src. The output folder is left unmade on purpose: Extract has
    // to make it when asked to.
    ASSERT_TRUE(plat::MakeFolders(src));
    packPath = plat::JoinPath(root, "p.pak");
  }
  void TearDown() override { testfs::RemoveTree(root); }
  // Writes the file into the source folder, replacing one of the same name, and returns its full
  // path, which AddFile needs.
  std::string File(const std::string& name, const std::string& data) {
    std::string p = plat::JoinPath(src, name);
    EXPECT_TRUE(plat::WriteFileAtomic(p, data));
    return p;
  }
  // The tests compare this list in name order, whatever order the files were packed in.
  std::vector<std::string> OutNames() {
    std::vector<std::string> names;
    for (const auto& e : plat::ListFolder(out)) names.push_back(e.name);
    return names;
  }
  std::string root, src, out, packPath;
};

TEST_F(PresentationPackTest, PackAndExtractRoundTrip) {
  std::string a = "events\r\n", b(250000, '\0'), c = "wave";
  // Multiplying by 7 runs through all 256 byte values, zeros included, so data treated as text
  // would be cut short.
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
  PresentationPack pack;
  ASSERT_TRUE(pack.AddFile(File("a.txt", a), false));
  ASSERT_TRUE(pack.AddFile(File("b.jpg", b), false));
  ASSERT_TRUE(pack.AddFile(File("c.wav", c), false));
  ASSERT_TRUE(pack.Write(packPath));

  std::string bytes = Read(packPath);
  // Each name has 5 characters, so each record takes 38 bytes: 4140 + 114 + 8 + 250000 + 4 =
  // 254266.
  const std::size_t total = 4140 + (33 + 5) * 3 + a.size() + b.size() + c.size();
  ASSERT_EQ(bytes.size(), total);
  // Compared byte for byte, so the spelling belongs to the format.
  EXPECT_EQ(bytes.substr(0, 35), std::string("Zidizav presentatin packed file \n\n") + '\0');
  std::string listing = "Len=" + std::to_string(total) + " Files=3\n\na.txt\nb.jpg\nc.wav\n\n\n";
  EXPECT_EQ(bytes.substr(128, listing.size() + 1), listing + '\0');
  EXPECT_EQ(U32(bytes, 4128), 123220000u);
  EXPECT_EQ(U32(bytes, 4132), 3u);
  EXPECT_EQ(U32(bytes, 4136), total);
  // The first record.
  EXPECT_EQ(U32(bytes, 4140), 38u);
  // The first record starts at 4140, so its sum is at +4, its data size at +12, its magic number
  // at +28 and its name at +32. The data follows at 4140 + 38 = 4178.
  EXPECT_EQ(U32(bytes, 4144), Sum(a));
  EXPECT_EQ(U32(bytes, 4152), a.size());
  EXPECT_EQ(U32(bytes, 4168), 123220000u);
  EXPECT_EQ(bytes.substr(4172, 6), std::string("a.txt") + '\0');
  EXPECT_EQ(bytes.substr(4178, a.size()), a);

  // Filled beforehand to show that a successful extraction clears the old text.
  std::string problem = "x";
  ASSERT_TRUE(PresentationPack::ExtractTimed(packPath, out, true, &problem)) << problem;
  EXPECT_EQ(problem, "");
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"a.txt", "b.jpg", "c.wav"}));
  EXPECT_EQ(Read(plat::JoinPath(out, "a.txt")), a);
  EXPECT_EQ(Read(plat::JoinPath(out, "b.jpg")), b);
  EXPECT_EQ(Read(plat::JoinPath(out, "c.wav")), c);
}

TEST_F(PresentationPackTest, AddFileRules) {
  PresentationPack pack;
  std::string existing = File("x.txt", "x");
  EXPECT_FALSE(pack.AddFile("x.txt", false));  // no folder part
  EXPECT_FALSE(pack.AddFile(plat::JoinPath(src, "missing.txt"), false));
  EXPECT_TRUE(pack.AddFile(plat::JoinPath(src, "missing.txt"), true));
  EXPECT_TRUE(pack.AddFile(existing, false, "renamed.txt"));
  EXPECT_TRUE(pack.AddFile("C:\\lessons\\gone.wav", true));  // backslash paths name the file after the last '\'
  EXPECT_EQ(pack.Entries().back().nameInPack, "gone.wav");
  EXPECT_FALSE(pack.AddFile(existing, false, "../up.txt"));
  // The longest name has 127 characters: 33 + 127 makes a record of 160 bytes, the most that a
  // reader accepts.
  EXPECT_FALSE(pack.AddFile(existing, false, std::string(128, 'n')));
  EXPECT_TRUE(pack.AddFile(existing, false, std::string(127, 'n')));
  while (pack.Count() < PresentationPack::kMaxEntries) ASSERT_TRUE(pack.AddFile(existing, false));
  // The loop above fills the pack by adding one file over and over, so a repeated name is no
  // reason for refusal; the full pack is.
  EXPECT_FALSE(pack.AddFile(existing, false));
  EXPECT_EQ(pack.Count(), 1000);
}

TEST_F(PresentationPackTest, MissingFilesAndFolders) {
  File("one.txt", "1");
  File("two.txt", "22");
  plat::MakeFolder(plat::JoinPath(src, "sub"));
  PresentationPack pack;
  EXPECT_TRUE(pack.AddFolder(src, false));
  EXPECT_EQ(pack.Count(), 2);  // the sub-folder is not packed
  EXPECT_TRUE(pack.AddFile(plat::JoinPath(src, "absent.wav"), true));
  ASSERT_TRUE(pack.Write(packPath));
  ASSERT_TRUE(PresentationPack::Extract(packPath, out, true));
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"absent.wav", "one.txt", "two.txt"}));
  // A missing file that was allowed is packed with no data and comes out as an empty file.
  EXPECT_EQ(Read(plat::JoinPath(out, "absent.wav")), "");
  // A file that was added but is gone when the pack is written, without allowMissing.
  PresentationPack again;
  std::string gone = File("gone.txt", "g");
  ASSERT_TRUE(again.AddFile(gone, false));
  plat::RemoveFile(gone);
  EXPECT_FALSE(again.Write(packPath));
  EXPECT_TRUE(plat::FileExists(packPath));  // the earlier pack is still there
}

TEST_F(PresentationPackTest, FilesThatChangeBeforeWritingStillMakeAConsistentPack) {
  PresentationPack pack;
  std::string f = File("grow.txt", "short");
  ASSERT_TRUE(pack.AddFile(f, false));
  // The file grows from 5 to 22 bytes after it was added, so the record's size and sum have to
  // come from what is read at writing time.
  File("grow.txt", "a good deal longer now");
  ASSERT_TRUE(pack.Write(packPath));
  ASSERT_TRUE(PresentationPack::Extract(packPath, out, true));
  EXPECT_EQ(Read(plat::JoinPath(out, "grow.txt")), "a good deal longer now");
}

TEST_F(PresentationPackTest, BadPacksExtractNothing) {
  const std::string good = Pack({{"a.txt", "alpha"}, {"b.txt", "beta"}});
  struct Case {
    const char* what;
    std::string bytes;
    const char* problem;  // a part of the reported reason
  };
  std::string wrongLength = good + "x";
  std::string wrongMagic = good;
  PutU32(wrongMagic, 4128, 5);
  std::string changedByte = good;
  // Turns the final "a" of "beta" into "A". The length stays right and the sum drops by 32, so
  // only the sum can reveal it.
  changedByte[changedByte.size() - 1] ^= 0x20;  // in the last file's data
  std::string badRecordMagic = good;
  PutU32(badRecordMagic, 4140 + 28, 1);
  std::string longRecord = good;
  // One byte more than the 160 a record may have.
  PutU32(longRecord, 4140, 161);
  std::string extraFiles = good;
  // The total length still fits, so the reader gets past the header and runs out of bytes while
  // looking for a third record.
  PutU32(extraFiles, 4132, 3);
  std::string hugeData = good;
  // Just below the largest signed 32-bit number: adding the record's offset to it in that type
  // would overflow, so the size has to be checked without such a sum.
  PutU32(hugeData, 4140 + 12, 0x7FFFFFF0);
  std::string noTerminator = Pack({{"abc", "x"}});
  // Overwrites the zero after "abc". The sum does not cover the name, so the terminator needs a
  // check of its own.
  noTerminator[4140 + 32 + 3] = 'd';
  Case cases[] = {
      {"empty", "", "shorter"},
      {"header only, cut", good.substr(0, 4000), "shorter"},
      {"length differs from the header", wrongLength, "length"},
      {"truncated", good.substr(0, good.size() - 3), "length"},
      {"wrong magic", wrongMagic, "not a packed"},
      {"changed byte in the data", changedByte, "byte sum of b.txt"},
      {"record magic", badRecordMagic, "invalid"},
      {"record longer than 160 bytes", longRecord, "invalid"},
      {"more files than records", extraFiles, "truncated"},
      {"data longer than the pack", hugeData, "truncated"},
      {"name without its terminator", noTerminator, "invalid"},
      {"parent folder", Pack({{"ok.txt", "o"}, {"../x", "evil"}}), "bad member name: ../x"},
      {"absolute path", Pack({{"/tmp/x", "evil"}}), "bad member name: /tmp/x"},
      {"backslash", Pack({{"..\\x", "evil"}}), "bad member name"},
      {"drive", Pack({{"C:x", "evil"}}), "bad member name"},
      {"dot", Pack({{".", "evil"}}), "bad member name"},
      {"embedded NUL", Pack({{std::string("a\0b", 3), "evil"}}), "bad member name: a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(plat::WriteFileAtomic(packPath, c.bytes));
    std::string problem;
    EXPECT_FALSE(PresentationPack::Extract(packPath, out, true, &problem));
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // In the parent folder case ok.txt comes before the bad name and must not appear either: all
    // records are checked before the first file is written.
    EXPECT_TRUE(OutNames().empty());
    // Where "../x" would land, seen from the output folder.
    EXPECT_FALSE(plat::PathExists(plat::JoinPath(root, "x")));
    // Another program may own a file of this name, so only one with the test's own content counts
    // as a failure.
    EXPECT_FALSE(plat::PathExists("/tmp/x") && Read("/tmp/x") == "evil");
  }
  std::string problem;
  EXPECT_FALSE(PresentationPack::Extract(plat::JoinPath(root, "missing.pak"), out, true, &problem));
  // The good pack still extracts.
  ASSERT_TRUE(plat::WriteFileAtomic(packPath, good));
  // Works without makeFolder because the calls above, though they failed, have already made the
  // output folder.
  ASSERT_TRUE(PresentationPack::Extract(packPath, out, false));
  EXPECT_EQ(OutNames(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

TEST_F(PresentationPackTest, ExtractReplacesEarlierFilesAndKeepsHebrewNames) {
  const std::string name = cp1255::W("שיעור.txt");
  ASSERT_TRUE(plat::WriteFileAtomic(packPath, Pack({{name, "new"}, {"a.txt", "A"}})));
  ASSERT_TRUE(plat::MakeFolder(out));
  ASSERT_TRUE(plat::WriteFileAtomic(plat::JoinPath(out, name), "old"));
  ASSERT_TRUE(PresentationPack::Extract(packPath, out, false));
  EXPECT_EQ(Read(plat::JoinPath(out, name)), "new");
  // Without makeFolder a missing folder is not made.
  EXPECT_FALSE(PresentationPack::Extract(packPath, plat::JoinPath(root, "none"), false));
  EXPECT_FALSE(plat::PathExists(plat::JoinPath(root, "none")));
}

TEST_F(PresentationPackTest, LongListingsStopWithAnEllipsis) {
  std::string f = File("f.txt", "f");
  PresentationPack pack;
  // Each name takes 21 bytes in the listing with its line break, so 200 of them need 4200 bytes,
  // more than the 4000 between offsets 128 and 4128.
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(pack.AddFile(f, false, "name_number_" + std::to_string(1000 + i) + ".jpg"));
  ASSERT_TRUE(pack.Write(packPath));
  std::string bytes = Read(packPath);
  std::string listing = bytes.substr(128, 4000);
  listing = listing.substr(0, listing.find('\0'));
  EXPECT_LT(listing.size(), 4000u);
  EXPECT_EQ(listing.substr(listing.size() - 12), ".jpg\n...\n\n\n\n");
  // Only the readable listing is cut; the count and the records still cover all 200 files.
  EXPECT_EQ(U32(bytes, 4132), 200u);
  ASSERT_TRUE(PresentationPack::Extract(packPath, out, true));
  EXPECT_EQ(OutNames().size(), 200u);
}

}  // namespace
