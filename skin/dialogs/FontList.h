// The installed fonts that can show Hebrew, one list for the whole program, and the items of the
// font preview list built from it with the caller's preferred names; the state of the preview
// combo that needs no window (sample, style, heights, widths); and the font picker's logic.
// Face names are Windows-1255.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"
#include "skin/dialogs/DialogCore.h"

struct InstalledFont {
  std::string name;
  std::int32_t type = 0;  // 4 for a scalable font, 0 otherwise
};

constexpr int kMaxInstalledFonts = 1024;

// The enumeration of the system's Hebrew-capable font families. The default asks fontconfig;
// tests install a fixed list. Returns the previous enumerator.
using FontEnumerator = std::function<std::vector<InstalledFont>()>;
FontEnumerator SetFontEnumerator(FontEnumerator enumerator);
// The fontconfig query: every family whose coverage includes Hebrew, by its first name, sorted.
std::vector<InstalledFont> QueryHebrewFontFamilies();

// The list, as last filled (at most 1,024 entries; faces beginning with '@' are left out).
const std::vector<InstalledFont>& InstalledFontList();
// Empties the list and fills it again from the enumerator.
void RefillInstalledFonts();
// Empties the list only, so that the next question fills it (a new enumerator, tests).
void ForgetInstalledFonts();
// With refresh the list is emptied; an empty list is filled; true when a face equals the name
// without regard to case.
bool IsFontInstalled(std::string_view face, bool refresh = false);

struct FontItem {
  std::string text;
  std::int32_t data = 0;
};
constexpr std::int32_t kFontItemEmpty = 1;
constexpr std::int32_t kFontItemMissing = 0x7FFFFFFE;
constexpr std::int32_t kFontItemSeparator = 0x7FFFFFFF;

// The items of the preview list: the list refilled and sorted byte by byte; the empty item; the
// fonts of each preferred name ("*part" contains, "!name" listed even when missing, otherwise the
// exact name; case counts); the separator when any was added; then every font.
std::vector<FontItem> BuildFontItems(const std::vector<std::string>& preferred);

class FontPreviewCore {
 public:
  static constexpr int kMaxPreferred = 256;
  static constexpr const char* kSampleMissingMessage = "Sample not found on : CFontPreviewCombo";

  FontPreviewCore();

  std::string sample;  // "אָבֻגּדֽ" at first
  COLORREF textColor = RGB(0, 0, 0);
  int previewStyle = 2;  // 0 to 4
  int previewHeight = 16;
  int widestName = 0;
  int widestSample = 0;

  // Appends a preferred name; refused when 256 are held.
  bool AddPreferredName(const std::string& name);
  const std::vector<std::string>& PreferredNames() const { return preferred_; }

  // The items; the sample's missing message is shown once after a build of a style that draws
  // samples beside names (2 and 3), never from inside the measuring.
  std::vector<FontItem> Build();
  // What one measured item adds to the widest name and sample.
  void NoteMeasured(int nameWidth, int sampleWidth, bool nameHasSize);
  // The width that the drop-down list adds to a vertical scroll bar's width.
  int DropDownExtraWidth() const;

 private:
  std::vector<std::string> preferred_;
};

// The font picker's logic: the choice on OK, the cancel, and the timer that cancels on a press
// outside the window.
class SelectFontCore : public DialogCore {
 public:
  static constexpr unsigned kDialogId = 195;
  static constexpr int kComboId = 1090;
  static constexpr unsigned kTimerId = 0;
  static constexpr int kTimerMs = 30;
  static constexpr int kOutsideMargin = 32;
  static constexpr COLORREF kFillColor = RGB(191, 215, 246);

  std::string chosenFace;  // the result
  std::string title;
  std::string currentFace;
  std::vector<std::string> preferredNames;  // at most 256 are used
  bool armed = false;

  // The item to select at the start: the first after item 0 (wrapping round) whose text begins
  // with the face, case ignored; item 0 for an empty face or no match.
  static int FindInitialItem(const std::vector<FontItem>& items, std::string_view face);
  std::string Caption() const { return " " + title; }
  void Init() { StartDialogTimer(kTimerId, kTimerMs); }
  // OK with the combo's text and the selected item's data: false when the dialog stays open.
  bool Confirm(const std::string& comboText, std::int32_t selectedData);
  void Cancel();
  // One tick: the left button held now, the cursor and the client rectangle (right and bottom
  // exclusive), both in screen coordinates.
  void OnTick(bool leftButtonDown, XPoint cursor, XRect clientOnScreen);

  static std::string OkText();
  static std::string CancelText();
  static std::string SampleText();
  static std::string NotInstalledText();
};
