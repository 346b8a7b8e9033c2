// The installed-font list, the items of the preview list with preferred names, the preview
// combo's state, and the font picker's choice and its cancel on a press outside.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DialogTestSupport.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "skin/dialogs/FontList.h"

using cp1255::W;

namespace {

// Replaces the system's fonts with a given list and counts how often it is asked for. The list
// that IsFontInstalled works from outlives a single call, so it is forgotten both when the fake
// goes in and when it goes out; otherwise one test would see the fonts of another.
class FixedFonts {
 public:
  explicit FixedFonts(std::vector<InstalledFont> fonts) : fonts_(std::move(fonts)) {
    // The enumerator holds a pointer to this object, so it must not be copied or moved while
    // installed, and the destructor has to put the previous one back.
    previous_ = SetFontEnumerator([this] {
      ++calls;
      return fonts_;
    });
    ForgetInstalledFonts();
  }
  ~FixedFonts() {
    SetFontEnumerator(std::move(previous_));
    ForgetInstalledFonts();
  }
  int calls = 0;

 private:
  std::vector<InstalledFont> fonts_;
  FontEnumerator previous_;
};

// Unsorted on purpose, and with names that differ in case: david beside David CLM, and aharoni clm
// in small letters. The 0 of one font shows that the number is carried into the item's data.
std::vector<InstalledFont> SomeFonts() {
  return {{"Miriam CLM", 4}, {"david", 4}, {"David CLM", 4}, {"Arial", 4}, {"aharoni clm", 0}, {"Drugulin CLM", 4}};
}

std::vector<std::string> Texts(const std::vector<FontItem>& items) {
  std::vector<std::string> out;
  for (const FontItem& i : items) out.push_back(i.text);
  return out;
}

// Takes the place of the user message handler, keeps each text and answers kIdOk at once, so no
// test waits for a person.
class MessageCounter {
 public:
  MessageCounter() {
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      texts.emplace_back(text);
      return kIdOk;
    });
  }
  ~MessageCounter() { SetUserMessageHandler(std::move(previous_)); }
  std::vector<std::string> texts;

 private:
  UserMessageHandler previous_;
};

}  // namespace

TEST(FontItems, PreferredNamesMissingFaceSeparatorThenAllSorted) {
  FixedFonts fonts(SomeFonts());
  // The star finds a part of a name with case counted, so *CLM takes three fonts and leaves out
  // aharoni clm. The exclamation mark keeps a name in the list although no such font is installed,
  // marked as missing.
  const std::vector<FontItem> items = BuildFontItems({"*CLM", "!NoSuchFace"});
  const std::vector<std::string> expected = {
      "",      "David CLM", "Drugulin CLM", "Miriam CLM", "NoSuchFace",  "",
      "Arial", "David CLM", "Drugulin CLM", "Miriam CLM", "aharoni clm", "david"};
  // The sorting goes by character code, which puts all capitals before small letters: aharoni clm
  // and david come after Miriam CLM.
  EXPECT_EQ(Texts(items), expected);
  EXPECT_EQ(items[0].data, kFontItemEmpty);
  EXPECT_EQ(items[1].data, 4);
  EXPECT_EQ(items[4].data, kFontItemMissing);
  EXPECT_EQ(items[5].data, kFontItemSeparator);
  EXPECT_EQ(items[10].data, 0);
  // The same font may come twice from two names; an exact name counts case.
  EXPECT_EQ(Texts(BuildFontItems({"David CLM", "*David", "Arial", "arial"})),
            (std::vector<std::string>{"", "David CLM", "David CLM", "Arial", "", "Arial", "David CLM", "Drugulin CLM",
                                      "Miriam CLM", "aharoni clm", "david"}));
}

TEST(FontItems, UnmatchedOrNoPreferredNamesGiveNoSeparator) {
  FixedFonts fonts(SomeFonts());
  for (const std::vector<std::string>& preferred :
       {std::vector<std::string>{}, std::vector<std::string>{"Nothing", "*zzz"}}) {
    const std::vector<FontItem> items = BuildFontItems(preferred);
    // Seven is the empty first item and the six installed fonts.
    ASSERT_EQ(items.size(), 7u);
    for (const FontItem& i : items) EXPECT_NE(i.data, kFontItemSeparator);
    EXPECT_EQ(items[1].text, "Arial");
  }
}

TEST(InstalledFonts, CaseIgnoredEnumeratedOnceAndCappedAt1024) {
  {
    FixedFonts fonts(SomeFonts());
    EXPECT_TRUE(IsFontInstalled("david clm"));
    EXPECT_TRUE(IsFontInstalled("ARIAL"));
    EXPECT_FALSE(IsFontInstalled("David CL"));
    // The three questions above were answered from one enumeration. Passing true as the second
    // argument, as below, forces a new one.
    EXPECT_EQ(fonts.calls, 1);
    EXPECT_TRUE(IsFontInstalled("arial", true));
    EXPECT_EQ(fonts.calls, 2);
  }
  {
    FixedFonts none({});
    EXPECT_FALSE(IsFontInstalled("x"));
    EXPECT_FALSE(IsFontInstalled("x"));
    EXPECT_EQ(none.calls, 2);  // an empty list is filled again
  }
  {
    std::vector<InstalledFont> many;
    many.push_back({"@Vertical", 4});
    // Counting from 10000 gives all names the same length, so their sorted order is their numeric
    // order. The 1024th is Face11023, and Face11024 is the first to fall off. The @ name stands
    // first in the input but is left out and uses up no place.
    for (int i = 0; i < 1100; ++i) many.push_back({"Face" + std::to_string(10000 + i), 4});
    FixedFonts fonts(many);
    EXPECT_TRUE(IsFontInstalled("face10000"));
    EXPECT_TRUE(IsFontInstalled("Face11023"));
    EXPECT_FALSE(IsFontInstalled("Face11024"));
    EXPECT_FALSE(IsFontInstalled("@Vertical"));
    EXPECT_EQ(InstalledFontList().size(), 1024u);
  }
}

TEST(FontPreviewCore, SampleMessageOncePerBuildAndWidths) {
  FixedFonts fonts(SomeFonts());
  MessageCounter messages;
  FontPreviewCore combo;
  EXPECT_EQ(combo.sample, W("אָבֻגּדֽ"));
  EXPECT_EQ(combo.previewStyle, 2);
  EXPECT_EQ(combo.previewHeight, 16);
  combo.Build();
  EXPECT_TRUE(messages.texts.empty());
  combo.sample.clear();
  const std::vector<FontItem> items = combo.Build();
  // All seven items are measured with an empty sample, and still there is one message and not
  // seven.
  for (std::size_t i = 0; i < items.size(); ++i) combo.NoteMeasured(50, 0, true);
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Sample not found on : CFontPreviewCombo");
  combo.previewStyle = 4;
  combo.Build();
  EXPECT_EQ(messages.texts.size(), 1u);  // style 4 draws no name beside a sample

  FontPreviewCore widths;
  widths.NoteMeasured(40, 30, true);
  // The false says that this item has no sample to count, so its 90 is ignored while its name
  // width of 60 still raises the maximum.
  widths.NoteMeasured(60, 90, false);
  EXPECT_EQ(widths.widestName, 60);
  EXPECT_EQ(widths.widestSample, 30);
  // 60 for the widest name, 30 for the widest sample and 4 more. In style 0 the extra width is 0,
  // whatever was measured.
  EXPECT_EQ(widths.DropDownExtraWidth(), 94);
  widths.previewStyle = 0;
  widths.NoteMeasured(40, 30, true);
  EXPECT_EQ(widths.DropDownExtraWidth(), 0);
  // The limit is 256 names and repeated ones count towards it, as the same name fills it here.
  for (int i = 0; i < 256; ++i) EXPECT_TRUE(widths.AddPreferredName("n"));
  EXPECT_FALSE(widths.AddPreferredName("n"));
}

TEST(SelectFontCore, CancelGeometryRelativeToTheClientRectangle) {
  // The free margins differ by side. Above and below, 32 pixels are still allowed and 33 cancel,
  // so y 168 and 632 stay while 167 and 633 cancel. To the left there is no margin: x 99 cancels.
  // To the right, 420 stays and 433 cancels.
  const XRect client{100, 200, 400, 600};
  struct Case {
    int x, y;
    bool cancels;
  } cases[] = {
      {400 + 20, 300, false}, {250, 600 + 32, false}, {400 + 40, 300, true},
      {100 - 1, 300, true},   {250, 200 - 33, true},  {250, 200 - 32, false},
      {400 + 33, 300, true},  {250, 600 + 33, true},  {100, 200, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Fake<SelectFontCore> dlg;
    dlg.Init();
    dlg.chosenFace = "x";
    // A press counts after the button has once been seen up. Without that rule the click that
    // opened the picker, still held down outside it, would close it at once.
    dlg.OnTick(true, XPoint{c.x, c.y}, client);  // the press that opened it
    EXPECT_FALSE(dlg.Ended());
    dlg.OnTick(false, XPoint{250, 300}, client);
    EXPECT_TRUE(dlg.armed);
    dlg.OnTick(true, XPoint{c.x, c.y}, client);
    EXPECT_EQ(dlg.Ended(), c.cancels);
    if (c.cancels) {
      EXPECT_EQ(dlg.ends[0], kIdCancel);
      // A cancel also empties the face set before, so the caller finds no old choice.
      EXPECT_EQ(dlg.chosenFace, "");
    }
  }
}

TEST(SelectFontCore, OkInitialItemTextsAndClosing) {
  Fake<SelectFontCore> dlg;
  dlg.Init();
  EXPECT_EQ(dlg.running[SelectFontCore::kTimerId], 30);
  // The separator and the first item both have an empty text and are told apart by their data. The
  // separator is refused and the dialog stays open, while the empty item is a valid choice of no
  // font.
  EXPECT_FALSE(dlg.Confirm("", kFontItemSeparator));
  EXPECT_FALSE(dlg.Ended());
  EXPECT_TRUE(dlg.Confirm("", kFontItemEmpty));
  EXPECT_EQ(dlg.ends, (std::vector<int>{kIdOk}));
  EXPECT_EQ(dlg.chosenFace, "");

  const std::vector<FontItem> items = {{"", 1}, {"Arial", 4}, {"David CLM Bold", 4}, {"David CLM", 4}};
  // The search ignores case and takes the first item that begins with the name. David CLM Bold at
  // index 2 therefore wins over the exact David CLM at index 3. An empty or unknown name gives
  // item 0.
  EXPECT_EQ(SelectFontCore::FindInitialItem(items, "david clm"), 2);
  EXPECT_EQ(SelectFontCore::FindInitialItem(items, "ARI"), 1);
  EXPECT_EQ(SelectFontCore::FindInitialItem(items, "none"), 0);
  EXPECT_EQ(SelectFontCore::FindInitialItem(items, ""), 0);

  dlg.title = W("גופן");
  EXPECT_EQ(dlg.Caption(), " " + W("גופן"));
  EXPECT_EQ(SelectFontCore::OkText(), W("בחר"));
  EXPECT_EQ(SelectFontCore::CancelText(), W("בטל"));

  Fake<SelectFontCore> closing;
  closing.Init();
  // An additional timer, started by hand to show that the closing tick stops more than the
  // picker's own.
  closing.StartDialogTimer(9999, 50);
  g_AppClosing = true;
  closing.OnTick(true, XPoint{-1000, -1000}, XRect{0, 0, 10, 10});
  g_AppClosing = false;
  EXPECT_FALSE(closing.Running(0));
  EXPECT_FALSE(closing.Running(9999));
  EXPECT_FALSE(closing.Ended());
}
