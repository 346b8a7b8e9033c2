// The downloads import dialog over a bundle: its list, marks, drops, the prompt that opens
// with it, and an import from its button.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/timer.h>

#include <cstdlib>

#include "downloads/DownloadsImportDlg.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/FileDialogs.h"
#include "platform/Files.h"
#include "tests/downloads/DownloadsFixtures.h"
#include "tests/downloads/ui/UserClose.h"
#include "tests/support/WxTestSupport.h"

namespace {

// Fixture with a library of five downloaded books, a bundle that holds the same five ids, and a
// replacement for the file prompt that records its request and returns the answer field; without
// an answer the prompt acts as cancelled. Two of the bundle's books carry a later time than the
// library's, and the marking and import tests look for that difference.
class ImportDlg : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> table = {"[Book]", "BookName=ספרי בדיקה", "Folder=Books\\בדיקה"};
    for (int i = 1; i <= 5; ++i) {
      std::string n = std::to_string(i);
      table.insert(table.end(),
                   {"[Sub]", "SubName=חלק " + n, "BookId=" + std::to_string(900 + i), "FileName=b" + n + ".txt",
                    "TempUrl=https://example.org/" + n, "TempHtml=b" + n + ".html"});
    }
    fx.WriteTable(table);
    std::string bundle;
    const char* names[] = {"ספרי בדיקה - חלק 1", "ספרי בדיקה - חלק 2", "ספרי בדיקה - חלק 3", "ספרי בדיקה - חלק 4",
                           "ספרי בדיקה - חלק 5"};
    for (int i = 1; i <= 5; ++i) {
      // The library holds books 1 to 5 downloaded at 1000; the bundle's books 2 and 4 are newer.
      WriteBytes(fx.Book("Books/בדיקה/b" + std::to_string(i) + ".txt"),
                 DownloadedBook(900 + i, 1000, names[i - 1], "ישן\r\n"));
      const int time = i == 2 || i == 4 ? 1700000000 + i : 1000;
      // The last two arguments are the quality and the quantity, in tenths of a percent. Book 2
      // gets 200 and 300, which the list shows as 20% and 30%; book 1 gets a quantity of 5, too
      // small for its quality to be shown.
      bundle += DownloadedBook(900 + i, time, names[i - 1], "חדש\r\n", 100 * i, 5 * i == 5 ? 5 : 150 * i);
    }
    bundlePath = fx.tmp.Sub("ספרים.lmd");
    WriteBytes(bundlePath, bundle);
    // The runner keeps a pointer to this fixture, so TearDown has to put the old one back before
    // the fixture goes.
    oldRunner = SetFileDialogRunner([this](const FileDialogRequest& request) -> std::optional<std::string> {
      requests.push_back(request);
      return answer;
    });
  }
  void TearDown() override { SetFileDialogRunner(oldRunner); }

  // The path is set before Initialise, which fills the list from it; with an empty path the dialog
  // asks for a file instead. The dialog is on the heap without a parent, so the test that made it
  // must end with Destroy.
  DownloadsImportDlg* Make(const std::string& bundle) {
    auto* dlg = new DownloadsImportDlg(nullptr, fx.folders);
    dlg->m_bundlePath = bundle;
    dlg->Initialise();
    return dlg;
  }
  // Gives row positions in the list as now shown, counted from 0, and not book ids.
  static std::vector<int> Checked(DownloadsImportDlg* dlg) {
    std::vector<int> rows;
    for (int r = 0; r < dlg->List()->GetItemCount(); ++r)
      if (dlg->List()->GetCheck(r)) rows.push_back(r);
    return rows;
  }

  DownloadsFixture fx;
  MessageCatcher messages;
  std::string bundlePath;
  FileDialogRunner oldRunner;
  std::vector<FileDialogRequest> requests;
  std::optional<std::string> answer;
};

TEST_F(ImportDlg, ListsTheBundleAndMarksTheNewBooks) {
  DownloadsImportDlg* dlg = Make(bundlePath);
  MyList* list = dlg->List();
  EXPECT_EQ(dlg->GetTitle(), wxString::FromUTF8("יבוא הורדות ספרים"));
  ASSERT_EQ(list->GetColumnCount(), 4);
  const char* titles[] = {"שם הספר", "דפים", "נבדקו", "זמן עדכון"};
  for (int c = 0; c < 4; ++c) {
    wxListItem column;
    column.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, column);
    EXPECT_EQ(column.GetText(), wxString::FromUTF8(titles[c]));
  }
  ASSERT_EQ(list->GetItemCount(), 5);
  EXPECT_EQ(list->GetText(0, 1), H("ספרי בדיקה - חלק 2"));
  EXPECT_EQ(list->GetText(1, 1), "30%");
  EXPECT_EQ(list->GetText(2, 1), "20%");
  EXPECT_EQ(list->GetText(2, 0), " - ");  // fewer than 10 pages counted
  EXPECT_EQ(list->GetText(3, 0).find('\t'), std::string::npos);
  // Rows count from 0, so books 2 and 4, the newer ones, are rows 1 and 3.
  EXPECT_EQ(Checked(dlg), (std::vector<int>{1, 3}));
  // With the variable set, the window stays up for that many milliseconds so that it can be looked
  // at.
  if (const char* hold = std::getenv("DI7_HOLD_MS")) {
    dlg->Show();
    wxtest::Pump(std::atoi(hold));
  }
  dlg->OnClearMarks();
  EXPECT_TRUE(Checked(dlg).empty());
  dlg->OnMarkAll();
  EXPECT_EQ(Checked(dlg).size(), 5u);
  // Hiding the books the library has: all five are there, so none is listed.
  wxDynamicCast(dlg->FindWindow(DownloadsImportDlg::kHideExistingId), wxCheckBox)->SetValue(true);
  dlg->OnHideExisting();
  EXPECT_EQ(list->GetItemCount(), 0);
  dlg->Destroy();
}

// Both small bundles hold one book, so the row count tells which bundle is loaded: 5 for the first
// one, 1 once a drop was taken.
TEST_F(ImportDlg, DropsTakeOnlyAnExactLmd) {
  DownloadsImportDlg* dlg = Make(bundlePath);
  const std::string upper = fx.tmp.Sub("other.LMD");
  WriteBytes(upper, DownloadedBook(901, 5, "x", ""));
  const std::string lower = fx.tmp.Sub("other.lmd");
  WriteBytes(lower, DownloadedBook(901, 5, "x", ""));
  dlg->OnDropFiles({upper});
  EXPECT_EQ(dlg->m_bundlePath, bundlePath);
  EXPECT_EQ(dlg->List()->GetItemCount(), 5);
  dlg->OnDropFiles({fx.tmp.Sub("a.txt"), lower});  // only the first counts
  EXPECT_EQ(dlg->m_bundlePath, bundlePath);
  dlg->OnDropFiles({lower, upper});
  EXPECT_EQ(dlg->m_bundlePath, lower);
  EXPECT_EQ(dlg->List()->GetItemCount(), 1);
  dlg->Destroy();
}

// The window closes by its Hebrew close button and by Escape, without a window manager's box.
TEST_F(ImportDlg, TheCloseButtonAndEscapeCloseTheWindow) {
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Escape" : "the close button");
    DownloadsImportDlg dlg(nullptr, fx.folders);
    dlg.m_bundlePath = bundlePath;
    const UserCloseResult r = CloseAsTheUser(dlg, wxID_CANCEL, escape);
    EXPECT_EQ(r.code, wxID_CANCEL);
    EXPECT_TRUE(r.buttonShown);
    EXPECT_EQ(r.label, "סגור");
    EXPECT_TRUE(r.rightToLeft);
    EXPECT_EQ(dlg.List()->GetItemCount(), 5);
  }
}

TEST_F(ImportDlg, CancelInTheFirstPromptClosesTheDialog) {
  for (bool restore : {false, true}) {
    requests.clear();
    DownloadsImportDlg dlg(nullptr, fx.folders);
    dlg.m_restoreMode = restore;
    // With no answer set the prompt is cancelled, and ShowModal must return by itself; nothing
    // else in this test would end the modal loop.
    EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, H(restore ? "בחר קובץ לשחזור" : "בחר קובץ ליבוא"));
    if (restore) {
      EXPECT_EQ(requests[0].initialFolder, fx.folders.backupsFolder);
    }
  }
  // A chosen file is opened.
  answer = bundlePath;
  DownloadsImportDlg* dlg = Make("");
  wxtest::WaitFor([&] { return !requests.empty() && dlg->List()->GetItemCount() == 5; });
  EXPECT_EQ(dlg->m_bundlePath, bundlePath);
  dlg->Destroy();
}

TEST_F(ImportDlg, ImportButtonReplacesTheMarkedBooks) {
  DownloadsImportDlg* dlg = Make(bundlePath);
  // The import replaces files of books that the table already has, so the count of records must
  // come out the same.
  const int records = dlg->m_table.GetSubCount();
  wxCommandEvent click(wxEVT_BUTTON, DownloadsImportDlg::kImportId);
  click.SetEventObject(dlg->FindWindow(DownloadsImportDlg::kImportId));
  dlg->GetEventHandler()->ProcessEvent(click);
  // In Windows-1255 the word takes 3 bytes and the line end 2, hence the last 5 bytes of the file.
  EXPECT_EQ(ReadBytes(fx.Book("Books/בדיקה/b2.txt")).substr(ReadBytes(fx.Book("Books/בדיקה/b2.txt")).size() - 5),
            H("חדש\r\n"));
  // Book 1 has the same time in both places, so it was not marked and keeps its old text.
  EXPECT_EQ(ReadBytes(fx.Book("Books/בדיקה/b1.txt")).find(H("חדש")), std::string::npos);
  EXPECT_EQ(plat::ListFolder(fx.folders.backupsFolder).size(), 1u);
  EXPECT_EQ(dlg->m_table.GetSubCount(), records);
  // Listed again: the imported books are no longer new.
  EXPECT_TRUE(Checked(dlg).empty());
  dlg->Destroy();
}

}  // namespace
