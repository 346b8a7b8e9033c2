/*
 * Shows fonts as rows with a name, a sample in the font itself, or both, in a drop-down combo and
 * in a list that stays open. BuildList fetches the rows, creates their preview fonts and measures
 * each row, so that the widest name and sample are known before drawing needs them. Both controls
 * pass wx's draw and measure callbacks on to the same DrawItem and MeasureItem, with an index into
 * the shared items. A new height or style reaches the cached fonts only through a rebuild, which
 * the setters leave to the caller's flag.
 */
#include "skin/dialogs/FontPreviewComboUi.h"

#include <wx/dcclient.h>
#include <wx/dcscreen.h>
#include <wx/settings.h>

#include <algorithm>

#include "platform/WxText.h"

namespace {

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }

wxFont MakePreviewFont(const std::string& face, int height) {
  // A width of 0 leaves the width to the font's own proportions; the height is kept at 1 or more.
  wxFontInfo info(wxSize(0, std::max(height, 1)));
  if (!face.empty()) info.FaceName(plat::ToWx(face));
  info.AntiAliased(true);
  return wxFont(info);
}

const wxColour kSeparatorColour(145, 187, 242);

}  // namespace

// ---- FontPreviewDrawing ----

FontPreviewDrawing::~FontPreviewDrawing() { DeleteCachedFonts(); }

void FontPreviewDrawing::BuildItems() {
  DeleteCachedFonts();
  items_ = Build();
  // A missing font is cached under the empty face, the same key that DrawItem uses to look it up.
  for (const FontItem& item : items_) CacheFont(item.data == kFontItemMissing ? std::string() : item.text);
}

const FontItem* FontPreviewDrawing::ItemAt(int index) const {
  if (index < 0 || index >= static_cast<int>(items_.size())) return nullptr;
  return &items_[static_cast<std::size_t>(index)];
}

void FontPreviewDrawing::CacheFont(const std::string& face) {
  // Style 1 draws names in the control's font, so PreviewFont finds nothing and returns null.
  if (previewStyle == 1) return;
  wxFont font = MakePreviewFont(face, previewHeight);
  if (font.IsOk()) fonts_[face] = font;
}

void FontPreviewDrawing::DeleteCachedFonts() { fonts_.clear(); }

const wxFont* FontPreviewDrawing::PreviewFont(const std::string& face) const {
  auto it = fonts_.find(face);
  // The pointer leads into the map and is valid only until DeleteCachedFonts, thus until the next
  // BuildItems.
  return it == fonts_.end() ? nullptr : &it->second;
}

int FontPreviewDrawing::MeasureItem(int index) {
  const FontItem* item = ItemAt(index);
  if (!item) return previewHeight + 4;
  wxScreenDC dc;
  // The font is made here, not looked up, so that rows of style 1, which caches none, get a height
  // too.
  const wxFont font = MakePreviewFont(item->text, previewHeight);
  if (font.IsOk()) dc.SetFont(font);
  // The height is taken while the face's font is selected; below, the DC changes to the GUI font
  // for the name. A character height of 19 gives a row of 23.
  const int height = dc.GetCharHeight();
  int nameWidth = 0, sampleWidth = 0;
  bool nameHasSize = false;
  if (previewStyle == 2 || previewStyle == 3) {
    dc.SetFont(wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT));
    const wxSize name = dc.GetTextExtent(plat::ToWx(item->text));
    nameWidth = name.x;
    nameHasSize = name.x > 0 && name.y > 0;
    if (nameHasSize && !sample.empty()) {
      if (font.IsOk()) dc.SetFont(font);
      sampleWidth = dc.GetTextExtent(plat::ToWx(sample)).x;
    }
  }
  NoteMeasured(nameWidth, sampleWidth, nameHasSize);
  return height + 4;
}

// Paints a whole row, background first. Style 0 shows the name in its own font and style 1 in the
// control's; style 2 has the name at the left and the sample at the right, joined by dots; style 3
// has the sample first and then the name; other styles show the sample alone. The DC gets its font
// and text colour back at the end, but not its pen and brush.
void FontPreviewDrawing::DrawItem(wxDC& dc, const wxRect& r, int index, bool selected, bool editField,
                                  const wxFont& contextFont, const wxColour& background) const {
  const FontItem* item = ItemAt(index);
  if (!item) return;
  const wxFont savedFont = dc.GetFont();
  const wxColour savedText = dc.GetTextForeground();
  dc.SetFont(contextFont);
  wxColour sampleColour = ToColour(textColor);
  if (selected) {
    dc.SetBrush(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT)));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(r);
    dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT));
    // The sample follows the highlight text colour as well, since textColor might not be readable
    // on the highlight.
    sampleColour = dc.GetTextForeground();
  } else {
    dc.SetBrush(wxBrush(background));
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(r);
    dc.SetTextForeground(ToColour(textColor));
  }
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  const bool separator = item->data == kFontItemSeparator;
  const bool missing = item->data == kFontItemMissing;
  const wxString name = plat::ToWx(item->text);
  const wxString sampleText = plat::ToWx(sample);
  const wxFont* preview = PreviewFont(missing ? std::string() : item->text);
  const int h = r.height;
  // Measures in the font that the DC holds at the time of the call, so the font must be set first.
  auto centredY = [&](const wxString& text) { return r.y + (h - dc.GetTextExtent(text).y) / 2; };

  if (previewStyle != 2) {
    if (!item->text.empty()) {
      if (previewStyle == 0) {
        if (preview) dc.SetFont(*preview);
        dc.DrawText(name, r.x + 2, centredY(name));
      } else if (previewStyle == 1) {
        dc.DrawText(name, r.x + 2, centredY(name));
      } else {
        if (preview) dc.SetFont(*preview);
        const wxColour keep = dc.GetTextForeground();
        dc.SetTextForeground(sampleColour);
        dc.DrawText(sampleText, r.x + 2, centredY(sampleText) - 1);
        const int sampleWidth = dc.GetTextExtent(sampleText).x;
        dc.SetTextForeground(keep);
        if (previewStyle == 3) {
          dc.SetFont(contextFont);
          // In the list the names form a column behind the widest sample: with r.x 0 and
          // widestSample 60 they begin at 64. In the combo's field the name follows its own
          // sample.
          dc.DrawText(name, r.x + 4 + (editField ? sampleWidth : widestSample), centredY(name));
        }
      }
    }
  } else if (!item->text.empty() || separator) {
    // Taken while the control's font is still set, because the name is drawn in it; in the combo's
    // field this width also decides where the sample begins.
    const wxSize nameSize = dc.GetTextExtent(name);
    // This is an offset within the row: with h 24 and a name 16 high it is 4, and the dots run 12
    // below r.y.
    const int y = (h - nameSize.y) / 2;
    const wxColour grey = selected ? wxColour(210, 210, 210) : wxColour(150, 150, 150);
    if (!selected && !separator && !editField) {
      dc.SetPen(wxPen(missing ? grey : *wxBLACK, 1, wxPENSTYLE_DOT));
      // GetRight is the last pixel inside, so + 1 gives the edge just past it: in a row 200 wide
      // from x 0 the dots stop at 168.
      dc.DrawLine(r.x + 12, r.y + y + 8, r.GetRight() + 1 - 32, r.y + y + 8);
      // The name is drawn over the dots behind it.
      dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
      dc.SetTextBackground(background);
    }
    if (missing) dc.SetTextForeground(grey);
    // The three spaces are painted with the solid background too, which leaves a gap between the
    // name and the dots.
    if (!separator) dc.DrawText(name + "   ", r.x + 7, r.y + y);
    dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID);
    if (!separator) {
      wxString shown = sampleText;
      // A missing font has no sample to show; the notice takes its place, in grey and still in the
      // control's font.
      if (missing) {
        shown = plat::ToWx(SelectFontCore::NotInstalledText());
        dc.SetTextForeground(grey);
      } else {
        dc.SetTextForeground(sampleColour);
        if (preview) dc.SetFont(*preview);
      }
      const wxSize s = dc.GetTextExtent(shown);
      const int sy = missing ? r.y + (h - 10) / 2 - 1 : r.y + (h - s.y) / 2 - 1;
      dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
      if (editField) {
        dc.DrawText(shown, r.x + 4 + nameSize.x, sy);
      } else {
        const wxString right = " " + shown;
        // The sample ends 10 pixels before the right edge: in a row 200 wide from x 0, a text 50
        // wide, its leading space included, begins at 140.
        dc.DrawText(right, r.GetRight() + 1 - 10 - dc.GetTextExtent(right).x, sy);
      }
    }
    dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
    if (separator) {
      dc.SetPen(wxPen(kSeparatorColour, 3));
      const int mid = r.y + h / 2;
      dc.DrawLine(r.x, mid, r.GetRight() + 1, mid);
    }
  }
  dc.SetTextForeground(savedText);
  dc.SetFont(savedFont);
}

// ---- CFontPreviewCombo ----

CFontPreviewCombo::CFontPreviewCombo(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxOwnerDrawnComboBox(parent, id, wxEmptyString, pos, size, 0, nullptr, wxCB_READONLY) {
  textColor = RGB(0, 0, 0);
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  textColor = RGB(text.Red(), text.Green(), text.Blue());
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent& e) {
    OnDropDown();
    // Skip lets the event go on to other handlers after the width is set.
    e.Skip();
  });
}

CFontPreviewCombo::~CFontPreviewCombo() = default;

void CFontPreviewCombo::BuildList() {
  Clear();
  BuildItems();
  // The combo's strings must match Items() row for row, since drawing and measuring look up an
  // item by the combo's index.
  for (const FontItem& item : Items()) Append(plat::ToWx(item.text));
  for (int i = 0; i < static_cast<int>(Items().size()); ++i) MeasureItem(i);
  if (!Items().empty()) SetSelection(0);
}

void CFontPreviewCombo::SetPreviewHeight(int height, bool rebuild) {
  // An unchanged height returns here, so even rebuild = true then builds nothing.
  if (height == previewHeight) return;
  previewHeight = height;
  if (rebuild) BuildList();
}

void CFontPreviewCombo::SetPreviewStyle(int style, bool rebuild) {
  if (style == previewStyle) return;
  previewStyle = style;
  if (rebuild) BuildList();
}

void CFontPreviewCombo::OnDropDown() {
  SetPopupMinWidth(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this) + DropDownExtraWidth());
}

void CFontPreviewCombo::OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const {
  // The combo's field has a negative index when nothing is selected; it then stays without text.
  if (item < 0) return;
  const bool selected = (flags & wxODCB_PAINTING_SELECTED) != 0;
  const bool field = (flags & wxODCB_PAINTING_CONTROL) != 0;
  DrawItem(dc, rect, item, selected, field, GetFont(), GetBackgroundColour());
}

wxCoord CFontPreviewCombo::OnMeasureItem(size_t item) const {
  // wx declares this callback const, but MeasureItem records the widest name and sample, hence the
  // cast.
  return const_cast<CFontPreviewCombo*>(this)->MeasureItem(static_cast<int>(item));
}

void CFontPreviewCombo::OnDrawBackground(wxDC&, const wxRect&, int, int) const {
  // Each item paints its own background.
}

// ---- CFontPreviewList ----

CFontPreviewList::CFontPreviewList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxVListBox(parent, id, pos, size, wxBORDER_SUNKEN) {
  const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
  textColor = RGB(text.Red(), text.Green(), text.Blue());
  SetBackgroundColour(*wxWHITE);
}

CFontPreviewList::~CFontPreviewList() = default;

void CFontPreviewList::BuildList() {
  BuildItems();
  for (int i = 0; i < static_cast<int>(Items().size()); ++i) MeasureItem(i);
  // The count is set after the items are built, because from then on the list may ask for any row
  // below it.
  SetItemCount(Items().size());
  if (!Items().empty()) SetSelection(0);
  Refresh();
}

void CFontPreviewList::SetPreviewHeight(int height, bool rebuild) {
  if (height == previewHeight) return;
  previewHeight = height;
  if (rebuild) BuildList();
}

void CFontPreviewList::SetPreviewStyle(int style, bool rebuild) {
  if (style == previewStyle) return;
  previewStyle = style;
  if (rebuild) BuildList();
}

std::string CFontPreviewList::GetText() const {
  // With no selection the index is -1, for which ItemAt returns null.
  const FontItem* item = ItemAt(GetSelection());
  return item ? item->text : std::string();
}

std::int32_t CFontPreviewList::SelectedData() const {
  const FontItem* item = ItemAt(GetSelection());
  // 0 is also the type of a font that is not scalable, so it does not by itself mean that nothing
  // is selected.
  return item ? item->data : 0;
}

void CFontPreviewList::OnDrawItem(wxDC& dc, const wxRect& rect, size_t n) const {
  DrawItem(dc, rect, static_cast<int>(n), IsSelected(n), false, GetFont(), GetBackgroundColour());
}

wxCoord CFontPreviewList::OnMeasureItem(size_t n) const {
  return const_cast<CFontPreviewList*>(this)->MeasureItem(static_cast<int>(n));
}

void CFontPreviewList::OnDrawBackground(wxDC&, const wxRect&, size_t) const {
  // Each item paints its own background.
}
