// A large notice of up to fifteen lines on a coloured panel, with a confirm button and an
// optional "show again" check box whose state the caller reads afterwards and keeps.
#pragma once

#include <array>
#include <string>

#include "foundation/draw/Color.h"
#include "skin/Geometry.h"
#include "skin/SkinText.h"
#include "skin/dialogs/DialogCore.h"

class DibCanvas;

class PopupDlg2Core : public DialogCore {
 public:
  static constexpr int kLineCount = 50;
  static constexpr int kShownLines = 15;
  static constexpr int kPanelBottom = 310;
  static constexpr int kWhiteBottom = 500;
  static constexpr int kTextRight = 700;
  static constexpr int kCheckTextRight = 680;
  static constexpr int kCheckTextY = 337;
  static constexpr int kButtonId = 1420;
  static constexpr int kCheckBoxId = 1421;

  // Set by the caller before the dialog runs (Windows-1255 lines; a line that begins with '#'
  // is drawn without it in the small font).
  std::array<std::string, kLineCount> lines;
  COLORREF panelColor = RGB(121, 150, 222);
  int lineHeight = 32;
  bool showCheckBox = false;
  // The check box's state: in on entry, out on return.
  int checkState = 0;

  // Makes the two fonts that every notice of the program shares again for this line height:
  // Arial of the line height and of three quarters of it.
  void MakeSharedFonts();
  static const SkinFont& LargeFont();
  static const SkinFont& SmallFont();
  static bool SharedFontsExist();

  // The background: the panel colour from the top of client (exclusive) to y = 310, white from
  // there to y = 500.
  void EraseBackground(DibCanvas* dc, const XRect& client) const;
  // The lines and, with the check box, its label.
  void PaintLines(DibCanvas* dc) const;

  // The text of the check box's label and of the button.
  static std::string CheckLabel();
  static std::string ButtonText();
};
