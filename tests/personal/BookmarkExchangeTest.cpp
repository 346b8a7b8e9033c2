// The exchange text: the transport encoding, the records of bookmarks and pasting them.
#include <gtest/gtest.h>

#include "personal/BookmarkExchange.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesModel.h"
#include "tests/library/LibraryFixtures.h"

namespace {

// A file of bookmarks with every field set, the remember flag on.
ConfigFile TwoBookmarks() {
  // The second bookmark has quotes, '&', '#' and Latin letters, which the transport encoding must
  // replace or escape, and a key with both unique and exact texts.
  ConfigFile f;
  f.LoadFromText(
      H("[General]\nSize=2\n"
        "[Bookmark0]\nname=בראשית - פרק א\nbook=בראשית\nketa=פרק א\nbookmark=0001001-#פרק א\n"
        "BookUniqueId=1001\nItsALink=1\nRememberMyLocation=1\nExactText=\nUniqueText=\nLoadingMode=2\n"
        "[Bookmark1]\nname=Lesson 'x' & #1.mp3\nbook=http://www.host.org/a/b/f.mp3  {להורדה}\nketa=\n"
        "bookmark=9999991-http://www.host.org/a/b/f.mp3&u&e\nBookUniqueId=9999991\nItsALink=0\n"
        "RememberMyLocation=0\nExactText=e\nUniqueText=http://www.host.org/a/b/f.mp3\nLoadingMode=0\n"));
  return f;
}

TEST(BookmarkExchange, TransportEncodingTable) {
  struct Case {
    std::string raw;
    std::string written;
  };
  // Bytes E0 to F9 are written as 'A' to 'Z', and digits stand for themselves. Latin letters
  // therefore have to be escaped as '#' and two hex digits: a raw 'A' becomes #41, since a plain
  // 'A' already means E0.
  const Case cases[] = {
      {"\xFA", "a"}, {"\x01", ";"}, {"\x02", "*"}, {"\xE0", "A"}, {"\xF9", "Z"},
      {" ", "b"},    {"-", "m"},    {"'", "g"},    {"#", "d"},    {"&", "e"},
      {".", "o"},    {"x", "#78"},  {"7", "7"},    {"A", "#41"},  {"\xFF", "#FF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(EncodeBookmarkText(c.raw, false), c.written);
    EXPECT_EQ(EncodeBookmarkText(c.written, true), c.raw);
  }
  // Checks every byte value, zero included, beyond the samples in the table.
  std::string every;
  for (int b = 0; b < 256; ++b) every += static_cast<char>(b);
  EXPECT_EQ(EncodeBookmarkText(EncodeBookmarkText(every, false), true), every);
}

// Writing breaks the text into lines, and reading passes over the breaks. Characters that stand
// for nothing in the encoding, such as '>', a quote or 'c', are skipped as well.
TEST(BookmarkExchange, LinesAndLimits) {
  // Digits are written one to one, so the position of the first break is the length of the first
  // line.
  const std::string encoded = EncodeBookmarkText(std::string(200, '5'), false);
  EXPECT_EQ(encoded.find("\r\n"), 61u);
  // Every line but the last ends in CR LF.
  std::size_t at = 0, lines = 0;
  for (std::size_t br; (br = encoded.find("\r\n", at)) != std::string::npos; at = br + 2) ++lines;
  EXPECT_GT(lines, 1u);
  EXPECT_NE(encoded.substr(encoded.size() - 2), "\r\n");
  // After the loop, at is the start of the last line, which must not hold a lone line feed.
  EXPECT_EQ(encoded.find('\n', at), std::string::npos);

  // A broken escape empties the whole result, not only the part after it: "AB#4" gives nothing,
  // not the two letters.
  EXPECT_EQ(EncodeBookmarkText("#4", true), "");
  EXPECT_EQ(EncodeBookmarkText("#GZ", true), "");
  EXPECT_EQ(EncodeBookmarkText("AB#4", true), "");
  // The limit of 64000 characters holds in both directions; one more gives an empty string, and
  // exactly 64000 still passes.
  EXPECT_EQ(EncodeBookmarkText(std::string(64001, '1'), false), "");
  EXPECT_EQ(EncodeBookmarkText(std::string(64001, '1'), true), "");
  EXPECT_EQ(EncodeBookmarkText(std::string(64000, '1'), true), std::string(64000, '1'));
  // What a mail program adds is skipped.
  EXPECT_EQ(EncodeBookmarkText("> AB\r\n>  c\"12", true),
            "\xE0\xE1"
            "12");
}

TEST(BookmarkExchange, CopyAndPasteKeepEveryFieldButTheRememberFlag) {
  ConfigFile f = TwoBookmarks();
  const std::string text = MakeBookmarkExchangeText(f, {0, 1});
  const std::string header = "*************** Bookmarks from Zidizav:**************\r\n";
  const std::string total = "\r\n************** Total 2 bookmarks included ****************\r\n";
  ASSERT_EQ(text.substr(0, header.size()), header);
  ASSERT_EQ(text.substr(text.size() - total.size()), total);
  // Between the header and the total line there are only the records, joined by CR LF.
  EXPECT_EQ(text.substr(header.size(), text.size() - header.size() - total.size()),
            MakeBookmarkRecord(f, "Bookmark0") + "\r\n" + MakeBookmarkRecord(f, "Bookmark1"));

  // The same text as a mail program quotes it, with extra breaks inside the encoded parts.
  std::string quoted = "> ";
  for (char c : text) {
    quoted += c;
    if (c == '\n') quoted += "> ";
    // Breaks are put inside the records too. The length written in a record must therefore not
    // depend on the characters added on the way.
    if (c == 'Z' || c == 'o') quoted += "\r\n>  ";
  }
  for (const std::string& pasted : {text, quoted}) {
    ConfigFile g;
    ASSERT_EQ(PasteBookmarkRecords(g, pasted), 2);
    EXPECT_EQ(g.GetInt("General", "Size"), 2);
    for (int i = 0; i < 2; ++i)
      for (const std::string& key : BookmarkRecordKeys()) {
        SCOPED_TRACE(std::to_string(i) + key);
        // The first bookmark has the flag set and must arrive with 0; the other fields come
        // through unchanged.
        EXPECT_EQ(BookmarkValue(g, i, key), key == "RememberMyLocation" ? "0" : BookmarkValue(f, i, key));
      }
  }
}

TEST(BookmarkExchange, BadRecordsAreNotAdded) {
  ConfigFile f = TwoBookmarks();
  const std::string good = MakeBookmarkRecord(f, "Bookmark0");
  // A record is "{$", a length, ';', the encoded body and "$}"; this takes the length from between
  // "{$" and ';'.
  const std::string length = good.substr(2, good.find(';') - 2);
  // Drops everything up to the ';' and the two characters of "$}", which is why 3 is subtracted.
  const std::string body = good.substr(good.find(';') + 1, good.size() - good.find(';') - 3);
  // Gives a correct length and encoding, so such a record can be refused only for its content.
  auto record = [](const std::string& raw) {
    return "{$" + std::to_string(raw.size()) + ";" + EncodeBookmarkText(raw, false) + "$}";
  };
  // Nine fields after the leading "1". The separator and the "5" are separate literals because
  // "\x015" would be read as one hex escape.
  std::string nine = "1";
  for (int i = 0; i < 9; ++i)
    nine +=
        "\x01"
        "5";
  // Ten fields, but led by "2" instead of "1".
  std::string version2 = "2";
  for (int i = 0; i < 10; ++i)
    version2 +=
        "\x01"
        "5";
  // Most of the cases spoil a single thing in a good record. The bad escape replaces two
  // characters with two, so the body keeps its size.
  const std::string cases[] = {
      "{$" + std::to_string(std::stoi(length) + 1) + ";" + body + "$}",  // a wrong length
      record(version2),
      record(nine),
      "{$" + length + ";" + body.substr(0, 10) + "#G" + body.substr(12) + "$}",  // a bad escape
      "{$x;" + body + "$}",
      "{$" + length + ";" + body,  // no end
      "no records at all",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 20));
    ConfigFile g;
    g.LoadFromText("[General]\nSize=0\n");
    const std::string before = g.SaveToText();
    EXPECT_EQ(PasteBookmarkRecords(g, text), 0);
    // Comparing the whole text also catches a half-written section or a changed Size.
    EXPECT_EQ(g.SaveToText(), before);
  }
}

TEST(BookmarkExchange, PastingTwiceAddsTwiceAndTheSecondCopiesAreTheDuplicates) {
  ConfigFile f = TwoBookmarks();
  const std::string text = MakeBookmarkExchangeText(f, {0, 1});
  ConfigFile g;
  EXPECT_EQ(PasteBookmarkRecords(g, text), 2);
  EXPECT_EQ(PasteBookmarkRecords(g, text), 2);
  ASSERT_EQ(BookmarkCount(g), 4);
  std::vector<FavoritesItemInfo> items;
  for (int i = 0; i < 4; ++i) items.push_back({BookmarkValue(g, i, "bookmark"), BookmarkValue(g, i, "name")});
  // Kind 5 selects later copies: the first of each pair stays unselected, so deleting the
  // selection would leave one of each.
  EXPECT_EQ(MatchBookmarksByKind(items, 5), (std::vector<bool>{false, false, true, true}));
}

TEST(BookmarkExchange, ABookmarkTooLongToEncodeCannotBeReadBack) {
  ConfigFile f;
  f.SetInt("General", "Size", 1);
  f.SetString("Bookmark0", "name", std::string(70000, 'n'));
  const std::string record = MakeBookmarkRecord(f, "Bookmark0");
  // The encoder returns nothing for the long text, so ';' is followed directly by the end of the
  // record.
  EXPECT_EQ(record.find(";$}"), record.size() - 3);
  ConfigFile g;
  // A record with an empty body adds nothing, which is why a move has to leave such a bookmark in
  // its source.
  EXPECT_EQ(PasteBookmarkRecords(g, record), 0);
}

}  // namespace
