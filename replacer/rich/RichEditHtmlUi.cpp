/*
 * Keeps a byte copy of a text control's content with one RichFormat per byte, and turns formats
 * into control styles and back. Reread fills the copy; after that TextChanged works out an edit by
 * comparing old and new text, while Replace and Insert write a document's runs to the control and
 * then into the copy through Patch. Positions in the copy are used unchanged as control positions,
 * so the code relies on one byte per control character. text_ and formats_ must keep equal length,
 * and a change to either must clear runsValid_, because IsUniform answers from cached run ends.
 */
#include "replacer/rich/RichEditHtmlUi.h"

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
  control->SetDefaultStyle(attr);
  long from = 0, to = 0;
  control->GetSelection(&from, &to);
  if (from != to) control->SetStyle(from, to, attr);
  return true;
}

RichFormat FormatFromAttr(const wxTextAttr& attr) {
  // An attribute that the style does not carry keeps its value from the default format.
  RichFormat f = RichEditHtml::DefaultFormat();
  if (attr.HasFontWeight()) f.bold = attr.GetFontWeight() >= wxFONTWEIGHT_BOLD;
  if (attr.HasFontItalic()) f.italic = attr.GetFontStyle() == wxFONTSTYLE_ITALIC;
  if (attr.HasFontUnderlined()) f.underline = attr.GetFontUnderlined();
  if (attr.HasFontStrikethrough()) f.strike = attr.GetFontStrikethrough();
  // Heights are twentieths of a point, so a style of 15 points gives 300.
  if (attr.HasFontPointSize()) f.height = static_cast<int>(std::lround(attr.GetFontSize() * 20.0));
  if (attr.HasTextColour() && attr.GetTextColour().IsOk()) f.color = FromColour(attr.GetTextColour());
  if (attr.HasFontFaceName() && !attr.GetFontFaceName().empty()) f.face = plat::FromWx(attr.GetFontFaceName());
  return f;
}

void FormatToAttr(const RichFormat& f, wxTextAttr& attr) {
  attr.SetFontWeight(f.bold ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
  attr.SetFontStyle(f.italic ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
  attr.SetFontUnderlined(f.underline);
  attr.SetFontStrikethrough(f.strike);
  // Rounds to the nearest whole point, with 1 as the least: 300 gives 310 / 20 = 15, and 210 (10.5
  // points) gives 220 / 20 = 11.
  attr.SetFontPointSize(std::max(1, (f.height + 10) / 20));
  attr.SetTextColour(ToColour(f.color));
  if (!f.face.empty()) attr.SetFontFaceName(plat::ToWx(f.face));
}

RichControlSource::RichControlSource(wxTextCtrl* control) : control_(control) { Reread(); }

void RichControlSource::Reread() {
  text_.clear();
  formats_.clear();
  runsValid_ = false;
  if (!control_) return;
  text_ = plat::FromWx(control_->GetValue());
  const long n = static_cast<long>(text_.size());
  formats_.reserve(static_cast<std::size_t>(n));
  for (long p = 0; p < n; ++p) {
    wxTextAttr attr;
    formats_.push_back(control_->GetStyle(p, attr) ? FormatFromAttr(attr) : RichEditHtml::DefaultFormat());
  }
}

void RichControlSource::TextChanged() {
  if (!control_) return;
  runsValid_ = false;
  std::string now = plat::FromWx(control_->GetValue());
  // An edit is taken as one replaced stretch between the longest common start and the longest
  // common end. From "abcd" to "abXcd" both are 2, so nothing is removed and one character is
  // added at position 2.
  std::size_t prefix = 0;
  const std::size_t oldSize = text_.size(), newSize = now.size();
  while (prefix < oldSize && prefix < newSize && text_[prefix] == now[prefix]) ++prefix;
  std::size_t suffix = 0;
  // The suffix may not reach into the prefix: from "aa" to "aaa" the prefix takes both old
  // characters, the suffix stays 0 and one character counts as added.
  while (suffix < oldSize - prefix && suffix < newSize - prefix &&
         text_[oldSize - 1 - suffix] == now[newSize - 1 - suffix])
    ++suffix;
  const std::size_t removed = oldSize - prefix - suffix, added = newSize - prefix - suffix;
  formats_.erase(formats_.begin() + static_cast<long>(prefix), formats_.begin() + static_cast<long>(prefix + removed));
  // Typed (or plainly pasted) characters continue the format of the character before them,
  // as in a word processor; the control is given that format too.
  RichFormat typed = prefix > 0 ? formats_[prefix - 1] : RichEditHtml::DefaultFormat();
  std::vector<RichFormat> in(added, typed);
  // While Replace or Insert is writing, StyleRuns gives the new text its styles, and restyling
  // here would overwrite them.
  if (!writing_ && added > 0) {
    wxTextAttr attr;
    FormatToAttr(typed, attr);
    control_->SetStyle(static_cast<long>(prefix), static_cast<long>(prefix + added), attr);
  }
  formats_.insert(formats_.begin() + static_cast<long>(prefix), in.begin(), in.end());
  text_ = std::move(now);
}

std::string RichControlSource::Text(long pos, long len) {
  if (pos < 0 || pos >= Length() || len <= 0) return {};
  return text_.substr(static_cast<std::size_t>(pos), static_cast<std::size_t>(len));
}

bool RichControlSource::IsUniform(long pos, long len) {
  if (pos < 0 || pos >= Length()) return true;
  if (!runsValid_) {
    const long n = Length();
    runEnd_.assign(static_cast<std::size_t>(n), n);
    // Filled from the back so that a position can copy the end of its right neighbour: formats A,
    // A, B give the ends 2, 2, 3.
    for (long p = n - 2; p >= 0; --p)
      runEnd_[static_cast<std::size_t>(p)] =
          formats_[static_cast<std::size_t>(p)].SameRun(formats_[static_cast<std::size_t>(p + 1)])
              ? runEnd_[static_cast<std::size_t>(p + 1)]
              : p + 1;
    runsValid_ = true;
  }
  // A stretch that passes the end of the text is not uniform, since no run end exceeds the length.
  return pos + len <= runEnd_[static_cast<std::size_t>(pos)];
}

RichFormat RichControlSource::FormatAt(long pos) {
  if (pos < 0 || pos >= Length()) return RichEditHtml::DefaultFormat();
  return formats_[static_cast<std::size_t>(pos)];
}

namespace {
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
}  // namespace

// TextChanged runs first so that formats_ covers the new text; the runs' own formats then replace
// the ones it filled in, including heights that the control's style would round.
void RichControlSource::Patch(long at, RichRunsDocument& doc) {
  TextChanged();  // in case the control reported nothing
  long p = at;
  for (const RichRun& r : doc.Runs())
    for (std::size_t i = 0; i < r.text.size() && p < Length(); ++i) formats_[static_cast<std::size_t>(p++)] = r.format;
  runsValid_ = false;
}

void RichControlSource::Replace(RichRunsDocument& doc) {
  if (!control_) return;
  // Stays set until Patch is done, because Patch calls TextChanged after the runs have been
  // styled.
  writing_ = true;
  control_->Freeze();
  control_->SetValue(plat::ToWx(doc.PlainText()));  // a change: the text must be prepared again
  StyleRuns(control_, doc, 0);
  control_->SetInsertionPoint(0);
  control_->Thaw();
  Patch(0, doc);
  writing_ = false;
}

void RichControlSource::Insert(RichRunsDocument& doc) {
  if (!control_) return;
  long from = 0, to = 0;
  control_->GetSelection(&from, &to);
  writing_ = true;
  control_->Freeze();
  // Once the selection is gone, from is the insertion point and also the position from which
  // StyleRuns and Patch count.
  if (from != to) control_->Remove(from, to);
  control_->SetInsertionPoint(from);
  control_->WriteText(plat::ToWx(doc.PlainText()));
  StyleRuns(control_, doc, from);
  control_->SetInsertionPoint(from + doc.Length());
  control_->Thaw();
  Patch(from, doc);
  writing_ = false;
}

}  // namespace replacer
