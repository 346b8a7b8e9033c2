/*
 * Edits a verse-by-verse table of source and translation word pairs held in one
 * TargumDictionaryImage, through commands that come from links in an HTML page.
 * TargumDictionaryCommand reads the modifier keys and passes the command to RunTargumCommand,
 * which changes the image and says what to show and whether to save. The builder then writes the
 * verse page or a listing to one page file and has it shown. OpenTargumDictionary gathers the
 * known pairs of the earlier books before it loads the image, because the page shows pairs as new
 * or known by them. The image's cursor, modified flag and last backup time are the state these
 * steps share.
 */
#include "authoring/TargumDictionary.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr const char* kPrefix = "#debug_build_tora_targum_dict_";
// Notes longer than this are cut, as the note editor's buffer is.
constexpr std::size_t kMaxNote = 1024;

// ---- Commands -------------------------------------------------------------------------------

// The decimal number after the marker; -1 when the marker is missing or no digit follows.
int NumberAfter(std::string_view text, std::string_view marker, std::size_t from = 0) {
  const std::size_t at = text.find(marker, from);
  if (at == std::string_view::npos) return -1;
  std::size_t i = at + marker.size();
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return -1;
  // The loop stops once the value reaches 100,000,000, so the result is at most 999,999,999 and
  // fits an int however many digits follow.
  long v = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v < 100000000) v = v * 10 + (text[i++] - '0');
  return static_cast<int>(v);
}

bool Contains(std::string_view text, std::string_view word) { return text.find(word) != std::string_view::npos; }

// The page heading prints the current chapter and verse, not the cursor's record, so they have to
// move together with the cursor.
void MoveTo(TargumDictionaryImage& image, int record) {
  image.SetCursor(record);
  if (record >= 0 && record < kTargumMaxVerses) {
    const TargumVerseRecord v = image.Verse(record);
    image.SetCurrentChapter(v.Chapter);
    image.SetCurrentVerse(v.Verse);
  }
}

// Gives 0 for an empty image, so that the upper bound of the clamps below never falls under the
// lower one.
int LastRecord(const TargumDictionaryImage& image) { return std::max(0, image.VerseCount() - 1); }

bool RecordHas(const TargumDictionaryImage& image, int record, bool mark) {
  // The stored row count is capped at the rows a verse has room for, so the loop cannot run past
  // the record's pairs.
  const int rows = std::min<int>(image.Verse(record).Rows, kTargumRowsPerVerse);
  for (int j = 0; j < rows; ++j) {
    const TargumWordPair p = image.Pair(record, j);
    if (mark ? p.Mark != 0 : !image.NoteText(p).empty()) return true;
  }
  return false;
}

// The next (step 1) or previous (step -1) record with a marked row or a note; the cursor when
// there is none.
int Find(const TargumDictionaryImage& image, int from, int step, bool mark) {
  // The search begins one record beyond the cursor, so repeating the command moves on instead of
  // finding the same verse.
  for (int i = from + step; i >= 0 && i < image.VerseCount(); i += step)
    if (RecordHas(image, i, mark)) return i;
  return from;
}

// Insert an empty word on one side at row w: the words below move one row down.
bool InsertWord(TargumDictionaryImage& image, int record, int w, bool translation) {
  // Only one side moves, so the pairing of every row from w down changes. With 3 words and w = 1,
  // row 3 takes row 2, row 2 takes row 1, row 1 becomes empty and the count becomes 4. The loop
  // runs from the bottom up, because going down would copy the same word over and over. It refuses
  // when the side is full or w lies outside the verse's rows.
  TargumVerseRecord v = image.Verse(record);
  const int count = translation ? v.TranslationCount : v.SourceCount;
  if (count > kTargumRowsPerVerse - 1 || w >= v.Rows) return false;
  for (int k = count; k >= w + 1; --k) {
    TargumWordPair to = image.Pair(record, k), from = image.Pair(record, k - 1);
    to.ClearMoveState();
    from.ClearMoveState();
    if (translation) {
      to.TranslationWord = from.TranslationWord;
      to.TranslationPrefix = from.TranslationPrefix;
    } else {
      to.SourceWord = from.SourceWord;
      to.SourcePrefix = from.SourcePrefix;
    }
    image.SetPair(record, k - 1, from);
    to.Recompute(image);
    from.Recompute(image);
    image.SetPair(record, k, to);
    image.SetPair(record, k - 1, from);
  }
  // Word 0 means an empty place: the page offers the remove button for it, and remove_index looks
  // for it.
  TargumWordPair at = image.Pair(record, w);
  (translation ? at.TranslationWord : at.SourceWord) = 0;
  at.Recompute(image);
  image.SetPair(record, w, at);
  (translation ? v.TranslationCount : v.SourceCount) = static_cast<std::uint8_t>(count + 1);
  // The verse has as many rows as its longer side, so the other side may end earlier.
  v.Rows = std::max(v.SourceCount, v.TranslationCount);
  image.SetVerse(record, v);
  return true;
}

// Remove the empty word of one side at row w: the words below move one row up.
void RemoveWord(TargumDictionaryImage& image, int record, int w, bool translation) {
  // The caller must have found the word at w empty, since this function drops it without looking.
  // With 4 words and w = 1, row 1 takes row 2, row 2 takes row 3, row 3 is emptied and the count
  // becomes 3.
  TargumVerseRecord v = image.Verse(record);
  const int count = translation ? v.TranslationCount : v.SourceCount;
  // Past the end of this side there is nothing to close up: the row exists only because the other
  // side is longer.
  if (w > count - 1) return;
  // For the last word nothing has to move, and lowering the count is enough.
  if (w < count - 1) {
    for (int j = w; j + 1 < count; ++j) {
      TargumWordPair to = image.Pair(record, j), from = image.Pair(record, j + 1);
      to.ClearMoveState();
      from.ClearMoveState();
      if (translation) {
        to.TranslationWord = from.TranslationWord;
        to.TranslationPrefix = from.TranslationPrefix;
      } else {
        to.SourceWord = from.SourceWord;
        to.SourcePrefix = from.SourcePrefix;
      }
      to.Recompute(image);
      from.Recompute(image);
      image.SetPair(record, j, to);
      image.SetPair(record, j + 1, from);
    }
    TargumWordPair last = image.Pair(record, count - 1);
    (translation ? last.TranslationWord : last.SourceWord) = 0;
    last.Recompute(image);
    image.SetPair(record, count - 1, last);
  }
  (translation ? v.TranslationCount : v.SourceCount) = static_cast<std::uint8_t>(count - 1);
  v.Rows = std::max(v.SourceCount, v.TranslationCount);
  image.SetVerse(record, v);
}

}  // namespace

// Commands without a row are compared whole, so c must arrive without the link prefix and the
// closing '!'; row commands are found by the words inside them. A branch that returns early skips
// the code at the end that sets the modified flag and asks for the verse page.
TargumCommandOutcome RunTargumCommand(TargumDictionaryImage& image, std::string_view c, const TargumKeys& keys,
                                      const TargumNoteEditor& editNote, ToolHost& host) {
  using Show = TargumCommandOutcome::Show;
  TargumCommandOutcome out;
  // A negative cursor means that no verse has been chosen yet, so the work starts at the first
  // one.
  if (image.Cursor() < 0) {
    image.SetCursor(0);
    image.SetCurrentChapter(1);
    image.SetCurrentVerse(1);
  }
  const int cursor = image.Cursor();
  const int last = LastRecord(image);
  auto listing = [&](int mode) {
    out.show = Show::kListing;
    out.listingMode = mode;
    return out;
  };
  // The record and row a row command names; false when they lie outside the records in use
  // or outside the record's rows.
  int index = -1, word = -1;
  // The index is tested before Verse(index) is read, so the order of these conditions matters.
  auto rowValid = [&] {
    return index >= 0 && index < image.VerseCount() && word >= 0 && word < kTargumRowsPerVerse &&
           word < image.Verse(index).Rows;
  };
  // Besides answering, this sets index and word for the branch that follows. A marker without
  // digits gives -1, which the range tests then turn away.
  auto rowCommand = [&](std::string_view name) {
    if (!Contains(c, name) || !Contains(c, "index=") || !Contains(c, "word=")) return false;
    index = NumberAfter(c, "index=");
    word = NumberAfter(c, "word=");
    return true;
  };

  if (c == "build") return listing(0);
  if (c == "build2") return listing(1);
  if (c == "build3") return listing(2);
  if (c == "correct") {
    // Recomputes every row a verse has room for, not just the rows in use.
    for (int i = 0; i < std::clamp(image.VerseCount(), 0, kTargumMaxVerses); ++i)
      for (int j = 0; j < kTargumRowsPerVerse; ++j) {
        TargumWordPair p = image.Pair(i, j);
        p.Recompute(image);
        image.SetPair(i, j, p);
      }
  } else if (c == "next_mark" || c == "prev_mark") {
    // Find gives the cursor back when nothing matches, so the page stays on the same verse.
    MoveTo(image, Find(image, cursor, c == "next_mark" ? 1 : -1, true));
  } else if (c == "next_text" || c == "prev_text") {
    MoveTo(image, Find(image, cursor, c == "next_text" ? 1 : -1, false));
  } else if (c == "next_pasuk" || c == "prev_pasuk") {
    // Steps past either end stop there: from record 4, Ctrl with prev_pasuk gives -6, which
    // becomes 0.
    const int step = (keys.ctrl ? 10 : 1) * (c == "next_pasuk" ? 1 : -1);
    MoveTo(image, std::clamp(cursor + step, 0, last));
  } else if (c == "start") {
    MoveTo(image, 0);
  } else if (c == "end") {
    MoveTo(image, last);
  } else if (c == "next_perek" || c == "prev_perek") {
    // Going forward lands on the first verse of the next chapter, going back on the last verse of
    // the previous one. With chapters 1, 1, 2, 2 in records 0 to 3, next from 0 gives 2 and prev
    // from 3 gives 1. Ctrl repeats this five times; at either end the cursor stays on the last or
    // first record.
    const bool next = c == "next_perek";
    int at = std::clamp(cursor, 0, last);
    for (int times = keys.ctrl ? 5 : 1; times > 0; --times) {
      const int chapter = image.Verse(at).Chapter;
      if (next)
        while (at < last && image.Verse(at).Chapter == chapter) ++at;
      else
        while (at > 0 && image.Verse(at).Chapter == chapter) --at;
    }
    MoveTo(image, at);
  } else if (Contains(c, "goto_index")) {
    // The two numbers are taken after the first and second '=', whatever the names before them.
    // With one '=' only, word is -1, which matters just for the branch with Ctrl or Caps Lock.
    const std::size_t first = c.find('=');
    index = NumberAfter(c, "=");
    word = first == std::string_view::npos ? -1 : NumberAfter(c, "=", first + 1);
    if (keys.ctrl || keys.capsLock) {
      if (rowValid()) {
        TargumWordPair p = image.Pair(index, word);
        // State 1 becomes 2, and any other value becomes 1.
        p.State = p.State == 1 ? 2 : 1;
        image.SetPair(index, word, p);
      }
      return listing(1);
    }
    // A plain jump needs only a valid record; the row is not looked at.
    if (index < 0 || index >= image.VerseCount()) return out;
    MoveTo(image, index);
  } else if (rowCommand("dec_prefix") || rowCommand("inc_prefix")) {
    if (!rowValid()) return out;
    const int delta = Contains(c, "inc_prefix") ? 1 : -1;
    // Without a key both sides step, with Ctrl only the translation, with Alt only the source. Alt
    // wins when both are held.
    const bool source = keys.alt || !keys.ctrl, translation = !keys.alt;
    TargumWordPair p = image.Pair(index, word);
    auto step = [&](std::uint8_t& prefix) {
      // The prefix length stays within 0 to 2, and a step beyond that is dropped. Each side is
      // tested for itself, so one can move while the other stays at its limit.
      const int next = prefix + delta;
      if (next >= 0 && next <= 2) prefix = static_cast<std::uint8_t>(next);
    };
    if (source) step(p.SourcePrefix);
    if (translation) step(p.TranslationPrefix);
    p.Recompute(image);
    image.SetPair(index, word, p);
  } else if (rowCommand("toggle_active")) {
    if (!rowValid()) return out;
    TargumWordPair p = image.Pair(index, word);
    if (!keys.ctrl) {
      // State and Mark are kept from being set together here. A plain click sets State on a row
      // that has neither and clears both otherwise; Ctrl flips Mark and clears State.
      p.State = (p.State == 0 && p.Mark == 0) ? 1 : 0;
      p.Mark = 0;
    } else {
      p.Mark = p.Mark == 0 ? 1 : 0;
      p.State = 0;
    }
    image.SetPair(index, word, p);
  } else if (rowCommand("down1_index") || rowCommand("down2_index")) {
    // The upper limit of the row is left to InsertWord, which turns away a row at or past the
    // verse's row count.
    if (index < 0 || index >= image.VerseCount() || word < 0) return out;
    if (!InsertWord(image, index, word, Contains(c, "down2_index"))) return out;
  } else if (rowCommand("remove_index")) {
    if (!rowValid()) return out;
    const TargumWordPair p = image.Pair(index, word);
    // Both sides are judged before either moves. A row empty on both sides closes up on both, and
    // a side that has a word is left alone.
    const bool sourceEmpty = p.SourceWord == 0, translationEmpty = p.TranslationWord == 0;
    if (sourceEmpty) RemoveWord(image, index, word, false);
    if (translationEmpty) RemoveWord(image, index, word, true);
  } else if (rowCommand("menu_index")) {
    if (!rowValid() || !editNote) return out;
    TargumWordPair p = image.Pair(index, word);
    const std::string old(image.NoteText(p));
    std::optional<std::string> edited = editNote(cp1255::W("הכנס טקסט נוסף"), old);
    // No value means that the editor was left without a result, so the old note stays.
    if (!edited) return out;
    // The cut comes before the comparison, so an edit that differs only past the limit takes no
    // room in the word pool.
    if (edited->size() > kMaxNote) edited->resize(kMaxNote);
    if (*edited == old) return out;
    const std::int32_t offset = image.AddString(*edited);
    if (offset < 0) {
      host.Tell("ERROR: the word pool of the dictionary is full: the note was not stored!");
      return out;
    }
    // Stored only after the pool has accepted the text, so a full pool leaves the old note in
    // place.
    p.Note = offset;
    image.SetPair(index, word, p);
  }
  // "back", "save" and every change above end here.
  image.SetModified(1);
  if (Contains(c, "save") && !image.DataPath().empty()) {
    // A last backup time of 0 lifts the one-minute wait in BackupTargumDictionary, so its next
    // call can write a copy at once. The file itself is written by the caller, which acts on
    // out.save.
    image.SetLastBackupTime(0);
    out.save = true;
  }
  out.show = Show::kVersePage;
  return out;
}

// ---- The verse page -------------------------------------------------------------------------

std::string FormatPrefixedWord(std::string_view word, int n) {
  // With n above 0 the word is split into head and tail by SplitAtLetters; the head is coloured,
  // and a blank separates the two in the markup.
  if (n == 0) return std::string(word);
  std::string head, tail;
  SplitAtLetters(word, n, head, tail);
  return StringPrintf("<span style='color:RGB(152,200,255);'>%s</span> %s", head.c_str(), tail.c_str());
}

namespace {

// The link is the prefix, the command and a closing '!'. The command names must match those tested
// in RunTargumCommand.
std::string Link(const char* command) { return std::string(kPrefix) + command + "!"; }

// For record 12 and row 3, "menu" would give "menu_index=12_word=3!" after the prefix. NumberAfter
// finds the two numbers again by "index=" and "word=".
std::string RowLink(const char* command, int record, int row) {
  return StringPrintf("%s%s_index=%d_word=%d!", kPrefix, command, record, row);
}

std::string Button(const std::string& link, const char* colour, const char* face) {
  return StringPrintf("<a href='%s' style='background-color:%s;  color:white; font-size:14;'>%s</a>", link.c_str(),
                      colour, face);
}

std::string CellGroup(const TargumDictionaryImage& image, int record, int k, bool isNew) {
  using cp1255::W;
  const TargumWordPair p = image.Pair(record, k);
  const std::string source = FormatPrefixedWord(image.SourceWord(p), p.SourcePrefix);
  const std::string translation = FormatPrefixedWord(image.TranslationWord(p), p.TranslationPrefix);
  const std::string note(image.NoteText(p));
  // Compares the formatted texts, so the prefix lengths count as well as the words. A pair alike
  // on both sides is drawn in the colours of a known one.
  if (source == translation) isNew = false;

  std::string buttons =
      Button(RowLink("dec_prefix", record, k), isNew ? "RGB(200,200,200)" : "RGB(172,213,244)", "&lt;&nbsp; ");
  buttons +=
      Button(RowLink("inc_prefix", record, k), isNew ? "RGB(180,180,180)" : "RGB(152,193,234)", "&nbsp;&gt;&nbsp; ");
  buttons += " &nbsp;";
  // A side with a word gets the button that pushes it down a row; an empty side gets the one that
  // closes the gap. The translation side below does the same.
  if (p.SourceWord != 0)
    buttons +=
        Button(RowLink("down1_index", record, k), isNew ? "RGB(230,230,230)" : "RGB(217,241,255)", "&nbsp;v&nbsp; ");
  else buttons += Button(RowLink("remove_index", record, k), "RGB(255,210,210)", "&nbsp;X&nbsp; ");
  buttons += " &nbsp;";

  // State is tested first, so its green would win over the pink of Mark if a row had both.
  std::string style = p.State != 0  ? " style='background-color:RGB(169,255,200); color:black;'"
                      : p.Mark != 0 ? " style='background-color:pink; color:black;'"
                                    : " style='color:black;'";
  // Each of the three styles above must contain "black", which is replaced here by the pale text
  // colour. Without it find would give npos and replace would throw.
  if (!isNew) style.replace(style.find("black"), 5, "RGB(152,200,255)");

  const std::string noteBelow = note.empty() ? std::string() : "<br>" + note;
  std::string html =
      StringPrintf("<td width=%d %s  valign='top'>%s %s <small><small><small>%s</small></small></small></td>", 164,
                   style.c_str(), buttons.c_str(), source.c_str(), noteBelow.c_str());
  html += StringPrintf(
      "<td width=30 %s valign='top'><a href='%s' style='text-decoration:none; %s'>&nbsp; = "
      "</a></td>",
      style.c_str(), RowLink("toggle_active", record, k).c_str(), isNew ? "color:black;" : "color:RGB(152,200,255);");
  html += StringPrintf("<td width=%d %s  valign='top'>%s %s</td>", 120, style.c_str(), "", translation.c_str());
  const std::string shift = p.TranslationWord != 0 ? StringPrintf(
                                                         "<a href='%s' style='background-color:RGB(217,241,255); "
                                                         "color:white; font-size:14;'>&nbsp;v&nbsp; </a>",
                                                         RowLink("down2_index", record, k).c_str())
                                                   : StringPrintf(
                                                         "<a href='%s' style='background-color:RGB(255,210,210); "
                                                         "color:white; font-size:14;'>&nbsp;X&nbsp; </a>",
                                                         RowLink("remove_index", record, k).c_str());
  const bool hasNote = !note.empty();
  // The star is blue when the row has a note and grey when it has none; the note is also its
  // tooltip.
  html += StringPrintf(
      "<td width=20 style='color:black;'>%s</td><td width=20><a href='%s' "
      "style='text-decoration:none; "
      "background-color:RGB(230,230,230); color:RGB(%d,%d,%d);' title='%s'>*</a></td>",
      shift.c_str(), RowLink("menu_index", record, k).c_str(), hasNote ? 0 : 200, hasNote ? 100 : 200,
      hasNote ? 255 : 200, note.c_str());
  html += "<td width=20 style=';'>&nbsp;</td>";
  return html;
}

}  // namespace

// The heading, links and pool line are written even for an empty image, and only the table needs a
// valid cursor. newRows is indexed by row of the cursor's verse.
std::string TargumDictionaryPage(const TargumDictionaryImage& image, const std::vector<bool>& newRows) {
  using cp1255::W;
  std::string html = "<html dir='rtl' style='border-style:none;'><body>";
  html += "<big><big style='font-size:32px;'><center>";
  html += StringPrintf(W("<b>%s פרק %s פסוק %s</b> <br>").c_str(), TargumBookName(image.BookIndex()).c_str(),
                       HebrewNumber(image.CurrentChapter()).c_str(), HebrewNumber(image.CurrentVerse()).c_str());
  html += "</center></big></big>";
  html += "<big><center>";
  html += StringPrintf("<a href='%s'><small>%s</small></a>&nbsp; &nbsp;", Link("save").c_str(), W("שמור").c_str());
  html += StringPrintf("<a href='%s'><small>%s</small></a>&nbsp; &nbsp;", Link("build").c_str(), W("בנה").c_str());
  html += StringPrintf("<a href='%s'><small>%s</small></a>&nbsp; &nbsp;", Link("build2").c_str(), W("ממוין").c_str());
  html += StringPrintf("<a href='%s'>%s</a>", Link("build3").c_str(), W("סופי").c_str());
  const int verses = image.VerseCount();
  // The first verse is 0% and the last 100%: record 50 of 201 gives 5000 / 200 = 25. Fewer than
  // two verses would divide by zero or less, so they count as 100%. The product is taken in long
  // long so that it cannot overflow an int.
  const int percent = verses < 2 ? 100 : static_cast<int>(static_cast<long long>(image.Cursor()) * 100 / (verses - 1));
  html += StringPrintf("<small style='color:RGB(190,190,190);'>(%02d%%)</small>", percent);
  html += "<span style='background-color:RGB(220,220,220);'> ";
  const struct {
    const char* command;
    std::string face;
  } moves[] = {{"start", "|&lt;"},
               {"prev_perek", "&lt;&lt;"},
               {"prev_pasuk", W("&lt; קודם")},
               {"next_pasuk", W("הבא &gt;")},
               {"next_perek", "&gt;&gt;"},
               {"end", "&gt;|"}};
  bool firstMove = true;
  for (const auto& m : moves) {
    if (!firstMove) html += "&nbsp; &nbsp;";
    firstMove = false;
    html += StringPrintf("<a href='%s' style='text-decoration:none;'>%s</a>", Link(m.command).c_str(), m.face.c_str());
  }
  html += " </span>&nbsp; &nbsp;";
  html += StringPrintf("<a href='%s' style='text-decoration:none; color:red;'> &lt; </a>", Link("prev_mark").c_str());
  html += StringPrintf("<a href='%s' style='text-decoration:none; color:red;'> &gt; </a>&nbsp; &nbsp;",
                       Link("next_mark").c_str());
  html +=
      StringPrintf("<a href='%s' style='text-decoration:none; color:orange;'> &lt; </a>", Link("prev_text").c_str());
  html += StringPrintf(
      "<a href='%s' style='text-decoration:none; color:orange;'> &gt; </a>&nbsp; &nbsp;&nbsp; "
      "&nbsp;",
      Link("next_text").c_str());
  html += StringPrintf("<a href='%s'  style='color:black;'><small>%s</small></a>", Link("correct").c_str(),
                       W("תקן").c_str());
  html += "</center></big><hr><br>";

  const int cursor = image.Cursor();
  if (cursor >= 0 && cursor < verses && cursor < kTargumMaxVerses) {
    const int rows = std::min<int>(image.Verse(cursor).Rows, kTargumRowsPerVerse);
    html += "<table style='font-size:22; padding:0; margin:0;' cellpadding=0 cellspacing=0><tbody>";
    for (int r = 0; r < 16; ++r) {
      html += "<tr>";
      for (int col = 0; col < 3; ++col) {
        const int k = col * 16 + r;
        if (k >= rows) {
          html += "<td>&nbsp;</td><td>&nbsp;</td>";
          continue;
        }
        // A row for which newRows has no entry is drawn as new.
        const bool isNew = static_cast<std::size_t>(k) < newRows.size() ? newRows[static_cast<std::size_t>(k)] : true;
        html += CellGroup(image, cursor, k, isNew);
      }
      html += "</tr>";
    }
    html += "</tbody></table><br>";
  }
  const int freeBytes = kTargumPoolSize - image.PoolUsed();
  html += StringPrintf("<center style='color:gray; font-size:12;'>Free pool: %d  => %d%% </center>", freeBytes,
                       static_cast<int>(static_cast<long long>(freeBytes) * 100 / kTargumPoolSize));
  html += "</body></html>";
  return html;
}

// ---- The builder ----------------------------------------------------------------------------

std::string TargumDictionaryBuilder::DataFilePath(int bookIndex) {
  // Book indexes start at 0 and file numbers at 1, so book 0 is kept in "ToraDornikDic1.dat".
  return plat::JoinPath(g_UserDataFolder, "ToraDornikDic" + std::to_string(bookIndex + 1) + ".dat");
}

std::string TargumDictionaryBuilder::PagePath() { return plat::JoinPath(g_TempFolder, "ShowToraTargumDictCur.html"); }

std::string TargumDictionaryBuilder::PageTitle() { return cp1255::W("בניית מילון דורניק"); }

bool TargumDictionaryBuilder::ReadImageFile(TargumDictionaryImage& image, const std::string& path) {
  // The size is tested before the file is opened, and the image's own size and consistency after
  // it is filled. On failure the image may already hold the rejected data, so the callers drop it.
  const std::uint64_t size = GetFileSize(path);
  if (size != kTargumImageSize) {
    host_.Tell(StringPrintf("ERROR: invalid file size (%llu instead of %zu) on file %s!",
                            static_cast<unsigned long long>(size), kTargumImageSize, path.c_str()));
    return false;
  }
  plat::MappedFile file;
  if (!file.Open(path, kTargumImageSize)) {
    host_.Tell(StringPrintf("ERROR: fail to read file %s!", path.c_str()));
    return false;
  }
  if (file.Size() != kTargumImageSize ||
      !image.Assign(std::string_view(reinterpret_cast<const char*>(file.Data()), file.Size()))) {
    host_.Tell(StringPrintf("ERROR: fail to read file(2) %s!", path.c_str()));
    return false;
  }
  if (static_cast<std::uint64_t>(image.ImageSize()) != size) {
    host_.Tell(StringPrintf("ERROR: Invalid file size(2) on file %s!", path.c_str()));
    return false;
  }
  if (!image.IsConsistent()) {
    host_.Tell(StringPrintf("ERROR: damaged data in file %s!", path.c_str()));
    return false;
  }
  return true;
}

bool TargumDictionaryBuilder::WriteImage(const TargumDictionaryImage& image, const std::string& path, bool report) {
  // An image without a path has no file to go to, which counts as success and lets
  // LoadTargumDictionary release it.
  if (path.empty()) return true;
  if (plat::WriteFileAtomic(path, image.View())) return true;
  if (report) {
    // The reason is worked out after the failure, by looking at the folder, and only chooses
    // between the two messages.
    const bool couldNotOpen = !plat::FolderExists(plat::FolderOf(path)) || !plat::CanWriteFolder(plat::FolderOf(path));
    host_.Tell(StringPrintf(couldNotOpen ? "ERROR: fail to write file %s!" : "ERROR: fail to write file(2) %s!",
                            path.c_str()));
  }
  return false;
}

void TargumDictionaryBuilder::OpenTargumDictionary(const std::string& bookPath, const std::string& translationPath,
                                                   const std::string& dataPath, bool create, int bookIndex) {
  known_.clear();
  // The path must have a digit right before ".dat", because the paths of the earlier books are
  // made by changing that digit. For "ToraDornikDic3.dat" and book index 2, files 1 and 2 are
  // read. Any other path ends the call with nothing loaded.
  const std::size_t dat = dataPath.find(".dat");
  if (dat == std::string::npos || dat == 0 || dataPath[dat - 1] < '0' || dataPath[dat - 1] > '9') return;
  const std::string stem = dataPath.substr(0, dat - 1);
  for (int i = 0; i < bookIndex && i < 5; ++i) {
    // What is still free under the limit for known pairs, or 0 when it is reached. Added to the
    // present size it gives the limit handed to CollectKnownPairs.
    const std::size_t room =
        static_cast<std::size_t>(kTargumMaxKnownPairs) - std::min<std::size_t>(known_.size(), kTargumMaxKnownPairs);
    // The open image of an earlier book is the freshest copy of it, unsaved changes included.
    if (image_ && image_->BookIndex() == i) {
      CollectKnownPairs(*image_, known_, known_.size() + room);
      continue;
    }
    const std::string path = stem + std::to_string(i + 1) + ".dat";
    if (!plat::FileExists(path)) continue;
    TargumDictionaryImage earlier;
    // An earlier file that cannot be used has been reported by ReadImageFile; its pairs are left
    // out and the opening goes on.
    if (ReadImageFile(earlier, path)) CollectKnownPairs(earlier, known_, known_.size() + room);
  }
  // The matcher needs the pairs before the load, since loading writes the verse page and that asks
  // which rows are new.
  matcher_.SetKnownPairs(known_);
  LoadTargumDictionary(bookPath, translationPath, dataPath, create, bookIndex);
}

bool TargumDictionaryBuilder::LoadTargumDictionary(const std::string& bookPath, const std::string& translationPath,
                                                   const std::string& dataPath, bool create, int bookIndex) {
  if (dataPath.size() >= kTargumDataPathSize) {
    host_.Tell(StringPrintf("ERROR: the path of the dictionary file is too long: %s!", dataPath.c_str()));
    return false;
  }
  if (image_ && image_->BookIndex() != bookIndex) {
    // Another book's image: its work goes to its file before it is let go.
    if (!WriteImage(*image_, image_->DataPath(), true)) return false;
    image_.reset();
  }
  // Tells a fresh image from one that was already open. When the same book is opened again without
  // create, the file is not read, so unsaved changes stay.
  bool allocated = false;
  if (!image_) {
    image_ = std::make_unique<TargumDictionaryImage>();
    allocated = true;
  }
  if (!create && allocated && !ReadImageFile(*image_, dataPath)) {
    image_.reset();
    return false;
  }
  // With create the image is built anew, even when this book was already open, and dropped when
  // the building fails.
  if (create && !CreateTargumDictionary(*image_, bookPath, translationPath, bookIndex, host_)) {
    host_.Tell("ERROR: fail to create dbase!");
    image_.reset();
    return false;
  }
  image_->SetDataPath(dataPath);
  if (create && !WriteImage(*image_, dataPath, true)) {
    image_.reset();
    return false;
  }
  WriteTargumDictionaryPage();
  return true;
}

void TargumDictionaryBuilder::SaveTargumDictionary() {
  if (image_) WriteImage(*image_, image_->DataPath(), true);
}

void TargumDictionaryBuilder::BackupTargumDictionary() {
  // Needs an image with changes and a file path. After a successful copy the flag is cleared, so
  // an unchanged image is not copied again.
  if (!image_ || image_->Modified() != 1 || image_->DataPath().empty()) return;
  const std::time_t now = plat::WallTime();
  // At most one copy a minute, unless a save has set the last time to 0.
  if (static_cast<std::int64_t>(now) - image_->LastBackupTime() < 60) return;
  const std::string folder = plat::JoinPath(g_UserDataFolder, "Backups");
  plat::MakeFolders(folder);
  // The time in eight hexadecimal digits ends the name, so copies made at different seconds do not
  // overwrite each other.
  const std::string name = plat::JoinPath(
      folder, StringPrintf("ToraDornikDic%d.dat.%08x", image_->BookIndex() + 1, static_cast<unsigned>(now)));
  pages_.BusyCursor(true);
  // Time and flag are set before the write because the view written out is of this same image; the
  // old time is kept to be put back on failure.
  const std::int32_t lastBackup = image_->LastBackupTime();
  image_->SetLastBackupTime(static_cast<std::int32_t>(now));
  image_->SetModified(0);
  if (!plat::WriteFileAtomic(name, image_->View())) {
    // Nothing changes: the next tick tries again.
    image_->SetLastBackupTime(lastBackup);
    image_->SetModified(1);
  }
  pages_.BusyCursor(false);
}

void TargumDictionaryBuilder::TargumDictionaryCommand(const std::string& command) {
  if (!image_) return;
  TargumKeys keys;
  keys.ctrl = host_.CtrlHeld();
  keys.alt = host_.AltHeld();
  keys.capsLock = host_.CapsLockOn();
  // "correct" walks every verse, so it alone gets the busy cursor.
  const bool busy = command == "correct";
  if (busy) pages_.BusyCursor(true);
  const TargumCommandOutcome out = RunTargumCommand(
      *image_, command, keys,
      [this](const std::string& prompt, const std::string& note) { return pages_.EditNote(prompt, note); }, host_);
  if (busy) pages_.BusyCursor(false);
  // Saving comes before the page is written. A failure is reported by WriteImage, and the page is
  // still shown.
  if (out.save) WriteImage(*image_, image_->DataPath(), true);
  if (out.show == TargumCommandOutcome::Show::kVersePage) WriteTargumDictionaryPage();
  else if (out.show == TargumCommandOutcome::Show::kListing) WriteTargumDictionaryListing(out.listingMode);
}

bool TargumDictionaryBuilder::WritePageFile(const std::string& html) {
  // Always a new file: the tab history keeps earlier pages as second names of the same file.
  return plat::WriteFileAtomic(PagePath(), html);
}

bool TargumDictionaryBuilder::WriteTargumDictionaryPage() {
  if (!image_) return false;
  const int cursor = image_->Cursor();
  // Which rows are new is worked out afresh for each page, so it follows the latest changes to the
  // verse.
  const std::vector<bool> fresh = matcher_.NewPairsOfVerse(*image_, cursor, host_.CtrlHeld());
  // The page is shown only after its file has been written; otherwise the window would load the
  // earlier page.
  if (!WritePageFile(TargumDictionaryPage(*image_, fresh))) return false;
  pages_.ShowPage(PagePath(), PageTitle(), false);
  return true;
}

bool TargumDictionaryBuilder::WriteTargumDictionaryListing(int mode) {
  if (!image_) return false;
  if (!WritePageFile(TargumDictionaryListing(*image_, mode, host_.CtrlHeld()))) return false;
  pages_.ShowPage(PagePath(), PageTitle(), true);
  return true;
}
