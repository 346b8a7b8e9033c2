/*
 * Joins the toolkit's report list to the grid model: the model holds cells, look and editing
 * state, and the list supplies columns, scrolling, selection and row positions. AttachParts takes
 * over the rows' window, whose paint events run through WxGridCanvas into the grid painter and
 * whose clicks go through HitTestCell to the model's mark handling, which may open an editor or
 * the colour choice. The Grid... functions work the other way and bring the list's columns, rows
 * and editors in line with the model. Init has to come first, since without the rows' window
 * nothing is painted or invalidated.
 */
#include "foundation/lists/MyListCtrl.h"

#include <wx/dcclient.h>
#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "foundation/config/AppGlobals.h"
#include "foundation/lists/GridPainter.h"
#include "platform/Clock.h"
#include "platform/Files.h"
#include "platform/WxText.h"

wxIMPLEMENT_DYNAMIC_CLASS(MyListCtrl, wxListCtrl);

namespace {

wxColour ToColour(COLORREF c) { return wxColour(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF FromColour(const wxColour& c) { return RGB(c.Red(), c.Green(), c.Blue()); }

// Font heights in the grid are cell heights in pixels (ascent and descent); wx sizes fonts by
// their em, which is about nine tenths of that.
int EmPixels(int height) {
  if (height < 0) return -height;
  if (height == 0) return 0;
  return std::max(1, (height * 9 + 5) / 10);
}

wxFont MakeFont(const std::string& face, bool bold, bool underline, bool italic, int height) {
  wxFontInfo info = EmPixels(height) > 0 ? wxFontInfo(wxSize(0, EmPixels(height))) : wxFontInfo();
  info.FaceName(plat::ToWx(face)).Bold(bold).Italic(italic).Underlined(underline);
  return wxFont(info);
}

// The grid's drawing on a wx device context.
class WxGridCanvas : public GridCanvas {
 public:
  // The solid mode makes text draw its own background, which the cell painter relies on when it
  // passes a background colour.
  WxGridCanvas(wxDC& dc, MyListCtrl& list) : m_dc(dc), m_list(list) { m_dc.SetBackgroundMode(wxBRUSHSTYLE_SOLID); }

  void FillRect(const GridRect& r, COLORREF color) override {
    if (r.right <= r.left || r.bottom <= r.top) return;
    // Without the transparent pen the rectangle would get a border in whatever pen the last
    // ellipse left behind.
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToColour(color)));
    m_dc.DrawRectangle(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  void Ellipse(const GridRect& r, COLORREF pen, int penWidth, COLORREF fill) override {
    if (r.right <= r.left || r.bottom <= r.top) return;
    m_dc.SetPen(wxPen(ToColour(pen), std::max(1, penWidth)));
    m_dc.SetBrush(wxBrush(ToColour(fill)));
    m_dc.DrawEllipse(r.left, r.top, r.right - r.left, r.bottom - r.top);
  }

  // A diameter of 0 or 1 still gives one visible pixel. A dot of 5 at x = 10 covers pixels 8 to
  // 12.
  void Dot(int x, int y, int diameter, COLORREF color) override {
    if (diameter <= 1) {
      FillRect({x, y, x + 1, y + 1}, color);
      return;
    }
    m_dc.SetPen(*wxTRANSPARENT_PEN);
    m_dc.SetBrush(wxBrush(ToColour(color)));
    m_dc.DrawEllipse(x - diameter / 2, y - diameter / 2, diameter, diameter);
  }

  void SetClip(const GridRect& r) override {
    // Setting a region in the toolkit intersects it with the current one, so the old clip has to
    // go first; otherwise the visible area would shrink from cell to cell.
    m_dc.DestroyClippingRegion();
    m_clip = r;
    m_clipped = true;
    ApplyClip();
  }

  void ResetClip() override {
    m_dc.DestroyClippingRegion();
    m_clipped = false;
  }

  void DrawIcon(int icon, int x, int y, int width, int height) override {
    const wxBitmap* bmp = m_list.IconBitmap(icon);
    if (bmp == nullptr || !bmp->IsOk()) return;
    // Bitmaps that SetCellIcon scaled to the cell's size are drawn as they are. Another size is
    // rescaled on every paint, which costs time but leaves the stored bitmap unchanged.
    if (bmp->GetWidth() == width && bmp->GetHeight() == height) {
      m_dc.DrawBitmap(*bmp, x, y, true);
    } else if (width > 0 && height > 0) {
      wxImage img = bmp->ConvertToImage();
      img.Rescale(width, height, wxIMAGE_QUALITY_HIGH);
      m_dc.DrawBitmap(wxBitmap(img), x, y, true);
    }
  }

  void SelectCellFont(int index) override { m_dc.SetFont(m_list.CellFont(index)); }

  void SelectPreviewFont(const std::string& face, int height) override {
    m_dc.SetFont(m_list.PreviewFont(face, height));
  }

  void TextInRect(const std::string& text, const GridRect& r, COLORREF fg, COLORREF bg) override {
    if (text.empty() || r.right <= r.left || r.bottom <= r.top) return;
    const wxString s = plat::ToWx(text);
    wxCoord w = 0, h = 0;
    m_dc.GetTextExtent(s, &w, &h);
    // This region is added to the active clip, so the text is limited to both. Destroying it
    // afterwards drops the cell's clip too, which is why that is set again at the end.
    m_dc.SetClippingRegion(r.left, r.top, r.right - r.left, r.bottom - r.top);
    m_dc.SetTextForeground(ToColour(fg));
    m_dc.SetTextBackground(ToColour(bg));
    m_dc.DrawText(s, r.left, r.top + (r.bottom - r.top - h) / 2);
    m_dc.DestroyClippingRegion();
    if (m_clipped) ApplyClip();
  }

  void TextAt(const std::string& text, int x, int y, bool rightAligned, COLORREF fg, COLORREF bg) override {
    if (text.empty()) return;
    const wxString s = plat::ToWx(text);
    // The extent is measured in the font selected at this moment, so the font must be chosen
    // before the call, as the cell painter does line by line.
    if (rightAligned) {
      wxCoord w = 0, h = 0;
      m_dc.GetTextExtent(s, &w, &h);
      x -= w;
    }
    m_dc.SetTextForeground(ToColour(fg));
    m_dc.SetTextBackground(ToColour(bg));
    m_dc.DrawText(s, x, y);
  }

 private:
  // In a narrow column the clip's left edge can lie beyond its right edge, and the sizes are then
  // held at zero instead of going negative.
  void ApplyClip() {
    m_dc.SetClippingRegion(m_clip.left, m_clip.top, std::max(0, m_clip.right - m_clip.left),
                           std::max(0, m_clip.bottom - m_clip.top));
  }

  wxDC& m_dc;
  MyListCtrl& m_list;
  GridRect m_clip;
  bool m_clipped = false;
};

GridRect ToGrid(const wxRect& r) { return {r.x, r.y, r.x + r.width, r.y + r.height}; }

}  // namespace

// ---- construction ----------------------------------------------------------------------------

MyListCtrl::MyListCtrl() = default;

MyListCtrl::MyListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  Create(parent, id, pos, size, style);
}

bool MyListCtrl::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  style = (style & ~wxLC_MASK_TYPE) | wxLC_REPORT;
  return wxListCtrl::Create(parent, id, pos, size, style);
}

MyListCtrl::~MyListCtrl() {
  m_header.Detach();
  // The rows' window and the editors outlive this object by a moment (the list destroys its
  // children after us); they must not call back into a half-destroyed grid.
  if (m_main != nullptr) {
    // The list mirrors the Bind calls in AttachParts one for one; an event added there needs its
    // line here as well.
    m_main->Unbind(wxEVT_PAINT, &MyListCtrl::OnPaintRows, this);
    m_main->Unbind(wxEVT_ERASE_BACKGROUND, &MyListCtrl::OnEraseRows, this);
    m_main->Unbind(wxEVT_LEFT_DOWN, &MyListCtrl::OnLButtonDown, this);
    m_main->Unbind(wxEVT_LEFT_DCLICK, &MyListCtrl::OnLButtonDown, this);
    m_main->Unbind(wxEVT_RIGHT_DOWN, &MyListCtrl::OnRButtonDown, this);
    m_main->Unbind(wxEVT_MOTION, &MyListCtrl::OnMouseMove, this);
    m_main->Unbind(wxEVT_LEAVE_WINDOW, &MyListCtrl::OnMouseLeave, this);
    m_main->Unbind(wxEVT_SET_FOCUS, &MyListCtrl::OnFocusChange, this);
    m_main->Unbind(wxEVT_KILL_FOCUS, &MyListCtrl::OnFocusChange, this);
    m_main->Unbind(wxEVT_CHAR_HOOK, &MyListCtrl::OnCharHook, this);
  }
  if (m_optionList != nullptr) {
    m_optionList->Unbind(wxEVT_COMBOBOX, &MyListCtrl::OnOptionListOk, this);
    m_optionList->Unbind(wxEVT_COMBOBOX_CLOSEUP, &MyListCtrl::OnOptionListCancel, this);
    m_optionList->Destroy();
  }
  if (m_textEditor != nullptr) {
    m_textEditor->Unbind(wxEVT_TEXT, &MyListCtrl::OnEditChange, this);
    m_textEditor->Destroy();
  }
}

// Runs its body once, but the flag is set only after the rows' window is found, so a call that
// came too early can be repeated. Until then m_main stays null, and the functions that use it test
// for that.
void MyListCtrl::AttachParts() {
  if (m_partsAttached) return;
  // A control made from a resource may come in another view; the grid is a report.
  if (!InReportView()) SetWindowStyleFlag((GetWindowStyleFlag() & ~wxLC_MASK_TYPE) | wxLC_REPORT);
  m_main = ListMainWindow(this);
  if (m_main == nullptr) return;
  m_partsAttached = true;
  // Tells the toolkit that the paint handler covers the whole area itself, so no separate erasing
  // causes flicker.
  m_main->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The rows are as high as the grid says; the list takes its line height from the larger of
  // its font and its small pictures, so its font is kept small and a picture sets the height.
  m_main->SetFont(wxFont(wxFontInfo(wxSize(0, 5))));
  m_main->Bind(wxEVT_PAINT, &MyListCtrl::OnPaintRows, this);
  m_main->Bind(wxEVT_ERASE_BACKGROUND, &MyListCtrl::OnEraseRows, this);
  m_main->Bind(wxEVT_LEFT_DOWN, &MyListCtrl::OnLButtonDown, this);
  // The second press of a double click takes the same path as a single one, so quick clicks on a
  // mark each count.
  m_main->Bind(wxEVT_LEFT_DCLICK, &MyListCtrl::OnLButtonDown, this);
  m_main->Bind(wxEVT_RIGHT_DOWN, &MyListCtrl::OnRButtonDown, this);
  m_main->Bind(wxEVT_MOTION, &MyListCtrl::OnMouseMove, this);
  m_main->Bind(wxEVT_LEAVE_WINDOW, &MyListCtrl::OnMouseLeave, this);
  m_main->Bind(wxEVT_SET_FOCUS, &MyListCtrl::OnFocusChange, this);
  m_main->Bind(wxEVT_KILL_FOCUS, &MyListCtrl::OnFocusChange, this);
  m_main->Bind(wxEVT_CHAR_HOOK, &MyListCtrl::OnCharHook, this);
}

// The order matters: AttachParts supplies the rows' window used for the layout direction, and
// GridModel::Init sets the look from which ApplyRowHeight reads its height. A header of -1 leaves
// the header as the toolkit draws it, and a background of kNoColor leaves the window's colour
// alone.
bool MyListCtrl::Init(bool checkBoxes, int columns, int rowHeight, bool rightToLeft, int iconSize, int header,
                      COLORREF background, COLORREF cellFrame) {
  AttachParts();
  if (background != kNoColor) SetBackgroundColour(ToColour(background));
  if (header != -1) SubclassHeader();
  if (checkBoxes) EnableCheckBoxes(true);
  if (rightToLeft) {
    SetLayoutDirection(wxLayout_RightToLeft);
    if (wxWindow* h = ListHeaderWindow(this)) h->SetLayoutDirection(wxLayout_RightToLeft);
    if (m_main != nullptr) m_main->SetLayoutDirection(wxLayout_RightToLeft);
  }
  GridModel::Init(checkBoxes, columns, rowHeight, rightToLeft, iconSize, header, background, cellFrame);
  ApplyRowHeight();
  // The editors are made when a cell is first edited: a list that is never edited makes none.
  Refresh();
  return true;
}

void MyListCtrl::SubclassHeader() { m_header.Attach(this); }

// Makes both editors together, so testing one pointer is enough. Their reading direction is taken
// from the look at this moment and not revisited, hence Init must have run before the first edit.
void MyListCtrl::CreateEditors() {
  if (m_optionList != nullptr) return;
  // The editors lie over the rows but belong to the list itself: the rows' window scrolls its
  // children with the rows, which the toolkit refuses for hidden ones.
  wxWindow* parent = this;
  m_editorFont = MakeFont("arial", true, false, false, 16);
  m_optionList =
      new wxComboBox(parent, kOptionListId, wxString(), wxPoint(10, 10), wxSize(190, -1), 0, nullptr, wxCB_READONLY);
  m_optionList->SetFont(m_editorFont);
  m_optionList->Hide();
  m_optionList->Bind(wxEVT_COMBOBOX, &MyListCtrl::OnOptionListOk, this);
  m_optionList->Bind(wxEVT_COMBOBOX_CLOSEUP, &MyListCtrl::OnOptionListCancel, this);
  m_textEditor = new wxTextCtrl(parent, kTextEditorId, wxString(), wxPoint(10, 10), wxSize(190, 690),
                                wxTE_MULTILINE | wxBORDER_SIMPLE);
  // The initial sizes are placeholders; BeginCellEdit places and sizes the chosen editor over or
  // next to its cell before showing it.
  m_textEditor->SetFont(m_editorFont);
  m_textEditor->Hide();
  m_textEditor->Bind(wxEVT_TEXT, &MyListCtrl::OnEditChange, this);
  // Their keys reach the list's key handling as the rows' own keys do.
  m_optionList->Bind(wxEVT_CHAR_HOOK, &MyListCtrl::OnCharHook, this);
  m_textEditor->Bind(wxEVT_CHAR_HOOK, &MyListCtrl::OnCharHook, this);
  if (Look().rightToLeft) {
    m_optionList->SetLayoutDirection(wxLayout_RightToLeft);
    plat::SetDropDownRightToLeft(*m_optionList);
    m_textEditor->SetLayoutDirection(wxLayout_RightToLeft);
  }
}

// The row height cannot be set directly, so it is steered by a blank picture one pixel wide. A
// wanted height of 22 first gives a picture of 22 - 6 = 16. If a real row then measures 25, the
// margin is 25 - 16 = 9 and the next picture is 13 high.
void MyListCtrl::ApplyRowHeight() {
  const int want = Look().rowHeight;
  // The list adds a fixed margin to its pictures' height; measured once there is a row.
  int extra = 6;
  wxRect r;
  if (GetItemCount() > 0 && m_imageHeight > 0 && GetItemRect(0, r)) extra = r.height - m_imageHeight;
  m_imageHeight = std::max(1, want - extra);
  auto* images = new wxImageList(1, m_imageHeight, false, 1);
  images->Add(wxBitmap(1, m_imageHeight));
  // AssignImageList hands the image list over to the control, which deletes it, so it must not be
  // deleted here.
  AssignImageList(images, wxIMAGE_LIST_SMALL);
  m_rowHeightChecked = GetItemCount() > 0;
  if (m_main != nullptr) m_main->Refresh(true);
}

// ---- columns and rows ------------------------------------------------------------------------

bool MyListCtrl::SetColumnWidth(int column, int width) {
  if (column < 0 || column >= GridModel::GetColumnCount()) return false;
  // The width goes to the model with its sign. The toolkit's own column is set in
  // GridColumnWidthChanged.
  GridModel::SetColumnWidth(column, width);
  return true;
}

// Copies titles, widths and alignment from the model into the list's columns. A stored width of
// -80 becomes 80 pixels with right alignment.
void MyListCtrl::RebuildColumns() {
  const int n = GridModel::GetColumnCount();
  // Set in place: deleting and inserting the list's columns would also drop its rows' items.
  while (wxListCtrl::GetColumnCount() < n) InsertColumn(wxListCtrl::GetColumnCount(), wxString());
  while (wxListCtrl::GetColumnCount() > n) DeleteColumn(wxListCtrl::GetColumnCount() - 1);
  for (int col = 0; col < n; ++col) {
    const int width = GetStoredColumnWidth(col);
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
    item.SetText(plat::ToWx(GetColumnTitle(col)));
    item.SetWidth(std::abs(width));
    item.SetAlign(width < 0 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT);
    SetColumn(col, item);
  }
  if (wxWindow* h = ListHeaderWindow(this)) h->Refresh();
  Invalidate();
}

// New columns start untitled and aligned left, with the stored width; RebuildColumns gives them
// their title and alignment. Surplus columns are taken from the end, so the remaining indexes stay
// valid.
void MyListCtrl::GridColumnCountChanged(int count) {
  while (wxListCtrl::GetColumnCount() < count) {
    const int col = wxListCtrl::GetColumnCount();
    InsertColumn(col, wxString(), wxLIST_FORMAT_LEFT, std::abs(GetStoredColumnWidth(col)));
  }
  while (wxListCtrl::GetColumnCount() > count) DeleteColumn(wxListCtrl::GetColumnCount() - 1);
  Invalidate();
}

void MyListCtrl::GridColumnWidthChanged(int column, int width) {
  // A width may arrive for a column the list does not have yet; it is skipped here and read from
  // the model when the column is inserted. The base version is called by name because the override
  // would send the width back to the model.
  if (column < wxListCtrl::GetColumnCount()) wxListCtrl::SetColumnWidth(column, width);
}

void MyListCtrl::GridRowInserted(int row) {
  // The list's row stays empty: it serves for counting, scrolling and selection, while the painted
  // text comes from the model.
  wxListCtrl::InsertItem(row, wxString());
  // Before the first row exists the margin in ApplyRowHeight is only assumed, so the first
  // inserted row is measured and the height corrected once.
  if (!m_rowHeightChecked) {
    wxRect r;
    if (GetItemRect(0, r) && r.height != Look().rowHeight) ApplyRowHeight();
    m_rowHeightChecked = true;
  }
}

void MyListCtrl::GridRowDeleted(int row) {
  // Rows the list does not hold are ignored, so a deletion cannot run past its end.
  if (row < wxListCtrl::GetItemCount()) wxListCtrl::DeleteItem(row);
}

void MyListCtrl::GridRowHeightChanged() { ApplyRowHeight(); }

// Loads an icon file once for each size and gives the cell its number. A size of zero or less
// means the default icon size. An unknown cell or an unreadable file returns false, and a failed
// load is not remembered, so a later call tries again.
bool MyListCtrl::SetCellIcon(int column, int row, const std::string& iconFile, int width, int height) {
  if (FindCell(column, row) == nullptr) return false;
  const int w = width > 0 ? width : Look().defaultIconSize;
  const int h = height > 0 ? height : Look().defaultIconSize;
  // The size is part of the key, because the stored bitmap is already scaled: one file used at
  // 16x16 and at 32x32 takes two entries.
  const std::string key = iconFile + "\n" + std::to_string(w) + "x" + std::to_string(h);
  auto it = m_iconFiles.find(key);
  int number = -1;
  if (it != m_iconFiles.end()) {
    number = it->second;
  } else {
    const std::string sys = plat::ToSystemPath(plat::ResolveCase(iconFile));
    wxImage img;
    {
      // Silences the toolkit's own message about an unreadable image for this block only; the
      // caller learns of it from the return value.
      wxLogNull quiet;
      if (!img.LoadFile(wxString::FromUTF8(sys.c_str()))) return false;
    }
    if (img.GetWidth() != w || img.GetHeight() != h) img.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
    m_icons.emplace_back(img);
    // Cells refer to an icon by its position in m_icons, so entries may be appended but not
    // removed or reordered.
    number = static_cast<int>(m_icons.size()) - 1;
    m_iconFiles[key] = number;
  }
  return SetCellIconNumber(column, row, number, width, height);
}

const wxBitmap* MyListCtrl::IconBitmap(int icon) const {
  if (icon < 0 || icon >= static_cast<int>(m_icons.size())) return nullptr;
  return &m_icons[static_cast<std::size_t>(icon)];
}

// Fonts are made on first use and then kept, without comparing them with the model's description
// again. An index out of range falls back to font 0, and a model without fonts gets one shared
// fallback.
const wxFont& MyListCtrl::CellFont(int index) {
  if (index < 0 || index >= FontCount()) index = 0;
  if (static_cast<int>(m_cellFonts.size()) < FontCount()) m_cellFonts.resize(static_cast<std::size_t>(FontCount()));
  if (m_cellFonts.empty()) {
    static const wxFont fallback = MakeFont("arial", false, false, false, 15);
    return fallback;
  }
  wxFont& f = m_cellFonts[static_cast<std::size_t>(index)];
  if (!f.IsOk()) {
    const GridFontInfo& s = Font(index);
    f = MakeFont(s.face, s.bold, s.underline, s.italic, s.height);
  }
  return f;
}

// Remembers a single font, the last one asked for. Repeated painting of one face is cheap, while
// rows with different faces make a new font each time. The returned reference shows the new font
// after the next call, so it should be used at once.
const wxFont& MyListCtrl::PreviewFont(const std::string& face, int height) {
  if (!m_previewFont.IsOk() || m_previewKey.first != face || m_previewKey.second != height) {
    m_previewFont = MakeFont(face, false, false, false, height);
    m_previewKey = {face, height};
  }
  return m_previewFont;
}

// ---- geometry --------------------------------------------------------------------------------

int MyListCtrl::ScrollX() const {
  int vx = 0, vy = 0, ux = 0, uy = 0;
  GetViewStart(&vx, &vy);
  // The view start is counted in scroll units, so it has to be multiplied: a start of 3 with 15
  // pixels per unit is 45 pixels.
  GetScrollPixelsPerUnit(&ux, &uy);
  return vx * ux;
}

int MyListCtrl::ScrollY() const {
  int vx = 0, vy = 0, ux = 0, uy = 0;
  GetViewStart(&vx, &vy);
  GetScrollPixelsPerUnit(&ux, &uy);
  return vy * uy;
}

// Prefers the height the list really gives its rows over the wanted one. Painting, hit testing and
// invalidation all use this value, which keeps them in agreement even when the two differ.
int MyListCtrl::LineHeight() const {
  wxRect r;
  if (wxListCtrl::GetItemCount() > 0 && GetItemRect(0, r) && r.height > 0) return r.height;
  return Look().rowHeight;
}

wxRect MyListCtrl::CheckBoxRect(int row) const {
  const wxSize size =
      wxRendererNative::Get().GetCheckBoxSize(m_main != nullptr ? m_main : const_cast<MyListCtrl*>(this));
  const int lh = LineHeight();
  // The box starts 2 pixels from the content's left edge and is centred in the row: 16 pixels in a
  // row of 22 leave 3 above it.
  return wxRect(-ScrollX() + 2, row * lh - ScrollY() + (lh - size.y) / 2, size.x, size.y);
}

// Gives the cell's place in the rows' window with scrolling taken off, so it may lie partly or
// wholly outside the visible area. A column or row out of range gives an empty rectangle, which
// callers test for.
wxRect MyListCtrl::CellRect(int column, int row) const {
  if (row < 0 || row >= GetItemCount() || column < 0 || column >= GetColumnCount()) return wxRect();
  int x = -ScrollX();
  for (int c = 0; c < column; ++c) x += wxListCtrl::GetColumnWidth(c);
  int width = wxListCtrl::GetColumnWidth(column);
  const int lh = LineHeight();
  wxRect r(x, row * lh - ScrollY(), width, lh);
  if (column == 0 && HasCheckBoxes()) {
    // The first column gives up the box and 2 pixels on either side. A 16 pixel box in a 100 pixel
    // column leaves a cell of 80 starting at 20.
    const int box = CheckBoxRect(row).width + 4;
    r.x += box;
    r.width = std::max(0, r.width - box);
  }
  return r;
}

bool MyListCtrl::HitTestCell(const wxPoint& point, int& column, int& row, int& xInCell) const {
  // Negative positions must be refused before the division, which rounds toward zero: -3 / 22
  // would count as row 0.
  if (point.y < 0 || GetItemCount() == 0) return false;
  const int r = (point.y + ScrollY()) / LineHeight();
  if (r < 0 || r >= GetItemCount()) return false;
  for (int c = 0; c < GetColumnCount(); ++c) {
    const wxRect cell = CellRect(c, r);
    // Both edges count as inside, and the search runs from the left, so a point on a shared edge
    // belongs to the left column. A point on the row's check box is in no cell.
    if (point.x >= cell.x && point.x <= cell.x + cell.width) {
      column = c;
      row = r;
      xInCell = point.x - cell.x;
      return true;
    }
  }
  return false;
}

// ---- selection ---------------------------------------------------------------------------------

void MyListCtrl::SelectItem(int row) {
  const int count = GetItemCount();
  if (row == -1) {
    for (int i = 0; i < count; ++i) SetItemState(i, 0, wxLIST_STATE_SELECTED);
    const int previous = GetMarkedRow();
    SetMarkedRow(-1);
    InvalidateRow(previous);
    return;
  }
  if (row < 0 || row >= count) return;
  // Both old values must be read before the calls below change them, since they decide which row
  // is deselected and repainted.
  const int previousMark = GetSelectionMark();
  const int previousMarked = GetMarkedRow();
  SetItemState(row, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
  EnsureVisible(row);
  SetMarkedRow(row);
  if (previousMarked >= 0 && previousMarked < count && previousMarked != row)
    SetItemState(previousMarked, 0, wxLIST_STATE_SELECTED);
  if (row != previousMark) InvalidateRow(previousMarked);
  InvalidateRow(row);
}

int MyListCtrl::GetSelectionMark() const {
  return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
}

bool MyListCtrl::IsSelected(int row) const {
  return row >= 0 && row < GetItemCount() && GetItemState(row, wxLIST_STATE_SELECTED) != 0;
}

void MyListCtrl::SelectAll() {
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}

// ---- repainting --------------------------------------------------------------------------------

void MyListCtrl::Invalidate() {
  if (m_main != nullptr) m_main->Refresh(false);
}

void MyListCtrl::GridRepaint(bool erase) {
  if (m_main != nullptr) m_main->Refresh(erase);
}

void MyListCtrl::GridRepaintCell(int column, int row, bool erase) { InvalidateCell(column, row, erase); }

void MyListCtrl::InvalidateCell(int column, int row, bool erase) {
  // Cells may be changed before the rows' window is attached; there is nothing to repaint then.
  if (m_main == nullptr) return;
  const wxRect r = CellRect(column, row);
  if (!r.IsEmpty()) m_main->RefreshRect(r, erase);
}

void MyListCtrl::InvalidateRow(int row) {
  // Row -1, meaning no marked row, is an ordinary argument here and is ignored.
  if (m_main == nullptr || row < 0 || row >= GetItemCount()) return;
  const int lh = LineHeight();
  // The generous width covers the row to the window's right edge, whatever the columns add up to.
  m_main->RefreshRect(wxRect(0, row * lh - ScrollY(), 10000, lh), false);
}

void MyListCtrl::RedrawCellMark(int column, int row, bool now) {
  if (m_main == nullptr) return;
  const MyListCtrlCell* cell = FindCell(column, row);
  const wxRect r = CellRect(column, row);
  if (cell == nullptr || r.IsEmpty()) return;
  // The text begins at indent + 5 + MarkWidth, so this strip ends 5 pixels after the mark and
  // leaves most of the text alone.
  const int right = r.x + Look().MarkWidth() + cell->indent + 10;
  m_main->RefreshRect(wxRect(r.x + 1, r.y + 1, std::max(1, right - r.x - 1), std::max(1, r.height - 2)), false);
  // Paints at once instead of with the next paint event, so that the mark's new state shows before
  // the caller goes on.
  if (now) m_main->Update();
}

// ---- drawing -------------------------------------------------------------------------------------

void MyListCtrl::OnEraseRows(wxEraseEvent&) {}

// Fills the whole window first, since nothing erases it beforehand, and then draws only the
// visible rows. Each cell gets its look, its background and its content in that order.
void MyListCtrl::OnPaintRows(wxPaintEvent&) {
  wxPaintDC dc(m_main);
  const wxSize client = m_main->GetClientSize();
  WxGridCanvas canvas(dc, *this);
  canvas.FillRect({0, 0, client.x, client.y}, Look().background);
  // The smaller count of list and model is used, so that neither is asked for a row or column it
  // does not have.
  const int count = std::min(GetItemCount(), GridModel::GetItemCount());
  const int columns = std::min(GetColumnCount(), GridModel::GetColumnCount());
  if (count == 0 || columns == 0) return;

  const wxWindow* focus = wxWindow::FindFocus();
  // Focus in one of the editors does not count, so while a cell is edited its row is shown through
  // the marked row's highlight.
  const bool hasFocus = focus == m_main || focus == this;
  const COLORREF selection =
      FromColour(wxSystemSettings::GetColour(hasFocus ? wxSYS_COLOUR_HIGHLIGHT : wxSYS_COLOUR_BTNFACE));
  const int lh = LineHeight();
  // With rows of 22, a scroll offset of 50 and a window 200 high, first is 50 / 22 = 2 and last is
  // 250 / 22 = 11, both perhaps only partly visible.
  const int first = std::max(0, ScrollY() / lh);
  const int last = std::min(count - 1, (ScrollY() + client.y) / lh);
  int totalWidth = 0;
  for (int c = 0; c < columns; ++c) totalWidth += wxListCtrl::GetColumnWidth(c);

  for (int row = first; row <= last; ++row) {
    GridItemState state;
    state.selected = GetItemState(row, wxLIST_STATE_SELECTED) != 0;
    state.focused = GetItemState(row, wxLIST_STATE_FOCUSED) != 0;
    bool focusRect = false;
    int x = -ScrollX();
    const int top = row * lh - ScrollY();
    for (int col = 0; col < columns; ++col) {
      const int width = wxListCtrl::GetColumnWidth(col);
      const GridSubItemLook look = grid_paint::PrePaintCell(*this, col, row, hasFocus, state);
      // The background covers the full column, including the space of the check box, whereas the
      // content is confined to the narrower CellRect.
      canvas.FillRect({x, top, x + width, top + lh}, look.listSelection ? selection : look.textBackground);
      grid_paint::PaintCellContent(*this, canvas, col, row, ToGrid(CellRect(col, row)), state.selected,
                                   look.highlighted);
      focusRect = focusRect || look.listFocus;
      x += width;
    }
    // Box and focus rectangle come after the cells, whose backgrounds would otherwise paint over
    // them.
    if (HasCheckBoxes())
      wxRendererNative::Get().DrawCheckBox(m_main, dc, CheckBoxRect(row),
                                           IsItemChecked(row) ? static_cast<int>(wxCONTROL_CHECKED) : 0);
    if (focusRect) wxRendererNative::Get().DrawFocusRect(m_main, dc, wxRect(-ScrollX(), top, totalWidth, lh), 0);
  }
}

// ---- mouse and keys ------------------------------------------------------------------------------

bool MyListCtrl::CloseEditorOnClick(const wxPoint& point) {
  if (m_textEditor == nullptr || !m_textEditor->IsShown()) return false;
  const wxRect r = m_textEditor->GetRect();
  const bool inside = point.x >= r.x && point.x <= r.x + r.width && point.y >= r.y && point.y <= r.y + r.height;
  if (inside) return false;
  EndCellEdit(false, true);
  return true;
}

void MyListCtrl::SelectAfterClick(int row) {
  // A click on a mark does not reach the list, which would otherwise select the row, so a grid
  // with a visible marked row moves its selection here.
  if (Look().highlightMarkedRow && Look().selectionColor != kNoColor) SelectItem(row);
}

// Tries the possible targets in a fixed order: an open text editor, the row's check box, the mark
// of a cell, and last the list itself, which gets the event through Skip.
void MyListCtrl::OnLButtonDown(wxMouseEvent& event) {
  const wxPoint point = event.GetPosition();
  if (m_main != nullptr) m_main->SetFocus();
  if (CloseEditorOnClick(point)) return;
  OnTooltipMouse(point);

  int column = -1, row = -1, x = 0;
  const bool hit = HitTestCell(point, column, row, x);
  if (HasCheckBoxes() && GetItemCount() > 0) {
    // The row is worked out separately because HitTestCell does not report points on the check
    // box.
    const int r = (point.y + ScrollY()) / LineHeight();
    if (point.y >= 0 && r < GetItemCount() && CheckBoxRect(r).Contains(point)) {
      CheckItem(r, !IsItemChecked(r));
      InvalidateRow(r);
      return;
    }
  }
  const MyListCtrlCell* cell = hit ? FindCell(column, row) : nullptr;
  // x is measured from the cell's left edge, after the check box in the first column, which is
  // what the mark test needs.
  if (cell == nullptr || !IsOnMark(*cell, x)) {
    event.Skip();  // an ordinary click: the list selects
    return;
  }
  switch (ClickMark(column, row, event.ControlDown())) {
    case GridMarkAction::kToggled: SelectAfterClick(row); break;
    case GridMarkAction::kOpenEditor:
      SelectAfterClick(row);
      if (m_textEditor != nullptr && m_textEditor->IsShown()) {
        // With a text editor already showing, the click closes it and releases the mark instead of
        // starting another edit.
        EndCellEdit(false, true);
        SetCellActive(column, row, false);
        RedrawCellMark(column, row, false);
      } else {
        BeginCellEdit(column, row, GetCell(column, row, false));
      }
      break;
    case GridMarkAction::kPickColor:
      // The choice may open a modal dialog, so the mark is released only after it returns, whether
      // or not a colour was chosen.
      PickCellColor(column, row);
      SetCellActive(column, row, false);
      InvalidateRow(row);
      break;
    case GridMarkAction::kEditedByOwner:
    case GridMarkAction::kNone: break;
  }
}

void MyListCtrl::OnRButtonDown(wxMouseEvent& event) {
  if (CloseEditorOnClick(event.GetPosition())) return;
  OnTooltipMouse(event.GetPosition());
  event.Skip();
}

void MyListCtrl::OnMouseMove(wxMouseEvent& event) {
  OnTooltipMouse(event.GetPosition());
  event.Skip();
}

void MyListCtrl::OnMouseLeave(wxMouseEvent& event) {
  // An empty text takes the tooltip away, so it does not linger once the pointer has left the
  // rows.
  SetTooltipText(std::string());
  m_trackingLeave = false;
  event.Skip();
}

void MyListCtrl::OnFocusChange(wxFocusEvent& event) {
  Invalidate();
  event.Skip();
}

// Serves the rows' window and both editors, and sees a key before the focused control does. A key
// that is not skipped goes no further, so Ctrl+A selects the rows even while the text editor has
// the focus.
void MyListCtrl::OnCharHook(wxKeyEvent& event) {
  const int code = event.GetKeyCode();
  const bool ctrl = event.ControlDown();
  const int height = Look().rowHeight;
  if (ctrl && (code == 'A' || code == 'a')) {
    SelectAll();
    return;
  }
  if (ctrl && code == WXK_DOWN) {
    // At the limit the height stays as it is, but the key is still used up, so the list does not
    // move its focus instead.
    if (height < kMaxRowHeight) {
      SetRowHeight(height + 1);
      GridRepaint(true);
    }
    return;
  }
  if (ctrl && code == WXK_UP) {
    if (height > kMinRowHeight) {
      SetRowHeight(height - 1);
      GridRepaint(true);
    }
    return;
  }
  // Enter and Escape close the text editor in the same way, and Enter adds no line break although
  // the control is multi-line. With no text editor showing, both keys go on to the list.
  if ((code == WXK_ESCAPE || code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && m_textEditor != nullptr &&
      m_textEditor->IsShown()) {
    EndCellEdit(false, true);
    return;
  }
  event.Skip();
}

// ---- tooltip -------------------------------------------------------------------------------------

void MyListCtrl::CreateTooltip() {
  if (m_tooltipCreated || m_main == nullptr) return;
  m_tooltipCreated = true;
}

// The timer decides from the text and the current time whether anything is done. Recreating
// removes the old tip and falls through, so the code below finds none and sets a new one; updating
// changes the text of the existing tip in place.
void MyListCtrl::SetTooltipText(const std::string& text) {
  CreateTooltip();
  if (!m_tooltipCreated) return;
  switch (m_tooltipTimer.Decide(text, plat::NowMs())) {
    case GridTooltipTimer::Action::kNone: return;
    case GridTooltipTimer::Action::kRecreate: m_main->UnsetToolTip(); [[fallthrough]];
    case GridTooltipTimer::Action::kUpdate:
      if (text.empty()) m_main->UnsetToolTip();
      else if (wxToolTip* tip = m_main->GetToolTip()) tip->SetTip(plat::ToWx(text));
      else m_main->SetToolTip(plat::ToWx(text));
      break;
  }
}

void MyListCtrl::OnTooltipMouse(const wxPoint& point) {
  int column = -1, row = -1, x = 0;
  const bool hit = HitTestCell(point, column, row, x);
  if (!hit) SetTooltipText(std::string());
  // The cell's tooltip text is asked for only when the pointer has really moved, since presses and
  // repeated motion events can bring the same position again.
  if (point != m_lastTooltipPoint) {
    m_lastTooltipPoint = point;
    SetTooltipText(hit ? GetCellTooltip(column, row) : std::string());
    m_trackingLeave = true;
  }
}

// ---- editors -------------------------------------------------------------------------------------

void MyListCtrl::FillOptionList(const std::string& options) {
  CreateEditors();
  if (m_optionList == nullptr) return;
  m_optionList->Clear();
  // The option's number travels inside the item's client data pointer, which is a plain value and
  // not an address; GridEditorValue converts it back in the same way.
  for (const GridOption& o : GridParseOptions(options))
    m_optionList->Append(plat::ToWx(o.name), reinterpret_cast<void*>(static_cast<std::intptr_t>(o.number)));
}

void MyListCtrl::BeginCellEdit(int column, int row, MyListCtrlCell* cell) {
  if (cell == nullptr) return;
  CreateEditors();
  if (m_optionList == nullptr || m_textEditor == nullptr) return;
  // The cell is looked up again after this call, and the edit continues only if the model has
  // accepted this very cell. The pointer passed in serves only for the null test.
  BeginEditing(column, row);
  cell = GetCell(column, row, false);
  if (cell == nullptr || EditingCell() != cell) return;
  // The cell's place in the rows' window, in the list's own coordinates.
  wxRect r = CellRect(column, row);
  // The editors are children of the list and not of the rows' window, so the offset of that
  // window, such as the header's height, has to be added.
  if (m_main != nullptr) r.Offset(m_main->GetPosition());
  const int indent = cell->indent;
  const int width = std::max(20, r.width - indent);
  const std::string value = GetText(column, row, Look().valueLine);
  if (cell->editorKind == kGridEditOptionList) {
    FillOptionList(cell->options);
    // The search starts after the first item and wraps around to it.
    const int n = static_cast<int>(m_optionList->GetCount());
    const wxString wanted = plat::ToWx(value);
    for (int k = 1; k <= n; ++k) {
      // For three items the order is 1, 2, 0, so among equal names the first item is the last
      // choice. With no match the list opens without a selection.
      const int i = k % n;
      if (m_optionList->GetString(i).CmpNoCase(wanted) == 0) {
        m_optionList->SetSelection(i);
        break;
      }
    }
    // The drop-down list opens from a combo box laid over the cell, widened (toward the left,
    // within the list) when the cell is too narrow for the longest option.
    // The toolkit knows the width it needs only once the box is shown with its items.
    auto place = [&] {
      m_optionList->InvalidateBestSize();
      const wxSize best = m_optionList->GetBestSize();
      const int listWidth = std::max(width, best.x);
      // The right edge stays on the cell: a cell at 100 with width 60 and a needed width of 90
      // puts the box at 70. It is not moved beyond the list's left edge.
      const int x = std::max(0, r.x + indent + width - listWidth);
      m_optionList->SetSize(x, r.y + r.height - best.y, listWidth, best.y);
    };
    place();
    m_optionList->Show();
    m_optionList->Raise();
    place();
    m_optionList->SetFocus();
    // Opening waits until the current event is done. The edit may have ended by then, so the
    // conditions are tested again.
    CallAfter([this] {
      if (EditingCell() != nullptr && EditingCell()->editorKind == kGridEditOptionList && m_optionList->IsShown())
        m_optionList->Popup();
    });
  } else if (cell->editorKind == kGridEditText) {
    const int bottom = r.y + r.height;
    const int clientHeight =
        m_main != nullptr ? m_main->GetPosition().y + m_main->GetClientSize().y : GetClientSize().y;
    // The editor goes below the cell if its 31 pixels fit, otherwise above it. With the cell
    // ending at 200, a limit of 240 puts it below, since 231 is less, and a limit of 230 puts it
    // above.
    if (bottom + 31 < clientHeight) m_textEditor->SetSize(r.x + indent, bottom, width, 31);
    else m_textEditor->SetSize(r.x + indent, r.y - 29, width, 31);
    // ChangeValue sends no text event, so loading the old value does not look like typing to
    // OnEditChange.
    m_textEditor->ChangeValue(plat::ToWx(value));
    m_textEditor->Show();
    m_textEditor->Raise();
    m_textEditor->SetFocus();
    m_textEditor->SetSelection(0, std::min<long>(1000, m_textEditor->GetLastPosition()));
  }
}

// Hands the model what the open editor holds. False means there is no value: nothing is chosen in
// the option list, the editor was never made, or the kind has no editor here.
bool MyListCtrl::GridEditorValue(int kind, std::string& text, int& number) {
  if (kind == kGridEditOptionList && m_optionList != nullptr) {
    const int sel = m_optionList->GetSelection();
    if (sel == wxNOT_FOUND) return false;
    text = plat::FromWx(m_optionList->GetString(sel));
    number = static_cast<int>(reinterpret_cast<std::intptr_t>(m_optionList->GetClientData(sel)));
    return true;
  }
  if (kind == kGridEditText && m_textEditor != nullptr) {
    text = plat::FromWx(m_textEditor->GetValue());
    number = GridReadInt(text);
    return true;
  }
  return false;
}

void MyListCtrl::GridEditorClosed(int /*kind*/) {
  // Both editors are hidden whatever the kind was, and the focus returns to the rows so that the
  // keyboard keeps working in the grid.
  if (m_textEditor != nullptr) m_textEditor->Hide();
  if (m_optionList != nullptr) m_optionList->Hide();
  if (m_main != nullptr) m_main->SetFocus();
}

void MyListCtrl::OnOptionListOk(wxCommandEvent&) { EndCellEdit(true, true); }

void MyListCtrl::OnOptionListCancel(wxCommandEvent&) {
  // A choice that ends the list arrives as a selection, before or just after the list closes.
  CallAfter([this] {
    // Does nothing unless an option list cell is still being edited, so a choice that has already
    // ended the edit is not cancelled afterwards.
    if (EditingCell() != nullptr && EditingCell()->editorKind == kGridEditOptionList) EndCellEdit(false, true);
  });
}

// Reports each change of the text to the model, which may answer with a replacement. That is set
// without a text event, so the handler is not entered again, and the caret goes to the end for
// further typing.
void MyListCtrl::OnEditChange(wxCommandEvent&) {
  if (m_textEditor == nullptr || EditingCell() == nullptr || EditingCell()->editorKind != kGridEditText) return;
  const GridModel::EditChange change = OnEditTextChanged(plat::FromWx(m_textEditor->GetValue()));
  if (change.replaceText) {
    m_textEditor->ChangeValue(plat::ToWx(change.text));
    m_textEditor->SetInsertionPointEnd();
  }
}

void MyListCtrl::PickCellColor(int column, int row) {
  if (FindCell(column, row) == nullptr) return;
  const auto initial = static_cast<COLORREF>(GridReadInt(GetText(column, row, Look().valueLine)));
  if (m_colorPicker) {
    COLORREF chosen = initial;
    // The owner's picker answers with 1 for a chosen colour and with another non-negative value
    // when it has dealt with the request without one. A negative answer leads on to the standard
    // dialog.
    const int picked = m_colorPicker(column, row, initial, &chosen);
    if (picked == 1) ApplyPickedColor(column, row, chosen, wxGetKeyState(WXK_CONTROL));
    if (picked >= 0) return;
  }
  MyColor dialog;
  dialog.m_initialColor = initial;
  if (dialog.ShowModal() != wxID_OK) return;
  ApplyPickedColor(column, row, dialog.GetChosenColor(), wxGetKeyState(WXK_CONTROL));
}

// ---- MyColor -------------------------------------------------------------------------------------

MyColor::MyColor() = default;

// Shows the colour dialog with the shared custom colours loaded and copies them back afterwards,
// even when the user cancels. The chosen colour changes only on OK, so after a cancel the earlier
// one is still there.
int MyColor::ShowModal() {
  COLORREF* shared = SharedCustomColors();
  wxColourData data;
  data.SetChooseFull(true);
  data.SetColour(ToColour(m_initialColor));
  for (int i = 0; i < kPaletteSize; ++i) data.SetCustomColour(i, ToColour(shared[i]));
  // The window is created on the first showing only. If that fails the caller sees an ordinary
  // cancel.
  if (GetHandle() == nullptr && !Create(nullptr, &data)) return wxID_CANCEL;
  SetTitle(wxString::FromUTF8("בחירת צבע"));
  // A dialog shown again still holds the data of its last use, so the fresh data has to be
  // assigned each time.
  GetColourData() = data;
  const int result = wxColourDialog::ShowModal();
  const wxColourData& out = GetColourData();
  for (int i = 0; i < kPaletteSize; ++i)
    if (out.GetCustomColour(i).IsOk()) shared[i] = FromColour(out.GetCustomColour(i));
  if (result == wxID_OK) m_chosen = FromColour(out.GetColour());
  return result;
}
