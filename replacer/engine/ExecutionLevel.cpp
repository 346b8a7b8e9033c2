// The level's life: loading a script, stepping, called scripts, the wildcard tables and the
// process-wide replace table.
#include "replacer/engine/ExecutionLevel.h"

#include <cstdio>
#include <exception>
#include <new>

#include "platform/Files.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

// Runs a script over a text: Start loads the script's actions and normalizes the text, Step then
// executes one kept line at a time, and GetResultText hands the outcome back with CR LF line ends.
// Step reads text_ and writes work_, then swaps the two, so a line that fails or makes no output
// leaves the text as it was. Called scripts are levels of their own, cached by name and restarted
// through SetText. Each level owns its wildcard tables, while the replace table is shared by all
// levels and changes when scripts are loaded, not when they are stepped.
ExecutionLevel g_MainLevel;

namespace {

// Built at the first call and then shared by every level, so entries one script adds stay visible
// to later scripts until a clear line is loaded.
std::vector<ReplaceTableEntry>& Table() {
  static std::vector<ReplaceTableEntry> table;
  return table;
}

// The alternatives that condition macros stand for, joined by '|'.
std::string RangeAlternatives(int from, int to) {
  std::string s;
  // The counter is an int, so bytes above 0x7F pass through as plain numbers and become char only
  // when appended. '0' to '2' gives "0|1|2".
  for (int c = from; c <= to; ++c) {
    if (!s.empty()) s += '|';
    s += static_cast<char>(c);
  }
  return s;
}

const std::string& AbcAlternatives() {
  static const std::string s = RangeAlternatives('a', 'z') + "|" + RangeAlternatives('A', 'Z');
  return s;
}

// Condition text to its alternatives: macros expanded, split at every '|' that no '$'
// precedes, "$|" read as a literal '|', empty alternatives left out.
std::vector<std::string> ConditionAlternatives(const std::string& conditionText) {
  static const std::string alefBet = RangeAlternatives(0xE0, 0xFA);
  static const std::string nikud = RangeAlternatives(0xC0, 0xD2);
  static const std::string digits = RangeAlternatives('0', '9');
  // Macros are expanded before the split, because their own '|' signs must separate alternatives
  // too.
  std::string t = conditionText;
  t = ReplaceAllText(t, "<AlefBet>", alefBet);
  t = ReplaceAllText(t, "<Nikud>", nikud);
  t = ReplaceAllText(t, "<Abc>", AbcAlternatives());
  t = ReplaceAllText(t, "<Digits>", digits);
  t = ReplaceAllText(t, "<Taamim>", "+|\\");
  std::vector<std::string> out;
  std::string cur;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // "a|b$|c" gives two alternatives: the first '|' follows 'a' and ends "a", the second follows
    // '$' and stays in the piece, which is stored as "b|c".
    if (t[i] == '|' && (i == 0 || t[i - 1] != '$')) {
      if (!cur.empty()) out.push_back(ReplaceAllText(cur, "$|", "|"));
      cur.clear();
    } else {
      cur += t[i];
    }
  }
  if (!cur.empty()) out.push_back(ReplaceAllText(cur, "$|", "|"));
  return out;
}

}  // namespace

ExecutionLevel::ExecutionLevel() : tables_(std::make_unique<WildcardTables>()) { ResetWildcards(); }

ExecutionLevel::~ExecutionLevel() = default;

void ExecutionLevel::FreeCalledLevels() { called_.clear(); }

// The text must not be a view into this level's own text_ or work_, since both are cleared before
// it is read.
void ExecutionLevel::TakeText(std::string_view text) {
  std::int64_t len = static_cast<std::int64_t>(text.size());
  // Room for twice the text, but at least 1,000,000 bytes: 400,000 bytes would ask for 800,002 and
  // get the minimum, 600,000 get 1,200,002.
  std::int64_t work = 2 * (len + 1);
  if (work < 1000000) work = 1000000;
  work_.Clear();
  work_.Reserve(work);
  text_.Clear();
  text_.Reserve(len + 10001);
  // Line ends become LF: a CR before an LF goes, a lone CR ends a line of its own.
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t cr = text.find('\r', pos);
    if (cr == std::string_view::npos) cr = text.size();
    text_.Append(text.data() + pos, static_cast<std::int64_t>(cr - pos));
    // "a\r\nb\rc" becomes "a\nb\nc": the first CR is dropped because its LF is copied with the
    // next piece, the second has no LF and is replaced by one. A CR as the very last byte also
    // becomes an LF.
    if (cr < text.size() && (cr + 1 >= text.size() || text[cr + 1] != '\n')) text_.AppendChar('\n');
    pos = cr + 1;
  }
}

// The counters and flags are reset before loading because AddLine builds on them. Name, depth and
// the shared replace table are left alone; CallScript sets the first two before it calls this.
void ExecutionLevel::Start(std::string_view scriptPath, std::string_view text) {
  lines_.clear();
  next_ = 0;
  otherLines_ = 0;
  aborted_ = false;
  hasSetWildcard_ = false;
  setWildcardAfterOthers_ = false;
  FreeCalledLevels();
  ResetWildcards();
  LoadScriptFile(scriptPath);
  TakeText(text);
}

void ExecutionLevel::LoadScriptFile(std::string_view path) {
  if (path.empty()) return;
  std::string data;
  // Scripts copied from a Windows installation may differ from their stored names in case.
  if (!plat::ReadFile(path, data) && !plat::ReadFile(plat::ResolveCase(path), data)) return;
  // Lines end at CR LF, LF or a lone CR; every line counts for the line numbers. A line is
  // taken whole, however long.
  std::size_t pos = 0;
  int number = 0;
  ScriptAction probe;
  std::string canonical;
  while (pos < data.size()) {
    std::size_t end = data.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + pos, end - pos);
    ++number;
    if (end < data.size() && data[end] == '\r' && end + 1 < data.size() && data[end + 1] == '\n') pos = end + 2;
    else pos = end + 1;
    if (!probe.ParseActionLine(line)) continue;
    // AddLine receives the line as written back by FormatActionLine, not the raw bytes, so parser
    // and formatter must agree on every field.
    probe.FormatActionLine(canonical);
    if (AddLine(canonical, number)) break;
  }
}

bool ExecutionLevel::AddLine(std::string_view scriptLine, int lineNumber) {
  if (scriptLine.empty()) return false;
  ScriptLine kept;
  if (!kept.action.ParseActionLine(scriptLine)) return false;
  // Once the level is full, further lines are ignored, Break and replace table lines included,
  // because this test comes before the switch.
  if (static_cast<int>(lines_.size()) >= kMaxLines) return false;
  ScriptAction& a = kept.action;
  // Tested before the switch, so a disabled Break does not end loading and a disabled table line
  // does not touch the table.
  if (a.enabled == 0) return false;
  switch (a.operation) {
    case kOpBreak: return true;
    case kOpReplaceTableClear: ClearReplaceTable(); return false;
    // Table lines act here and are not kept, so a cached called script does not repeat them when
    // it is run again. The texts are passed still encoded, as AddToReplaceTable decodes each piece
    // itself.
    case kOpReplaceTableAdd: AddToReplaceTable(a); return false;
    case kOpSetWildcard:
      hasSetWildcard_ = true;
      // While this stays false, all wildcard definitions precede the other lines, so a rerun makes
      // them again before anything else runs. Once true, SetText has to restore the built-in
      // tables first.
      if (otherLines_ > 0) setWildcardAfterOthers_ = true;
      break;
    default: ++otherLines_; break;
  }
  kept.lineNumber = lineNumber;
  DecodeEscapes(a.oldText);
  DecodeEscapes(a.newText);
  DecodeEscapes(a.beginText);
  DecodeEscapes(a.endText);
  DecodeEscapes(a.conditionText);
  // The flags must come from the decoded texts, since matching works on the decoded code bytes.
  a.oldHasWildcard = ContainsWildcardCode(a.oldText);
  a.conditionHasWildcard = ContainsWildcardCode(a.conditionText);
  kept.oldStartsWithWildcard = StartsWithWildcardCode(a.oldText);
  a.beginIsWildcard = StartsWithWildcardCode(a.beginText);
  a.endIsWildcard = StartsWithWildcardCode(a.endText);
  kept.sizeMin = ParseDecimal(a.sizeMin);
  kept.sizeMax = ParseDecimal(a.sizeMax);
  kept.conditionAlternatives = ConditionAlternatives(a.conditionText);
  lines_.push_back(std::move(kept));
  return false;
}

bool ExecutionLevel::Step() {
  if (IsFinished()) return false;
  const ScriptLine& line = lines_[next_];
  work_.Clear();
  bool produced = false;
  bool failed = false;
  try {
    // The line reads a view of text_ while filling work_, so nothing it runs may change text_
    // before the swap.
    produced = ExecuteLine(line, text_.View(), work_);
  } catch (const std::exception&) {
    failed = true;
  }
  if (failed || work_.Failed()) {
    // A result that could not be built whole never replaces the text.
    work_.Clear();
    ShowEngineMessage(LineMessage("ERROR: Not enough memory to execute line %d!", line.lineNumber));
  } else if (produced) {
    text_.Swap(work_);
  }
  // Advances after a failure too, so a failed line is reported once and skipped rather than
  // retried.
  ++next_;
  if (next_ >= static_cast<int>(lines_.size())) FreeCalledLevels();
  return true;
}

void ExecutionLevel::Clear() {
  lines_.clear();
  next_ = 0;
  aborted_ = false;
}

// Called levels are destroyed at once, so this must not run while one of them is still stepping.
// next_ is kept because GetBreakMessage reads it.
void ExecutionLevel::Abort() {
  aborted_ = true;
  FreeCalledLevels();
}

namespace {
int Percent(int next, int count) {
  if (count <= 0) return 0;
  // Widened before multiplying so the product cannot overflow; the result is rounded down, so 2 of
  // 3 lines give 66.
  return static_cast<int>(static_cast<long long>(next) * 100 / count);
}
}  // namespace

void ExecutionLevel::GetProgressText(std::string& out) const {
  out.clear();
  if (lines_.empty()) return;
  char buf[96];
  // This number is the position among the kept lines, not the line number in the script file that
  // the error messages use.
  std::snprintf(buf, sizeof buf, "%d%% done (executing line %d)", Percent(next_, LineCount()), next_ + 1);
  out = buf;
}

void ExecutionLevel::GetPercentText(std::string& out) const {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d%% done", Percent(next_, LineCount()));
  out = buf;
}

void ExecutionLevel::GetBreakMessage(std::string& out) const {
  char buf[96];
  std::snprintf(buf, sizeof buf, "*** BREAKED BY THE USER ***\r\n\r\n(before execute line %d)", next_ + 1);
  out = buf;
}

std::string ExecutionLevel::GetResultText() const {
  std::string_view t = text_.View();
  std::string out;
  out.reserve(t.size() + t.size() / 16 + 16);
  std::size_t pos = 0;
  while (pos < t.size()) {
    std::size_t lf = t.find('\n', pos);
    if (lf == std::string_view::npos) {
      out.append(t.substr(pos));
      break;
    }
    out.append(t.substr(pos, lf - pos));
    // An LF that already follows a CR, which an operation may have written, does not get a second
    // one.
    if (lf == 0 || t[lf - 1] != '\r') out += '\r';
    out += '\n';
    pos = lf + 1;
  }
  return out;
}

// Keeps the loaded lines and restarts them without reading the file again.
void ExecutionLevel::SetText(std::string_view text) {
  next_ = 0;
  aborted_ = false;
  TakeText(text);
  if (setWildcardAfterOthers_) ResetWildcards();
}

bool ExecutionLevel::CallScript(std::string_view name, std::string_view text, int callerDepth, std::string& result) {
  ExecutionLevel* level = nullptr;
  for (auto& c : called_) {
    if (c->name_ == name) {
      level = c.get();
      level->SetText(text);
      break;
    }
  }
  if (!level) {
    if (static_cast<int>(called_.size()) >= kMaxCalledLevels) return false;
    // The level is stored before it is loaded, so a missing or empty script also takes a slot, and
    // later calls find it empty without trying the file again.
    called_.push_back(std::make_unique<ExecutionLevel>());
    level = called_.back().get();
    level->name_ = std::string(name);
    level->depth_ = callerDepth + 1;
    level->Start(MakeScriptPath(name), text);
  }
  if (level->IsEmpty()) return false;
  // A user's break also stops a called script between its lines.
  while (!level->IsFinished() && !g_BreakRequested) level->Step();
  // After a user's break this is the text as far as the finished lines brought it, and it still
  // counts as a result.
  result = level->GetResultText();
  return true;
}

// ---- Wildcard tables ---------------------------------------------------------------------

void ExecutionLevel::RebuildDefinedCodes() {
  // Derived from maxLen, where 0 means undefined, so it must be rebuilt after every change to that
  // table. The codes come out in ascending order.
  tables_->defined.clear();
  for (int c = 0; c < 256; ++c)
    if (tables_->maxLen[c] != 0) tables_->defined.push_back(static_cast<unsigned char>(c));
}

void ExecutionLevel::ResetWildcards() {
  WildcardTables& t = *tables_;
  for (auto& row : t.member) row.fill(0);
  t.maxLen.fill(0);
  t.minLen.fill(0);
  // Adds to the code's set without clearing it, which lets two calls join separate ranges under
  // one code, as for 0x15.
  auto set = [&t](int code, int from, int to, int max) {
    for (int b = from; b <= to; ++b) t.member[code][b] = 1;
    t.maxLen[code] = static_cast<std::uint8_t>(max);
  };
  set(0x10, 0x21, 0xFF, kNoLimit);  // $C: all but blanks and control bytes
  set(0x11, '0', '9', kNoLimit);    // $D: digits
  set(0x12, 0xC0, 0xD2, kNoLimit);  // $E: points
  set(0x15, 0xE0, 0xFA, kNoLimit);  // $H: letters and points
  set(0x15, 0xC0, 0xD3, kNoLimit);
  set(0x18, 0x01, 0xFF, 1);  // $c: any one byte
  set(0x19, '0', '9', 1);    // $d: one digit
  set(0x1A, 0xC0, 0xD2, 1);  // $e: one point
  set(0x1D, 0xE0, 0xFA, 1);  // $h: one letter or point
  set(0x1D, 0xC0, 0xD3, 1);
  RebuildDefinedCodes();
}

void ExecutionLevel::SetWildcard(const ScriptAction& action) {
  const std::string& codes = action.oldText;
  if (!codes.empty() && codes[0] == ' ') {
    ShowEngineMessage(
        "SET WILDCARD command ignored!\r\n\r\nAt least one ASCII should be specified for a wildcard "
        "representation!");
    return;
  }
  // Blanks are dropped from the definition, so a blank as a member has to be written <SPACE>.
  std::string def;
  for (char c : action.newText)
    if (c != ' ') def += c;
  WildcardTables& t = *tables_;
  bool messageDue = false;
  for (char codeChar : codes) {
    unsigned char code = static_cast<unsigned char>(codeChar);
    if (code == ',' || code == 0) continue;
    // The old definition goes before the new one is read, so a rejected definition leaves the code
    // undefined instead of restoring it.
    t.member[code].fill(0);
    t.maxLen[code] = 0;
    t.minLen[code] = 0;
    bool haveMin = false, haveMax = false, added = false;
    std::int32_t minLen = 0, maxLen = 0;
    std::size_t cursor = 0;
    std::string token;
    auto add = [&](int from, int to) {
      for (int b = from; b <= to; ++b) {
        if (b == 0) continue;
        t.member[code][b] = 1;
        added = true;
      }
    };
    // The first two numbers are the minimum and maximum, the rest are members: "1,3,a-c,<DOT>"
    // lets the code take 1 to 3 bytes out of a, b, c and the dot.
    while (NextToken(def, &cursor, token, ",")) {
      if (!haveMin || !haveMax) {
        std::int32_t v = ParseDecimal(token);
        if (v < 0) continue;  // left unset: the next token is read for it
        if (!haveMin) {
          minLen = v;
          haveMin = true;
        } else {
          maxLen = v;
          haveMax = true;
        }
        continue;
      }
      // Unsigned, because bytes from 0x80 up could otherwise become negative table indexes. In a
      // range token bytes 0 and 2 are the ends, whatever stands between them.
      auto u = [&token](std::size_t i) { return static_cast<unsigned char>(token[i]); };
      if (token == "<COMMA>") add(',', ',');
      else if (token == "<MINUS>") add('-', '-');
      else if (token == "<SPACE>") add(' ', ' ');
      else if (token == "<DOT>") add('.', '.');
      else if (token == "<GERESH>") add('\'', '\'');
      else if (token == "<GRESHIM>") add('"', '"');
      else if (token == "<HEBREW>") add(0xE0, 0xFA);
      else if (token == "<PISUK>") {
        for (char p : std::string_view(".,:;?!")) add(static_cast<unsigned char>(p), static_cast<unsigned char>(p));
      } else if (token == "<NIKUD>") add(0xC0, 0xD2);
      else if (token == "<DIGITS>") add('0', '9');
      else if (token == "<UPPER>") add('A', 'Z');
      else if (token == "<LOWER>") add('a', 'z');
      else if (token.size() <= 2) add(u(0), u(0));
      else add(u(0), u(2));
    }
    if (added && haveMax && maxLen >= minLen) {
      t.maxLen[code] = static_cast<std::uint8_t>(maxLen & 0xFF);
      t.minLen[code] = static_cast<std::uint8_t>(minLen & 0xFF);
    } else {
      // Only a definition that named members is reported; one without members silently leaves the
      // code undefined.
      if (added) messageDue = true;
      t.member[code].fill(0);
    }
  }
  RebuildDefinedCodes();
  if (messageDue)
    ShowEngineMessage(
        "SET WILDCARD command ignored because MinLen and MaxLen should be defined before ranges "
        "(MinLen,MaxLen, RANGES ....)!");
}

// ---- Replace table -----------------------------------------------------------------------

void ExecutionLevel::ClearReplaceTable() { Table().clear(); }

void ExecutionLevel::AddToReplaceTable(const ScriptAction& action) {
  std::vector<std::string> olds, news;
  SplitString(action.oldText, "|", olds, kMaxReplaceTableEntries);
  SplitString(action.newText, "|", news, kMaxReplaceTableEntries);
  // Old and new texts are paired by position and the surplus is dropped: "a|b|c" with "x|y" adds a
  // to x and b to y.
  std::size_t pairs = olds.size() < news.size() ? olds.size() : news.size();
  auto& table = Table();
  for (std::size_t i = 0; i < pairs && static_cast<int>(table.size()) < kMaxReplaceTableEntries; ++i) {
    ReplaceTableEntry e;
    // Decoded after the split, so a '|' is looked for in the text as the script wrote it.
    e.oldText = DecodedEscapes(olds[i]);
    e.newText = DecodedEscapes(news[i]);
    e.oldHasWildcard = ContainsWildcardCode(e.oldText);
    e.oldStartsWithWildcard = StartsWithWildcardCode(e.oldText);
    e.oldLength = static_cast<int>(e.oldText.size());
    e.newLength = static_cast<int>(e.newText.size());
    table.push_back(std::move(e));
  }
}

// ExecuteReplaceTable iterates over this reference, so the table must not be changed while an
// entry is being applied.
const std::vector<ReplaceTableEntry>& ExecutionLevel::ReplaceTable() { return Table(); }

}  // namespace replacer
