// The conversions between formatted text and HTML that RichEditHtml runs over its rich-text
// control, written against an abstract document so that they run without a display too.
//
// A document is a text of characters (Windows-1255 here, one character a position; a line
// break is one "\n") where every character has a format. The conversions give and take "\r\n"
// for a line break.
//
//   ToBookHtml  the book dialect of the user-books editor: colour spans, <b> <i> <u>, doubled
//               <big> and <small>; text inside one-character brackets counts as small;
//   GetHtml     general HTML (the paste importer): one span with colour, size and face;
//   LoadHtml    the book dialect back into a document;
//   ApplyFormat the formatting commands on the selection (query, toggle, set).
#pragma once

#include <string>
#include <string_view>

#include "foundation/draw/Color.h"
#include "foundation/text/RichRuns.h"

// Which attributes a format operation sets.
enum RichFormatMask : unsigned {
  kRichBold = 1,
  kRichItalic = 2,
  kRichUnderline = 4,
  kRichHeight = 8,
  kRichColor = 16,
  kRichFace = 32,
  kRichAll = 63,
};

// The heights of the editor's sizes, in twips.
inline constexpr int kRichSmallHeight = 200;   // 10 points
inline constexpr int kRichNormalHeight = 300;  // 15 points
inline constexpr int kRichBigHeight = 440;     // 22 points

// A run source that the conversions can also edit: formats, text, selection, typing format.
class RichDocument : public RichRunSource {
 public:
  // Sets the masked attributes on [pos, pos + len).
  virtual void SetFormat(long pos, long len, unsigned mask, const RichFormat& format) = 0;
  // Replaces the whole text; every character then has the default format.
  virtual void SetText(const std::string& text) = 0;
  virtual void GetSelection(long& from, long& to) = 0;
  virtual void SetSelection(long from, long to) = 0;
  // The format that typing at an empty selection gives; setting it changes what typing gives.
  virtual RichFormat TypingFormat() = 0;
  virtual void SetTypingFormat(unsigned mask, const RichFormat& format) = 0;
  // Between these, format changes may be gathered and applied together at the end.
  virtual void BeginBatch() {}
  virtual void EndBatch() {}
};

// The formatting commands.
enum RichEditCommand : int {
  kRichReload = 1,
  kRichDefault = 2,
  kRichCmdBold = 3,
  kRichCmdItalic = 4,
  kRichCmdUnderline = 5,
  kRichCmdBig = 6,
  kRichCmdSmall = 7,
  kRichCmdNormal = 8,
  kRichCmdColor = 9,
  kRichCmdAnySize = 10,
};

namespace richhtml {

// The page head and tail that wholePage adds.
std::string PageHead();
std::string PageTail();

std::string ToBookHtml(RichDocument& doc, bool wholePage);
std::string GetHtml(RichDocument& doc, bool wholePage);
// The text of html without its tags, entities decoded, line breaks "\n".
std::string HtmlToPlainText(std::string_view html);
void LoadHtml(RichDocument& doc, std::string_view html);

// The format of the selection, and which attributes all of its characters share (all of them
// for an empty selection, whose format is the typing format).
RichFormat SelectionFormat(RichDocument& doc, unsigned* consistent);
// Commands 3 to 10 (1 and 2 belong to the control): query gives the "on" state (and the
// selection's colour in *outColor); toggle sets the command's next value; otherwise value is
// set. Returns the state for a query, else true.
bool ApplyFormat(RichDocument& doc, bool toggle, int command, bool query, int value, COLORREF* outColor);

}  // namespace richhtml
