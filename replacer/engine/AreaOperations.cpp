// Operations on marked areas, notes, numbering placeholders and titles within one text.
#include <cstdio>

#include "platform/CodePage.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/ExecutionLevel.h"
#include "replacer/engine/OperationParams.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

// Works in two passes. The first sends out the complete areas, markers included and each followed
// by a space, and overwrites them in the working copy with byte 1; the length stays the same, so
// positions remain valid. The second sends out what lies between those bytes. With markers [ and
// ], "a[b]c" becomes "[b] ac".
void ExecutionLevel::MoveAreasToStart(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string& begin = line.action.oldText;
  const std::string& end = line.action.newText;
  if (begin.empty() || end.empty()) {
    out.Append(segment);
    return;
  }
  std::string text(segment);
  std::size_t pos = 0;
  while (true) {
    std::size_t b = text.find(begin, pos);
    if (b == std::string::npos) break;
    std::size_t e = text.find(end, b);
    if (e == std::string::npos) {
      pos = b + begin.size();
      continue;
    }
    std::size_t areaEnd = e + end.size();
    out.Append(std::string_view(text).substr(b, areaEnd - b));
    out.AppendChar(' ');
    for (std::size_t k = b; k < areaEnd; ++k) text[k] = '\x01';
    pos = areaEnd;
  }
  std::size_t run = 0;
  for (std::size_t k = 0; k < text.size(); ++k) {
    if (text[k] == '\x01') {
      out.Append(std::string_view(text).substr(run, k - run));
      run = k + 1;
    }
  }
  out.Append(std::string_view(text).substr(run));
}

// The areas stay where they are; copies of their inner text, in the new markers, are joined by the
// delimiter and put before the final line end. With ( and ) as old markers, [ and ] as new ones
// and ; as delimiter, "a(b)c(d)" becomes "a(b)c(d)[b];[d]". The first list holds old begin, new
// begin, prefix and delimiter, the second old end, new end and suffix.
void ExecutionLevel::CopyAreasToEnd(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const auto first = ParameterList(line.action.oldText);
  const auto second = ParameterList(line.action.newText);
  const std::string beginArea = ParameterAt(first, 0), newBegin = ParameterAt(first, 1);
  const std::string notesPrefix = ParameterAt(first, 2), delimiter = ParameterAt(first, 3);
  const std::string endArea = ParameterAt(second, 0), newEnd = ParameterAt(second, 1);
  const std::string notesSuffix = ParameterAt(second, 2);
  if (beginArea.empty()) {
    ShowEngineMessage(LineMessage("ERROR: Missing main Comment prefix definition on line %d!", line.lineNumber));
    out.Append(segment);
    return;
  }
  std::string collection;
  // A missing end marker is no error: nothing is collected and the text goes out as it came.
  if (!endArea.empty()) {
    std::size_t pos = 0;
    while (true) {
      std::size_t b = segment.find(beginArea, pos);
      if (b == std::string_view::npos) break;
      std::size_t e = segment.find(endArea, b);
      if (e == std::string_view::npos) break;
      std::size_t from = b + beginArea.size();
      std::size_t to = e + endArea.size();
      // The end search starts at b, so the end marker may be found within the begin marker; from
      // can then pass to, and the area counts as empty.
      std::string area = from < to ? ReplaceAllText(segment.substr(from, to - from), endArea, "") : std::string();
      if (!collection.empty()) collection += delimiter;
      collection += newBegin;
      collection += area;
      collection += newEnd;
      pos = to;
    }
  }
  std::string_view body = segment;
  const bool heldLf = !body.empty() && body.back() == '\n';
  if (heldLf) body.remove_suffix(1);
  out.Append(body);
  if (!collection.empty()) {
    out.Append(notesPrefix);
    out.Append(collection);
    out.Append(notesSuffix);
  }
  if (heldLf) out.AppendChar('\n');
}

namespace {

constexpr std::size_t kMaxNotes = 32000;

std::vector<std::string> CollectBetween(std::string_view text, std::string_view begin, std::string_view end) {
  std::vector<std::string> out;
  std::size_t pos = 0;
  while (out.size() < kMaxNotes) {
    std::size_t b = text.find(begin, pos);
    if (b == std::string_view::npos) break;
    // Searching from b + 1 lets begin and end be the same marker: "*a*" gives b = 0, e = 2 and the
    // text "a". It also moves pos forward in each round.
    std::size_t e = text.find(end, b + 1);
    if (e == std::string_view::npos) break;
    std::size_t from = b + begin.size();
    out.emplace_back(from < e ? text.substr(from, e - from) : std::string_view());
    pos = e + end.size();
  }
  return out;
}

}  // namespace

void ExecutionLevel::CheckNotes(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const auto links = ParameterList(line.action.oldText);
  const auto notes = ParameterList(line.action.newText);
  const std::string linkBegin = ParameterAt(links, 0), linkEnd = ParameterAt(links, 1);
  const std::string noteBegin = ParameterAt(notes, 0), noteEnd = ParameterAt(notes, 1);
  if (linkBegin.empty() || linkEnd.empty() || noteBegin.empty() || noteEnd.empty()) {
    ShowEngineMessage(LineMessage("ERROR: Missing definitions on line %d!", line.lineNumber));
    out.Append(segment);
    return;
  }
  // Links and notes correspond when they carry the same texts in the same order.
  const bool correct = CollectBetween(segment, linkBegin, linkEnd) == CollectBetween(segment, noteBegin, noteEnd);
  if (!correct) out.Append("<ERROR>");
  out.Append(segment);
}

// Builds the number from hundreds, tens and units. The upper limit fits the table: 1299 gives
// hundreds 12 and index 7, the last entry of the high hundreds. Zero and below give an empty text.
std::string HebrewNumeratorText(int n) {
  if (n <= 0) return std::string();
  if (n >= 1300) return "OVR";
  static const char* const kHighHundreds[] = {"תק", "תר", "תש", "תת", "תתק", "תתר", "תתש", "תתת"};
  static const char* const kHundreds[] = {"ק", "ר", "ש", "ת"};
  static const char* const kTens[] = {"י", "כ", "ל", "מ", "נ", "ס", "ע", "פ", "צ"};
  static const char* const kUnits[] = {"א", "ב", "ג", "ד", "ה", "ו", "ז", "ח", "ט"};
  std::string s;
  int hundreds = n / 100;
  if (hundreds >= 5) s += kHighHundreds[hundreds - 5];
  else if (hundreds >= 1) s += kHundreds[hundreds - 1];
  int rest = n % 100;
  // By custom 15 and 16 are written as 9 + 6 and 9 + 7, because 10 + 5 and 10 + 6 would spell
  // parts of the divine name.
  if (rest == 15) {
    s += "טו";
  } else if (rest == 16) {
    s += "טז";
  } else {
    if (rest / 10) s += kTens[rest / 10 - 1];
    if (rest % 10) s += kUnits[rest % 10 - 1];
  }
  return cp1255::W(s);
}

// Both number tags draw on one counter, which starts at 1 for each call: "<Num=5><Num>,<Num>"
// gives "5,6". The setting tag itself is not written out.
void ExecutionLevel::AddNumerator(const ScriptLine&, std::string_view segment, CharBuffer& out) {
  long long counter = 1;
  std::size_t i = 0;
  const std::size_t n = segment.size();
  while (i < n) {
    if (segment[i] != '<') {
      std::size_t lt = segment.find('<', i);
      if (lt == std::string_view::npos) lt = n;
      out.Append(segment.substr(i, lt - i));
      i = lt;
      continue;
    }
    std::string_view rest = segment.substr(i);
    if (rest.starts_with("<Num=")) {
      std::size_t d = 5;
      if (d < rest.size() && (rest[d] == '-' || rest[d] == '+')) ++d;
      if (d < rest.size() && rest[d] >= '0' && rest[d] <= '9') {
        counter = ParseDecimal(rest.substr(5));
        std::size_t gt = segment.find('>', i);
        i = gt == std::string_view::npos ? i + 1 : gt + 1;
        continue;
      }
    } else if (rest.starts_with("<Num>")) {
      out.Append(std::to_string(counter++));
      i += 5;
      continue;
    } else if (rest.starts_with("<NumAb>")) {
      long long c = counter++;
      // The clamp comes before the cast, so a large counter cannot wrap as an int; 1300 already
      // gives the overflow text and 0 an empty one.
      out.Append(HebrewNumeratorText(c > 1300 ? 1300 : c < 0 ? 0 : static_cast<int>(c)));
      i += 7;
      continue;
    }
    out.AppendChar('<');
    ++i;
  }
}

// Remembers the latest high title and puts it in front of the low ones that follow: "^ A" and then
// "~ B" become "^ A" and "~ A - B". Only the first character of each trimmed parameter counts,
// with ^ and ~ standing in for empty ones. If both symbols are equal, the line counts as high.
void ExecutionLevel::MergeTwoLevelTitles(const ScriptLine& line, std::string_view segment, CharBuffer& out) {
  const std::string o = TrimSpaces(line.action.oldText), n = TrimSpaces(line.action.newText);
  const char high = o.empty() ? '^' : o[0];
  const char low = n.empty() ? '~' : n[0];
  std::string highTitle;
  auto afterSymbol = [](std::string_view body) {
    std::size_t k = 1;
    while (k < body.size() && (body[k] == ' ' || body[k] == '\t')) ++k;
    return body.substr(k);
  };
  std::size_t pos = 0;
  while (pos < segment.size()) {
    std::size_t lf = segment.find('\n', pos);
    std::size_t end = lf == std::string_view::npos ? segment.size() : lf + 1;
    std::string_view lineText = segment.substr(pos, end - pos);
    std::string_view body = lineText;
    if (!body.empty() && body.back() == '\n') body.remove_suffix(1);
    pos = end;
    if (!body.empty() && body[0] == high) {
      highTitle.assign(afterSymbol(body));
      out.Append(lineText);
    } else if (!body.empty() && body[0] == low) {
      out.AppendChar(low);
      out.AppendChar(' ');
      out.Append(highTitle);
      out.Append(" - ");
      out.Append(afterSymbol(body));
      // The sizes differ only when a line feed was cut off, so a last line without one gains none.
      if (body.size() != lineText.size()) out.AppendChar('\n');
    } else {
      out.Append(lineText);
    }
  }
}

}  // namespace replacer
