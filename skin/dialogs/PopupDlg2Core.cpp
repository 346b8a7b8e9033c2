/*
 * Draws the notice's panel, lines and check box label, and keeps one pair of font records for the
 * whole program. MakeSharedFonts has to run before PaintLines, which selects those records by
 * address. Both painters return at once without an active canvas.
 */
#include "skin/dialogs/PopupDlg2Core.h"

#include "platform/CodePage.h"
#include "skin/DibCanvas.h"

namespace {
struct SharedFonts {
  SkinFont large;
  SkinFont small;
  bool exist = false;
};
SharedFonts& Fonts() {
  static SharedFonts fonts;
  return fonts;
}
SkinFont ArialOf(int height) {
  SkinFont f;
  f.face = "Arial";
  f.height = height;
  return f;
}
}  // namespace

void PopupDlg2Core::MakeSharedFonts() {
  SharedFonts& f = Fonts();
  // The records are shared: a notice still open draws with the new ones from its next paint.
  f.large = ArialOf(lineHeight);
  // Integer arithmetic: a line height of 32 gives 24, and 30 gives 22.
  f.small = ArialOf(lineHeight * 3 / 4);
  f.exist = true;
}

const SkinFont& PopupDlg2Core::LargeFont() { return Fonts().large; }
const SkinFont& PopupDlg2Core::SmallFont() { return Fonts().small; }
bool PopupDlg2Core::SharedFontsExist() { return Fonts().exist; }

std::string PopupDlg2Core::CheckLabel() { return cp1255::W("הצג גם בריצה הבאה"); }
std::string PopupDlg2Core::ButtonText() { return cp1255::W("אשר"); }

void PopupDlg2Core::EraseBackground(DibCanvas* dc, const XRect& client) const {
  if (!dc || !dc->IsActive()) return;
  const int width = client.right - client.left;
  dc->FillSolidRect(client.left, client.top, width, kPanelBottom - client.top, panelColor);
  dc->FillSolidRect(client.left, kPanelBottom, width, kWhiteBottom - kPanelBottom, RGB(255, 255, 255));
}

void PopupDlg2Core::PaintLines(DibCanvas* dc) const {
  if (!dc || !dc->IsActive()) return;
  const SharedFonts& f = Fonts();
  const SkinFont* oldFont = dc->Font();
  dc->SetBkMode(kTransparent);
  dc->SetTextColor(RGB(255, 255, 255));
  unsigned oldAlign = dc->SetTextAlign(kTaRight);
  for (int i = 0; i < kShownLines; ++i) {
    const std::string& line = lines[static_cast<std::size_t>(i)];
    if (line.empty()) continue;
    const bool small = line[0] == '#';
    dc->SelectFont(small ? &f.small : &f.large);
    // At the default height of 32 the first line ends at x = 668 and has y = 32. The row follows
    // the index, so an empty line leaves a gap and small lines keep the large spacing.
    dc->TextOut(kTextRight - lineHeight, lineHeight * (i + 1),
                small ? std::string_view(line).substr(1) : std::string_view(line));
  }
  if (showCheckBox) {
    dc->SetTextColor(RGB(0, 0, 0));
    dc->SelectFont(&f.small);
    dc->TextOut(kCheckTextRight - lineHeight, kCheckTextY, CheckLabel());
  }
  // Font and alignment are put back because the canvas belongs to the caller; text colour and
  // background mode stay as set here.
  dc->SelectFont(oldFont);
  dc->SetTextAlign(oldAlign);
}
