/*
 * Keeps one list of installed fonts for the whole program and derives from it the rows of a font
 * list and the decisions of a font picker. The list comes from the installed enumerator or,
 * without one, from the fontconfig query; building rows refills and sorts it, while asking for a
 * face fills it only when it is empty or a refresh is wanted. A build also resets the widest
 * widths, so the measuring of the rows has to follow it. The picker's dialog ends through Confirm
 * or Cancel, and a timer tick that sees a press outside leads to Cancel.
 */
#include "skin/dialogs/FontList.h"

#include <algorithm>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

namespace {

struct FontListState {
  FontEnumerator enumerator;
  std::vector<InstalledFont> fonts;
};

FontListState& State() {
  static FontListState state;
  return state;
}

// Folds A to Z only; bytes above 127, such as Hebrew letters in Windows-1255, are compared as they
// are.
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Lower(static_cast<unsigned char>(a[i])) != Lower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Compares unsigned bytes, so Hebrew names, whose bytes are above 127, sort after Latin ones even
// where char is signed.
bool ByteLess(const InstalledFont& a, const InstalledFont& b) {
  return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(), [](char x, char y) {
    return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
  });
}

}  // namespace

FontEnumerator SetFontEnumerator(FontEnumerator enumerator) {
  // Changing the enumerator leaves the list as it was; the new fonts appear at the next refill.
  FontEnumerator previous = std::move(State().enumerator);
  State().enumerator = std::move(enumerator);
  return previous;
}

const std::vector<InstalledFont>& InstalledFontList() { return State().fonts; }

void RefillInstalledFonts() {
  FontListState& s = State();
  s.fonts.clear();
  std::vector<InstalledFont> found = s.enumerator ? s.enumerator() : QueryHebrewFontFamilies();
  for (InstalledFont& f : found) {
    // The limit counts the fonts kept, so the '@' faces skipped below use up no place.
    if (static_cast<int>(s.fonts.size()) >= kMaxInstalledFonts) break;
    if (!f.name.empty() && f.name[0] == '@') continue;
    s.fonts.push_back(std::move(f));
  }
}

void ForgetInstalledFonts() { State().fonts.clear(); }

bool IsFontInstalled(std::string_view face, bool refresh) {
  FontListState& s = State();
  if (refresh) s.fonts.clear();
  // When the enumerator finds nothing the list stays empty, and the next call asks it again.
  if (s.fonts.empty()) RefillInstalledFonts();
  return std::any_of(s.fonts.begin(), s.fonts.end(), [&](const InstalledFont& f) { return EqualNoCase(f.name, face); });
}

std::vector<FontItem> BuildFontItems(const std::vector<std::string>& preferred) {
  RefillInstalledFonts();
  std::vector<InstalledFont>& fonts = State().fonts;
  // This sorts the shared list itself, so InstalledFontList shows the same order until the next
  // refill.
  std::stable_sort(fonts.begin(), fonts.end(), ByteLess);

  std::vector<FontItem> items;
  items.push_back({"", kFontItemEmpty});
  bool addedPreferred = false;
  // With the fonts Arial and David and the preferred names "*Dav" and "!Gone", the rows are:
  // empty, David, Gone (missing), separator, Arial, David.
  for (const std::string& entry : preferred) {
    const bool contains = !entry.empty() && entry[0] == '*';
    const bool listMissing = !entry.empty() && entry[0] == '!';
    const std::string name = (contains || listMissing) ? entry.substr(1) : entry;
    bool matched = false;
    for (const InstalledFont& f : fonts) {
      // A lone "*" leaves an empty part, which is found in every name, so it adds all the fonts.
      const bool hit = contains ? f.name.find(name) != std::string::npos : f.name == name;
      if (!hit) continue;
      items.push_back({f.name, f.type});
      matched = addedPreferred = true;
    }
    if (!matched && listMissing) {
      items.push_back({name, kFontItemMissing});
      addedPreferred = true;
    }
  }
  if (addedPreferred) items.push_back({"", kFontItemSeparator});
  for (const InstalledFont& f : fonts) items.push_back({f.name, f.type});
  return items;
}

// ---- FontPreviewCore ----

FontPreviewCore::FontPreviewCore() : sample(cp1255::W("אָבֻגּדֽ")) {}

bool FontPreviewCore::AddPreferredName(const std::string& name) {
  if (static_cast<int>(preferred_.size()) >= kMaxPreferred) return false;
  preferred_.push_back(name);
  return true;
}

std::vector<FontItem> FontPreviewCore::Build() {
  widestName = widestSample = 0;
  std::vector<FontItem> items = BuildFontItems(preferred_);
  if (sample.empty() && (previewStyle == 2 || previewStyle == 3)) ShowUserMessage(kSampleMissingMessage);
  return items;
}

void FontPreviewCore::NoteMeasured(int nameWidth, int sampleWidth, bool nameHasSize) {
  if (previewStyle != 2 && previewStyle != 3) {
    widestName = widestSample = 0;
    return;
  }
  widestName = std::max(widestName, nameWidth);
  if (nameHasSize) widestSample = std::max(widestSample, sampleWidth);
}

int FontPreviewCore::DropDownExtraWidth() const {
  switch (previewStyle) {
    case 0:
    case 1: return widestName;
    case 2:
    // In these styles name and sample stand side by side: a widest name of 120 and a widest sample
    // of 50 give 174.
    case 3: return widestName + widestSample + 4;
    default: return widestSample;
  }
}

// ---- SelectFontCore ----

int SelectFontCore::FindInitialItem(const std::vector<FontItem>& items, std::string_view face) {
  const int n = static_cast<int>(items.size());
  if (face.empty() || n == 0) return 0;
  // Item 0 is tried last: with 5 items the order is 1, 2, 3, 4, 0.
  for (int k = 1; k <= n; ++k) {
    const int i = k % n;
    if (StartsWithNoCase(items[static_cast<std::size_t>(i)].text, face)) return i;
  }
  return 0;
}

bool SelectFontCore::Confirm(const std::string& comboText, std::int32_t selectedData) {
  chosenFace = comboText;
  // Separator and empty item both have no text, so only the data tells them apart: the separator
  // keeps the dialog open, the empty item is accepted as an empty face.
  if (chosenFace.empty() && selectedData == kFontItemSeparator) return false;
  StopDialogTimer(kTimerId);
  EndDialogWith(kIdOk);
  return true;
}

void SelectFontCore::Cancel() {
  chosenFace.clear();
  StopDialogTimer(kTimerId);
  EndDialogWith(kIdCancel);
}

void SelectFontCore::OnTick(bool leftButtonDown, XPoint cursor, XRect r) {
  if (g_AppClosing) {
    StopDialogTimer(9999);
    StopDialogTimer(kTimerId);
    return;
  }
  // A press counts only after a tick has seen the button up; otherwise the click that opened the
  // picker, still held, would cancel it at once.
  if (!leftButtonDown) {
    armed = true;
    return;
  }
  if (!armed) return;
  // With r.right at 300 a press at x 332 still leaves the dialog open, and one at 333 cancels it.
  if (cursor.x < r.left || cursor.x > r.right + kOutsideMargin || cursor.y < r.top - kOutsideMargin ||
      cursor.y > r.bottom + kOutsideMargin)
    Cancel();
}

std::string SelectFontCore::OkText() { return cp1255::W("בחר"); }
std::string SelectFontCore::CancelText() { return cp1255::W("בטל"); }
std::string SelectFontCore::SampleText() { return cp1255::W("אבג"); }
std::string SelectFontCore::NotInstalledText() { return cp1255::W("לא מותקן"); }
