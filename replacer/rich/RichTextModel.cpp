/*
 * Turns formatted text into parallel byte arrays, one for the text and one per attribute, and
 * writes them out as tagged HTML. Analyze fills the arrays from a run source; color, size and font
 * bytes are indexes into small tables, the others are 0 or 1. EmitHtml and StatsWithSettings work
 * on copies, which ApplyConvertSettings changes rule by rule, so the analyzed arrays stay as they
 * were. The tables and order_ are shared between these calls: rules may append to the tables, and
 * order_ holds the result of the latest ComputeAttributeOrder, which also decides how tags nest.
 */
#include "replacer/rich/RichTextModel.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "foundation/messages/UserMessage.h"
#include "foundation/text/RichRuns.h"
#include "replacer/rich/RichConvertSettings.h"

namespace replacer {

RichTextModel g_RichTextModel;

namespace {

bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0x9D; }

// The probe lengths of the run search: 512, 128, 32, 8, 1.
int ShrinkProbe(int n) { return n > 15 ? n / 4 : 1; }

}  // namespace

RichTextModel::RichTextModel() { Reset(); }

// Only the counts of the tables go back to zero. Old entries stay in place but out of reach,
// because lookups stop at the count, and new entries overwrite them.
void RichTextModel::Reset() {
  characterCount_ = 0;
  colorCount_ = fontCount_ = sizeCount_ = 0;
  dominantSize_ = 0;
  histogram_.fill(0);
  order_.fill(AttributeStat{});
  text_.Clear();
  for (auto& a : attributes_) a.Clear();
}

// Without add, an unknown name gives -1. With add it is appended, but once the table is full a new
// name gets the last index instead. FindColor and FindSize follow the same rules.
int RichTextModel::FindFont(const std::string& name, bool add) {
  for (int i = 0; i < fontCount_; ++i)
    if (fonts_[static_cast<std::size_t>(i)] == name) return i;
  if (!add) return -1;
  if (fontCount_ >= kTableSize) return kTableSize - 1;
  fonts_[static_cast<std::size_t>(fontCount_)] = name;
  return fontCount_++;
}

int RichTextModel::FindColor(COLORREF color, bool add) {
  for (int i = 0; i < colorCount_; ++i)
    if (colors_[static_cast<std::size_t>(i)] == color) return i;
  if (!add) return -1;
  if (colorCount_ >= kTableSize) return kTableSize - 1;
  colors_[static_cast<std::size_t>(colorCount_)] = color;
  return colorCount_++;
}

int RichTextModel::FindSize(int tenths, bool add) {
  for (int i = 0; i < sizeCount_; ++i)
    if (sizes_[static_cast<std::size_t>(i)] == tenths) return i;
  if (!add) return -1;
  if (sizeCount_ >= kTableSize) return kTableSize - 1;
  sizes_[static_cast<std::size_t>(sizeCount_)] = tenths;
  return sizeCount_++;
}

bool RichTextModel::Analyze(RichRunSource* source) {
  Reset();
  // Index 0 of each table is the neutral value, so a zero attribute byte means unformatted.
  // EmitHtml writes no tag for 0, which is why text of color 0 gets no color tag.
  FindFont("", true);
  FindSize(0, true);
  FindColor(0, true);
  if (!source) return false;
  const long length = source->Length();
  // The cap keeps L + 1000 below from overflowing an int.
  const int L = length > INT_MAX - 2000 ? INT_MAX - 2000 : static_cast<int>(length);
  // The marks start cleared, one byte a character.
  for (int k = kAttrMark4; k <= kAttrMark0; ++k) {
    ByteArray& mark = attributes_[static_cast<std::size_t>(k)];
    unsigned char* data = mark.Reserve(L + 1000, true);
    if (!data) {
      ShowUserMessage("FATAL ERROR: fail to allocate memory!");
      // Nothing of the text is read without its marks: the model stays empty.
      for (auto& a : attributes_) a.Clear();
      return true;
    }
    std::fill(data, data + L, 0);
    mark.Truncate(L);
  }
  bool storedNonBlank = false;
  int lastNonBlank = -1;
  for (long p = 0; p < L;) {
    // Long stretches are tried first, and a single character is taken without asking. With 40
    // characters of one format left, RichControlSource refuses 512 and 128 because they pass its
    // end, so 32 and then 8 are read.
    int n = 512;
    while (n > 1 && !source->IsUniform(p, n)) n = ShrinkProbe(n);
    const RichFormat format = source->FormatAt(p);
    const std::string run = source->Text(p, n);
    // Heights are twentieths of a point and sizes are tenths, so 300 becomes 150. The upper limit
    // keeps the size inside the histogram.
    const int size = std::min(format.height / 2, kSizeCount - 1);
    // The tables are searched at most once per run, and only when a character needs it, so a run
    // of blanks after the first visible text adds no entries.
    bool looked = false;
    unsigned char color = 0, sizeIndex = 0, font = 0;
    for (unsigned char c : run) {
      text_.Push(c);
      const bool blank = IsBlank(c);
      // Blanks ahead of the first non-blank character have nothing to copy from, so they keep
      // their own format.
      if (!blank || !storedNonBlank) {
        if (!looked) {
          color = static_cast<unsigned char>(FindColor(format.color, true));
          sizeIndex = static_cast<unsigned char>(FindSize(std::max(size, 0), true));
          font = static_cast<unsigned char>(FindFont(format.face, true));
          looked = true;
        }
        attributes_[kAttrColor].Push(color);
        attributes_[kAttrSize].Push(sizeIndex);
        attributes_[kAttrFont].Push(font);
        attributes_[kAttrBold].Push(format.bold ? 1 : 0);
        attributes_[kAttrItalic].Push(format.italic ? 1 : 0);
        attributes_[kAttrUnderline].Push(format.underline ? 1 : 0);
      } else {
        // A blank carries the formatting of the last non-blank character before it.
        for (int k = kAttrColor; k <= kAttrUnderline; ++k)
          attributes_[static_cast<std::size_t>(k)].PushCopyOf(lastNonBlank);
      }
      if (!blank) {
        storedNonBlank = true;
        // This text index also serves PushCopyOf, because the text and these attribute arrays grow
        // by one byte per character together.
        lastNonBlank = text_.Length() - 1;
      }
      // Blanks are counted under the size they really have, not under the one copied for them
      // above.
      ++histogram_[static_cast<std::size_t>(std::max(size, 0))];
      ++characterCount_;
    }
    p += n;
  }
  int best = 0;
  // The strict comparison lets the smaller size win a tie.
  for (int s = 0; s < kSizeCount; ++s)
    if (histogram_[static_cast<std::size_t>(s)] > histogram_[static_cast<std::size_t>(best)]) best = s;
  dominantSize_ = characterCount_ > 0 ? best : 0;
  ComputeAttributeOrder(attributes_.data());
  return true;
}

// Writes order_, with the attributes that change least at the front. EmitHtml opens tags in this
// order, so steady attributes become the outer tags: if size changes once and bold forty times,
// size comes first and switching bold does not close the size tag.
void RichTextModel::ComputeAttributeOrder(const ByteArray* attributes) {
  for (int k = 0; k < kAttrCount; ++k) {
    AttributeStat s;
    s.attribute = k;
    s.changes = attributes[k].CountChanges(&s.nonZero);
    // The bias moves the marks toward the back of the order, and so toward the innermost tags.
    if (k >= kAttrMark4) s.changes += kMarkOrderBias;
    order_[static_cast<std::size_t>(k)] = s;
  }
  // A stable sort keeps attributes with equal counts in the order of their numbers, so the nesting
  // is repeatable.
  std::stable_sort(order_.begin(), order_.end(),
                   [](const AttributeStat& a, const AttributeStat& b) { return a.changes < b.changes; });
}

const AttributeStat* RichTextModel::GetAttributeStats(int& count) {
  // Computed afresh, because EmitHtml and StatsWithSettings leave order_ describing their
  // converted copies.
  ComputeAttributeOrder(attributes_.data());
  count = kAttrCount;
  return order_.data();
}

void RichTextModel::SaveTableCounts() {
  savedColorCount_ = colorCount_;
  savedFontCount_ = fontCount_;
  savedSizeCount_ = sizeCount_;
}

// Setting the counts back drops the entries added since SaveTableCounts. The earlier ones are
// intact, because the tables only grow at the end.
void RichTextModel::RestoreTableCounts() {
  colorCount_ = savedColorCount_;
  fontCount_ = savedFontCount_;
  sizeCount_ = savedSizeCount_;
}

void RichTextModel::CopyArrays(ByteArray& text, ByteArray* attributes) const {
  text.Assign(text_.Data(), text_.Length());
  for (int k = 0; k < kAttrCount; ++k)
    attributes[k].Assign(attributes_[static_cast<std::size_t>(k)].Data(),
                         attributes_[static_cast<std::size_t>(k)].Length());
}

// ---- The rule interpreter ---------------------------------------------------------------------

namespace {

// The number behind the first "{" of a mode field, or -1 without one.
int ModeNumber(const std::string& mode) {
  const std::size_t brace = mode.find('{');
  if (brace == std::string::npos) return -1;
  // A field holding {2} gives 2; a brace with no number behind it gives 0, which a caller must
  // tell apart from the -1 for no brace.
  return std::atoi(mode.c_str() + brace + 1);
}

// An on/off field: "/" means off.
unsigned char OnOff(const std::string& field) { return field.find('/') != std::string::npos ? 0 : 1; }

bool Inherits(const std::string& field) { return field.find('*') != std::string::npos; }

// The default applies only to an empty field; text without a leading number gives 0.
int WholeNumber(const std::string& field, int whenEmpty) {
  return field.empty() ? whenEmpty : static_cast<int>(std::strtol(field.c_str(), nullptr, 10));
}

void RuleError(int line, const char* what, const std::string& field) {
  // The field is cut to 300 characters so that the line number and the wording fit in the buffer
  // with it.
  char text[400];
  std::snprintf(text, sizeof text, "Convert settings ERROR: on line %d: Illegal %s '%.300s'!", line, what,
                field.c_str());
  ShowUserMessage(text);
}

}  // namespace

// Changes the given arrays in place, one rule after another, so a later rule sees what earlier
// ones did. For each rule, mask holds 1 at the selected positions: the conditions narrow it, then
// the action is carried out where it is still 1. New sizes, fonts and colors are added to the
// model's tables, so a caller that wants the tables unchanged must put the counts back.
void RichTextModel::ApplyConvertSettings(ByteArray& text, ByteArray* attrs, const RichConvertSettings* settings) {
  if (!settings) return;
  const int n = text.Length();
  for (int k = 0; k < kAttrCount; ++k)
    if (attrs[k].Length() < n) return;  // arrays that lost bytes to a failed growth
  unsigned char* mask = mask_.Reserve(n + 1, true);
  signed char* levels = reinterpret_cast<signed char*>(levels_.Reserve(n + 1, true));
  if (!mask || !levels) return;
  unsigned char* t = text.Data();
  static bool sizeFlags[kSizeFlagCount];
  for (int i = 0; i < settings->RuleCount(); ++i) {
    const int lineNumber = i + 1;
    ConvertRule rule;
    rule.ParseLine(settings->Rule(i));
    const int condition = ModeNumber(rule[ConvertRule::kOldMode]);
    const int action = ModeNumber(rule[ConvertRule::kNewMode]);
    // A line lacking a number in either mode field is passed over without a message; only a
    // condition number other than 1 or 2 is reported.
    if (condition < 0 || action < 0) continue;
    if (condition != 1 && condition != 2) {
      RuleError(lineNumber, "MODE", rule[ConvertRule::kOldMode]);
      continue;
    }
    // Selection starts with the whole text and each filled-in condition clears positions, so
    // conditions combine as "and" and an empty field restricts nothing.
    std::fill(mask, mask + n, 1);
    auto keepWhere = [&](int attribute, auto matches) {
      const unsigned char* a = attrs[attribute].Data();
      for (int p = 0; p < n; ++p)
        if (!matches(a[p])) mask[p] = 0;
    };
    if (const std::string& f = rule[ConvertRule::kOldSize]; !f.empty()) {
      ParseSizeSet(f, sizeFlags);
      keepWhere(kAttrSize, [&](unsigned char v) {
        // The attribute byte is a table index, so it is turned back into tenths of a point before
        // the flags are consulted.
        const int size = v < sizeCount_ ? sizes_[v] : -1;
        return size >= 0 && size < kSizeFlagCount && sizeFlags[size];
      });
    }
    if (const std::string& f = rule[ConvertRule::kOldFont]; !f.empty()) {
      const int font = FindFont(f, false);
      if (font < 0) RuleError(lineNumber, "FONT", f);
      else keepWhere(kAttrFont, [&](unsigned char v) { return v == font; });
    }
    if (const std::string& f = rule[ConvertRule::kOldColor]; !f.empty()) {
      const int color = FindColor(static_cast<COLORREF>(ParseRuleColor(f)), false);
      if (color < 0) RuleError(lineNumber, "COLOR", f);
      else keepWhere(kAttrColor, [&](unsigned char v) { return v == color; });
    }
    const std::pair<int, int> onOff[] = {
        {ConvertRule::kOldBold, kAttrBold},           {ConvertRule::kOldItalic, kAttrItalic},
        {ConvertRule::kOldUnderline, kAttrUnderline}, {ConvertRule::kOldMark0, kAttrMark0},
        {ConvertRule::kOldMark1, kAttrMark1},         {ConvertRule::kOldMark2, kAttrMark2},
        {ConvertRule::kOldMark3, kAttrMark3},         {ConvertRule::kOldMark4, kAttrMark4}};
    for (const auto& [field, attribute] : onOff) {
      if (rule[field].empty()) continue;
      const unsigned char want = OnOff(rule[field]);
      keepWhere(attribute, [&](unsigned char v) { return v == want; });
    }
    // Mode 2 inverts the combined result of the conditions above: a rule for bold selects all that
    // is not bold. This comes before the scope and width limits, which therefore narrow the
    // inverted selection rather than being inverted themselves.
    if (condition == 2)
      for (int p = 0; p < n; ++p) mask[p] = mask[p] ? 0 : 1;
    if (!rule[ConvertRule::kScopeBegin].empty() &&
        BuildNestLevels(t, levels, n, rule[ConvertRule::kScopeBegin], rule[ConvertRule::kScopeEnd])) {
      // Both limits are inclusive. With the minimum left empty, positions of level 0 are dropped.
      const int low = WholeNumber(rule[ConvertRule::kMinNestLevel], 1);
      const int high = WholeNumber(rule[ConvertRule::kMaxNestLevel], 2147483646);
      for (int p = 0; p < n; ++p)
        if (levels[p] < low || levels[p] > high) mask[p] = 0;
    }
    if (!rule[ConvertRule::kMinBlockWidth].empty() || !rule[ConvertRule::kMaxBlockWidth].empty()) {
      const int low = WholeNumber(rule[ConvertRule::kMinBlockWidth], 0);
      const int high = WholeNumber(rule[ConvertRule::kMaxBlockWidth], 2147483646);
      // Each unbroken run of selected positions is kept or dropped as a whole by its length. With
      // a minimum of 3, the mask 1101110 loses its first run of 2 and keeps the run of 3.
      // Characters removed by an earlier rule still occupy positions and are counted.
      for (int p = 0; p < n;) {
        if (!mask[p]) {
          ++p;
          continue;
        }
        int q = p;
        while (q < n && mask[q]) ++q;
        if (q - p < low || q - p > high) std::fill(mask + p, mask + q, 0);
        p = q;
      }
    }
    if (action == 2) {
      // Overwriting instead of erasing keeps the text, mask and attribute arrays aligned for the
      // rules that follow.
      for (int p = 0; p < n; ++p)
        if (mask[p]) t[p] = 1;  // removed: the output skips it
    } else if (action == 1) {
      auto setWhere = [&](int attribute, unsigned char value) {
        unsigned char* a = attrs[attribute].Data();
        for (int p = 0; p < n; ++p)
          if (mask[p]) a[p] = value;
      };
      // A size whose whole part is 0 leaves the sizes alone, so "0.5" has no effect here.
      if (const std::string& f = rule[ConvertRule::kNewSize]; !f.empty() && std::atoi(f.c_str()) != 0 && !Inherits(f)) {
        // Converts points to tenths: "10.5" gives 105. The small addend keeps a product that lands
        // just under a whole number from being cut down to the one below.
        const double v = std::strtod(f.c_str(), nullptr) * 10.0 + 1e-7;
        setWhere(kAttrSize, static_cast<unsigned char>(
                                FindSize(v >= kSizeFlagCount ? kSizeFlagCount - 1 : static_cast<int>(v), true)));
      }
      if (const std::string& f = rule[ConvertRule::kNewFont]; !f.empty() && !Inherits(f))
        setWhere(kAttrFont, static_cast<unsigned char>(FindFont(f, true)));
      if (const std::string& f = rule[ConvertRule::kNewColor]; !f.empty() && !Inherits(f))
        setWhere(kAttrColor, static_cast<unsigned char>(FindColor(static_cast<COLORREF>(ParseRuleColor(f)), true)));
      const std::pair<int, int> sets[] = {
          {ConvertRule::kNewBold, kAttrBold},           {ConvertRule::kNewItalic, kAttrItalic},
          {ConvertRule::kNewUnderline, kAttrUnderline}, {ConvertRule::kNewMark0, kAttrMark0},
          {ConvertRule::kNewMark1, kAttrMark1},         {ConvertRule::kNewMark2, kAttrMark2},
          {ConvertRule::kNewMark3, kAttrMark3},         {ConvertRule::kNewMark4, kAttrMark4}};
      for (const auto& [field, attribute] : sets)
        if (!rule[field].empty() && !Inherits(rule[field])) setWhere(attribute, OnOff(rule[field]));
      // Inheritance: a selected run takes the value of the character before it.
      const std::pair<int, int> inherit[] = {
          {ConvertRule::kNewSize, kAttrSize},     {ConvertRule::kNewFont, kAttrFont},
          {ConvertRule::kNewColor, kAttrColor},   {ConvertRule::kNewBold, kAttrBold},
          {ConvertRule::kNewItalic, kAttrItalic}, {ConvertRule::kNewUnderline, kAttrUnderline},
          {ConvertRule::kNewMark0, kAttrMark0},   {ConvertRule::kNewMark1, kAttrMark1},
          {ConvertRule::kNewMark2, kAttrMark2},   {ConvertRule::kNewMark3, kAttrMark3},
          {ConvertRule::kNewMark4, kAttrMark4}};
      // Going left to right lets a value travel through a whole run: bold bytes 1 0 0 with mask 0
      // 1 1 become 1 1 1. The walk starts at 1 because the first character has none before it.
      int gathered[kAttrCount];
      int count = 0;
      for (const auto& [field, attribute] : inherit)
        if (Inherits(rule[field])) gathered[count++] = attribute;
      if (count > 0)
        for (int p = 1; p < n; ++p)
          if (mask[p])
            for (int g = 0; g < count; ++g) attrs[gathered[g]][p] = attrs[gathered[g]][p - 1];
    }
  }
  // Blanks beside unformatted text lose the exported formatting, so that tags close before
  // them rather than running on over trailing blanks.
  for (int k = 0; k < kAttrCount; ++k) {
    // Runs once after all the rules, even when there are none, and touches only attributes that
    // will be exported.
    if (!settings->exported[static_cast<std::size_t>(k)]) continue;
    unsigned char* a = attrs[k].Data();
    unsigned char following = 0;
    // Walking backwards, following holds the value at the nearest visible character to the right.
    // For bold "ab", a bold space and a plain "c", the bytes 1 1 1 0 become 1 1 0 0. A blank
    // between two bold words keeps its value, and blanks at the end of the text are cleared
    // because following starts at 0.
    for (int p = n - 1; p >= 0; --p) {
      if (t[p] > 0x20) following = a[p];
      else if (following == 0) a[p] = 0;
    }
  }
}

// ---- The HTML output --------------------------------------------------------------------------

namespace {

// A tag made visible: "<" and ">" escaped inside a light-blue span.
std::string ShowTag(const std::string& tag, const char* spanOpen) {
  std::string out;
  for (char c : tag) {
    if (c == '<') out += std::string(spanOpen) + "&lt;";
    else if (c == '>') out += "&gt;</span>";
    else out += c;
  }
  return out;
}

const char* const kMarkColors[5] = {"#E3E3E3", "#FFCFFF", "#B7E7FF", "#94FFD2", "#FFEA56"};  // Mark-4 .. Mark-0

}  // namespace

// Replaces page with the HTML for characters start to end, both inclusive and clamped to the text.
// At each character closeTags first ends what no longer applies, then the loop over order_ opens
// what is new; open and close remember, per attribute, the value in force and the text that ends
// it. Without settings every attribute is exported and no rules run.
void RichTextModel::EmitHtml(std::string& page, bool shortTags, int start, int end, bool showTags, bool showAscii,
                             const RichConvertSettings* settings) {
  page = showTags ? "<html dir=ltr style='border-style:none; font-size:12;'><body>"
                  : "<html dir='rtl' style='border-style:none; font-size:12;'><body>";
  // Rules may add table entries that the tags below look up, so the counts are put back only after
  // the page is complete.
  const int keptColors = colorCount_, keptFonts = fontCount_, keptSizes = sizeCount_;
  if (start < 0) start = 0;
  if (end >= characterCount_) end = characterCount_ - 1;
  std::array<unsigned char, kAttrCount> open{};
  std::array<std::string, kAttrCount> close;
  // The commonest size counts as already open, so text that starts in it needs no size tag. Its
  // closing text is empty, so ending it writes nothing; once ended, this size is tagged like the
  // others.
  if (!settings || settings->exported[kAttrSize])
    open[kAttrSize] = static_cast<unsigned char>(std::max(0, FindSize(dominantSize_, false)));
  ByteArray text;
  std::array<ByteArray, kAttrCount> attrs;
  CopyArrays(text, attrs.data());
  if (settings && characterCount_ > 0) ApplyConvertSettings(text, attrs.data(), settings);
  // The order must come from the converted copies, since rules can alter how often an attribute
  // changes.
  ComputeAttributeOrder(attrs.data());
  const int n = std::min(text.Length(), characterCount_);
  for (int k = 0; k < kAttrCount; ++k)
    if (attrs[static_cast<std::size_t>(k)].Length() < n) end = -1;  // arrays short of the text: nothing to walk
  auto exported = [&](int a) { return !settings || settings->exported[static_cast<std::size_t>(a)]; };
  // order_ runs from outer to inner tags, so from the first changed attribute onward everything
  // open must close. With size, bold and italic open, a change in bold closes italic and then bold
  // and leaves size; the loop below reopens italic if it still applies. A negative p closes
  // everything.
  auto closeTags = [&](int p) {
    std::string closing;
    bool changed = p < 0;
    for (const AttributeStat& s : order_) {
      const int a = s.attribute;
      if (!exported(a)) continue;
      const unsigned char v = p < 0 ? 0 : attrs[static_cast<std::size_t>(a)][p];
      if (v != open[static_cast<std::size_t>(a)] || changed) {
        changed = true;
        if (open[static_cast<std::size_t>(a)] != 0) {
          // Prepending puts the inner tags' endings before the outer ones.
          closing = close[static_cast<std::size_t>(a)] + closing;
          open[static_cast<std::size_t>(a)] = 0;
        }
      }
    }
    page += closing;
  };
  char buf[600];
  for (int p = start; p <= end && p < n; ++p) {
    const unsigned char c = text[p];
    // Skipped before any tag work, so a removed character neither opens nor closes anything.
    if (c == 1) continue;
    closeTags(p);
    for (const AttributeStat& s : order_) {
      const int a = s.attribute;
      if (!exported(a)) continue;
      const unsigned char v = attrs[static_cast<std::size_t>(a)][p];
      // Either no formatting is wanted or the tag from an earlier character is still open with
      // this value.
      if (v == 0 || v == open[static_cast<std::size_t>(a)]) continue;
      std::string openTag, closeText;
      switch (a) {
        case kAttrColor: {
          const COLORREF col = v < colorCount_ ? colors_[v] : 0;
          if (shortTags) {
            std::snprintf(buf, sizeof buf, "<c#%02X%02X%02X>", GetRValue(col), GetGValue(col), GetBValue(col));
            openTag = buf;
            closeText = "</" + openTag.substr(1);
          } else {
            std::snprintf(buf, sizeof buf, "<span style='color:#%02X%02X%02X;'>", GetRValue(col), GetGValue(col),
                          GetBValue(col));
            openTag = buf;
            closeText = "</span>";
          }
          break;
        }
        case kAttrSize: {
          const int t = v < sizeCount_ ? sizes_[v] : 0;
          if (shortTags) {
            // Sizes are tenths of a point: 105 is written as 10.5 and 150 as 15, while the long
            // form below keeps the decimal and writes 15.0.
            if (t % 10) std::snprintf(buf, sizeof buf, "<s%d.%d>", t / 10, t % 10);
            else std::snprintf(buf, sizeof buf, "<s%d>", t / 10);
            openTag = buf;
            closeText = "</" + openTag.substr(1);
          } else {
            std::snprintf(buf, sizeof buf, "<span style='font-size:%d.%d;'>", t / 10, t % 10);
            openTag = buf;
            closeText = "</span>";
          }
          break;
        }
        case kAttrFont: {
          const std::string& face = v < fontCount_ ? fonts_[v] : fonts_[0];
          if (shortTags) {
            openTag = "<f" + face + ">";
            closeText = "</f" + face + ">";
          } else {
            openTag = "<span style='font-family:" + face + ";'>";
            closeText = "</span>";
          }
          break;
        }
        case kAttrBold:
          openTag = "<b>";
          closeText = "</b>";
          break;
        case kAttrItalic:
          openTag = "<i>";
          closeText = "</i>";
          break;
        case kAttrUnderline:
          openTag = "<u>";
          closeText = "</u>";
          break;
        default: {
          const int mark = a - kAttrMark4;  // 0 = Mark-4 .. 4 = Mark-0
          if (shortTags) {
            openTag = "<m" + std::to_string(4 - mark) + ">";
            closeText = "</m" + std::to_string(4 - mark) + ">";
          } else {
            openTag = std::string("<span style='background-color:") + kMarkColors[mark] + ";'>";
            closeText = "</span>";
          }
          break;
        }
      }
      if (showTags) {
        openTag = ShowTag(openTag, "<span    style='color:#aaccee;'>");
        closeText = ShowTag(closeText, "<span style='color:#aaccee;'>");
      }
      // Recorded so that the next character with this value opens no second tag and closeTags can
      // write the matching end.
      open[static_cast<std::size_t>(a)] = v;
      close[static_cast<std::size_t>(a)] = closeText;
      page += openTag;
    }
    if (showAscii) {
      // Shows the byte's decimal value after the character, for instance 65 after "A".
      std::snprintf(buf, sizeof buf, " <span style='font-size:7; color:red; font-family:arial;'>%u</span> ",
                    static_cast<unsigned>(c));
      page += "<nobr>";
      page += static_cast<char>(c);
      page += buf;
      page += "</nobr>";
    } else {
      page += static_cast<char>(c);
    }
  }
  // Ends the tags still open after the last character, before the body itself is closed.
  closeTags(-1);
  page += "</body></html>";
  colorCount_ = keptColors;
  fontCount_ = keptFonts;
  sizeCount_ = keptSizes;
}

// Gives the statistics as they are after the rules, using the same copy and conversion as
// EmitHtml. The result points into order_, so the next call that computes an order overwrites it.
const AttributeStat* RichTextModel::StatsWithSettings(int& count, const RichConvertSettings* settings) {
  ByteArray text;
  std::array<ByteArray, kAttrCount> attrs;
  CopyArrays(text, attrs.data());
  if (settings && characterCount_ > 0) ApplyConvertSettings(text, attrs.data(), settings);
  ComputeAttributeOrder(attrs.data());
  count = kAttrCount;
  return order_.data();
}

}  // namespace replacer
