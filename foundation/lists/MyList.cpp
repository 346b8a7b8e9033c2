/*
 * Wraps the toolkit's report list in calls that address cells by column and row and ignore
 * positions out of range. Titles and signed widths are kept in arrays beside the list, and
 * RebuildColumns writes them into the real columns, while cell texts exist only in the list.
 * Columns must be there before rows. AddItem and SetColumnCount initialise an unprepared list by
 * themselves, with the right-to-left Init.
 */
#include "foundation/lists/MyList.h"

#include <algorithm>
#include <cstdlib>

#include "platform/WxText.h"

wxIMPLEMENT_DYNAMIC_CLASS(MyList, wxListCtrl);

MyList::MyList() { std::fill(std::begin(m_widths), std::end(m_widths), kDefaultColumnWidth); }

MyList::MyList(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) : MyList() {
  Create(parent, id, pos, size, style);
}

bool MyList::Create(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style) {
  // The caller's view type is replaced, because titles, widths and cell columns need the report
  // view.
  style = (style & ~wxLC_MASK_TYPE) | wxLC_REPORT;
  return wxListCtrl::Create(parent, id, pos, size, style);
}

MyList::~MyList() { m_header.Detach(); }

bool MyList::Init(bool withCheckBoxes) {
  // A list made from a resource may come in another view; these lists are reports.
  if (!InReportView()) SetWindowStyleFlag((GetWindowStyleFlag() & ~wxLC_MASK_TYPE) | wxLC_REPORT);
  SubclassHeader();
  // Full-row selection is the only selection of a report view here.
  if (withCheckBoxes) EnableCheckBoxes(true);
  SetLayoutDirection(wxLayout_RightToLeft);
  if (wxWindow* header = ListHeaderWindow(this)) header->SetLayoutDirection(wxLayout_RightToLeft);
  if (wxWindow* main = ListMainWindow(this)) main->SetLayoutDirection(wxLayout_RightToLeft);
  m_initialised = true;
  Refresh();
  return true;
}

// A list that must run left to right has to pass through here before its first AddItem or
// SetColumnCount, which otherwise choose the other Init.
bool MyList::Init(bool withCheckBoxes, bool rightToLeft) {
  // A style change empties a list of this toolkit: made with the style, it is left alone.
  long style = (GetWindowStyleFlag() & ~wxLC_MASK_TYPE) | wxLC_REPORT | wxLC_HRULES | wxLC_VRULES;
  if (style != GetWindowStyleFlag()) SetWindowStyleFlag(style);
  if (withCheckBoxes) EnableCheckBoxes(true);
  const wxLayoutDirection dir = rightToLeft ? wxLayout_RightToLeft : wxLayout_LeftToRight;
  SetLayoutDirection(dir);
  if (wxWindow* header = ListHeaderWindow(this)) header->SetLayoutDirection(dir);
  if (wxWindow* main = ListMainWindow(this)) main->SetLayoutDirection(dir);
  m_initialised = true;
  Refresh();
  return true;
}

void MyList::SubclassHeader() { m_header.Attach(this); }

int MyList::AddItem() {
  if (!m_initialised) Init(false);
  // A report list holds rows only once it has a column.
  if (wxListCtrl::GetColumnCount() == 0) return -1;
  return static_cast<int>(InsertItem(GetItemCount(), wxString()));
}

// Stored widths and titles outlive a removed column, so one added again gets its old width at
// once; its title and right alignment come with the next RebuildColumns.
void MyList::SetColumnCount(int n) {
  if (!m_initialised) Init(false);
  if (n < 0 || n > kMaxColumns) return;
  while (m_columnCount < n) {
    InsertColumn(m_columnCount, wxString(), wxLIST_FORMAT_LEFT, std::abs(m_widths[m_columnCount]));
    ++m_columnCount;
  }
  while (m_columnCount > n) {
    DeleteColumn(m_columnCount - 1);
    --m_columnCount;
  }
}

// The sign is kept in m_widths and only the absolute value reaches the toolkit: -80 gives 80
// pixels, aligned right. The toolkit's autosize values -1 and -2 therefore count as plain widths
// of 1 and 2.
bool MyList::SetColumnWidth(int column, int width) {
  if (!IsColumn(column)) return false;
  m_widths[column] = width;
  wxListCtrl::SetColumnWidth(column, std::abs(width));
  RebuildColumns();
  return true;
}

int MyList::GetStoredColumnWidth(int column) const {
  return column >= 0 && column < kMaxColumns ? m_widths[column] : kDefaultColumnWidth;
}

void MyList::SetText(int column, int row, const std::string& text) {
  if (!IsColumn(column)) return;
  if (row == -1) {
    m_titles[column] = text;
    RebuildColumns();
  } else if (IsRow(row)) {
    SetItem(row, column, plat::ToWx(text));
  }
}

std::string MyList::GetText(int column, int row) const {
  if (!IsColumn(column) || !IsRow(row)) return {};
  return plat::FromWx(GetItemText(row, column));
}

// Brings the number of real columns to m_columnCount first, so that SetColumn below finds each
// index present.
void MyList::RebuildColumns() {
  // The columns are set in place rather than deleted and inserted again, so that the cell
  // texts, which live in the columns, survive.
  while (wxListCtrl::GetColumnCount() < m_columnCount) InsertColumn(wxListCtrl::GetColumnCount(), wxString());
  while (wxListCtrl::GetColumnCount() > m_columnCount) DeleteColumn(wxListCtrl::GetColumnCount() - 1);
  for (int col = 0; col < m_columnCount; ++col) {
    wxListItem item;
    item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
    item.SetText(plat::ToWx(m_titles[col]));
    item.SetWidth(std::abs(m_widths[col]));
    item.SetAlign(m_widths[col] < 0 ? wxLIST_FORMAT_RIGHT : wxLIST_FORMAT_LEFT);
    SetColumn(col, item);
  }
  if (wxWindow* header = ListHeaderWindow(this)) header->Refresh();
  Refresh();
}

void MyList::DeleteItem(int row) {
  if (IsRow(row)) wxListCtrl::DeleteItem(row);
}

void MyList::DeleteAllItems() { wxListCtrl::DeleteAllItems(); }

// Gives false for a bad row and for a list without check boxes, so the toolkit is not asked in
// either case.
bool MyList::GetCheck(int row) const { return IsRow(row) && HasCheckBoxes() && IsItemChecked(row); }

void MyList::SetCheck(int row, bool checked) {
  if (IsRow(row) && HasCheckBoxes()) CheckItem(row, checked);
}

void MyList::SelectItem(int row) {
  if (!IsRow(row)) return;
  // The last argument is the mask of states to change, so focus and selection are set in one call.
  SetItemState(row, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED, wxLIST_STATE_FOCUSED | wxLIST_STATE_SELECTED);
  EnsureVisible(row);
}

// The selection mark is the focused row, which need not be selected; the result is -1 when no row
// has the focus.
int MyList::GetSelectionMark() const {
  return static_cast<int>(GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED));
}

void MyList::ClearSelection() {
  // The search resumes after row i, so clearing that row's state does not disturb the walk.
  for (long i = GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); i != -1;
       i = GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED))
    SetItemState(i, 0, wxLIST_STATE_SELECTED);
}

bool MyList::IsSelected(int row) const { return IsRow(row) && GetItemState(row, wxLIST_STATE_SELECTED) != 0; }

void MyList::SelectAll() {
  for (int i = 0; i < GetItemCount(); ++i) SetItemState(i, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
}
