// The event editor's rules: time fields, the spin, the name written back on OK.
#include <gtest/gtest.h>

#include "media/PresentationEditorRules.h"
#include "platform/CodePage.h"

namespace {

TEST(PresentationEditorRules, TimeFieldsBothWays) {
  EventTimeFields f;
  f.minutes = "2";
  f.tenths = "5";
  EXPECT_DOUBLE_EQ(TimeFromFields(f), 120.5);
  const EventTimeFields g = TimeFieldsOf(3661.25);
  EXPECT_EQ(g.hours, "1");
  EXPECT_EQ(g.minutes, "01");
  EXPECT_EQ(g.seconds, "01");
  EXPECT_EQ(g.tenths, "2");
  EXPECT_EQ(TimeFieldsOf(-1.0).hours, "");  // a negative time shows as 0
  EXPECT_EQ(TimeFieldsOf(-1.0).minutes, "00");
}

TEST(PresentationEditorRules, TheSpinNeverGoesBelowZero) {
  EXPECT_DOUBLE_EQ(SpinEventTime(10.0, true, false), 11.0);
  EXPECT_NEAR(SpinEventTime(10.0, true, true), 10.1, 1e-9);
  EXPECT_DOUBLE_EQ(SpinEventTime(0.5, false, false), 0.0);
  EXPECT_DOUBLE_EQ(SpinEventTime(0.05, false, true), 0.0);
}

TEST(PresentationEditorRules, OkWritesTheEventOrRefusesKeys) {
  PresentationEventInfo e;
  ParsePresentationEvent(cp1255::W("הודעה@@@@ tm=83.4; tp=2; pa=0;"), e);
  std::string refused;
  EXPECT_EQ(PresentationEditorName(e, 2, false, "a\r\nb", "zoom=150", &refused),
            "a;b@@@@ tm=83.4; tp=2; pa=1;$zoom=150");
  EXPECT_EQ(refused, "");
  EXPECT_EQ(PresentationEditorName(e, 2, true, "go to tm=5", "", &refused), "");
  EXPECT_EQ(refused, "tm=");
  // A book-place event keeps its type whatever the type box says.
  e.type = 1;
  e.time = -1;
  EXPECT_EQ(PresentationEditorName(e, 2, true, "x", "", &refused), "x@@@@ tm=0.0; tp=1; pa=0;$");
  EXPECT_EQ(PresentationEditorCaption(4), cp1255::W("סגור פנל משני"));
}

}  // namespace
