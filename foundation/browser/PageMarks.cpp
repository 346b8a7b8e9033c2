/*
 * Makes, finds and searches texts in a page through the ranges of a `PageTextDocument`. Building a
 * mark widens a copy of the selection until its text is unique and joins the escaped parts;
 * finding one splits them again and searches prefix, unique text and selection in turn, each
 * search narrowing the same range. The operations that start with `Reset` end every earlier range
 * handle, so a handle must not be kept across them.
 */
#include "foundation/browser/PageMarks.h"

#include <array>
#include <cstdlib>

#include "foundation/text/utils.h"
#include "platform/CodePage.h"

namespace {

// Escaping '%' too keeps the text reversible: "a%26b" is written "a%2526b" and reads back as
// "a%26b", not as "a&b".
std::string EscapeMarkPart(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (char c : part) {
    if (c == '%') out += "%25";
    else if (c == '&') out += "%26";
    else out += c;
  }
  return out;
}

std::string UnescapeMarkPart(std::string_view part) {
  std::string out;
  out.reserve(part.size());
  for (std::size_t i = 0; i < part.size(); ++i) {
    // One pass, with the output never read again, so "%2526" gives "%26" and stops there. A '%'
    // that starts neither escape is copied as it is.
    if (part[i] == '%' && i + 2 < part.size()) {
      if (part.compare(i, 3, "%25") == 0) {
        out += '%';
        i += 2;
        continue;
      }
      if (part.compare(i, 3, "%26") == 0) {
        out += '&';
        i += 2;
        continue;
      }
    }
    out += part[i];
  }
  return out;
}

// The text of a range, without the '?' of characters the code page lacks (as the selection's
// text is read).
std::string RangeText(PageTextDocument& doc, int range) {
  std::string text = doc.Text(range);
  std::erase(text, '?');
  return text;
}

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// The occurrences of text in range, up to maximum, each search going on one character after
// the start of the previous occurrence.
int CountInRange(PageTextDocument& doc, int range, std::string_view text, int maximum) {
  int probe = doc.Duplicate(range);
  if (probe < 0) return 0;
  int n = 0;
  while (n < maximum && doc.FindText(probe, text, 1, 0)) {
    ++n;
    doc.MoveStart(probe, PageTextDocument::kCharacter, 1);
    // A hit shrinks probe to the occurrence, so its end is set back to the end of range; otherwise
    // the next search would see only the rest of that hit. "aa" in "aaa" counts 2.
    doc.SetEndPoint(probe, PageTextDocument::kEndToEnd, range);
  }
  return n;
}

void WholeDocument(PageTextDocument& doc, int range) {
  doc.MoveStart(range, PageTextDocument::kDocument, -1);
  doc.MoveEnd(range, PageTextDocument::kDocument, 1);
}

// Limits a range made from the selection to the part of the text a search goes over.
void LimitForSearch(PageTextDocument& doc, int range, bool backwards) {
  if (backwards) {
    doc.MoveStart(range, PageTextDocument::kDocument, -1);
    // Taking the last word off the end keeps a backward search from finding the selected text
    // again.
    doc.MoveEnd(range, PageTextDocument::kWord, -1);
  } else {
    doc.MoveStart(range, PageTextDocument::kCharacter, 1);
    doc.MoveEnd(range, PageTextDocument::kDocument, 1);
  }
}

}  // namespace

// ---- Location marks -----------------------------------------------------------------

std::string JoinMark(std::string_view prefix, std::string_view unique, std::string_view selection) {
  return EscapeMarkPart(prefix) + "&" + EscapeMarkPart(unique) + "&" + EscapeMarkPart(selection);
}

bool SplitMark(std::string_view mark, LocationMark& out) {
  std::size_t first = mark.find('&');
  if (first == std::string_view::npos) return false;
  // Only the first two '&' separate, so "a&b&c&d" gives the selection "c&d". When either is
  // missing, out is left untouched.
  std::size_t second = mark.find('&', first + 1);
  if (second == std::string_view::npos) return false;
  out.prefix = UnescapeMarkPart(mark.substr(0, first));
  out.unique = UnescapeMarkPart(mark.substr(first + 1, second - first - 1));
  out.selection = UnescapeMarkPart(mark.substr(second + 1));
  return true;
}

bool IsMarkCharacter(unsigned char c) {
  // Built once, on the first call. Latin letters and line breaks are not in it, so texts reduced
  // by `KeepMarkCharacters` run together across paragraphs.
  static const std::array<bool, 256> table = [] {
    std::array<bool, 256> t{};
    for (int b = 0xE0; b <= 0xFA; ++b) t[b] = true;
    for (int b = 0xC0; b <= 0xD3; ++b) t[b] = true;
    for (int b = '0'; b <= '9'; ++b) t[b] = true;
    for (unsigned char b : std::string_view("#&+\\ .,:;!?'\"-[](){}")) t[b] = true;
    return t;
  }();
  return table[c];
}

void KeepMarkCharacters(std::string& text) {
  std::size_t w = 0;
  for (char c : text)
    if (IsMarkCharacter(static_cast<unsigned char>(c))) text[w++] = c;
  text.resize(w);
}

int CountOccurrences(std::string_view text, std::string_view pattern, int maximum) {
  // An empty pattern would match at every position; it counts as no occurrence.
  if (pattern.empty()) return 0;
  int n = 0;
  std::size_t pos = 0;
  while (n < maximum && (pos = text.find(pattern, pos)) != std::string_view::npos) {
    ++n;
    ++pos;
  }
  return n;
}

std::string MarkErrorTooSmall() { return cp1255::W("יצירת הסימניה נכשלה, אנא הגדל קצת את הקטע המסומן"); }
std::string MarkErrorGeneral() { return cp1255::W("יצירת הסימניה נכשלה מסיבות שונות"); }
std::string MarkErrorParagraphs() {
  return cp1255::W("יצירת סימניה על יותר מפיסקה אחת אינו אפשרי אנא ביחרו קטע מצומצם יותר!");
}

// ---- Operations ---------------------------------------------------------------------

std::string GetSelectionText(PageTextDocument& doc, bool asHtml, bool fromDocumentStart, bool dropQuestionMarks) {
  // There is no `Reset` here, so ranges the caller already holds stay valid.
  int range = doc.SelectionRange();
  if (range < 0) return "";
  if (fromDocumentStart) doc.MoveStart(range, PageTextDocument::kDocument, -1);
  std::string text = asHtml ? doc.Html(range) : doc.Text(range);
  if (dropQuestionMarks) std::erase(text, '?');
  return text;
}

std::string MakeSelectionMark(PageTextDocument& doc, std::string_view prefix, std::string& error,
                              std::string* pageText) {
  error.clear();
  doc.Reset();
  std::string selection = GetSelectionText(doc, false, false, true);
  if (selection.empty()) return "";
  int selected = doc.SelectionRange();
  if (selected < 0) return "";
  // Three ranges with separate jobs: selected stays as the user made it, search is the region in
  // which the text must be unique, and widen grows.
  int search = doc.Duplicate(selected);
  int widen = doc.Duplicate(selected);
  if (search < 0 || widen < 0) return "";
  WholeDocument(doc, search);
  if (!prefix.empty()) {
    if (!doc.FindText(search, prefix, 1, 0)) return "";
    // The hit is the prefix alone; moving its end makes the region run from the start of the
    // prefix to the end of the text.
    doc.MoveEnd(search, PageTextDocument::kDocument, 1);
  }

  std::string candidate = selection;
  bool backward = false;
  bool normalised = false;
  int status = 0;
  for (int step = 0; step < kMarkWideningSteps; ++step) {
    // Two hits already prove the text is not unique, so counting stops there. None means the text
    // does not occur in the region, as when the selection lies before the prefix.
    int n = CountInRange(doc, search, candidate, 2);
    if (n == 0) {
      status = 1;
      error = MarkErrorTooSmall();
      break;
    }
    if (n == 1) {
      if (!pageText) break;
      std::string t = RangeText(doc, widen);
      if (t.size() > kMarkBufferSize - 1) {
        status = 1;
        error = MarkErrorGeneral();
        break;
      }
      // Once pageText has been reduced, each later text must be reduced as well or the two could
      // not match.
      if (normalised) KeepMarkCharacters(t);
      int m = CountOccurrences(*pageText, t, 2);
      if (m == 0 && !normalised) {
        normalised = true;
        KeepMarkCharacters(*pageText);
        KeepMarkCharacters(t);
        m = CountOccurrences(*pageText, t, 2);
        // If even the reduced texts do not match, pageText cannot decide, and the text that is
        // unique in the document is accepted with status 0.
        if (m == 0) break;
      }
      if (m == 1) break;
    }
    // Widen: at the end while it can, then at the start.
    bool moved = false;
    if (!backward) {
      moved = doc.MoveEnd(widen, PageTextDocument::kWord, 1) != 0;
      if (!moved) backward = true;
    }
    if (!moved) {
      // Neither end can move any more, so the whole text has been tried; this fails without a
      // message of its own.
      if (doc.MoveStart(widen, PageTextDocument::kWord, -1) == 0) {
        status = 2;
        break;
      }
    }
    // The widened text is read from the range itself; the selection is only set back at the
    // end, so that the page is not laid out again at every step.
    candidate = RangeText(doc, widen);
    // The step that crossed the paragraph's end is taken back and the text read again without the
    // break. From here on only the start moves.
    if (!backward && HasLineBreak(candidate)) {
      backward = true;
      doc.MoveEnd(widen, PageTextDocument::kWord, -1);
      candidate = RangeText(doc, widen);
    }
    // The text widened in the last step is not counted any more, so reaching this point is a
    // failure.
    if (step == kMarkWideningSteps - 1) {
      status = 4;
      error = MarkErrorTooSmall();
    }
  }
  // Checked after the loop, so that it also catches a selection that spans paragraphs from the
  // outset and a start that moved over a break. Its message replaces one set earlier.
  if (HasLineBreak(candidate)) {
    error = MarkErrorParagraphs();
    status = 3;
  }
  doc.Select(selected);
  if (status != 0) return "";
  return JoinMark(prefix, candidate, selection);
}

int FindMark(PageTextDocument& doc, std::string_view mark, bool strict) {
  LocationMark parts;
  if (!SplitMark(mark, parts)) return 0;
  doc.Reset();
  // Must be read before `Select`, which scrolls; the difference tells the direction and length of
  // the jump.
  int oldTop = doc.ScrollTop();
  if (oldTop < 0) return 0;
  int range = doc.SelectionRange();
  if (range < 0) return 0;
  WholeDocument(doc, range);
  int status = 1;
  if (!parts.prefix.empty()) {
    if (doc.FindText(range, parts.prefix, 1, 0)) {
      doc.MoveEnd(range, PageTextDocument::kDocument, 1);
    } else {
      if (strict) return 0;
      status = 2;
      WholeDocument(doc, range);
    }
  }
  if (!doc.FindText(range, parts.unique, 1, 0)) {
    // Falling back to the prefix makes sense only if it was found above: status 2 means it is not
    // in the page.
    if (strict || status == 2 || parts.prefix.empty()) return 0;
    WholeDocument(doc, range);
    // With the prefix standing in for all parts, the selection search below finds it within itself
    // and the prefix gets selected.
    parts.unique = parts.selection = parts.prefix;
    if (!doc.FindText(range, parts.prefix, 1, 0)) return 0;
    status = 2;
  }
  // The range is now the unique text, so the selection is looked for only inside it, not at an
  // earlier place in the page.
  if (!doc.FindText(range, parts.selection, 1, 0)) return 0;
  doc.Select(range);

  int newTop = doc.ScrollTop();
  int height = doc.ViewHeight();
  // With a view of 600, a jump from 0 to 1000 is longer than the view and scrolls on by 300 to
  // 1300; a jump from 0 to 400 scrolls on by 150 to 550.
  int divisor = height < std::abs(newTop - oldTop) ? 2 : 4;
  if (oldTop < newTop) doc.SetScrollTop(newTop + height / divisor);
  else if (oldTop > newTop) doc.SetScrollTop(newTop - height / divisor);
  return status;
}

int GoToMark(PageTextDocument& doc, std::string_view mark, bool strict) {
  int result = FindMark(doc, mark, strict);
  if (result != 0) return result;
  std::string m(mark);
  if (m.find(" .") == std::string::npos && m.find(" ,") == std::string::npos && m.find(" :") == std::string::npos)
    return 0;
  m = ReplaceAllText(ReplaceAllText(ReplaceAllText(m, " .", "."), " ,", ","), " :", ":");
  // The retry is not strict even if the caller asked for it, so it may return 2. It passes through
  // this function again, so a mark that still holds such a pair gets another round.
  return GoToMark(doc, m, false);
}

bool FindTextInPage(PageTextDocument& doc, std::string_view text, bool backwards, bool wholeWord) {
  doc.Reset();
  int range = doc.SelectionRange();
  if (range < 0) return false;
  LimitForSearch(doc, range, backwards);
  const int flags = PageTextDocument::kFindOverMarks | (wholeWord ? PageTextDocument::kFindWholeWord : 0);
  // The negative count asks for the last hit in the range, which is the nearest one before the
  // selection.
  bool found = doc.FindText(range, text, backwards ? -10000000 : 0, flags);
  if (found) doc.Select(range);
  return found;
}

bool FindWordsInPage(PageTextDocument& doc, const std::vector<std::string>& words, bool backwards, bool wholeWord) {
  doc.Reset();
  int search = doc.SelectionRange();
  if (search < 0) return false;
  LimitForSearch(doc, search, backwards);
  int best = -1;
  for (const std::string& word : words) {
    // Each word searches its own copy, because a hit would shrink the shared range for the words
    // after it.
    int hit = doc.Duplicate(search);
    if (hit < 0) continue;
    if (!doc.FindText(hit, word, backwards ? -10000000 : 0,
                      PageTextDocument::kFindOverMarks | (wholeWord ? PageTextDocument::kFindWholeWord : 0)))
      continue;
    // Backwards the later end is nearer: a hit over 8 to 16 beats one over 10 to 14. The strict
    // comparisons keep the earlier word on a tie.
    if (best < 0 || (!backwards && doc.CompareEndPoints(hit, PageTextDocument::kStartToStart, best) == -1) ||
        (backwards && doc.CompareEndPoints(hit, PageTextDocument::kEndToEnd, best) == 1))
      best = hit;
  }
  if (best < 0) return false;
  doc.Select(best);
  return true;
}
