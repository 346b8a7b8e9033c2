// The program's editable grid: a report-view list whose every cell is a record of its own
// (GridModel, foundation/lists/GridModel.h) with up to four lines of text, its own colours, font,
// indent, icon and tooltip, and optionally an editor mark that the user clicks to change the
// cell: a check box, a radio button, a drop-down list of named options, an in-place text
// field, a colour, or an edit done by the owner. The control draws every row itself and
// reports every change to the variables bound to the cells and to the owner callback.
//
// `MyColor` is the colour dialog of the colour cells.
#pragma once

#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/font.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "foundation/lists/CColorHeaderCtrl.h"
#include "foundation/lists/GridModel.h"

class MyListCtrl : public wxListCtrl, public GridModel {
 public:
  static constexpr int kOptionListId = 999;
  static constexpr int kTextEditorId = 998;
  static constexpr int kMinRowHeight = 13;
  static constexpr int kMaxRowHeight = 64;

  MyListCtrl();
  MyListCtrl(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
             const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
  bool Create(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& pos = wxDefaultPosition,
              const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);
  ~MyListCtrl() override;

  // Prepares the control once. header -1: the list keeps its own header; background and
  // cellFrame kNoColor: none.
  bool Init(bool checkBoxes, int columns, int rowHeight, bool rightToLeft, int iconSize, int header,
            COLORREF background, COLORREF cellFrame) override;
  void SubclassHeader();

  // The names the list and the grid both have: the grid's meaning.
  int GetItemCount() const override { return wxListCtrl::GetItemCount(); }
  int GetColumnCount() const override { return wxListCtrl::GetColumnCount(); }
  bool SetColumnWidth(int column, int width) override;
  void DeleteItem(int row) { GridModel::DeleteItem(row); }
  void DeleteAllItems() { GridModel::DeleteAllItems(); }
  void RebuildColumns() override;

  // Loads an icon from a file (Windows-1255 path) for a cell; width 0 gives the default size.
  bool SetCellIcon(int column, int row, const std::string& iconFile, int width, int height);

  // Selection. Row -1 clears the selection.
  void SelectItem(int row);
  int GetSelectionMark() const;
  bool IsSelected(int row) const;
  void SelectAll();

  // Repainting.
  void Invalidate();
  void InvalidateCell(int column, int row, bool erase);
  void InvalidateRow(int row);
  void RedrawCellMark(int column, int row, bool now);

  // The cell under a point of the rows' window, and how far into it the point lies.
  bool HitTestCell(const wxPoint& point, int& column, int& row, int& xInCell) const;
  // The label rectangle of a cell in the rows' window (left-to-right coordinates).
  wxRect CellRect(int column, int row) const;

  // Tooltip.
  void CreateTooltip();
  void SetTooltipText(const std::string& text);

  // Editors.
  void PickCellColor(int column, int row);
  // The owner's own colour picker for some colour cells: it gets the cell and its colour and
  // returns 1 with the chosen colour, 0 when the user cancelled, -1 to leave the cell to the
  // standard colour dialog.
  using CellColorPicker = std::function<int(int column, int row, COLORREF initial, COLORREF* chosen)>;
  void SetColorChooser(CellColorPicker picker) { m_colorPicker = std::move(picker); }
  void BeginCellEdit(int column, int row, MyListCtrlCell* cell);
  void FillOptionList(const std::string& options);

  // The window that shows the rows (the editors are its children), and the editors: made when
  // a cell is first edited (or asked for here), not with the list.
  wxWindow* RowsWindow() const { return m_main; }
  wxComboBox* OptionListEditor() {
    CreateEditors();
    return m_optionList;
  }
  wxTextCtrl* TextEditor() {
    CreateEditors();
    return m_textEditor;
  }
  int LineHeight() const;

  // Fonts for drawing.
  const wxFont& CellFont(int index);
  const wxFont& PreviewFont(const std::string& face, int height);
  const wxBitmap* IconBitmap(int icon) const;

 protected:
  void GridRepaint(bool erase) override;
  void GridRepaintCell(int column, int row, bool erase) override;
  void GridRepaintRow(int row) override { InvalidateRow(row); }
  void GridRedrawMark(int column, int row, bool now) override { RedrawCellMark(column, row, now); }
  void GridRowInserted(int row) override;
  void GridRowDeleted(int row) override;
  void GridColumnCountChanged(int count) override;
  void GridColumnWidthChanged(int column, int width) override;
  void GridRowHeightChanged() override;
  bool GridEditorValue(int kind, std::string& text, int& number) override;
  void GridEditorClosed(int kind) override;
  bool GridIsRowSelected(int row) const override { return IsSelected(row); }
  MyListCtrl* GridList() override { return this; }

 private:
  CellColorPicker m_colorPicker;
  void AttachParts();
  void CreateEditors();
  void ApplyRowHeight();
  wxRect CheckBoxRect(int row) const;
  int ScrollX() const;
  int ScrollY() const;
  void SelectAfterClick(int row);
  bool CloseEditorOnClick(const wxPoint& point);

  void OnPaintRows(wxPaintEvent& event);
  void OnEraseRows(wxEraseEvent& event);
  void OnLButtonDown(wxMouseEvent& event);
  void OnRButtonDown(wxMouseEvent& event);
  void OnMouseMove(wxMouseEvent& event);
  void OnMouseLeave(wxMouseEvent& event);
  void OnFocusChange(wxFocusEvent& event);
  void OnCharHook(wxKeyEvent& event);
  void OnOptionListOk(wxCommandEvent& event);
  void OnOptionListCancel(wxCommandEvent& event);
  void OnEditChange(wxCommandEvent& event);
  void OnTooltipMouse(const wxPoint& point);

  CColorHeaderCtrl2 m_header;
  wxWindow* m_main = nullptr;
  wxComboBox* m_optionList = nullptr;
  wxTextCtrl* m_textEditor = nullptr;
  bool m_partsAttached = false;
  int m_imageHeight = 0;            // the picture height that gives the rows their height
  bool m_rowHeightChecked = false;  // the row height was measured on a real row
  wxFont m_editorFont;
  std::vector<wxFont> m_cellFonts;
  std::pair<std::string, int> m_previewKey{"", -1};
  wxFont m_previewFont;
  std::vector<wxBitmap> m_icons;
  std::map<std::string, int> m_iconFiles;
  // Tooltip state.
  bool m_tooltipCreated = false;
  bool m_trackingLeave = false;
  wxPoint m_lastTooltipPoint{-1, -1};
  GridTooltipTimer m_tooltipTimer;

  wxDECLARE_DYNAMIC_CLASS(MyListCtrl);
};

// The colour dialog of the grid's colour cells: fully opened on its initial colour, with the
// 16 custom colours that every colour dialog of the program shares.
class MyColor : public wxColourDialog {
 public:
  MyColor();
  int ShowModal() override;
  // The colour chosen (valid after wxID_OK).
  COLORREF GetChosenColor() const { return m_chosen; }

  COLORREF m_initialColor = 0;

 private:
  COLORREF m_chosen = 0;
};
