/*
 * Moves formatted text between a text control and the program's own runs. FormatFromAttr and
 * FormatToAttr translate one format each way; RichControlSource copies the control's text and
 * formats into arrays and answers queries from them, while SetControlRuns and InsertControlRuns
 * write a document back. One byte of the copied text is counted as one position of the control,
 * and offsets, run lengths and styles all rest on that.
 */
#include "replacer/rich/RichEditHtml.h"

#include <wx/font.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cmath>

#include "platform/WxText.h"
#include "replacer/rich/RtfDocument.h"

namespace replacer {

namespace {
wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }
}  // namespace

RichFormat RichEditHtml::DefaultFormat() {
  RichFormat f;
  f.face = "Arial";
  // Heights are in twentieths of a point, so this is 15 points.
  f.height = 300;
  return f;
}

bool RichEditHtml::Attach(wxTextCtrl* control, wxWindow* owner) {
  if (!control) return false;
  control_ = control;
  owner_ = owner;
  modified_ = true;
  wxTextAttr attr;
  FormatToAttr(DefaultFormat(), attr);
  // The default style reaches only text entered later, so an existing selection is styled
  // separately below.
  control->SetDefaultStyle(attr);
  long from = 0, to = 0;
  control->GetSelection(&from, &to);
  if (from != to) control->SetStyle(from, to, attr);
  return true;
}

RichFormat FormatFromAttr(const wxTextAttr& attr) {
  // Starting from the default means that an attribute the control does not report keeps its
  // default value.
  RichFormat f = RichEditHtml::DefaultFormat();
  // Weights heavier than bold count as bold too.
  if (attr.HasFontWeight()) f.bold = attr.GetFontWeight() >= wxFONTWEIGHT_BOLD;
  if (attr.HasFontItalic()) f.italic = attr.GetFontStyle() == wxFONTSTYLE_ITALIC;
  if (attr.HasFontUnderlined()) f.underline = attr.GetFontUnderlined();
  if (attr.HasFontStrikethrough()) f.strike = attr.GetFontStrikethrough();
  if (attr.HasFontPointSize()) f.height = static_cast<int>(std::lround(attr.GetFontSize() * 20.0));
  if (attr.HasTextColour() && attr.GetTextColour().IsOk()) f.color = FromColour(attr.GetTextColour());
  if (attr.HasFontFaceName() && !attr.GetFontFaceName().empty()) f.face = plat::FromWx(attr.GetFontFaceName());
  return f;
}

void FormatToAttr(const RichFormat& f, wxTextAttr& attr) {
  attr.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  attr.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  attr.SetFontUnderlined(f.underline);
  // The lower bound keeps the size positive for a height of 0. An empty face, further down, leaves
  // the attribute's face unset.
  attr.SetFontStrikethrough(f.strike);
  // Half points survive: 10.5 points stays 10.5.
  attr.SetFontFractionalPointSize(std::max(1, f.height) / 20.0);
  attr.SetTextColour(ToColour(f.color));
  if (!f.face.empty()) attr.SetFontFaceName(plat::ToWx(f.face));
}

RichControlSource::RichControlSource(wxTextCtrl* control) {
  // Without a control the copy stays empty, and the queries below give their out-of-range answers.
  if (!control) return;
  text_ = plat::FromWx(control->GetValue());
  const long n = static_cast<long>(text_.size());
  formats_.reserve(static_cast<std::size_t>(n));
  for (long p = 0; p < n; ++p) {
    wxTextAttr attr;
    formats_.push_back(control->GetStyle(p, attr) ? FormatFromAttr(attr) : RichEditHtml::DefaultFormat());
  }
  runEnd_.assign(static_cast<std::size_t>(n), n);
  // Filled from the right, so each position takes over the end its right neighbour already has, or
  // ends its run there. Formats A A B give 2, 2, 3. With fewer than two characters the loop does
  // not run.
  for (long p = n - 2; p >= 0; --p)
    runEnd_[static_cast<std::size_t>(p)] =
        formats_[static_cast<std::size_t>(p)].SameRun(formats_[static_cast<std::size_t>(p + 1)]) ? runEnd_[static_cast<std::size_t>(p + 1)] : p + 1;
}

std::string RichControlSource::Text(long pos, long len) {
  // A negative position would become huge in the cast to size_t. A length past the end needs no
  // test, as substr stops there.
  if (pos < 0 || pos >= Length() || len <= 0) return {};
  return text_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
}

bool RichControlSource::IsUniform(long pos, long len) {
  if (pos < 0 || pos >= Length()) return true;
  // One lookup instead of a scan: with run ends 2, 2, 3, two characters from 0 are uniform (2 <=
  // 2) and three are not (3 > 2).
  return pos + len <= runEnd_[static_cast<std::size_t>(pos)];
}

RichFormat RichControlSource::FormatAt(long pos) {
  if (pos < 0 || pos >= Length()) return RichEditHtml::DefaultFormat();
  return formats_[static_cast<std::size_t>(pos)];
}

namespace {
// Styles text that is already in the control. From 10, runs of 4 and 3 characters take the ranges
// 10 to 14 and 14 to 17.
void StyleRuns(wxTextCtrl* control, RichRunsDocument& doc, long at) {
  long p = at;
  for (const RichRun& r : doc.Runs()) {
    const long len = static_cast<long>(r.text.size());
    wxTextAttr attr;
    FormatToAttr(r.format, attr);
    control->SetStyle(p, p + len, attr);
    p += len;
  }
}
// The control takes "\n" for a line break.
wxString ControlText(const std::string& text) {
  std::string t;
  t.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A lone "\r" and the pair "\r\n" each become one "\n", so "a\r\nb\rc" gives three lines and
    // not four.
    if (text[i] == '\r') {
      t += '\n';
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else {
      t += text[i];
    }
  }
  return plat::ToWx(t);
}
}  // namespace

void SetControlRuns(wxTextCtrl* control, RichRunsDocument& doc) {
  if (!control) return;
  // Holds back painting so the text is not seen unstyled; each Freeze needs its Thaw.
  control->Freeze();
  control->SetValue(ControlText(doc.PlainText()));  // a change: the text must be prepared again
  StyleRuns(control, doc, 0);
  control->SetInsertionPoint(0);
  control->Thaw();
}

void InsertControlRuns(wxTextCtrl* control, RichRunsDocument& doc) {
  if (!control) return;
  long from = 0, to = 0;
  control->GetSelection(&from, &to);
  control->Freeze();
  // The selection is removed first, so that from is the insertion point and also where the styling
  // starts.
  if (from != to) control->Remove(from, to);
  control->SetInsertionPoint(from);
  control->WriteText(ControlText(doc.PlainText()));
  StyleRuns(control, doc, from);
  // The caret ends up behind the inserted text, as after an ordinary paste.
  control->SetInsertionPoint(from + doc.Length());
  control->Thaw();
}

}  // namespace replacer
