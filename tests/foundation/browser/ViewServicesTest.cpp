/*
 * Checks the view's helper functions without opening a view: recognising and intercepting media
 * links, showing auto-hide messages and quoting strings for page scripts. Hooks and handlers
 * outlive the test that sets them, so tests that install them clear or restore them at the end.
 */
#include "foundation/browser/ViewServices.h"

#include <gtest/gtest.h>

#include "foundation/browser/PageTextScript.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

// Letter case, a final '+' and a braced suffix after blanks do not spoil a match; a query or
// anchor after the extension does.
TEST(MediaLinks, NamesByExtension) {
  struct Case {
    std::string url;
    bool media;
  } cases[] = {
      {"http://x/lesson.MP3", true}, {"http://x/a.wmv+", true},   {"http://x/a.pav", true},
      {"http://x/a.flv", true},      {"http://x/a.txt", false},   {"http://x/noext", false},
      {"http://x/a.mp3?x=1", false}, {"http://x/a.mp4#t", false}, {"C:\\a\\b.mp3  " + cp1255::W("{מקומי}"), true},
  };
  for (const Case& c : cases) EXPECT_EQ(IsMediaLinkName(c.url), c.media) << c.url;
}

TEST(MediaLinks, InterceptedOnlyWithCtrlAnEnabledPlayerAndAWebAddress) {
  bool ctrl = false, enabled = true;
  SetMediaLinkHooks({});
  EXPECT_FALSE(InterceptMediaLink("http://x/a.mp3"));  // no player yet
  SetMediaLinkHooks({[&] { return ctrl; }, [&] { return enabled; }});
  EXPECT_FALSE(InterceptMediaLink("http://x/a.mp3"));
  ctrl = true;
  // Ctrl and player now both allow it, so these refusals come from the address and the extension
  // alone.
  EXPECT_FALSE(InterceptMediaLink("file:///x/a.mp3"));
  EXPECT_FALSE(InterceptMediaLink("http://x/a.htm"));
  EXPECT_EQ(TakeInterceptedMediaLink(), "");
  EXPECT_TRUE(InterceptMediaLink("https://x/a.mp3"));
  EXPECT_EQ(TakeInterceptedMediaLink(), "https://x/a.mp3");
  // Taking the link empties the slot, so one click is handed over once.
  EXPECT_EQ(TakeInterceptedMediaLink(), "");
  enabled = false;
  EXPECT_FALSE(InterceptMediaLink("https://x/a.mp3"));
  // The hooks refer to this test's locals and must go before those do.
  SetMediaLinkHooks({});
}

TEST(AutoHideMessage, PlainMessageBoxUntilAHandlerIsSet) {
  std::string shown;
  // A start value the handler is not expected to receive, so the flags check shows that it ran.
  unsigned flags = 99;
  UserMessageHandler old = SetUserMessageHandler([&](std::string_view text, std::string_view, unsigned f) {
    shown = std::string(text);
    flags = f;
    return static_cast<int>(kIdOk);
  });
  ShowAutoHideMessage("first");
  EXPECT_EQ(shown, "first");
  EXPECT_EQ(flags, static_cast<unsigned>(kMsgOk));
  std::string notice;
  SetAutoHideMessageHandler([&](std::string_view text) { notice = std::string(text); });
  ShowAutoHideMessage("second");
  EXPECT_EQ(notice, "second");
  // The message box handler was bypassed, not called as well.
  EXPECT_EQ(shown, "first");
  SetAutoHideMessageHandler({});
  ShowAutoHideMessage("third");
  EXPECT_EQ(shown, "third");
  SetUserMessageHandler(old);
}

TEST(PageTextScript, StringLiteralsAreAsciiAndEscaped) {
  EXPECT_EQ(JsStringLiteral("a\"b\\c\n"), "\"a\\u0022b\\u005cc\\u000a\"");
  // Windows-1255 bytes come out as Unicode escapes: alef as 05d0, its vowel point as 05b8.
  EXPECT_EQ(JsStringLiteral(cp1255::W("אָ") + "</script>"), "\"\\u05d0\\u05b8</script>\"");
  EXPECT_EQ(JsStringLiteral(""), "\"\"");
  std::string script = PageTextScript();
  EXPECT_NE(script.find("window.__pageText ="), std::string::npos);
}
