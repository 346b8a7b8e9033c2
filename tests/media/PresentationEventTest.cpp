// Presentation event text: parsing a bookmark name, writing it back, the general-settings text
// and the line conversion of the editor.
#include <gtest/gtest.h>

#include "media/PresentationEvent.h"
#include "media/PresentationGlobalDefs.h"
#include "platform/CodePage.h"

namespace {

using cp1255::W;

// The text is what stands before the marker, and a dollar sign there belongs to it, as in "a$b".
// Missing keys give time -1, type 0 and panel 0. Type 3 has time -1 even when tm says 125.0. The
// extra text changes only when a dollar sign follows the keys.
TEST(PresentationEvent, ParsesTheNamesOfBookmarks) {
  struct Case {
    const char* name;  // UTF-8
    double time;
    int type;
    const char* text;
    int panel;
    const char* timeText;
    const char* timeTextTenths;
    const char* extra;  // "kept": the record's extra text is left as it was
  } cases[] = {
      {"הודעה@@@@ tm=83.4; tp=2; pa=1;", 83.4, 2, "הודעה", 1, "00:01:23", "00:01:23   .4", "kept"},
      {"@@@@ tm=-1; tp=3;", -1.0, 3, "", 0, "  התחלה", "  התחלה", "kept"},
      {"@@@@ tm=125.0; tp=3;", -1.0, 3, "", 0, "  התחלה", "  התחלה", "kept"},
      {"x@@@@ tp=2; pa=1;", -1.0, 2, "x", 1, "", "", "kept"},
      {"x@@@@ tm=4.0; pa=1;", 4.0, 0, "x", 1, "00:00:04", "00:00:04   .0", "kept"},
      {"x@@@@ pa=1;", -1.0, 0, "x", 1, "", "", "kept"},
      {"a$b@@@@ tm=1.0; tp=2; pa=0;$zoom=150;fadein=700", 1.0, 2, "a$b", 0, "00:00:01", "00:00:01   .0",
       "zoom=150;fadein=700"},
      {"t@@@@ tm=3661.25; tp=1; pa=0;", 3661.25, 1, "t", 0, "01:01:01", "01:01:01   .2", "kept"},
      // Without the marker the whole name is searched: a plain bookmark parses as type 0.
      {"a plain bookmark", -1.0, 0, "", 0, "", "", "kept"},
  };
  // The global setting changes the time text and nothing else, so both rounds expect the same
  // values in the other fields. The tenth is cut, not rounded: 3661.25 ends in .2.
  for (bool tenths : {false, true}) {
    g_ShowPresentationTents = tenths;
    for (const Case& c : cases) {
      PresentationEventInfo e;
      // Filled beforehand to show which fields parsing replaces: "old" must give way even to an
      // empty text, while "kept" must survive a name without extra text.
      e.extra = "kept";
      e.text = "old";
      EXPECT_TRUE(ParsePresentationEvent(W(c.name), e));
      EXPECT_DOUBLE_EQ(e.time, c.time) << c.name;
      EXPECT_EQ(e.type, c.type) << c.name;
      EXPECT_EQ(e.text, W(c.text)) << c.name;
      EXPECT_EQ(e.panel, c.panel) << c.name;
      EXPECT_EQ(e.timeText, W(tenths ? c.timeTextTenths : c.timeText)) << c.name;
      EXPECT_EQ(e.extra, c.extra) << c.name;
    }
  }
  // Later tests read the same global and expect times without tenths.
  g_ShowPresentationTents = false;
}

// The time is written with one decimal, so 12.34 comes back as 12.3. The closing dollar sign is
// written even when there is no extra text.
TEST(PresentationEvent, FormatsAndReadsBack) {
  PresentationEventInfo e;
  e.text = "x";
  e.time = 12.34;
  e.type = 2;
  e.panel = 0;
  EXPECT_EQ(FormatPresentationEvent(e), "x@@@@ tm=12.3; tp=2; pa=0;$");
  e.extra = "zoom=150;fadein=700";
  e.panel = 1;
  PresentationEventInfo back;
  ParsePresentationEvent(FormatPresentationEvent(e), back);
  EXPECT_EQ(back.text, "x");
  EXPECT_DOUBLE_EQ(back.time, 12.3);
  EXPECT_EQ(back.panel, 1);
  EXPECT_EQ(back.extra, "zoom=150;fadein=700");
}

// Such a key typed in an event's text could be taken for a real one when the name is parsed. The
// search is for the bare letters, so "spa=1" is caught by its "pa=". An empty answer means that
// the text may be used; a semicolon alone does no harm.
TEST(PresentationEvent, KeysInATextAreFound) {
  EXPECT_EQ(FindPresentationKeyInText("a slide;with lines"), "");
  EXPECT_EQ(FindPresentationKeyInText("move tm=5"), "tm=");
  EXPECT_EQ(FindPresentationKeyInText("x@@@@y"), "@@@@");
  EXPECT_EQ(FindPresentationKeyInText("tp=3;"), "tp=");
  EXPECT_EQ(FindPresentationKeyInText("spa=1"), "pa=");
}

TEST(PresentationEvent, ConvertsLinesBothWays) {
  EXPECT_EQ(ConvertEventTextLines("a;b", false), "a\r\nb");
  EXPECT_EQ(ConvertEventTextLines("a\r\nb", true), "a;b");
  // Empty lines at the start, in the middle and at the end must survive the way there and back.
  EXPECT_EQ(ConvertEventTextLines(ConvertEventTextLines(";a;;b;", false), true), ";a;;b;");
  // A lone CR or LF is not a line break of the edit box's text.
  EXPECT_EQ(ConvertEventTextLines("a\nb\rc", true), "a\nb\rc");
  // The length of 7 carries the zero byte into the string; the conversion ends there and drops
  // "c;d".
  EXPECT_EQ(ConvertEventTextLines(std::string("a;b\0c;d", 7), false), "a\r\nb");
}

// An entry runs from BookId to _END; and holds the parameters of one book. Writing replaces a
// value in place or adds an entry at the end for a new book.
TEST(PresentationGlobalDefs, ReadsAndWritesEntries) {
  std::string text = "BookId:7_Par:panel=0_END;";
  SetGlobalDefParam(text, 7, "panel", "1");
  EXPECT_EQ(text, "BookId:7_Par:panel=1_END;");
  SetGlobalDefParam(text, 8, "panel", "1");
  EXPECT_EQ(text, "BookId:7_Par:panel=1_END;BookId:8_Par:panel=1_END;");
  // The id must match whole: book 1 must not be answered from the entry of book 12.
  EXPECT_EQ(GetGlobalDefParam("BookId:12_Par:panel=1_END;", 1, "panel"), "");
  EXPECT_EQ(GetGlobalDefParam("BookId:12_Par:panel=1_END;", 12, "panel"), "1");
  // The book is there but the parameter is not, so the caller's default comes back. Book 0 in the
  // next line is an id like the others.
  EXPECT_EQ(GetGlobalDefInt("BookId:12_Par:panel=1_END;", 12, "open_both", 5), 5);
  EXPECT_EQ(GetGlobalDefInt("BookId:0_Par:open_both=1_END;", 0, "open_both", 0), 1);
  // An entry without its end reads as missing, and writing it mends it.
  std::string cut = "BookId:1_Par:panel=1_END;BookId:2_Par:panel=1";
  EXPECT_EQ(GetGlobalDefParam(cut, 2, "panel"), "");
  // The broken entry is replaced where it stands; adding a second one would leave two entries for
  // book 2.
  SetGlobalDefParam(cut, 2, "panel", "0");
  EXPECT_EQ(cut, "BookId:1_Par:panel=1_END;BookId:2_Par:panel=0_END;");
  // The default of 9 shows that the 0 was read from the text.
  EXPECT_EQ(GetGlobalDefInt(cut, 2, "panel", 9), 0);
}

}  // namespace
