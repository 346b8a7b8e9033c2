/*
 * Fills a dictionary image from two marked-up text files, finds which word pairs of a verse have
 * not been confirmed before, and prints the confirmed pairs as an HTML page. The book is read
 * first and fixes the records and source words; the translation is then laid over the same records
 * by line order. A pair counts as confirmed once its State is not 0, and the collecting, matching
 * and listing code all skip rows in State 0. The pairs collected from other images must reach the
 * matcher through SetKnownPairs before a scan can take them into account.
 */
#include "authoring/TargumDictionaryBuild.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "authoring/ToolHost.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// The lines of a file as a text-mode reader with a 32,000-byte buffer sees them: CR LF read as
// LF, each line with its LF, a longer line in pieces of 31,999 bytes.
std::vector<std::string> TextLines(const std::string& data) {
  // A line of exactly 31,999 bytes before its LF leaves that LF as a line of its own, which the
  // book reader passes over as too short. No returned line is ever empty, so callers may look at
  // the first byte.
  std::vector<std::string> lines;
  std::string line;
  for (std::size_t i = 0; i < data.size(); ++i) {
    const char c = data[i];
    if (c == '\r' && i + 1 < data.size() && data[i + 1] == '\n') continue;
    line += c;
    if (c == '\n' || line.size() == 31999) {
      lines.push_back(std::move(line));
      line.clear();
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

// Splits at blanks only, so a tab stays inside its word. The results are views into the text and
// must not outlive it; runs of blanks give no empty words.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

}  // namespace

// Called once per book on the same image, the source book first. Record numbers count only lines
// that keep at least one word, so the two files pair up by the order of such lines, not by chapter
// and verse. On false the image may be partly filled.
bool ReadTargumBookFile(TargumDictionaryImage& image, const std::string& path, bool isTranslation, ToolHost& host) {
  std::string data;
  if (!plat::ReadFile(path, data)) {
    host.Tell(StringPrintf("ERROR: fail to open file %s!", path.c_str()));
    return false;
  }
  int chapter = 0, verse = 0, record = 0;
  bool beforeTitle = true;
  for (const std::string& line : TextLines(data)) {
    if (!line.empty() && line[0] == '$') {
      beforeTitle = false;
      continue;
    }
    if (beforeTitle) continue;
    // Lines under 3 bytes, LF included, are dropped before the chapter and verse marks are looked
    // at, so a lone '~' or '!' with its LF (2 bytes) does not count.
    if (line[0] == '^' || line.size() < 3) continue;
    if (line[0] == '~') {
      ++chapter;
      verse = 0;
      continue;
    }
    if (line[0] == '!') {
      ++verse;
      continue;
    }
    std::string_view text = line;
    if (text[0] == '<') {
      // The last '>' ends the tags, so several tags in a row go at once, together with whatever
      // text stands between them.
      const std::size_t close = text.rfind('>');
      if (close == std::string_view::npos) {
        host.Tell("FATAL ERROR: missing '>' sign!");
        return false;
      }
      text.remove_prefix(close + 1);
    }
    // Done after the tags are removed, so a ':' inside a tag does not cut the verse short. The
    // text ends at the first ':' even if more words follow.
    text = text.substr(0, text.find_first_of("\r\n:"));
    const std::vector<std::string_view> words = Words(text);
    // The words the line keeps: none in parentheses, not even across words.
    std::vector<std::string_view> kept;
    bool skipping = false;
    // In "a (b c) d" the word "(b" starts skipping, "c)" ends it and is dropped itself, and "a"
    // and "d" are kept. A word holding both signs, as "(b)", is dropped without changing the
    // skipping.
    for (std::string_view w : words) {
      if (w.find('(') != std::string_view::npos) {
        if (w.find(')') == std::string_view::npos) skipping = true;
        continue;
      }
      if (w.find(')') != std::string_view::npos) {
        skipping = false;
        continue;
      }
      if (!skipping) kept.push_back(w);
    }
    // A line without kept words takes no record number. Leaving such a line in one book only would
    // shift the pairing of all later records.
    if (kept.empty()) continue;
    if (record >= kTargumMaxVerses) {
      host.Tell(StringPrintf("ERROR: more than 6000 verse lines in file %s!", path.c_str()));
      return false;
    }
    // Read back rather than started afresh: in the translation pass the record already holds the
    // source count of the first pass.
    TargumVerseRecord v = image.Verse(record);
    v.Chapter = static_cast<std::int8_t>(chapter);
    v.Verse = static_cast<std::int8_t>(verse);
    for (std::string_view w : kept) {
      // The count so far is the next free row. The two counts advance separately, so word n of
      // each side lands in row n of the same record.
      const int row = isTranslation ? v.TranslationCount : v.SourceCount;
      if (row >= kTargumRowsPerVerse) break;  // the rest of the line is dropped
      const std::int32_t offset = image.AddString(w);
      if (offset < 0) {
        host.Tell("ERROR: the word pool of the dictionary is full!");
        return false;
      }
      TargumWordPair p = image.Pair(record, row);
      if (isTranslation) {
        ++v.TranslationCount;
        // Rows covers the longer side: with 3 source words and 5 translation words it ends at 5,
        // and rows 3 and 4 have no source word.
        v.Rows = std::max(v.SourceCount, v.TranslationCount);
        p.TranslationWord = offset;
        // The pair was fetched with the source word of the first pass in it, so the new
        // translation offset must be set before this call.
        p.Recompute(image);
      } else {
        ++v.SourceCount;
        p.SourceWord = offset;
      }
      image.SetPair(record, row, p);
    }
    // The record and the pairs are edited as local copies; without these setters the new counts
    // and offsets would not reach the image.
    image.SetVerse(record, v);
    ++record;
  }
  // The source book alone sets the number of records. Surplus translation lines do not raise it,
  // so loops bounded by the verse count do not visit them.
  if (!isTranslation) image.SetVerseCount(record);
  return true;
}

// The header fields are set only after both books were read, so after a false return the image
// must not be used as a finished dictionary.
bool CreateTargumDictionary(TargumDictionaryImage& image, const std::string& bookPath,
                            const std::string& translationPath, int bookIndex, ToolHost& host) {
  image.Clear();
  // Must come before either book is read: the listing takes a word offset of 0 to mean that the
  // row has no word, so no real word may receive it.
  image.AddString("");
  if (!ReadTargumBookFile(image, bookPath, false, host)) return false;
  if (!ReadTargumBookFile(image, translationPath, true, host)) return false;
  image.SetImageSize(static_cast<std::int32_t>(kTargumImageSize));
  image.SetBookIndex(bookIndex);
  image.SetCursor(0);
  image.SetCurrentVerse(1);
  image.SetCurrentChapter(1);
  return true;
}

// Appends to the list, so one list can gather several images. The room is the limit on the whole
// list, not on what this call adds: with 90 pairs present and room 100, at most 10 are added.
void CollectKnownPairs(const TargumDictionaryImage& image, std::vector<TargumKnownPair>& out, std::size_t room) {
  const int verses = std::clamp(image.VerseCount(), 0, kTargumMaxVerses);
  for (int i = 0; i < verses; ++i) {
    const int rows = std::min<int>(image.Verse(i).Rows, kTargumRowsPerVerse);
    for (int j = 0; j < rows; ++j) {
      if (out.size() >= room) return;
      const TargumWordPair p = image.Pair(i, j);
      if (p.State == 0) continue;
      out.push_back({std::string(image.SourceStem(p)), std::string(image.TranslationStem(p)), p.Key});
    }
  }
}

// ---- New pairs ------------------------------------------------------------------------------

namespace {

// With exact the stem is compared as it stands, up to its first 255 bytes; otherwise both sides of
// a comparison must go through the same folding.
std::string FoldUnless(bool exact, std::string_view stem) {
  return exact ? std::string(stem.substr(0, 255)) : NormalizeVowels(stem);
}

// The zero byte keeps the two stems apart: without it "ab" with "c" and "a" with "bc" would give
// the same text.
std::string PairText(char first, const std::string& source, const std::string& translation) {
  std::string key(1, first);
  key += source;
  key += '\0';
  key += translation;
  return key;
}

}  // namespace

// Replaces the earlier set. The first byte is taken from the stem before folding, so two stems
// that fold alike but begin with different bytes stay different entries.
void TargumPairMatcher::SetKnownPairs(const std::vector<TargumKnownPair>& known) {
  known_.clear();
  for (const TargumKnownPair& k : known) {
    const char first = k.SourceStem.empty() ? '\0' : k.SourceStem[0];
    known_.insert(PairText(first, NormalizeVowels(k.SourceStem), NormalizeVowels(k.TranslationStem)));
  }
}

bool TargumPairMatcher::Known(const std::string& source, const std::string& translation) const {
  if (known_.empty()) return false;
  // The stored stems of the earlier books are compared by their first byte as stored, then
  // folded: the first byte of the folded stem stands for both.
  const char first = source.empty() ? '\0' : source[0];
  return known_.count(PairText(first, source, translation)) != 0;
}

// One entry per row of the verse, true when the pair is new; a record out of range gives an empty
// list.
std::vector<bool> TargumPairMatcher::NewPairsOfVerse(const TargumDictionaryImage& image, int record, bool exact) const {
  if (record < 0 || record >= kTargumMaxVerses) return {};
  return Scan(image, record, 0, std::min<int>(image.Verse(record).Rows, kTargumRowsPerVerse), exact);
}

// A position out of range counts as new. The scan covers a single row, so its answer is the first
// entry.
bool TargumPairMatcher::IsNewWordPair(const TargumDictionaryImage& image, int record, int row, bool exact) const {
  if (record < 0 || record >= kTargumMaxVerses || row < 0 || row >= kTargumRowsPerVerse) return true;
  return Scan(image, record, row, row + 1, exact)[0];
}

// A row is no longer new if its pair is among the known ones or in a confirmed row standing
// earlier in this image. Its own state plays no part. Rows enter the open list in rising order and
// leave it without reordering, which the search relies on.
std::vector<bool> TargumPairMatcher::Scan(const TargumDictionaryImage& image, int record, int firstRow, int endRow,
                                          bool exact) const {
  struct Query {
    int row;
    std::int32_t key;
    std::string source, translation;
  };
  std::vector<bool> fresh(static_cast<std::size_t>(std::max(0, endRow - firstRow)), true);
  std::vector<Query> open;  // the rows not decided yet
  for (int u = firstRow; u < endRow; ++u) {
    const TargumWordPair p = image.Pair(record, u);
    Query q{u, p.Key, FoldUnless(exact, image.SourceStem(p)), FoldUnless(exact, image.TranslationStem(p))};
    if (Known(q.source, q.translation)) fresh[static_cast<std::size_t>(u - firstRow)] = false;
    else open.push_back(std::move(q));
  }
  // The keys still asked for, sorted, so that a row of the book is passed over with one search.
  std::vector<std::int32_t> keys;
  auto refreshKeys = [&] {
    keys.clear();
    for (const Query& q : open) keys.push_back(q.key);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
  };
  refreshKeys();
  for (int i = 0; i <= record && !open.empty(); ++i) {
    const int rows = std::min<int>(image.Verse(i).Rows, kTargumRowsPerVerse);
    for (int j = 0; j < rows && !open.empty(); ++j) {
      // The last open row is the highest one, so nothing from here on can stand before an asking
      // row.
      if (i == record && j >= open.back().row) break;  // only rows before the asked ones
      if (image.PairState(i, j) == 0) continue;
      const std::int32_t key = image.PairKey(i, j);
      if (!std::binary_search(keys.begin(), keys.end(), key)) continue;
      const TargumWordPair p = image.Pair(i, j);
      // Folding keeps letters: a stem that begins with a letter begins with it folded too, so
      // a first letter that no asking row has rules the row out before anything is folded.
      const std::string_view rawSource = image.SourceStem(p);
      const bool letterFirst = !rawSource.empty() && IsTargumLetter(static_cast<unsigned char>(rawSource[0]));
      std::string source, translation;
      bool folded = false, translationFolded = false, decided = false;
      for (auto q = open.begin(); q != open.end();) {
        // Each asking row has its own limit: with rows 2 and 5 open, row 3 of the same verse can
        // settle row 5 but not row 2.
        const bool before = i < record || j < q->row;
        if (before && q->key == key && (!letterFirst || (!q->source.empty() && q->source[0] == rawSource[0]))) {
          // Stems are folded only when an asking row passes the cheap tests, and then once for all
          // asking rows.
          if (!folded) {
            source = FoldUnless(exact, rawSource);
            folded = true;
          }
          if (q->source != source) {
            ++q;
            continue;
          }
          if (!translationFolded) {
            translation = FoldUnless(exact, image.TranslationStem(p));
            translationFolded = true;
          }
          if (q->translation == translation) {
            fresh[static_cast<std::size_t>(q->row - firstRow)] = false;
            // The loop goes on after a match, since the verse may ask for the same pair in several
            // rows.
            q = open.erase(q);
            decided = true;
            continue;
          }
        }
        ++q;
      }
      // Dropping the keys of settled rows lets later rows fail the key search without their stems
      // being read.
      if (decided) refreshKeys();
    }
  }
  return fresh;
}

// ---- Listings -------------------------------------------------------------------------------

namespace {

const char* const kLetters = "אבגדהוזחטיכלמנסעפצקרשת";

std::string SkipBlanks(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  return std::string(s.substr(i));
}

std::string GroupOf(const std::string& line) {
  // For "<b>x</b>=..." this gives "<b>x</b>", the plain translation word with its tags, which is
  // what neighbouring lines are grouped by.
  const std::size_t b = line.find("<b>"), e = line.find('=');
  if (b == std::string::npos || e == std::string::npos || e < b) return {};
  return line.substr(b, e - b);
}

}  // namespace

// Mode 0 keeps the order of the book, mode 1 sorts, and mode 2 sorts and leaves out pairs in State
// 2. The line limit applies while collecting, before sorting and the removal of repeats.
std::string TargumDictionaryListing(const TargumDictionaryImage& image, int mode, bool exactKeys) {
  using cp1255::W;
  const std::string book = TargumBookName(image.BookIndex());
  std::string html = "<html dir='rtl' style='border-style:none;'><body>";
  html += mode == 2 ? StringPrintf(W("<center>// <big><big><b>מילון דורניק %s - סופי</b></big></big></center>").c_str(),
                                   book.c_str())
                    : StringPrintf(W("<center>// <big><big><b>מילון דורניק %s</b></big></big></center>").c_str(),
                                   book.c_str());
  html += W("// <a href='#debug_build_tora_targum_dict_back!'> חזור </a>&nbsp; &nbsp;");
  html += W("<a href='#debug_build_tora_targum_dict_build!'>בנה</a>&nbsp; &nbsp;");
  html += W("<a href='#debug_build_tora_targum_dict_build2!'>ממוין</a>&nbsp; &nbsp;");
  html += W("<a href='#debug_build_tora_targum_dict_build3!'>סופי</a>");
  html += "<br><hr><br>";
  html += "<span style='font-size:24;'>";
  const std::string letters = W(kLetters);
  if (mode == 1 || mode == 2) {
    html += "<center>";
    // In Windows-1255 each letter is one byte, so a byte loop works. The signed value names the
    // anchor: alef, 0xE0, gives "ot-32". The headings below must use the same cast or the links
    // miss them.
    for (char c : letters) html += StringPrintf("<a href='#ot%d'>%c</a> &nbsp ", static_cast<signed char>(c), c);
    html += "</center>";
    html += "<br>";
  }

  // The lines, in record and row order.
  std::vector<std::string> lines;
  const int verses = std::clamp(image.VerseCount(), 0, kTargumMaxVerses);
  for (int i = 0; i < verses && lines.size() < static_cast<std::size_t>(kTargumMaxListingLines); ++i) {
    const TargumVerseRecord v = image.Verse(i);
    const int rows = std::min<int>(v.Rows, kTargumRowsPerVerse);
    for (int j = 0; j < rows && lines.size() < static_cast<std::size_t>(kTargumMaxListingLines); ++j) {
      const TargumWordPair p = image.Pair(i, j);
      if (p.State == 0 || (mode == 2 && p.State == 2)) continue;
      if (p.SourceWord == 0 || p.TranslationWord == 0) continue;
      std::string source(image.SourceWord(p)), translation(image.TranslationWord(p));
      int sourcePrefix = p.SourcePrefix, translationPrefix = p.TranslationPrefix;
      std::string note = SkipBlanks(image.NoteText(p));
      // The note can steer the listing: a leading '!' hides the pair, "=x" prints x as the source,
      // and "a=b" prints a as the translation and b as the source. Such a note is used up and not
      // printed.
      if (!note.empty() && note[0] == '!') continue;
      if (!note.empty() && note[0] == '=') {
        source = note.substr(1);
        sourcePrefix = 0;
        note.clear();
      } else if (const std::size_t eq = note.find('='); eq != std::string::npos) {
        translation = note.substr(0, eq);
        source = note.substr(eq + 1);
        // The prefix lengths belong to the stored words, so they must not be applied to words
        // taken from the note.
        sourcePrefix = translationPrefix = 0;
        note.clear();
      }
      std::string head, sourceStem, translationStem;
      SplitAtLetters(source, sourcePrefix, head, sourceStem);
      SplitAtLetters(translation, translationPrefix, head, translationStem);
      const std::string plain = StripNiqqud(translationStem);
      // The link carries the record and row counted from 0, while the title shows the word number
      // counted from 1.
      const std::string link = StringPrintf("#debug_build_tora_targum_dict_goto_index=%d,word=%d!", i, j);
      const std::string title = StringPrintf(W("פרק %s פסוק %s מילה %d").c_str(), HebrewNumber(v.Chapter).c_str(),
                                             HebrewNumber(v.Verse).c_str(), j + 1);
      const std::string notePart = note.empty() ? std::string() : StringPrintf(" <small>(%s)</small>", note.c_str());
      // The leading HTML comment is the sort key: plain translation, translation stem, source
      // stem, state. The '*' sorts below the Hebrew letters, so a word comes before longer words
      // that begin with it.
      lines.push_back(
          StringPrintf("<!--%s*%s*%s,act:%d--><b>%s</b>=<a href='%s' style='color:RGB(55,117,169); "
                       "text-decoration:none;' title='%s'>{%s}</a> %s%s<br>\n",
                       plain.c_str(), translationStem.c_str(), sourceStem.c_str(), p.State, plain.c_str(), link.c_str(),
                       title.c_str(), translationStem.c_str(), sourceStem.c_str(), notePart.c_str()));
    }
  }
  if (mode == 1 || mode == 2) std::sort(lines.begin(), lines.end());

  int written = 0;
  std::string previousKey, previousGroup;
  bool first = true, anyLetter = false;
  char previousLetter = 0;
  for (const std::string& line : lines) {
    // The link and title differ for every occurrence but sit inside a tag, so stripping tags lets
    // the same pair from two verses compare equal. Only neighbouring lines are compared; in mode 0
    // repeats further apart both stay.
    std::string key = exactKeys ? line : NormalizeVowels(StripHtmlTags(line), 1024);
    const bool duplicate = !first && key == previousKey;
    first = false;
    previousKey = std::move(key);
    if (duplicate) continue;
    if (mode == 1 || mode == 2) {
      if (line.size() > 7) {
        // The plain word starts right after the 4 bytes of "<!--", so this byte is its first
        // letter.
        const char letter = line[4];
        if (!anyLetter || letter != previousLetter) {
          if (anyLetter) html += "<br>";
          html +=
              StringPrintf("// <a name='ot%d'><b><big>%c</big></b></a><br>", static_cast<signed char>(letter), letter);
          previousLetter = letter;
          anyLetter = true;
        }
      }
    }
    std::string out = line;
    if (const std::size_t act = out.find("act:2"); act != std::string::npos) {
      if (const std::size_t b = out.find("<b>"); b != std::string::npos) out.replace(b, 3, "<b style='color:red;'>");
    }
    // Taken from the unchanged line: the red style put into the copy contains a '=' and replaces
    // the "<b>" searched for.
    const std::string group = GroupOf(line);
    if ((mode == 1 || mode == 2) && written > 0 && group == previousGroup)
      out = "<span style='background-color:RGB(255,255,152);'>" + out + "</span>";
    // Only printed lines get here, so the yellow background marks the second and later printed
    // lines of one plain word, and the total counts lines without the dropped repeats.
    previousGroup = group;
    html += out;
    ++written;
  }
  html += StringPrintf("<br><br>// total=%d", written);
  html += "</body></html>";
  return html;
}
