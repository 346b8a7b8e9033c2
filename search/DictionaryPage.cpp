/*
 * Turns a word into a finished HTML page of dictionary results, and decides from poll to poll
 * whether a new word should be looked up. Build normalises the word, runs one lookup in
 * g_DictionaryEngine, lets the commentary books add to the same list and then reads it through
 * NextResult; the lookup has to come first because it clears that list. DictionaryPoll keeps the
 * times, the last word and the input state between polls, so that repeats and calls that come too
 * soon are dropped.
 */
#include "search/DictionaryPage.h"

#include <cstdio>
#include <exception>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "search/DictionaryEngine.h"
#include "search/DictionarySources.h"

int g_DictMode = 1;
std::string g_PendingSearchText;
std::string g_DictCurrentWord;

namespace {

using cp1255::W;

// A COLORREF has red in its low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr COLORREF kWelcomeColour = 0xFF8264;
constexpr COLORREF kNoticeColour = 0x0000FF;
constexpr COLORREF kSecondNoticeColour = 0xFF0000;
constexpr COLORREF kContextColour = 0xFF6400;
constexpr COLORREF kKeyWithinWordColour = 0x6464FF;
constexpr COLORREF kHighlightBackground = 0x64FFFF;
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kBlack = 0;

std::string TrailingPeriodToBlank(std::string text) {
  if (!text.empty() && text.back() == '.') text.back() = ' ';
  return text;
}

// Sets g_BkColor for the page head and puts the old value back.
struct BackgroundForHead {
  COLORREF saved;
  BackgroundForHead() : saved(g_BkColor) { g_BkColor = kWhite; }
  ~BackgroundForHead() { g_BkColor = saved; }
};

void WriteWelcome(HtmlReport& page) {
  page.OpenColorSpan(kWelcomeColour, 0);
  page.Write(W("ברוכים הבאים למילון. המילון מאגד כמה מילונים: מילון ארמית, מושגים מן התלמוד, ראשי תיבות "
               "וקיצורים, ערכי גימטריה ועוד. כל מילון מסומן בתמונה משלו לפני תוצאותיו."),
             0);
  page.Write(W(" זכויות התוכן שמורות לבעליו, וההסבר המוצג נועד לעזר בלימוד בלבד."), 0);
  page.Write("<BR>", 0);
  page.Write("<BR>", 0);
  page.Write(W("בכדי לחפש ערך בגוף הספר - בחר במצב <B>''טקסט מסומן בספר''</B> (בתחתית דפית המילון) וסמן ערך "
               "בגוף הספר <BR><BR>בכדי לחפש ערך שאינו מופיע בספר בחר <B>''טקסט ידני''</B> (בתחתית דפית "
               "המילון) ורשום את הערך בשורה שבראש דפית המילון."),
             0);
  page.Write("<BR>", 0);
  page.Write("<BR>", 0);
  page.Write(W("נא עיין בהוראות ההפעלה המופיעות במסך העזרה"), 0);
  page.Write("<BR>", 0);
  page.Write("<BR>", 0);
}

}  // namespace

std::string NormalizeDictionaryWord(std::string_view wordIn) {
  std::string word = StripNiqqud(TrimSpaces(wordIn));
  // The engine stores its keys with a double quote for two apostrophes, so the word needs the same
  // form to match exactly.
  TwoApostrophesToQuote(word);
  ReplaceAll(word, "   ", " ");
  ReplaceAll(word, "  ", " ");
  return word;
}

std::string DictionaryPage::PagePath() {
  char name[32];
  // The number is fixed at 0, so the name passed on is the same for each page.
  std::snprintf(name, sizeof name, "DictTemp%d", 0);
  return MakeTempHtmlPath(name);
}

DictionaryPage::Result DictionaryPage::Build(std::string_view wordIn, const DictionaryPageOptions& options) {
  Result result;
  bool translate = options.translateDirection;
  const bool ctrl = options.ctrlDown;
  std::string word(wordIn);
  if (word == "refresh") word = m_lastWord;
  // A word that is too long is treated like an empty one.
  if (word.size() > kDictMaxWordLength) word.clear();
  // An empty word leaves the page as it is, except on the first call, which goes on to write the
  // welcome text.
  if (word.empty() && !m_firstCall) return result;
  // The word is kept as it was before normalising, so "refresh" takes it through the same steps
  // again.
  m_lastWord = word;
  m_firstCall = false;
  const bool star = word.find('*') != std::string::npos;
  // A listing with '*' goes by the headwords, so the search through the meanings is switched off
  // for it.
  if (star) translate = false;
  word = NormalizeDictionaryWord(word);

  const std::string path = PagePath();
  HtmlReport page;
  {
    HtmlReportParams params;
    params.outputPath = path;
    params.title = W("מילון");
    params.linkColor = "blue";
    params.activeLinkColor = "blue";
    // Lives to the end of this block, so g_BkColor is put back on the early return as well.
    BackgroundForHead white;
    if (!page.BeginPage(params)) {
      char message[1200];
      std::snprintf(message, sizeof message, W("כשלון ביצירת קובץ %s - אנא דווח לנו").c_str(), path.c_str());
      ShowUserMessage(message);
      result.outcome = Outcome::kFailed;
      return result;
    }
  }
  g_DictCurrentWord = word;

  // Heading: channel 1 comes out above channel 0.
  if (!word.empty()) {
    page.Write("<BIG>", 1);
    page.Write("<BIG>", 1);
    page.Write("<B>", 1);
    if (word == "*") {
      page.Write(W("כל אוצר המילים"), 1);
      page.Write("</B>", 1);
      page.Write("</BIG>", 1);
      page.Write("</BIG>", 1);
      page.Write("<BR><small>", 1);
      page.OpenColorSpan(kNoticeColour, 1);
      page.Write(W("זכויות התוכן של המילונים שמורות לבעליהם; אין להעתיק את אוצר המילים כולו."), 1);
      page.OpenColorSpan(kBlack, 1);
      page.Write("</small>", 1);
    } else {
      page.Write(word, 1);
      page.Write("</B>", 1);
      page.Write("</BIG>", 1);
      page.Write("</BIG>", 1);
    }
    page.Write("<BR>", 1);
    page.Write("<HR>", 1);
    if (word == "*") {
      page.Write("<BR>", 0);
      page.Write("<HR>", 0);
    }
  } else {
    WriteWelcome(page);
  }

  if (!word.empty() && !star && options.showGematria) {
    page.Write("<img  alt='''' src='..\\pics\\gim.bmp''>&nbsp;", 0);
    char line[64];
    std::snprintf(line, sizeof line, "%s: %d", W("בגימטריה").c_str(), GematriaOfText(word));
    page.Write(line, 0);
    page.Write("<BR>", 0);
    page.Write("<HR>", 0);
  }

  int count = 0;
  try {
    // A word such as "ab*" fetches the whole dictionary too; the loop below then keeps the keys
    // that begin with "ab".
    if (star) count = g_DictionaryEngine.LookupKey("*", false, true, true);
    else if (translate) count = g_DictionaryEngine.LookupValue(word, false, true);
    else count = g_DictionaryEngine.LookupKey(word, false, true, true);
  } catch (const std::exception&) {
    ShowUserMessage(W("שגיאה 13756 - אנא דווח לנו"));
    result.outcome = Outcome::kFailed;
    return result;
  }

  if (options.useCommentators && !star && !translate) {
    try {
      for (int i = 0; i < g_DictCommentatorCount; ++i) {
        BookInfo* book = GlobalFindBookByUniqueId(g_DictCommentatorIds[i]);
        if (!book || !book->owner) continue;
        // The call returns the length of the whole list, not the number added, so the last value
        // is the total and a book that cannot be read leaves it unchanged.
        count = g_DictionaryEngine.SearchBookFile(book->owner->path, book->title, word, book->uniqueId);
      }
    } catch (const std::exception&) {
      ShowUserMessage(W("שגיאה 13784 - אנא דווח לנו"));
      result.outcome = Outcome::kFailed;
      return result;
    }
  }

  // A listing with '*' and a search through the meanings are shown whole; other lookups are cut
  // off, at a limit that depends on Ctrl.
  const int limit = (star || translate) ? count : ctrl ? kDictCtrlResultLimit : kDictResultLimit;
  // "ab*" gives "ab", and "*" gives an empty prefix, with which every key begins. Without a '*'
  // the prefix is the whole word and is not used.
  const std::string prefix = word.substr(0, word.find('*'));
  const std::string keyWordHtml = "<B><BIG>" + word + "</B></BIG>\n";
  char previousLetter = 0;
  bool firstLetter = true;
  int taken = 0;
  // Results that are skipped below count as taken too, so they use up part of the limit.
  for (; taken < count && taken < limit; ++taken) {
    // Letting go of Ctrl ends a long list early. As taken is then below count, the notice about
    // omitted results appears below.
    if (ctrl && taken > kDictCtrlStopAfter && options.ctrlStillDown && !options.ctrlStillDown()) break;
    const DictionaryEntry* r = g_DictionaryEngine.NextResult();
    if (!r) break;
    int index = r->dictionaryIndex;
    // The range test protects both this array and g_DictionaryPictures further down. Candidates
    // from books carry index 0, so they appear only while dictionary 0 is enabled.
    if (index < 0 || index >= kMaxDictionaries || !g_DictionaryEnabled[index]) continue;
    if (star && r->key.compare(0, prefix.size(), prefix) != 0) continue;

    std::string key = TrailingPeriodToBlank(r->key);
    ReplaceAll(key, "\n!", "");
    std::string value = r->value;
    // Must come before the braces are replaced, because the opening of an HTML comment contains a
    // '!' that would be erased with the rest.
    std::erase(value, '!');
    if (options.showPointedHeadword) {
      ReplaceAll(value, "{", "<b><i style='color:blue;'>");
      ReplaceAll(value, "}", ".</i></b>");
    } else {
      // The text in braces stays in the page source, but inside an HTML comment, where the browser
      // does not show it.
      ReplaceAll(value, "{", "<!--");
      ReplaceAll(value, "}", " -->");
    }
    // The order matters: "a *** b" first becomes "a , b", and the next step closes the gap to give
    // "a, b".
    ReplaceAll(value, "***", ",");
    ReplaceAll(value, " ,", ",");

    // The "*" list is not sorted, so a letter heading is written whenever the first letter differs
    // from that of the entry before, and a letter can come up more than once.
    if (word == "*" && !key.empty() && key[0] != previousLetter) {
      if (!firstLetter) page.Write("<BR><BR>", 0);
      firstLetter = false;
      previousLetter = key[0];
      page.WriteTocEntry(std::string(1, key[0]), false, 1, 0, 99);
      char header[96];
      std::snprintf(header, sizeof header, "<BIG><BIG><BIG><B>%c</BIG></BIG></BIG></B><BR><BR>", key[0]);
      page.Write(header, 0);
      page.Write("  ", 1);
    }

    // Only candidates from books have a context, so it decides between the picture for books and
    // that of the source dictionary.
    if (!r->context.empty()) page.Write("<img  alt='''' src='..\\pics\\hat.bmp''>&nbsp;\r\n", 0);
    else page.Write(g_DictionaryPictures[index], 0);

    const std::string keyHtml = "<B><BIG>" + key + "</B></BIG>\n";
    if (star) {
      page.Write(keyHtml, 0);
      page.Write(" - ", 0);
      page.Write(value, 0);
    } else if (key == word) {
      page.WriteHighlightedWord(keyHtml, word, kWhite, kBlack, 0, false, true);
      page.Write(" - ", 0);
      page.Write(value, 0);
    } else if (translate) {
      page.Write(keyHtml, 0);
      page.Write(" - ", 0);
      page.WriteHighlightedWord(value, word, kHighlightBackground, kBlack, 0, false, true);
    } else if (word.size() < key.size()) {
      page.WriteHighlightedWord(keyHtml, word, kHighlightBackground, kBlack, 0, false, true);
      page.Write(" - ", 0);
      page.Write(value, 0);
    } else {
      // A key no longer than the word normally comes from the pass for keys inside the word. For
      // the word "abcd" and the key "bc" the page shows "abcd" with "bc" marked in it.
      page.OpenColorSpan(kKeyWithinWordColour, 0);
      page.WriteHighlightedWord(keyWordHtml, key, kWhite, kBlack, 0, false, true);
      page.OpenColorSpan(kBlack, 0);
      page.Write(" - ", 0);
      page.Write(value, 0);
    }
    if (!r->context.empty()) {
      std::string context = r->context;
      std::erase_if(context, [](char c) { return c == '\r' || c == '\n'; });
      page.OpenColorSpan(kContextColour, 0);
      page.Write(" &nbsp;<small>", 0);
      page.Write(context, 0);
      page.Write("</small>", 0);
      page.OpenColorSpan(kBlack, 0);
    }
    page.Write("<HR>\n", 0);
  }

  if (taken < count) {
    page.OpenColorSpan(kNoticeColour, 0);
    page.Write("<b>", 0);
    page.Write(W("<BR>מספר התוצאות חורג ממספר התוצאות האפשרי - התוצאות האחרונות הושמטו"), 0);
    page.OpenColorSpan(kSecondNoticeColour, 0);
    page.Write(W("<BR><BR>לקבלת מספר גדול הרבה יותר של תוצאות החזק מקש 'קונטרול'"), 0);
    page.Write(W(" תוך כדי בחירת המילה"), 0);
    page.Write(W("<BR><BR> עם הפסקת הלחיצה - יפסק החיפוש"), 0);
    page.Write("</b>", 0);
  }

  if (!page.EndPage(false)) {
    char message[1200];
    std::snprintf(message, sizeof message, W("כשלון ביצירת קובץ %s - אנא דווח לנו").c_str(), path.c_str());
    ShowUserMessage(message);
    result.outcome = Outcome::kFailed;
    return result;
  }
  // Works on the file by its path, so the page has to be ended first.
  FixHtmlPicturePaths(path);
  result.outcome = Outcome::kShown;
  result.path = path;
  // True for the first page that is built successfully; a failed attempt returns earlier and
  // leaves the flag set.
  result.firstShow = m_firstShow;
  m_firstShow = false;
  return result;
}

bool MapLatinKeysToHebrew(std::string& text) {
  // The two strings are paired by position, 't' with alef and 'c' with bet, so they must stay
  // equal in length. The letters are one byte each in Windows-1255, which makes the index valid
  // for both.
  static const std::string keys = "tcdsvuzjyhflknobixgp;m.era,";
  static const std::string letters = cp1255::W("אבגדהוזחטיכךלמםנןסעפףצץקרשת");
  bool replaced = false;
  for (char& c : text) {
    // Capitals are lowered even when the key has no Hebrew letter: 'Q' becomes 'q', and that alone
    // does not make the result true.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    std::size_t k = keys.find(c);
    if (k != std::string::npos && c != '\0') {
      c = letters[k];
      replaced = true;
    }
  }
  return replaced;
}

std::string DictionaryKeyPart(std::string_view text) { return std::string(text.substr(0, text.find('='))); }

bool DictionaryPoll::ShouldAct(bool visible, bool loadDone, bool leftButtonDown) {
  if (!visible) {
    // Remembered while the pane is hidden, so that TakeRedraw reports it once after the pane is
    // back.
    m_redrawDue = true;
    return false;
  }
  const std::int64_t now = plat::NowMs();
  // Set at the first visible poll, even if the page is not loaded yet, and kept until Reset.
  if (m_firstSeenMs < 0) m_firstSeenMs = now;
  if (!loadDone) return false;
  if (now - m_lastActMs < kMinIntervalMs) return false;
  if (leftButtonDown) return false;
  if (now - m_firstSeenMs < kFirstSeenDelayMs) return false;
  // Only a poll that passes all the tests starts a new interval; refused ones do not push the next
  // action back.
  m_lastActMs = now;
  ++m_actions;
  return true;
}

bool DictionaryPoll::TakeRedraw() {
  const bool due = m_redrawDue;
  m_redrawDue = false;
  return due;
}

std::string DictionaryPoll::WordForMode(int mode, std::string_view pendingText, std::string_view selection) {
  // Mode 2 asks for the whole dictionary, mode 0 takes the pending text, and any other mode takes
  // the selection.
  if (mode == 2) return "*";
  std::string word(mode == 0 ? pendingText : selection);
  // NormalizeDictionaryWord turns the two apostrophes back into a quote before the lookup.
  ReplaceAll(word, "\"", "''");
  return word;
}

bool DictionaryPoll::TakeWord(const std::string& word, std::string_view lastFollowedReference) {
  // A word equal to the last followed reference is refused without being stored, so m_lastWord
  // still holds the word taken before it.
  if (word == m_lastWord || word == lastFollowedReference) return false;
  m_lastWord = word;
  return true;
}

void DictionaryPoll::NoteInput(bool leftButtonDown, bool shiftDown, std::string_view shownPage) {
  // Letting go of the mouse button is what may end a selection, so the change from down to up
  // counts, not the button's state.
  if (m_leftWasDown && !leftButtonDown) m_selectionDirty = true;
  m_leftWasDown = leftButtonDown;
  // Shift can extend a selection from the keyboard, so each call with it held asks for a new
  // reading.
  if (shiftDown) m_selectionDirty = true;
  if (shownPage != m_shownPage) {
    m_shownPage = std::string(shownPage);
    m_selectionDirty = true;
  }
}

bool DictionaryPoll::SelectionMayHaveChanged() {
  const std::int64_t now = plat::NowMs();
  // Without any sign of a change the selection is still read again once kSelectionRecheckMs has
  // passed, which catches changes that NoteInput did not see.
  if (!m_selectionDirty && now - m_lastSelectionReadMs < kSelectionRecheckMs) return false;
  m_selectionDirty = false;
  m_lastSelectionReadMs = now;
  return true;
}

void DictionaryPoll::Reset() {
  m_firstSeenMs = -1;
  // Half of the minimum lies far enough back for the first interval test to pass, while
  // subtracting INT64_MIN itself from the current time would overflow.
  m_lastActMs = INT64_MIN / 2;
  m_lastWord.clear();
  m_leftWasDown = false;
  // Makes the first question after a reset answer yes, whatever the clock says.
  m_selectionDirty = true;
  m_lastSelectionReadMs = INT64_MIN / 2;
  m_shownPage.clear();
  m_redrawDue = true;
  lastSelection.clear();
}
