/*
 * Aligns a source book with its translation on a common axis of positions. Two index maps give,
 * for each position, a source paragraph and a translation entry, or -1 for a gap; the view shows
 * the rows around `top`, and editing works at `top` or on the marked range. Structural edits
 * rewrite the translation file and read it again, so the file decides what the entries are, while
 * Create interleaves both texts into the destination book. The maps and the range are globals,
 * outliving a single TargumMerge. Question marks can also be carried over from a second copy of
 * the translation.
 */
#include "bibletools/TargumMerge.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/messages/FileDialogs.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"

IndexMap g_SourceIndexMap;
IndexMap g_TranslationIndexMap;
// A negative begin means that no range is set; PutAside, Move, UnMove and GotoRangeBegin test for
// it.
int g_MergeRangeBegin = -999;
int g_MergeRangeEnd = -999;
int g_MergeRowFontSize = 22;
// The time of the last unsaved swap, or 0 when no swap waits for OnTimer to write it.
std::time_t g_MergePendingSaveTime = 0;
std::vector<std::string> g_MergeSearchCategories;

namespace {

constexpr std::int32_t kBlue = MergeRgb(0, 0, 255);
constexpr std::int32_t kRed = MergeRgb(255, 0, 0);
constexpr std::int32_t kLightRed = MergeRgb(255, 160, 160);
constexpr std::int32_t kMagenta = MergeRgb(255, 0, 255);
constexpr std::int32_t kLightMagenta = MergeRgb(255, 160, 255);

// In Windows-1255 the range 0xC0 to 0xD3 holds the vowel points and kindred signs. The letters
// begin at 0xE0 and are left alone.
bool IsMarkByte(unsigned char c) {
  return (c >= 0xC0 && c <= 0xD3) || c == '+' || c == '\\' || c == '&' || c == '#' || (c >= '0' && c <= '9');
}

// The lines of a text as a text-mode read gives them: each CR LF, LF or lone CR ends a line and
// is held as "\n" when keepEnds; a last line without an end has none.
std::vector<std::string> TextLines(std::string_view data, bool keepEnds) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    std::string line(data.substr(start, i - start));
    if (keepEnds) line += '\n';
    lines.push_back(std::move(line));
    // The LF of a CR LF is skipped here; otherwise it would end a second, empty line.
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // Text that ends with a line end gets no extra empty line: "a\n" is one line, and empty data is
  // none.
  if (start < data.size()) lines.emplace_back(data.substr(start));
  return lines;
}

std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  ReplaceAll(text, from, to);
  return text;
}

std::string CutAtLineEnd(std::string text) {
  std::size_t end = text.find_first_of("\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

// Pads to four digits, so 7 and "x" give "0007: x". Update relies on the leading digit and the ":
// " to take the number off again.
std::string Prefixed(int number, const std::string& text) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d: ", number);
  return buf + text;
}

// A host that keeps the messages of the steps it runs to itself, so that one message of the
// caller's stands for every failure.
class QuietHost : public ToolHost {
 public:
  explicit QuietHost(ToolHost& host) : host_(host) {}
  // Every message is swallowed and answered with OK, so a step run through this host must not
  // depend on a Yes or No from the user.
  int Message(std::string_view, std::string_view, unsigned) override { return kIdOk; }
  bool CtrlHeld() override { return host_.CtrlHeld(); }
  bool ShiftHeld() override { return host_.ShiftHeld(); }
  bool AltHeld() override { return host_.AltHeld(); }
  bool EscapeHeld() override { return host_.EscapeHeld(); }
  bool CapsLockOn() override { return host_.CapsLockOn(); }
  bool OpenWithDesktop(const std::string& path) override { return host_.OpenWithDesktop(path); }

 private:
  ToolHost& host_;
};

}  // namespace

// ---- Text functions ---------------------------------------------------------------------------

std::string TrimAndCollapseBlanks(std::string_view text) {
  // Only the blank character counts; tabs and line ends are kept where they are.
  std::size_t b = text.find_first_not_of(' ');
  if (b == std::string_view::npos) return {};
  std::size_t e = text.find_last_not_of(' ');
  std::string out;
  out.reserve(e - b + 1);
  for (std::size_t i = b; i <= e; ++i) {
    if (text[i] == ' ' && !out.empty() && out.back() == ' ') continue;
    out += text[i];
  }
  return out;
}

// Counts the bytes 0xE0 to 0xFA, the letters alef to tav in Windows-1255, up to the NUL; a null
// pointer gives 0.
int CountHebrewLetters(const char* text) {
  int n = 0;
  for (; text && *text; ++text)
    if (static_cast<unsigned char>(*text) >= 0xE0 && static_cast<unsigned char>(*text) <= 0xFA) ++n;
  return n;
}

int CountBlanks(const char* text) {
  int n = 0;
  for (; text && *text; ++text)
    if (*text == ' ') ++n;
  return n;
}

std::string StripMarks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (!IsMarkByte(static_cast<unsigned char>(c))) out += c;
  return out;
}

std::string StripMarksInBrackets(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  // The depth counts the three kinds of bracket together without pairing them: in "(1]2" the ']'
  // closes the '(', giving "(]2". A closer at depth 0 is ignored, so the depth cannot go negative,
  // and an unclosed bracket strips marks to the end of the text.
  int depth = 0;
  for (char c : text) {
    if (c == '(' || c == '[' || c == '{') {
      ++depth;
    } else if ((c == ')' || c == ']' || c == '}') && depth > 0) {
      --depth;
    } else if (depth > 0 && IsMarkByte(static_cast<unsigned char>(c))) {
      continue;
    }
    out += c;
  }
  return out;
}

// ---- IndexMap ---------------------------------------------------------------------------------

void IndexMap::Reset() {
  // The identity: position n shows paragraph n and entry n, without gaps or marks.
  for (int i = 0; i < kMergePositions; ++i) index_[i] = i;
  mark_.fill(0);
}

// A position outside the map reads as -1, just like a gap, so callers need no range check of their
// own.
int IndexMap::Get(int position) const {
  if (position < 0 || position >= kMergePositions) return -1;
  return index_[position];
}

unsigned char IndexMap::IsMarked(int position) const {
  if (position < 0 || position >= kMergePositions) return 0;
  return mark_[position];
}

void IndexMap::ToggleMark(int position) {
  if (position < 0 || position >= kMergePositions) return;
  mark_[position] = mark_[position] ? 0 : 1;
}

// A positive n opens gaps at the position, pushing the rest down and the last position's content
// off the end. A negative n closes gaps. On 0 1 2 3, shifting position 1 by 1 gives 0 -1 1 2, and
// shifting it back by -1 gives 0 1 2 -1. Marks travel with their indexes.
void IndexMap::Shift(int position, int n) {
  constexpr int last = kMergePositions - 1;
  if (position < 0 || position >= last) return;
  for (; n > 0; --n) {
    // The ranges overlap and move upwards, so the copy must run from the back; a forward move
    // would overwrite elements before they were read.
    std::move_backward(index_.begin() + position, index_.begin() + last, index_.begin() + last + 1);
    std::move_backward(mark_.begin() + position, mark_.begin() + last, mark_.begin() + last + 1);
    index_[position] = -1;
    mark_[position] = 0;
  }
  for (; n < 0; ++n) {
    // Only a gap may be taken out. Closing stops at the first real index, so no paragraph or entry
    // is lost by it, however large the count.
    if (index_[position] != -1) break;
    std::move(index_.begin() + position + 1, index_.end(), index_.begin() + position);
    std::move(mark_.begin() + position + 1, mark_.end(), mark_.begin() + position);
    index_[last] = -1;
    mark_[last] = 0;
  }
}

namespace {
// Stores the low byte first whatever the machine's byte order; the index -1 becomes four 0xFF
// bytes.
void PutWord(std::string& out, std::size_t at, std::uint32_t v) {
  for (int b = 0; b < 4; ++b) out[at + b] = static_cast<char>((v >> (8 * b)) & 0xFF);
}
std::uint32_t GetWord(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char keeps bytes of 0x80 and above from being sign-extended over the
  // higher ones.
  for (int b = 0; b < 4; ++b) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + b])) << (8 * b);
  return v;
}
// The image holds the indexes at four bytes each, a reserved word, one mark byte per position and
// a second reserved word. The reserved words are carried through reading and writing unchanged.
constexpr std::size_t kReserved1At = 4 * kMergePositions;
constexpr std::size_t kMarksAt = kReserved1At + 4;
constexpr std::size_t kReserved2At = kMarksAt + kMergePositions;
}  // namespace

std::string IndexMap::Image() const {
  std::string out(kIndexMapBytes, '\0');
  for (int i = 0; i < kMergePositions; ++i) PutWord(out, 4 * i, static_cast<std::uint32_t>(index_[i]));
  PutWord(out, kReserved1At, reserved1_);
  for (int i = 0; i < kMergePositions; ++i) out[kMarksAt + i] = static_cast<char>(mark_[i]);
  PutWord(out, kReserved2At, reserved2_);
  return out;
}

void IndexMap::ReadImage(std::string_view bytes) {
  // Starting from the current image lets a short file replace just its own part: six bytes set
  // index 0 and the low half of index 1, and the rest keeps its value. Bytes beyond the image size
  // are ignored.
  std::string image = Image();
  image.replace(0, std::min(bytes.size(), kIndexMapBytes), bytes.substr(0, kIndexMapBytes));
  for (int i = 0; i < kMergePositions; ++i) index_[i] = static_cast<std::int32_t>(GetWord(image, 4 * i));
  reserved1_ = GetWord(image, kReserved1At);
  for (int i = 0; i < kMergePositions; ++i) mark_[i] = static_cast<unsigned char>(image[kMarksAt + i]);
  reserved2_ = GetWord(image, kReserved2At);
}

bool IndexMap::ReadFrom(const std::string& path) {
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) return false;
  ReadImage(bytes);
  return true;
}

bool IndexMap::WriteTo(const std::string& path) const { return plat::WriteFileAtomic(path, Image()); }

// ---- Loading ----------------------------------------------------------------------------------

bool TargumMerge::Load(const std::string& source, const std::string& destination, const std::string& translation,
                       const std::string& sourceMap, const std::string& translationMap, const std::string& workFolder) {
  // Loading the destination already shown changes nothing, so its position, entries and maps stay
  // as they are.
  if (destination == destinationPath) return true;
  putAsideFolder = plat::ResolveCase(plat::JoinPath(workFolder, "PutoAside"));
  plat::MakeFolders(putAsideFolder);
  sourcePath = source;
  destinationPath = destination;
  translationPath = translation;
  sourceMapPath = sourceMap;
  translationMapPath = translationMap;
  // A destination without its map files starts from the identity, not from the maps another
  // destination left in memory; a map file that exists but does not open leaves the map.
  for (auto [path, map] : {std::pair{&sourceMap, &g_SourceIndexMap}, {&translationMap, &g_TranslationIndexMap}}) {
    if (path->empty()) continue;
    if (!plat::FileExists(*path)) map->Reset();
    else map->ReadFrom(*path);
  }
  raw.clear();
  display.clear();
  entries.clear();
  top = 0;
  caretAtEnd = false;
  // No real slider position equals -1, so the next OnTimer call takes over the slider's position.
  sliderPosition = -1;
  Reload();
  return true;
}

void TargumMerge::Reload() {
  LoadSource(sourcePath);
  // With -3 for both numbers no entry count can match, so nothing is joined or split.
  LoadTranslation(translationPath, -3, -3);
  Refresh();
}

// Groups consecutive lines with Hebrew letters into paragraphs, held twice under the same index:
// raw keeps the bytes for Create, display the cleaned text for the rows and the search.
bool TargumMerge::LoadSource(const std::string& path) {
  raw.clear();
  display.clear();
  std::string data;
  if (!plat::ReadFile(path, data)) {
    host_.Tell("ERROR: fail to read input file!");
    return false;
  }
  const std::vector<std::string> lines = TextLines(data, true);
  std::string curRaw, curDisplay;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (ParagraphCount() >= kMaxMergeParagraphs) {
      host_.Tell("ERROR: org file is too big!");
      return false;
    }
    const std::string& line = lines[n];
    // Added before the tests below, so that heading lines and lines without Hebrew go into the
    // book with the paragraph that follows them.
    curRaw += line;
    const char first = line.empty() ? '\0' : line[0];
    // strchr also finds the terminating NUL, so an empty first character has to be ruled out
    // separately.
    if (std::strchr("!~@#$&", first) && first != '\0') continue;
    if (CountHebrewLetters(line.c_str()) < 1) continue;
    std::string text = CutAtLineEnd(line);
    // The longer runs go first: removing "<<" from "<<<" would leave a single "<" for the tag
    // stripping to stumble on.
    for (const char* run : {"<<<<", ">>>>", "<<<", ">>>", "<<", ">>"}) ReplaceAll(text, run, "");
    if (!curDisplay.empty()) curDisplay += "@@@";
    curDisplay += StripHtmlTags(text);
    // A paragraph closes when the next line has no Hebrew letter or the file ends. Two Hebrew
    // lines before an empty line become one paragraph, displayed as "first@@@second".
    if (n + 1 >= lines.size() || CountHebrewLetters(lines[n + 1].c_str()) < 1) {
      raw.push_back(std::move(curRaw));
      display.push_back(std::move(curDisplay));
      curRaw.clear();
      curDisplay.clear();
    }
  }
  return true;
}

// Reads the entries, optionally joining entry joinAt with the next one or cutting entry splitAt at
// its "__". The old entries are cleared first and a failure may leave a partial list, so a caller
// that saves afterwards must check the result.
bool TargumMerge::LoadTranslation(const std::string& path, int joinAt, int splitAt) {
  entries.clear();
  std::string data;
  if (!plat::ReadFile(path, data)) {
    host_.Tell("ERROR: fail to open input file!");
    return false;
  }
  // After the join the entry count is still joinAt + 1; without this flag every later segment
  // would be appended to the same entry.
  bool joined = false;
  for (std::string line : TextLines(data, false)) {
    if (CountHebrewLetters(line.c_str()) < 1) continue;
    // The tokenizer separates at single characters, so both spellings of the break become one byte
    // first. One line of the file can thus give several entries.
    ReplaceAll(line, "<br>", "\x01");
    ReplaceAll(line, "<BR>", "\x01");
    const char* cursor = line.c_str();
    std::string segment;
    while (NextToken(cursor, segment, "\x01", "", "")) {
      segment = TrimAndCollapseBlanks(segment);
      if (segment.empty()) continue;
      segment = StripMarksInBrackets(segment);
      // Brackets are doubled in memory. SaveTranslation turns the square ones back to single;
      // otherwise each save and load would double them again.
      ReplaceAll(segment, "(", "{{");
      ReplaceAll(segment, ")", "}}");
      ReplaceAll(segment, "[", "[[");
      ReplaceAll(segment, "]", "]]");
      // This has to come before StripHtmlTags, to which "<QM>" would look like a tag.
      ReplaceAll(segment, "<QM>", "?");
      if (EntryCount() >= kMaxMergeEntries) {
        host_.Tell("ERROR: targum file is too big!");
        return false;
      }
      // With joinAt 4, the segment read when entries 0 to 4 exist is appended to entry 4. The test
      // for a non-zero count keeps back() off an empty list.
      if (EntryCount() == joinAt + 1 && EntryCount() != 0 && !joined) {
        joined = true;
        // The "__" records the seam, where Split can later cut the entry again.
        entries.back() += "__" + StripHtmlTags(segment);
      } else if (EntryCount() == splitAt) {
        // With splitAt 4, the segment "a__b" becomes entry 4 "a" and entry 5 "b", and what follows
        // moves down by one. A segment without "__" stays one entry.
        ReplaceAll(segment, "__", "\x02");
        const char* part = segment.c_str();
        std::string piece;
        while (NextToken(part, piece, "\x02", "", "")) {
          if (EntryCount() >= kMaxMergeEntries) {
            host_.Tell("ERROR: targum file is too big!");
            return false;
          }
          entries.push_back(piece);
        }
      } else {
        entries.push_back(StripHtmlTags(segment));
      }
    }
  }
  return true;
}

// Writes the entries to the translation file without those numbered from to to, and with the
// insertion before entry at. The entries in memory are not changed, so callers load the file
// again. Returns 0 when writing failed, the counted lines of an inserted file, or 1 otherwise.
int TargumMerge::SaveTranslation(int from, int to, const std::string* insertion, int at, bool insertionMayBeFile) {
  std::optional<std::vector<std::string>> insertedLines;
  // Only InsertFile allows the insertion to be a path; Move and UnMove pass false so that an
  // entry's text is not looked up as a file name.
  if (insertion && !insertion->empty() && insertionMayBeFile) {
    std::string data;
    if (plat::FileExists(*insertion) && plat::ReadFile(*insertion, data)) insertedLines = TextLines(data, false);
  }
  std::string out;
  int counted = 0;
  for (int i = 0; i < EntryCount(); ++i) {
    if (i == at && insertion && !insertedLines) {
      const std::string text = Replaced(Replaced(*insertion, "[[", "["), "]]", "]");
      out += (showCount ? "8888: " : "") + text + "\n\n";
    }
    if (i == at && insertedLines) {
      for (const std::string& line : *insertedLines) {
        out += (showCount ? "9999: " : "") + line + "\n\n";
        // Lines without a blank are written but not counted, so the empty lines of an inserted
        // file do not lengthen the range InsertFile marks.
        if (line.find(' ') != std::string::npos) ++counted;
      }
    }
    if (i < from || i > to) out += Replaced(Replaced(entries[i], "[[", "["), "]]", "]") + "\n\n";
  }
  if (!plat::WriteFileAtomic(translationPath, TextModeBytes(out))) {
    host_.Tell("ERROR: fail to write output file!");
    return 0;
  }
  return insertedLines ? counted : 1;
}

// ---- The view ---------------------------------------------------------------------------------

void TargumMerge::Refresh() const {
  if (onRefresh) onRefresh();
}

void TargumMerge::ScrollBy(int delta, bool sliderFollows) {
  // The sum is made in a wider type so that a large delta cannot overflow before the clamp.
  // Ctrl+Home and Ctrl+End rely on the clamp with their oversized steps.
  long long t = static_cast<long long>(top) + delta;
  top = static_cast<int>(std::clamp<long long>(t, 0, kMergePositions - 1));
  Refresh();
  if (sliderFollows) {
    // Recorded before the slider is told, so the next OnTimer call does not take this movement for
    // one made by the user.
    sliderPosition = top;
    if (onSliderFollow) onSliderFollow(top);  // may read back a clamped position
  }
}

std::array<MergeRow, kMergeRows> TargumMerge::Rows() const {
  std::array<MergeRow, kMergeRows> rows;
  for (int r = kMergeFirstRow; r <= kMergeLastRow; ++r) {
    MergeRow& row = rows[r - kMergeFirstRow];
    const int p = top + r;
    row.position = p;
    // Positions before the start or past the end of the map give -1 and so an empty text.
    const int i = g_SourceIndexMap.Get(p);
    int a = 0, b = 0;
    row.source = (i >= 0 && i < ParagraphCount()) ? display[i] : std::string();
    if (showCount && i >= 0) {
      // The words are counted before the prefix is added, since the prefix contains a blank of its
      // own. The index goes on last and therefore stands leftmost, as in "0012: 0007: text".
      a = CountBlanks(row.source.c_str()) + 1;
      row.source = Prefixed(a, row.source);
    }
    if (showIndexes && i >= 0) row.source = Prefixed(i, row.source);
    const int j = g_TranslationIndexMap.Get(p);
    row.translation = (j >= 0 && j < EntryCount()) ? entries[j] : std::string();
    if (showCount && i >= 0) {
      b = CountBlanks(row.translation.c_str()) + 1;
      row.translation = Prefixed(b, row.translation);
    }
    if (showIndexes && j >= 0) row.translation = Prefixed(j, row.translation);
    // Blue shows a mark; when counts are shown, a clear difference in length takes its place
    // below.
    row.marker = g_TranslationIndexMap.IsMarked(p) ? kBlue : kNoColour;
    // The longer side decides the colour and the ratio its strength: 14 source words against 10
    // give 1.4 and red, 12 against 10 give 1.2 and light red. A longer translation gives the
    // magenta pair, and a ratio up to 1.1 leaves the marker alone.
    if (showCount && a > 0 && b > 0) {
      if (a > b) {
        const double ratio = static_cast<double>(a) / b;
        if (ratio > 1.3) row.marker = kRed;
        else if (ratio > 1.1) row.marker = kLightRed;
      } else {
        const double ratio = static_cast<double>(b) / a;
        if (ratio > 1.3) row.marker = kMagenta;
        else if (ratio > 1.1) row.marker = kLightMagenta;
      }
    }
    row.inRange = g_MergeRangeBegin <= p && p <= g_MergeRangeEnd;
  }
  return rows;
}

std::string TargumMerge::Caption() const {
  char buf[64];
  std::snprintf(buf, sizeof buf, "Offset: %03d / %03d", top, ParagraphCount());
  return buf;
}

void TargumMerge::OnTimer(int slider) {
  if (slider != sliderPosition) {
    sliderPosition = slider;
    // The slider caused this scroll, so it is not told to follow.
    ScrollBy(slider - top, false);
  }
  // Waits for more than one full second after the last swap: one made at second 100 is saved from
  // second 102 on. A series of quick swaps is thus written once.
  if (g_MergePendingSaveTime != 0 && plat::WallTime() > g_MergePendingSaveTime + 1) {
    SavePlain();
    g_MergePendingSaveTime = 0;
  }
}

// ---- Editing ----------------------------------------------------------------------------------

int TargumMerge::EntryAt(int position) const { return g_TranslationIndexMap.Get(position); }

void TargumMerge::ShiftMap(int n) {
  // Shift held picks the source column, otherwise the translation is moved. The changed map is
  // written at once when it has a file.
  const bool source = host_.ShiftHeld();
  IndexMap& map = source ? g_SourceIndexMap : g_TranslationIndexMap;
  map.Shift(top, n);
  Refresh();
  const std::string& path = source ? sourceMapPath : translationMapPath;
  if (!path.empty()) map.WriteTo(path);
}

void TargumMerge::Mark() {
  // Marks belong to the translation map, so they move with that column when it is shifted.
  g_TranslationIndexMap.ToggleMark(top);
  Refresh();
  if (!translationMapPath.empty()) g_TranslationIndexMap.WriteTo(translationMapPath);
}

void TargumMerge::JumpToMark() {
  int found = -1;
  // Looks below the top first and then wraps around from position 0 up to the top itself, so a
  // single mark on the current row is found again.
  for (int p = top + 1; p < kMergePositions && found < 0; ++p)
    if (g_TranslationIndexMap.IsMarked(p)) found = p;
  for (int p = 0; p <= top && found < 0; ++p)
    if (g_TranslationIndexMap.IsMarked(p)) found = p;
  if (found < 0) return;
  top = found;
  Refresh();
}

void TargumMerge::Reset() {
  const int answer = host_.Message("Reset all ?? (all will be backed up\r\nTo confirm hold CTRL and press YES",
                                   "RESET ALL ???", kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
  // Ctrl must still be down when the question returns; Yes alone does nothing.
  if (answer != kIdYes || !host_.CtrlHeld()) return;
  char suffix[32];
  // The time in hexadecimal gives backups made in different seconds different names: second
  // 1000000 gives ".000f4240.bak".
  std::snprintf(suffix, sizeof suffix, ".%08x.bak", static_cast<unsigned>(plat::WallTime()));
  if (!sourceMapPath.empty()) g_SourceIndexMap.WriteTo(sourceMapPath + suffix);
  if (!translationMapPath.empty()) g_TranslationIndexMap.WriteTo(translationMapPath + suffix);
  g_SourceIndexMap.Reset();
  g_TranslationIndexMap.Reset();
  Refresh();
}

void TargumMerge::Join() {
  const int j = EntryAt(top);
  if (j < 0) return;
  // LoadTranslation clears the entries before reading, so the copy is what brings them back if it
  // fails.
  std::vector<std::string> before = entries;
  if (LoadTranslation(translationPath, j, -3)) SavePlain();
  else entries = std::move(before);  // the file is not rewritten from a partial read
  Refresh();
}

// Works like Join, by reading the file again with the entry's number. The cut falls at the "__"
// signs, so an entry without one comes back whole.
void TargumMerge::Split() {
  const int j = EntryAt(top);
  if (j < 0) return;
  std::vector<std::string> before = entries;
  if (LoadTranslation(translationPath, -3, j)) SavePlain();
  else entries = std::move(before);
  Refresh();
}

void TargumMerge::Update(const std::string& editText) {
  const int j = EntryAt(top);
  if (j < 0 || j >= EntryCount()) return;
  if (editText.empty()) {
    Refresh();
    return;
  }
  const std::size_t colon = editText.find(": ");
  // Takes off a number shown by Rows, so "0012: text" is stored as "text".
  if (editText[0] >= '0' && editText[0] <= '9' && colon != std::string::npos) entries[j] = editText.substr(colon + 2);
  else entries[j] = editText;
  SavePlain();
  Refresh();
}

void TargumMerge::PutAside() {
  if (g_MergeRangeBegin < 0 || g_MergeRangeBegin > g_MergeRangeEnd) return;
  // Both ends must stand on an index, because the removal goes by entry numbers from first to
  // last; gaps between them do no harm.
  const int first = EntryAt(g_MergeRangeBegin), last = EntryAt(g_MergeRangeEnd);
  if (first < 0 || last < 0) {
    host_.Tell("EROR: fail to apply operation for this range!");
    return;
  }
  char name[64];
  std::snprintf(name, sizeof name, "part_%08x_%04d_%04d.txt", static_cast<unsigned>(plat::WallTime()),
                g_MergeRangeBegin, g_MergeRangeEnd);
  std::string part;
  for (int p = g_MergeRangeBegin; p <= g_MergeRangeEnd; ++p) {
    const int j = EntryAt(p);
    if (j >= 0 && j < EntryCount()) part += entries[j] + "\n\n";
  }
  // The part is written before the entries are taken out of the translation, so a failed write
  // removes nothing.
  if (!plat::WriteFileAtomic(plat::JoinPath(putAsideFolder, name), TextModeBytes(part))) {
    host_.Tell("EROR: fail to create put aside file!");
    return;
  }
  SaveTranslation(first, last, nullptr, 0);
  LoadTranslation(translationPath, -3, -3);
  Refresh();
}

void TargumMerge::InsertFile() {
  const int j = EntryAt(top);
  if (j < 0) {
    host_.Tell("ERROR");
    return;
  }
  const std::optional<std::string> path =
      PromptForFile(true, "*.txt", "Select imported file", putAsideFolder.c_str(), nullptr);
  if (!path || path->empty()) return;
  // The range -1 to -1 matches no entry, so nothing is dropped while the file's lines go in before
  // entry j.
  const int n = SaveTranslation(-1, -1, &*path, j, true);
  g_MergeRangeBegin = top;
  // The range covers the counted lines: 3 lines at position 20 mark 20 to 22. A count of 0 puts
  // the end before the begin, a range PutAside refuses.
  g_MergeRangeEnd = top + n - 1;
  LoadTranslation(translationPath, -3, -3);
  Refresh();
}

// Move and UnMove put the entry before another one: only when that one exists, since an
// insertion point beyond the entries would drop the moved entry from the file.
void TargumMerge::Move() {
  // The upper limit leaves room for the range to advance by one position.
  if (g_MergeRangeBegin < 0 || g_MergeRangeBegin > kMergePositions - 2) return;
  const int e = EntryAt(g_MergeRangeBegin);
  const int at = EntryAt(top);
  if (e < 0 || e >= EntryCount() || at < 0 || at >= EntryCount()) return;
  const std::string text = entries[e];
  SaveTranslation(e, e, &text, at, false);
  // Both places advance so that repeated calls move a run in order. With no gaps, moving entry 10
  // before entry 4 pushes the old entry 4 to 5; top becomes 5 and the range 11, ready to put the
  // next entry behind the one just moved.
  top = std::min(top + 1, kMergePositions - 1);
  ++g_MergeRangeBegin;
  g_MergeRangeEnd = g_MergeRangeBegin;
  LoadTranslation(translationPath, -3, -3);
  Refresh();
}

void TargumMerge::UnMove() {
  if (g_MergeRangeBegin < 0 || g_MergeRangeBegin > kMergePositions - 2) return;
  // Takes the steps of Move backwards: from top 5 and range 11 it returns to 4 and 10, picks up
  // entry 4 and inserts it before entry 11, which brings it back to number 10.
  top = std::max(top - 1, 0);
  --g_MergeRangeBegin;
  g_MergeRangeEnd = g_MergeRangeBegin;
  const int e = EntryAt(top);
  const int at = EntryAt(g_MergeRangeBegin + 1);
  if (e < 0 || e >= EntryCount() || at < 0 || at >= EntryCount()) {
    Refresh();
    return;
  }
  const std::string text = entries[e];
  SaveTranslation(e, e, &text, at, false);
  LoadTranslation(translationPath, -3, -3);
  Refresh();
}

void TargumMerge::RangeBegin() {
  g_MergeRangeBegin = top;
  // Keeps the end from standing before the begin; an unset or earlier end collapses the range to
  // this one row.
  if (g_MergeRangeEnd < top) g_MergeRangeEnd = top;
  Refresh();
}

void TargumMerge::RangeEnd() {
  g_MergeRangeEnd = top;
  if (g_MergeRangeBegin > top) g_MergeRangeBegin = top;
  Refresh();
}

void TargumMerge::GotoRangeBegin() {
  if (g_MergeRangeBegin < 0) return;
  top = std::min(g_MergeRangeBegin, kMergePositions - 1);
  Refresh();
}

bool TargumMerge::Create() {
  // Converted once into the book's code page, since the entries are compared with it as bytes.
  static const std::string kSupplement = cp1255::W("השלמה מההשמטות {{");
  std::string out;
  // At each position the source paragraph comes first and its entry follows in single braces. A
  // gap adds nothing, so the maps alone decide the order and pairing of the texts.
  for (int p = 0; p < kMergePositions; ++p) {
    const int i = g_SourceIndexMap.Get(p);
    if (i >= 0 && i < ParagraphCount()) out += raw[i];
    const int j = g_TranslationIndexMap.Get(p);
    if (j >= 0 && j < EntryCount()) {
      std::string entry = TrimAndCollapseBlanks(Replaced(entries[j], "__", " "));
      const std::size_t close = entry.find("}}");
      // An entry that opens with the supplement phrase loses it together with the reference in its
      // double braces: the phrase, "ref}} text" leaves "text".
      if (entry.compare(0, kSupplement.size(), kSupplement) == 0 && close != std::string::npos)
        entry = TrimAndCollapseBlanks(entry.substr(close + 2));
      out += "\n\n{ " + entry + " }\n";
    }
  }
  // The destination is a library book: backed up first, then replaced as a whole.
  QuietHost quiet(host_);
  const std::string work = BookRewrite::WorkFilePath("MergeTargumCreate.txt");
  // The order matters: the && chain replaces the book only after both the work file and the backup
  // have succeeded.
  const bool ok = WriteWorkFile(work, TextModeBytes(out)) && BookRewrite::Backup(quiet, destinationPath) &&
                  BookRewrite::ReplaceBook(quiet, work, destinationPath);
  plat::RemoveFile(work);
  if (!ok) {
    host_.Tell("ERROR: fail to write output file!");
    return false;
  }
  if (refreshPage) refreshPage();
  return true;
}

void TargumMerge::SwapTranslationEntries(int delta) {
  // The first position takes no part; a neighbour outside the map or on a gap is refused below.
  if (top <= 0) return;
  const int a = EntryAt(top), b = EntryAt(top + delta);
  if (a < 0 || a >= EntryCount() || b < 0 || b >= EntryCount()) return;
  std::swap(entries[a], entries[b]);
  // Only memory has changed so far. The file is left to OnTimer, and each further swap starts the
  // wait anew.
  g_MergePendingSaveTime = plat::WallTime();
  // Scrolling by the same delta keeps the moved entry at the top, so the key can be pressed again
  // to carry it further.
  ScrollBy(delta);
}

// ---- Find -------------------------------------------------------------------------------------

std::vector<std::string> TargumMerge::SearchCategories(const std::string& searchText) {
  std::vector<std::string> categories;
  const char* cursor = searchText.c_str();
  std::string token;
  while (categories.size() < kMaxMergeCategories && NextToken(cursor, token, ";|", "", "")) {
    std::string category = TrimAndCollapseBlanks(token);
    if (category.empty()) continue;
    // Words are searched without vowel points, as MatchesCategories strips them from the text too.
    // A category that starts with a digit is kept as typed.
    if (!(category[0] >= '0' && category[0] <= '9')) category = StripNiqqud(category);
    categories.push_back(std::move(category));
  }
  return categories;
}

bool TargumMerge::MatchesCategories(const std::string& text) const {
  const std::vector<std::string>& categories = g_MergeSearchCategories;
  if (categories.empty()) return false;
  int number = 0;
  for (char c : categories[0]) {
    if (c < '0' || c > '9') break;
    // The cap keeps the next step within an int: 100000000 * 10 + 9 still fits.
    number = std::min(number * 10 + (c - '0'), 100000000);
  }
  // A leading number in the first category turns the search into one for length, and the other
  // categories are not looked at. "30" finds texts with more than 30 blanks. A number of 0 falls
  // through to the word search.
  if (number != 0) return CountBlanks(text.c_str()) > number;
  const std::string plain = StripNiqqud(text);
  for (const std::string& category : categories)
    if (plain.find(category) != std::string::npos) return true;
  return false;
}

bool TargumMerge::Find() {
  g_MergeSearchCategories = SearchCategories(searchText);
  if (!searchSource && !searchTranslation) {
    host_.Tell("ERROR: No search category defined!");
    return false;
  }
  const int step = backwardSearch ? -1 : 1;
  // Starting beside the top lets a repeated search move on from the last hit. It does not wrap
  // around; without a hit the top stays and the result is still true, as false is kept for having
  // no column to search.
  for (int p = top + step; p >= 0 && p < kMergePositions; p += step) {
    const int i = g_SourceIndexMap.Get(p), j = g_TranslationIndexMap.Get(p);
    const bool hit = (searchSource && i >= 0 && i < ParagraphCount() && MatchesCategories(display[i])) ||
                     (searchTranslation && j >= 0 && j < EntryCount() && MatchesCategories(entries[j]));
    if (hit) {
      top = p;
      Refresh();
      return true;
    }
  }
  return true;
}

// ---- Keys -------------------------------------------------------------------------------------

MergeKeyResult TargumMerge::Key(MergeKey key, bool ctrl, bool shift) {
  MergeKeyResult result;
  const int step = ctrl ? 10 : 1;
  switch (key) {
    case MergeKey::kEscape: result.eaten = true; break;
    case MergeKey::kE:
      // Only Ctrl+E: a plain E is a letter of the keyboard's layout.
      if (ctrl) result.eaten = result.editEntry = true;
      break;
    case MergeKey::kUp:
    case MergeKey::kDown: {
      const int sign = key == MergeKey::kUp ? -1 : 1;
      // Ctrl+Down opens a gap at the top row and Ctrl+Up closes one.
      if (ctrl) ShiftMap(sign);
      else ScrollBy(sign);
      result.eaten = true;
      break;
    }
    case MergeKey::kPageUp:
      ScrollBy(-5 * step);
      result.eaten = true;
      break;
    case MergeKey::kPageDown:
      ScrollBy(5 * step);
      result.eaten = true;
      break;
    case MergeKey::kHome:
      if (ctrl) {
        ScrollBy(-9999999);
      } else {
        caretAtEnd = false;
        // A scroll by 0 moves nothing but refreshes the view with the new caret side.
        ScrollBy(0);
      }
      result.eaten = true;
      break;
    case MergeKey::kEnd:
      if (ctrl) {
        ScrollBy(9999999);
      } else {
        caretAtEnd = true;
        ScrollBy(0);
      }
      result.eaten = true;
      break;
    case MergeKey::kLeft:
    case MergeKey::kRight:
      if (ctrl) {
        // In right-to-left text the end of the line is on the left.
        caretAtEnd = key == MergeKey::kLeft;
        ScrollBy(0);
        result.eaten = true;
      }
      break;
    case MergeKey::kF2:
      if (ctrl) Mark();
      else JumpToMark();
      break;
    case MergeKey::kF3:
      // The search is only requested here; the caller starts it in the direction given.
      result.find = true;
      result.findBackward = shift;
      break;
    case MergeKey::kOther: break;
  }
  return result;
}

void TargumMerge::Wheel(int delta, bool ctrl) {
  const int step = ctrl ? 10 : 1;
  // Only the sign of the wheel's delta counts, not its size; a positive one goes towards the
  // start.
  ScrollBy(delta > 0 ? -step : step);
}

// ---- The one-entry editor ---------------------------------------------------------------------

std::string TargumMerge::EditFilePath() { return plat::JoinPath(g_TempFolder, "MergeEditTemp.txt"); }

std::string TargumMerge::EditFileContent() const {
  const int i = g_SourceIndexMap.Get(top), j = EntryAt(top);
  const std::string source = (i >= 0 && i < ParagraphCount()) ? display[i] : std::string();
  const std::string entry = (j >= 0 && j < EntryCount()) ? entries[j] : std::string();
  const std::string text =
      "Don't add any CR of LF on this file, dont remove this line, dont change ==, add __ to allow feature "
      "split\r\n\r\n" +
      source + "\r\n\r\n" + "===\r\n" + entry + "\r\n\r\n";
  return TextModeBytes(text);
}

std::optional<std::string> TargumMerge::ParseEditedFile(std::string_view bytes) {
  std::vector<std::string> lines = TextLines(bytes, false);
  if (lines.size() > 10) lines.resize(10);
  if (lines.size() == 6) return lines[4];
  if (lines.empty()) return std::nullopt;
  const std::size_t at = lines[0].find("===");
  if (at == std::string::npos || (at + 3 < lines[0].size() && lines[0][at + 3] == '=')) return std::nullopt;
  return lines[0].substr(at + 3);
}

bool RunConfiguredMergeEditor(const std::string& path) {
  // Without a configured program the result is false and nothing is run.
  const char* program = g_ProgramConfig.GetString("General", "MergeEditProgram", "");
  if (!program || !*program) return false;
  // The unlimited wait is needed because EditEntry reads the file as soon as this returns.
  plat::RunProcess({program, path}, false, plat::kWaitForever);
  return true;
}

bool TargumMerge::EditEntry() {
  const std::string path = EditFilePath();
  if (!plat::WriteFileAtomic(path, EditFileContent())) {
    host_.Tell("EROR: fail to create temp file!");
    return false;
  }
  // An editor supplied by the owner takes precedence over the configured program.
  if (runEditor) runEditor(path);
  else RunConfiguredMergeEditor(path);
  // The edit is taken over only if Ctrl is held when the editor returns; otherwise the entry stays
  // as it was and this is no error.
  if (!host_.CtrlHeld()) return true;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) return true;
  const std::optional<std::string> text = ParseEditedFile(bytes);
  if (!text) {
    host_.Tell("ERROR: Edit canceled because the CRLF changed!");
    return false;
  }
  const int j = EntryAt(top);
  if (j >= 0 && j < EntryCount()) {
    entries[j] = *text;
    SavePlain();
    Refresh();
  }
  return true;
}

// ---- MergeQM ----------------------------------------------------------------------------------

bool LoadWords(std::string_view text, std::vector<WordEntry>& words) {
  words.clear();
  // The tokenizer needs a NUL-terminated text, and the word offsets are measured from this copy's
  // start.
  const std::string buffer(text);
  const char* cursor = buffer.c_str();
  const char* start = nullptr;
  std::string token;
  while (NextToken(cursor, token, " ([{}]).,_!\r\n\t0123456789:", "?", "", &start)) {
    if (words.size() >= kMaxQmWords) {
      // The table is emptied, so a caller that goes on after the failure works with no words
      // rather than with a part of them.
      words.clear();
      return false;
    }
    // Words are compared without points and other marks, so two copies that differ only in those
    // still match.
    token = StripMarks(token);
    // A question mark is no word of its own but a flag on the word before it, which keeps the
    // windows of both copies in step. At the very start there is no such word, and it is stored
    // like one.
    if (token == "?" && !words.empty()) {
      words.back().followedByQuestionMark = true;
      continue;
    }
    // The offset is that of the word in the unstripped text, where Transfer puts the question
    // mark.
    words.push_back({std::move(token), false, static_cast<std::size_t>(start - buffer.c_str())});
  }
  return true;
}

namespace {
// The question-mark transfer over the two word tables; text is the translation, changed in
// place, and the report is returned.
std::string Transfer(const std::vector<WordEntry>& copy, const std::vector<WordEntry>& tr, std::string& text) {
  // A match needs 14 equal words on each side, 29 with the middle one. Words within 32 of either
  // end are not handled, which keeps the window and the 10 words of context in the report inside
  // the tables; the edge must not become smaller than either.
  constexpr std::size_t kEdge = 32;
  constexpr std::size_t kHalf = 14;
  // The candidates of a question-marked word: the translation's words that may stand in the
  // middle of a window and agree with it and with its two neighbours, found through a hash of
  // the three words (a collision only costs the full comparison below).
  auto key = [](const std::vector<WordEntry>& w, std::size_t at) {
    std::size_t h = std::hash<std::string_view>()(w[at].word);
    h = h * 1000003u ^ std::hash<std::string_view>()(w[at - 1].word);
    return h * 1000003u ^ std::hash<std::string_view>()(w[at + 1].word);
  };
  std::unordered_map<std::size_t, std::vector<std::size_t>> where;
  // Guards the unsigned subtraction in the loop, which would wrap for a short table. With 65 words
  // just word 32 is entered.
  if (tr.size() > 2 * kEdge) {
    where.reserve(tr.size());
    for (std::size_t j = kEdge; j < tr.size() - kEdge; ++j) where[key(tr, j)].push_back(j);
  }
  std::string report;
  if (copy.size() <= 2 * kEdge) return report;
  for (std::size_t i = kEdge; i < copy.size() - kEdge; ++i) {
    if (!copy[i].followedByQuestionMark) continue;
    int matches = 0;
    std::size_t offset = 0;
    auto found = where.find(key(copy, i));
    if (found != where.end()) {
      for (std::size_t j : found->second) {
        bool same = true;
        // k = 0 compares the middle word itself, then one more word on each side per step; the
        // first difference ends it.
        for (std::size_t k = 0; k <= kHalf && same; ++k)
          same = copy[i + k].word == tr[j + k].word && copy[i - k].word == tr[j - k].word;
        if (same) {
          ++matches;
          offset = tr[j].offset;
        }
      }
    }
    // The mark is set only when exactly one place fits; no match and several matches go to the
    // report instead.
    if (matches == 1) {
      const std::size_t blank = text.find(' ', offset);
      // The first blank from the word's start is overwritten, not inserted before, so "who came"
      // becomes "who?came". The length stays the same, and with it the offsets of the words still
      // to come.
      if (blank != std::string::npos) text[blank] = '?';
      continue;
    }
    report += matches == 0 ? "NOT-FOUND: " : "DUPLICATED: ";
    // Quotes 21 words of the copy around the marked one, so that the place can be found by hand.
    for (std::size_t k = i - 10; k <= i + 10; ++k) {
      report += copy[k].word;
      if (copy[k].followedByQuestionMark) report += '?';
      report += ' ';
    }
    report += "\r\n\r\n";
  }
  return report;
}
}  // namespace

std::string TransferQuestionMarks(std::string_view copy, std::string_view translation) {
  std::vector<WordEntry> copyWords, trWords;
  // The results are not tested: a text with too many words leaves an empty table, and the
  // translation then comes back without new question marks.
  LoadWords(copy, copyWords);
  LoadWords(translation, trWords);
  std::string text(translation);
  const std::string report = Transfer(copyWords, trWords, text);
  return text + "\r\n\r\n\r\n" + report;
}

std::string TargumMerge::QmPath() const { return Replaced(translationPath, ".txt", ".qm.txt"); }
std::string TargumMerge::MergedPath() const { return Replaced(translationPath, ".txt", ".mrg.txt"); }

bool TargumMerge::MergeQm() {
  const std::string output = MergedPath();
  auto write = [&](const std::string& data) {
    if (plat::WriteFileAtomic(output, data)) return true;
    host_.Tell("ERROR: fail to open output file!");
    return false;
  };
  std::string copyText, translation;
  std::vector<WordEntry> copyWords, trWords;
  if (!plat::ReadFile(QmPath(), copyText)) {
    host_.Tell("ERROR: fail to read input file!");
    // Writing an empty output on failure keeps the result of an earlier run from passing for this
    // one.
    write({});
    return false;
  }
  if (!LoadWords(copyText, copyWords)) {
    host_.Tell("ERROR: too many words!");
    write({});
    return false;
  }
  if (!plat::ReadFile(translationPath, translation)) {
    host_.Tell("ERROR: fail to read input file!");
    write({});
    return false;
  }
  // Too many words here do not stop the merge. The table is empty, so the translation's text is
  // written unchanged and the report lists the marked words as not found.
  if (!LoadWords(translation, trWords)) host_.Tell("ERROR: too many words!");
  const std::string report = Transfer(copyWords, trWords, translation);
  if (!write(translation + "\r\n\r\n\r\n" + report)) return false;
  host_.OpenWithDesktop(output);
  return true;
}

// ---- The Zohar books --------------------------------------------------------------------------

int ZoharTargumSourceId(int destinationId) {
  static constexpr std::pair<int, int> kTable[] = {{1775, 1154}, {1776, 1148}, {1777, 1149}, {1778, 1151},
                                                   {1779, 1150}, {1780, 1152}, {1781, 1153}, {1782, 1155}};
  for (const auto& [destination, source] : kTable)
    if (destination == destinationId) return source;
  // 0 stands for a book without a source in the table; FindZoharTargum tests it before looking up
  // a book.
  return 0;
}

std::optional<MergeFiles> FindZoharTargum(ToolHost& host, const BookInfo* book) {
  // No book at all ends quietly, while a book without a source or a missing translation is told to
  // the user.
  if (!book) return std::nullopt;
  const int sourceId = ZoharTargumSourceId(book->uniqueId);
  const BookInfo* source = sourceId ? GlobalFindBookByUniqueId(sourceId) : nullptr;
  if (!source || !source->owner || !book->owner) {
    host.Tell("The selected book is not (hard coded) available for ading targum!");
    return std::nullopt;
  }
  const std::string folder = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "TargumZohar"));
  char name[32];
  auto file = [&](const char* format) {
    // The files carry the destination's number, not the source's: book 1775 gives "1775.txt" and
    // "1775_associate1.cfg". The buffer is reused, as each call returns a path of its own.
    std::snprintf(name, sizeof name, format, book->uniqueId);
    return plat::ResolveCase(plat::JoinPath(folder, name));
  };
  MergeFiles files;
  files.translation = file("%04d.txt");
  files.sourceMap = file("%04d_associate1.cfg");
  files.translationMap = file("%04d_associate2.cfg");
  files.workFolder = folder;
  // Only the translation has to exist. Missing map files are fine, since Load then starts from the
  // identity.
  if (!plat::FileExists(files.translation)) {
    host.Tell("ERROR: Missing targum file " + files.translation + "!");
    return std::nullopt;
  }
  files.source = source->owner->path;
  files.destination = book->owner->path;
  return files;
}
