// The glossary marker: parsing the glossary, marking its words in a book, the "???" before the
// words that the book lacks, and clearing the glossary's own marks only.
#include <gtest/gtest.h>

#include "authoring/Glossary.h"

namespace {

std::string Mark(const std::string& w, const std::string& e) {
  return w + " {<small><span style='color:#0077ff'><B>" + e + "</B></span></small>} ";
}

TEST(ParseGlossaryText, TokensCommentsAndErrors) {
  std::vector<std::string> errors;
  const auto entries = ParseGlossaryText(
      "w * e\r\n\r\n1 * x * f\r\n# only a comment\r\nab|cd;ef @ gh\r\nq {z} \"r\" ??? *  s  # note\r\nlone\n", &errors);
  ASSERT_EQ(entries.size(), 4u);
  // Sorted longest word first.
  EXPECT_EQ(entries[0].word, "q [z] ''r''");
  EXPECT_EQ(entries[0].explanation, ProtectText("s"));
  EXPECT_EQ(entries[1].word, "ab");
  EXPECT_EQ(entries[1].explanation, ProtectText("cd: ef"));  // three tokens and more
  EXPECT_EQ(entries[2].word, "w");
  EXPECT_EQ(entries[3].word, "x");  // the numeric token is dropped
  EXPECT_EQ(errors, (std::vector<std::string>{"ERROR: missing tokens in line 3!  => ",
                                              "ERROR: missing tokens in line 6!  => lone"}));
  std::string many;
  for (int i = 0; i < 4097; ++i) many += "w" + std::to_string(i) + " * e\n";
  const auto limited = ParseGlossaryText(many, nullptr);
  EXPECT_EQ(limited.size(), kMaxGlossaryEntries);
  EXPECT_TRUE(std::none_of(limited.begin(), limited.end(), [](const GlossaryEntry& e) { return e.word == "w4096"; }));
  EXPECT_EQ(ProtectText("ab"),
            "a\x01"
            "b\x01");
}

TEST(MarkGlossary, Cases) {
  const struct {
    const char* glossary;
    std::string book, marked, glossaryAfter;
  } cases[] = {
      {"w * e", "a w b w", "a " + Mark("w", "e") + " b " + Mark("w", "e"), "w * e"},
      {"abc * y\nab * x", "abc", Mark("abc", "y"), "abc * y\n???ab * x"},
      // "xa" would reach into the mark of abc: it is not found.
      {"abc * y\nxa * z", "xabc", "x" + Mark("abc", "y"), "abc * y\n???xa * z"},
      {"1 * w * e", "w", Mark("w", "e"), "1 * w * e"},
      {"v * e", "nothing", "nothing", "???v * e"},
      {"???v * e", "v", Mark("v", "e"), "v * e"},  // found now: the "???" goes
      // No word matches inside an inserted explanation, not even a Latin one.
      {"color * c\nsmall * s", "small", Mark("small", "s"), "???color * c\nsmall * s"},
      // Only the entry's own word gets the "???", not the same letters elsewhere in the glossary.
      {"zz * has v inside\nv * e", "zz", Mark("zz", "has v inside"), "zz * has v inside\n???v * e"},
      {"aa * x", "aaa", Mark("aa", "x") + "a", "aa * x"},
  };
  for (const auto& c : cases) {
    const GlossaryMarking m = MarkGlossary(c.book, c.glossary);
    EXPECT_EQ(m.book, c.marked) << c.glossary;
    EXPECT_EQ(m.glossary, c.glossaryAfter) << c.glossary;
  }
  // Marking again replaces the old marks.
  const GlossaryMarking once = MarkGlossary("a w b", "w * e");
  EXPECT_EQ(MarkGlossary(once.book, "w * f").book, "a " + Mark("w", "f") + " b");
  // A word written with a double quote in the glossary gets its "???" in that form.
  EXPECT_EQ(MarkGlossary("x", "a\"b * e").glossary, "???a\"b * e");
}

TEST(ClearGlossaryMarks, OnlyTheGlossarysOwn) {
  const std::string old = "w {<small><span style='color=#0077ff'><B>e</B></span></small>} ";
  const std::string book = "! {א}\r\ntext " + old + "next " + Mark("v", "f") + "and {x} more {lone";
  EXPECT_EQ(ClearGlossaryMarks(book), "! {א}\r\ntext wnext vand {x} more {lone");
  EXPECT_EQ(ClearGlossaryMarks("a {x} b"), "a {x} b");
  EXPECT_EQ(ClearGlossaryMarks(" {<small><span style='color:#0077ff'><B>open"),
            " {<small><span style='color:#0077ff'><B>open");
}

}  // namespace
