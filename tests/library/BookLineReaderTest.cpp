// The book line reader: every kind of line end, long lines in pieces, offsets, and the opener
// that the downloads code may install.
#include <gtest/gtest.h>

#include <cstdio>

#include "LibraryFixtures.h"
#include "library/BookLineReader.h"
#include "platform/Files.h"

namespace {

struct ReadResult {
  std::vector<std::string> lines;
  std::vector<bool> terminated;
  std::vector<std::uint64_t> offsets;
  std::string ends;  // the line ends met, rebuilt: a line's end bytes after each line
};

ReadResult ReadAll(const std::string& bytes, std::size_t max = BookLineReader::kDefaultMaxLine) {
  ReadResult r;
  std::string copy = bytes;
  std::FILE* f = copy.empty() ? ::fopen("/dev/null", "rb") : ::fmemopen(copy.data(), copy.size(), "rb");
  BookLineReader reader;
  EXPECT_TRUE(reader.Attach(f));
  std::string line;
  while (reader.ReadLine(line, max)) {
    r.lines.push_back(line);
    r.terminated.push_back(reader.LastLineTerminated());
    r.offsets.push_back(reader.LineOffset());
    r.ends += line + BookLineReader::LineEndBytes(reader.LastLineEnd());
  }
  EXPECT_EQ(line, "");
  EXPECT_EQ(reader.LineCount(), r.lines.size());
  return r;
}

TEST(BookLineReader, LineEnds) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"a\n\rb", {"a", "", "b"}},  // LF then CR: two line ends
      {"\r\n", {""}},
      {"\n\n", {"", ""}},
      {"last", {"last"}},
      {"", {}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    ReadResult r = ReadAll(c.bytes);
    EXPECT_EQ(r.lines, c.lines);
    // The reported line ends give the bytes back as they were, mixed ends included.
    EXPECT_EQ(r.ends, c.bytes);
  }
  // A line end split from its line by the reader's buffer is still reported whole.
  std::string big(65535, 'a');
  EXPECT_EQ(ReadAll(big + "\r\nb\rc\n").ends, big + "\r\nb\rc\n");
  ReadResult r = ReadAll("ab\r\ncd");
  EXPECT_EQ(r.terminated, (std::vector<bool>{true, false}));
  EXPECT_EQ(r.offsets, (std::vector<std::uint64_t>{0, 4}));
}

TEST(BookLineReader, LongLinesComeInPieces) {
  ReadResult r = ReadAll("abcdefg\r\nhi\n", 3);
  EXPECT_EQ(r.lines, (std::vector<std::string>{"abc", "def", "g", "hi"}));
  EXPECT_EQ(r.terminated, (std::vector<bool>{false, false, true, true}));
  EXPECT_EQ(r.offsets, (std::vector<std::uint64_t>{0, 3, 6, 9}));
  // A piece that fills max exactly takes its line end with it: no empty line after it.
  EXPECT_EQ(ReadAll("abc\r\ndef", 3).lines, (std::vector<std::string>{"abc", "def"}));
  EXPECT_EQ(ReadAll("ab", 0).lines, (std::vector<std::string>{"a", "b"}));
}

TEST(BookLineReader, LinesAcrossTheBuffer) {
  // Lines that straddle the reader's 64 KB buffer, with a CR LF split between two reads.
  std::string big;
  std::vector<std::string> expect;
  std::size_t lineLen = 65535 - 2;
  expect.push_back(std::string(lineLen, 'a'));
  big += expect.back() + "\r";  // the CR is the buffer's last byte
  big += "\n";
  expect.push_back(std::string(200000, 'b'));
  big += expect.back() + "\r\n";
  expect.push_back("end");
  big += "end";
  TempFolder tmp;
  std::string path = tmp.Sub("big.txt");
  WriteBytes(path, big);
  BookLineReader reader;
  ASSERT_TRUE(reader.Open(path));
  std::string line;
  std::vector<std::string> got;
  std::vector<std::uint64_t> offsets;
  while (reader.ReadLine(line)) {
    got.push_back(line);
    offsets.push_back(reader.LineOffset());
  }
  EXPECT_EQ(got, expect);
  EXPECT_EQ(offsets, (std::vector<std::uint64_t>{0, lineLen + 2, lineLen + 2 + 200002}));
  reader.Close();
  EXPECT_FALSE(reader.ReadLine(line));
  EXPECT_FALSE(reader.Open(tmp.Sub("missing.txt")));
  EXPECT_FALSE(reader.IsOpen());
}

TEST(BookLineReader, InstalledOpenerIsUsed) {
  TempFolder tmp;
  std::string stub = tmp.Sub("stub.txt");
  WriteBytes(stub, "$ stub\r\n");
  std::vector<std::string> asked;
  BookFileOpener old = SetBookFileOpener([&](std::string_view path, const char* mode, std::string* opened) {
    asked.emplace_back(path);
    EXPECT_STREQ(mode, "rt");
    if (opened) *opened = stub;
    return plat::OpenFile(stub, "rb");
  });
  BookLineReader reader;
  ASSERT_TRUE(reader.Open(tmp.Sub("not-installed.txt")));
  std::string line;
  EXPECT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "$ stub");
  EXPECT_EQ(asked, (std::vector<std::string>{tmp.Sub("not-installed.txt")}));
  SetBookFileOpener(old);
  std::string opened;
  std::FILE* f = GlobalOpenBookFile(stub, "rt", &opened);
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_EQ(opened, stub);
  EXPECT_EQ(GlobalOpenBookFile(tmp.Sub("missing.txt"), "rt", nullptr), nullptr);
}

}  // namespace
