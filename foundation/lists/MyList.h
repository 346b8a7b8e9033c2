// The report list of the pick lists and tables: a report-view list with full-row selection,
// optional check boxes, right-to-left layout and the coloured header. It keeps the column
// titles and widths itself, so that the columns can be rebuilt at any time, and addresses
// cells by (column, row); the cell texts live in the list. Texts are Windows-1255.
#pragma once

#include <wx/listctrl.h>

#include <string>

#include "foundation/lists/CColorHeaderCtrl.h"

class MyList : public wxListCtrl {
 public:
  static constexpr int kMaxColumns = 256;
  static constexpr int kDefaultColumnWidth = 64;

  MyList();
  MyList(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
         const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
  ~MyList() override;

  // Prepares the list once: coloured header, check boxes when asked, right-to-left layout.
  bool Init(bool withCheckBoxes = false);
  // Replacer's lists: grid lines and full-row selection always, check boxes when asked, the
  // header in the system's colours; right to left only with rightToLeft.
  bool Init(bool withCheckBoxes, bool rightToLeft);
  bool IsInitialised() const { return m_initialised; }

  // Appends an empty row and returns its index (initialising the list when needed); -1 while
  // the list has no column, since a report list holds rows only in columns.
  int AddItem();
  // Appends or removes columns at the end until there are n (0 to 256; other n are ignored).
  void SetColumnCount(int n);
  // A negative width makes a right-aligned column of the absolute width.
  bool SetColumnWidth(int column, int width) override;
  // Row -1 sets the column's title; other rows the cell text.
  void SetText(int column, int row, const std::string& text);
  std::string GetText(int column, int row) const;
  // Applies the stored titles, widths and alignments to the list's columns.
  void RebuildColumns();
  void DeleteItem(int row);
  void DeleteAllItems();

  bool GetCheck(int row) const;
  void SetCheck(int row, bool checked);

  // Makes the row the selection mark, scrolls it into view and selects it (other rows keep
  // their state).
  void SelectItem(int row);
  int GetSelectionMark() const;
  void ClearSelection();
  bool IsSelected(int row) const;
  void SelectAll();

  void SubclassHeader();
  CColorHeaderCtrl& Header() { return m_header; }
  int GetStoredColumnWidth(int column) const;

 private:
  bool IsRow(int row) const { return row >= 0 && row < GetItemCount(); }
  bool IsColumn(int column) const { return column >= 0 && column < m_columnCount; }

  CColorHeaderCtrl m_header;
  int m_columnCount = 0;
  bool m_initialised = false;
  std::string m_titles[kMaxColumns];
  int m_widths[kMaxColumns];

  wxDECLARE_DYNAMIC_CLASS(MyList);
};
