/*
 * Runs MyList and MyListCtrl as children of a real frame and compares their own accessors with
 * what the wxListCtrl underneath reports. The fixture makes a fresh frame for each test, and the
 * lists are not deleted by the tests, since a frame owns its children and takes them along when it
 * goes. Failed wxWidgets assertions count as test failures, so calls with rows or columns out of
 * range must pass quietly as well as give the expected result. A wxApp has to exist before these
 * tests start, because teardown works through wxTheApp.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>

#include <string>

#include "foundation/lists/MyList.h"
#include "foundation/lists/MyListCtrl.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

// The report list and the grid's window side, without pointer or keys.

namespace {

// Reports a failed wxWidgets assertion as a non-fatal test failure with its place and condition,
// so the run goes on without a dialog waiting for an answer.
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << file << ":" << line << " " << func << ": " << cond << " " << msg;
}

class ListFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    wxSetAssertHandler(&FailOnAssert);
    // SetActiveTarget returns the previous log target, which then belongs to the caller, hence the
    // delete. Messages now go to stderr and cannot open a box that waits for a user.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    frame = new wxFrame(nullptr, wxID_ANY, "lists", wxPoint(0, 0), wxSize(500, 400));
    frame->Show();
  }
  void TearDown() override {
    // Destroy only schedules a top-level window for deletion. The idle pass carries it out, so the
    // frame and its lists are gone before the next test.
    frame->Destroy();
    wxTheApp->ProcessIdle();
  }
  wxFrame* frame = nullptr;
};

// GetColumn fills in just the fields named in the mask, so text, width and alignment must be
// requested before the call.
wxListItem Column(wxListCtrl& list, int col) {
  wxListItem item;
  item.SetMask(wxLIST_MASK_TEXT | wxLIST_MASK_WIDTH | wxLIST_MASK_FORMAT);
  list.GetColumn(col, item);
  return item;
}

}  // namespace

TEST_F(ListFrame, ReportListInitialisesItselfAndKeepsItsColumns) {
  auto* list = new MyList(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  // Creating the window does not initialise the list; the first AddItem does, even though it
  // returns -1. A list initialised this way has no check boxes.
  EXPECT_FALSE(list->IsInitialised());
  EXPECT_EQ(list->AddItem(), -1);  // no column yet
  EXPECT_TRUE(list->IsInitialised());
  EXPECT_FALSE(list->HasCheckBoxes());
  EXPECT_EQ(list->GetLayoutDirection(), wxLayout_RightToLeft);
  EXPECT_TRUE(list->Header().IsAttached());

  list->SetColumnCount(3);
  // The column comes first and the row second; row -1 stands for the title, so this names the
  // second column.
  list->SetText(1, -1, "B");
  ASSERT_EQ(list->GetColumnCount(), 3);
  // The failed AddItem above left nothing behind, so the first real row gets index 0.
  EXPECT_EQ(list->AddItem(), 0);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(list->GetColumnWidth(c), 64) << c;
  EXPECT_EQ(Column(*list, 1).GetText(), "B");
  EXPECT_EQ(Column(*list, 0).GetText(), "");

  // A negative width: right-aligned, of the absolute width; the cell texts stay.
  const std::string hebrew = cp1255::W("שורה ראשונה");
  list->SetText(0, 0, hebrew);
  list->SetText(2, 0, "third");
  list->SetColumnWidth(0, -80);
  EXPECT_EQ(list->GetColumnWidth(0), 80);
  EXPECT_EQ(Column(*list, 0).GetAlign(), wxLIST_FORMAT_RIGHT);
  EXPECT_EQ(Column(*list, 1).GetAlign(), wxLIST_FORMAT_LEFT);
  EXPECT_EQ(Column(*list, 1).GetText(), "B");
  EXPECT_EQ(list->GetText(0, 0), hebrew);
  EXPECT_EQ(list->GetText(2, 0), "third");

  // Outside the table.
  EXPECT_EQ(list->GetText(5, 0), "");
  EXPECT_EQ(list->GetText(0, 3), "");
  // Writing to a missing row or column is ignored and adds no row, so the count below is still 1.
  list->SetText(7, 0, "x");
  list->SetText(0, 9, "x");
  EXPECT_EQ(list->GetItemCount(), 1);
  // A count of 300 is refused and the three columns stay, while 0 is accepted and removes them.
  // The row survives the loss of its columns.
  list->SetColumnCount(300);
  EXPECT_EQ(list->GetColumnCount(), 3);
  list->SetColumnCount(0);
  EXPECT_EQ(list->GetColumnCount(), 0);
  EXPECT_EQ(list->GetItemCount(), 1);
}

TEST_F(ListFrame, ReportListChecksAndSelection) {
  auto* list = new MyList(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  list->Init(true);
  EXPECT_TRUE(list->HasCheckBoxes());
  list->SetColumnCount(2);
  for (int i = 0; i < 5; ++i) list->AddItem();
  list->SetCheck(2, true);
  // Rows -1 and 5 lie just outside rows 0 to 4; the loop shows that neither call touched a real
  // row.
  list->SetCheck(-1, true);
  list->SetCheck(5, true);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->GetCheck(i), i == 2) << i;
  EXPECT_FALSE(list->GetCheck(-1));
  EXPECT_FALSE(list->GetCheck(9));

  list->SelectItem(1);
  list->SelectItem(3);
  // The selection mark follows the latest SelectItem, while the selection itself adds up.
  EXPECT_EQ(list->GetSelectionMark(), 3);
  EXPECT_TRUE(list->IsSelected(1));  // other rows keep their state
  EXPECT_TRUE(list->IsSelected(3));
  // Rows that do not exist, -1 included, leave both the mark and the selection alone. MyListCtrl
  // treats -1 differently.
  list->SelectItem(-1);
  list->SelectItem(7);
  EXPECT_EQ(list->GetSelectionMark(), 3);
  list->ClearSelection();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(list->IsSelected(i)) << i;
  list->SelectAll();
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(list->IsSelected(i)) << i;

  // There is no row 9, so only the second call counts and the number of rows goes from 5 to 4.
  list->DeleteItem(9);
  list->DeleteItem(0);
  EXPECT_EQ(list->GetItemCount(), 4);
  EXPECT_TRUE(list->GetCheck(1));  // the checked row moved up
  list->DeleteAllItems();
  EXPECT_EQ(list->GetItemCount(), 0);
}

TEST_F(ListFrame, GridRowsColumnsAndTitlesReachTheList) {
  auto* grid = new MyListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  EXPECT_EQ(grid->AddItem(-1), 0);  // initialises itself
  EXPECT_EQ(grid->GetColumnCount(), 1);
  // Without an Init call the grid starts with one column and a line height of 19, and both editor
  // windows exist already.
  EXPECT_EQ(grid->LineHeight(), 19);
  ASSERT_NE(grid->TextEditor(), nullptr);
  EXPECT_EQ(grid->TextEditor()->GetId(), MyListCtrl::kTextEditorId);
  EXPECT_EQ(grid->OptionListEditor()->GetId(), MyListCtrl::kOptionListId);

  grid->SetColumnCount(3);
  // Changing the column count drops the grid's rows, here the one added above; MyList keeps its
  // rows.
  EXPECT_EQ(grid->GetItemCount(), 0);
  for (int i = 0; i < 4; ++i) grid->AddItem(-1);
  grid->AddItem(1);
  // The grid keeps a model of its own beside the native list. Asking the base class by name shows
  // that the rows reached the window too.
  EXPECT_EQ(grid->wxListCtrl::GetItemCount(), 5);
  grid->SetText(1, -1, cp1255::W("כותרת"));
  grid->SetColumnWidth(2, -90);
  EXPECT_EQ(Column(*grid, 1).GetText(), wxString::FromUTF8("כותרת"));
  EXPECT_EQ(Column(*grid, 2).GetAlign(), wxLIST_FORMAT_RIGHT);
  EXPECT_EQ(grid->GetColumnWidth(2), 90);
  grid->DeleteItem(0);
  grid->DeleteItem(17);
  EXPECT_EQ(grid->wxListCtrl::GetItemCount(), 4);
  EXPECT_EQ(grid->GridModel::GetItemCount(), 4);

  // Selecting moves the marked row and leaves the previous marked row unselected.
  grid->SelectItem(1);
  grid->SelectItem(2);
  EXPECT_EQ(grid->GetMarkedRow(), 2);
  EXPECT_EQ(grid->GetSelectionMark(), 2);
  EXPECT_FALSE(grid->IsSelected(1));
  EXPECT_TRUE(grid->IsSelected(2));
  // In the grid -1 is a real request: it unselects the marked row and leaves no row marked.
  grid->SelectItem(-1);
  EXPECT_FALSE(grid->IsSelected(2));
  EXPECT_EQ(grid->GetMarkedRow(), -1);

  // Hit testing follows the columns.
  const wxRect cell = grid->CellRect(1, 2);
  int column = -1, row = -1, x = -1;
  // The point is 7 pixels right of the cell's left edge, so x comes back as 7, measured from the
  // cell and not from the window.
  ASSERT_TRUE(grid->HitTestCell(wxPoint(cell.x + 7, cell.y + 3), column, row, x));
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 2);
  EXPECT_EQ(x, 7);
  // Ten line heights down is below the four remaining rows, so no cell is hit.
  EXPECT_FALSE(grid->HitTestCell(wxPoint(5, grid->LineHeight() * 10), column, row, x));

  // The grid keeps at least one column: 0 gives 1, and the rows are dropped again.
  grid->SetColumnCount(0);
  EXPECT_EQ(grid->GetColumnCount(), 1);
  EXPECT_EQ(grid->wxListCtrl::GetItemCount(), 0);
}

TEST_F(ListFrame, GridIconsComeFromFilesWithHebrewNames) {
  auto* grid = new MyListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  grid->Init(false, 2, 24, true, 16, -1, kNoColor, kNoColor);
  grid->AddItem(-1);
  // A picture file in a folder with a Hebrew name.
  const std::string folder =
      plat::JoinPath(plat::SystemTempFolder(), cp1255::W("סמלים-") + std::to_string(wxGetProcessId()));
  // The process id in the folder name keeps test runs at the same time apart.
  ASSERT_TRUE(plat::MakeFolders(folder));
  const std::string file = plat::JoinPath(folder, cp1255::W("סמל.png"));
  wxImage img(8, 8);
  img.SetRGB(wxRect(0, 0, 8, 8), 200, 10, 10);
  // The plat functions take the name in code page 1255, but wxWidgets needs Unicode, so the
  // converted path is read as UTF-8.
  ASSERT_TRUE(img.SaveFile(wxString::FromUTF8(plat::ToSystemPath(file).c_str()), wxBITMAP_TYPE_PNG));

  // A width and height of 0 ask for the default size, so the 8 pixel picture becomes a bitmap 16
  // pixels wide.
  EXPECT_TRUE(grid->SetCellIcon(1, 0, file, 0, 0));
  const MyListCtrlCell* cell = grid->FindCell(1, 0);
  ASSERT_NE(cell->icon, -1);
  EXPECT_EQ(cell->iconWidth, 16);  // the default icon size
  const wxBitmap* bmp = grid->IconBitmap(cell->icon);
  ASSERT_NE(bmp, nullptr);
  EXPECT_EQ(bmp->GetWidth(), 16);
  EXPECT_TRUE(grid->SetCellIcon(0, 0, file, 0, 0));
  EXPECT_EQ(grid->FindCell(0, 0)->icon, cell->icon);  // loaded once
  EXPECT_FALSE(grid->SetCellIcon(0, 0, file + ".missing", 0, 0));
  EXPECT_FALSE(grid->SetCellIcon(0, 5, file, 0, 0));
  plat::RemoveFile(file);
  plat::RemoveFolder(folder);
}

TEST_F(ListFrame, GridGoesAwayWithAnOpenEditor) {
  auto* grid = new MyListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(400, 300));
  grid->Init(false, 1, 20, false, 16, 1, kNoColor, kNoColor);
  grid->AddItem(-1);
  std::string text;
  grid->SetCellTextEdit(0, 0, true);
  // Committing the editor writes into this string, which shows when a commit happened. The string
  // has to outlive the row bound to it.
  grid->BindCellData(0, 0, &text);
  grid->BeginCellEdit(0, 0, grid->GetCell(0, 0, false));
  EXPECT_TRUE(grid->TextEditor()->IsShown());
  // ChangeValue sends no text event, so the string gets its new value from the commit.
  grid->TextEditor()->ChangeValue("kept");
  grid->DeleteItem(0);  // commits the open editor first
  EXPECT_EQ(text, "kept");
  EXPECT_FALSE(grid->TextEditor()->IsShown());
  grid->AddItem(-1);
  grid->SetCellTextEdit(0, 0, true);
  grid->BeginCellEdit(0, 0, grid->GetCell(0, 0, false));
  // Here the grid goes while its editor is still open, which must not raise an assertion; the idle
  // pass gives leftover events and deletions a chance to run.
  grid->Destroy();
  wxTheApp->ProcessIdle();
}

TEST_F(ListFrame, ListsMadeByClassNameAsResourcesDoBecomeReports) {
  // A dialog resource names the class and creates it as a plain list control.
  auto* grid = dynamic_cast<MyListCtrl*>(wxCreateDynamicObject("MyListCtrl"));
  ASSERT_NE(grid, nullptr);
  ASSERT_TRUE(grid->wxListCtrl::Create(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 200), wxLC_LIST));
  // Init has to switch the window from the list style it was created with to report view, because
  // columns exist only there.
  grid->Init(false, 2, 20, true, 16, 1, kNoColor, kNoColor);
  EXPECT_TRUE(grid->InReportView());
  EXPECT_EQ(grid->AddItem(-1), 0);
  EXPECT_EQ(grid->GetColumnCount(), 2);

  auto* list = dynamic_cast<MyList*>(wxCreateDynamicObject("MyList"));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->wxListCtrl::Create(frame, wxID_ANY, wxPoint(0, 200), wxSize(300, 100), wxLC_ICON));
  list->Init(false);
  EXPECT_TRUE(list->InReportView());
  list->SetColumnCount(1);
  EXPECT_EQ(list->AddItem(), 0);
}
