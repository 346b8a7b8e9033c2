#include "foundation/messages/BidiText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// "[" and "]" stand for the isolate's start and end in the expectations; the marks after the
// separators are left out (one case shows them).
std::string Marked(std::string text, bool showMarks = false) {
  for (auto [from, to] : {std::pair{std::string(kLeftToRightIsolate), std::string("[")},
                          std::pair{std::string(kPopDirectionalIsolate), std::string("]")},
                          std::pair{std::string(kLeftToRightMark), std::string(showMarks ? "|" : "")}}) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  }
  return text;
}

TEST(BidiText, PathsAndAddressesInMessagesStandInIsolates) {
  const struct {
    const char* in;
    const char* out;
  } cases[] = {
      {"הקובץ לא נקרא כספר: /home/u/Books/binary.txt", "הקובץ לא נקרא כספר: [/home/u/Books/binary.txt]"},
      // Folder names with blanks and Hebrew stay in the path; the words after it do not.
      {"/tmp/x/02_תנך מנוקד/01_תורה/01_בראשית.txt לא נמצא", "[/tmp/x/02_תנך מנוקד/01_תורה/01_בראשית.txt] לא נמצא"},
      // Punctuation and quotes around the path stay outside.
      {"הקובץ \"/a/b.txt\". שוב", "הקובץ \"[/a/b.txt]\". שוב"},
      {"(C:\\Program Files\\x\\a.txt)", "([C:\\Program Files\\x\\a.txt])"},
      {"ראה https://example.org/a?b=1, שם", "ראה [https://example.org/a?b=1], שם"},
      {"www.example.org", "[www.example.org]"},
      {"Books/01_x/a.txt או ~/docs", "[Books/01_x/a.txt] או [~/docs]"},
      {"~/docs/a.txt", "[~/docs/a.txt]"},
      // Each line of its own; line ends kept.
      {"א: /a\r\nב: /b\n", "א: [/a]\r\nב: [/b]\n"},
      // Nothing to isolate: words, numbers, a fraction-like word without a leading letter.
      {"שלום עולם 12 ERROR: no file", "שלום עולם 12 ERROR: no file"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Marked(IsolateLeftToRightRuns(c.in)), c.out) << c.in;
  // Isolating twice changes nothing more.
  const std::string once = IsolateLeftToRightRuns("קובץ /a/b");
  EXPECT_EQ(IsolateLeftToRightRuns(once), once);
  EXPECT_EQ(Marked(IsolateLeftToRight("/a b")), "[/a b]");
  // A mark after each separator keeps Hebrew folder names apart.
  EXPECT_EQ(Marked(IsolateLeftToRightRuns("קובץ /a/02_תנך\\b.txt"), true), "קובץ [/|a/|02_תנך\\|b.txt]");
  EXPECT_EQ(MarkLeftToRightPath("/a/b"),
            "\xFD/\xFD"
            "a/\xFD"
            "b");
  EXPECT_EQ(MarkLeftToRightPath(""), "");
  EXPECT_EQ(IsolateLeftToRight(""), "");
}

}  // namespace
