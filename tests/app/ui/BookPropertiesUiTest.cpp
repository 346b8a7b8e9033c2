// The book-properties window, the parameter copier and the hidden-books page through their
// command ids, on the small sample library with the pointed Torah of the project's samples
// beside it. With DI7_PROPERTIES_SHOT naming a file, a screenshot of the properties window
// over Genesis is written there.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/utils.h>

#include <cstdlib>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/MainCommands.h"
#include "foundation/lists/MyList.h"
#include "foundation/messages/BidiText.h"
#include "library/BookConfigCopierUi.h"
#include "library/BookLibrary.h"
#include "library/BookPropertiesDlg.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "search/CheckedBooks.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class BookPropertiesUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The pointed Torah of the project's sample library (Genesis is 760 there).
    const std::string from = std::string(DI7_SOURCE_DIR) + "/samples/Books/" + "02_תנך מנוקד";
    ASSERT_TRUE(plat::FolderExists(cp1255::W(from))) << "no sample library (scripts/make-sample-library)";
    const std::string to = cp1255::ToUtf8(plat::JoinPath(lib_.program, "Books")) + "/02_תנך מנוקד";
    ASSERT_EQ(std::system(("mkdir -p '" + to + "' && cp -r '" + from + "/01_תורה' '" + to + "/'").c_str()), 0);
  }

  void Show(int uniqueId) {
    std::string shown;
    ASSERT_TRUE(RenderBook(shown, GlobalFindBookByUniqueId(uniqueId), nullptr, 0, -1, 0));
    ASSERT_TRUE(WaitFor(
        [&] {
          CHHCtrl* view = CurrentView(dlg_->GetPane(0));
          return view && view->IsLoadDone(100000) && view->GetLocationURL().find("#EntryPoint") != std::string::npos;
        },
        15000));
  }
  // The row of the properties table that names the key; -1 when none does.
  int Row(const std::string& key) {
    MyList* table = dlg_->BookProperties()->Table();
    for (int r = 0; r < table->GetItemCount(); ++r)
      if (table->GetText(BookPropertiesDlg::kNameColumn, r) == key) return r;
    return -1;
  }
  std::string Cell(const std::string& key, int column) {
    const int r = Row(key);
    return r < 0 ? "<no row " + key + ">" : dlg_->BookProperties()->Table()->GetText(column, r);
  }
};

TEST_F(BookPropertiesUi, CommandShowsTheShownBooksPropertiesAndHidesThemAgain) {
  Start();
  BookInfo* genesis = GlobalFindBookByUniqueId(760);
  ASSERT_NE(genesis, nullptr);
  Show(760);
  EXPECT_EQ(dlg_->BookProperties(), nullptr);
  EXPECT_TRUE(dlg_->OnCommand(maincmd::kBookProperties));  // its own action ends the handling
  Pump(200);
  ASSERT_NE(dlg_->BookProperties(), nullptr);
  EXPECT_TRUE(dlg_->BookProperties()->IsShown());
  EXPECT_EQ(dlg_->BookProperties()->Book(), genesis);
  EXPECT_EQ(Cell("UniqueId", BookPropertiesDlg::kBookColumn), "760");
  EXPECT_EQ(Cell("Title", BookPropertiesDlg::kBookColumn), cp1255::W("בראשית"));
  // The path with left-to-right marks that keep its parts in order.
  EXPECT_EQ(Cell("File", BookPropertiesDlg::kBookColumn), MarkLeftToRightPath(genesis->owner->path));
  EXPECT_EQ(Cell("CosmeticsType", BookPropertiesDlg::kBookColumn), "#nik=1#");
  if (const char* shot = std::getenv("DI7_PROPERTIES_SHOT")) {
    dlg_->BookProperties()->Move(dlg_->GetScreenPosition() + wxPoint(200, 150));
    Pump(300);
    wxExecute(wxString::Format("import -window root %s", shot), wxEXEC_SYNC);
  }
  dlg_->OnCommand(maincmd::kBookProperties);
  Pump(50);
  EXPECT_FALSE(dlg_->BookProperties()->IsShown());
  // Shown again over another book, it shows that one; closing it by its frame only hides it.
  Show(1001);
  dlg_->OnCommand(maincmd::kBookProperties);
  Pump(50);
  EXPECT_TRUE(dlg_->BookProperties()->IsShown());
  EXPECT_EQ(Cell("UniqueId", BookPropertiesDlg::kBookColumn), "1001");
  dlg_->BookProperties()->Close();
  Pump(50);
  ASSERT_NE(dlg_->BookProperties(), nullptr);
  EXPECT_FALSE(dlg_->BookProperties()->IsShown());
}

TEST_F(BookPropertiesUi, TheCopierGivesTheShownBooksParametersToTheCheckedBooksAndSavesThem) {
  WriteBytes(plat::JoinPath(lib_.program, "BooksConfig.txt"), "[760]\r\nGroupId=4\r\n");
  Start();
  Show(760);
  // Exodus and the Mishna book are checked, Genesis is the shown one.
  dlg_->SetTreeCheck(false, dlg_->BookTree()->GetRootItem());
  for (int id : {761, 1002})
    dlg_->SetTreeCheck(true, wxTreeItemId(reinterpret_cast<void*>(GlobalFindBookByUniqueId(id)->treeItem)));
  BookInfo* checked[8];
  ASSERT_EQ(GlobalGetCheckedBooks(checked, 8), 2);
  std::vector<std::string> offered;
  BookConfigCopierRunner old = SetBookConfigCopierRunner([&](BookConfigCopier& copier) {
    MyList* list = copier.Parameters();
    for (int r = 0; r < list->GetItemCount(); ++r)
      offered.push_back(list->GetText(BookConfigCopier::kKeyColumn, r) + "=" +
                        list->GetText(BookConfigCopier::kValueColumn, r) + (list->GetCheck(r) ? "" : " (off)"));
    copier.OnOK();
    return copier.GetReturnCode();
  });
  dlg_->OnCommand(maincmd::kBookConfigCopier);
  SetBookConfigCopierRunner(old);
  EXPECT_EQ(offered, (std::vector<std::string>{"CosmeticsType=#nik=1#", "GroupId=4"}));
  std::string saved = ReadBytes(plat::JoinPath(lib_.program, "BooksConfig.txt"));
  EXPECT_NE(saved.find("[761]\r\nCosmeticsType=#nik=1#\r\nGroupId=4"), std::string::npos) << saved;
  EXPECT_NE(saved.find("[1002]\r\nCosmeticsType=#nik=1#\r\nGroupId=4"), std::string::npos) << saved;
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->vowelMode, 1);
  EXPECT_EQ(GlobalFindBookByUniqueId(1002)->groupId, 4);
}

TEST_F(BookPropertiesUi, TheHiddenBooksPageOpensAHiddenBookByARealClick) {
  WriteBytes(plat::JoinPath(lib_.program, "BooksConfig.txt"), "[1002]\r\nHiddenFromIndex=1\r\n");
  Start();
  dlg_->OnCommand(maincmd::kHiddenBooksInfo);
  EXPECT_EQ(dlg_->GetPane(0)->GetTabTitle(-1), "SysBooksHiddenInfo");
  CHHCtrl* view = CurrentView(dlg_->GetPane(0));
  ASSERT_TRUE(WaitFor([&] { return PageText(view).find("Books with HiddenFromIndex: 1") != std::string::npos; }, 15000))
      << PageText(view);
  ClickLink(view, "#E", cp1255::ToUtf8(GlobalFindBookByUniqueId(1002)->title));
  EXPECT_TRUE(WaitFor([&] { return dlg_->GetPaneBook(dlg_->GetPane(0)) == GlobalFindBookByUniqueId(1002); }, 15000));
}

}  // namespace
