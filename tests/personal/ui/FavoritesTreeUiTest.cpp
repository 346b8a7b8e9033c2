// The favourites tree and the properties dialog under a display: the icons, the check box by a
// real click on the side where the items begin, opening by a click, and the dialog's fields.
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <cstdlib>

#include "foundation/config/AppGlobals.h"
#include "personal/BookmarkFile.h"
#include "personal/BookmarkProperties.h"
#include "personal/FavoritesDlg.h"
#include "personal/FavoritesModel.h"
#include "personal/FavoritesTreeCtrl.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

const std::string& SamplesFolder() {
  static const std::string folder = std::string(DI7_SOURCE_DIR) + "/samples";
  return folder;
}

bool SameImage(const wxImage& a, const wxImage& b) {
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return false;
  for (int y = 0; y < a.GetHeight(); ++y)
    for (int x = 0; x < a.GetWidth(); ++x) {
      const int alphaA = a.HasAlpha() ? a.GetAlpha(x, y) : 255, alphaB = b.HasAlpha() ? b.GetAlpha(x, y) : 255;
      if (alphaA != alphaB) return false;
      if (alphaA && (a.GetRed(x, y) != b.GetRed(x, y) || a.GetBlue(x, y) != b.GetBlue(x, y))) return false;
    }
  return true;
}

bool IsBlank(const wxImage& image) {
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x)
      if (!image.HasAlpha() || image.GetAlpha(x, y) != 0) return false;
  return true;
}

TEST(FavoritesTreeUi, IconsInTheirOrderAndAMissingOneKeepsTheOthersInPlace) {
  int loaded = 0;
  std::unique_ptr<wxImageList> full(FavoritesTreeCtrl::MakeBookmarkImages(SamplesFolder(), &loaded));
  EXPECT_EQ(loaded, kBookmarkIconCount);
  ASSERT_EQ(full->GetImageCount(), kBookmarkIconCount);
  // A program folder with every icon but one, its folder name in other letter case.
  TempFolder tmp;
  const std::vector<std::string> files = BookmarkIconFiles();
  for (const std::string& f : files) {
    if (f.find("stb3-u-s2") != std::string::npos) continue;
    std::string bytes = ReadBytes(plat::JoinPath(SamplesFolder(), f));
    std::string lower = f;
    lower.replace(0, std::string("pics/BOOKMARKS").size(), "Pics/bookmarks");
    WriteBytes(plat::JoinPath(tmp.Path(), lower), bytes);
  }
  std::unique_ptr<wxImageList> partial(FavoritesTreeCtrl::MakeBookmarkImages(tmp.Path(), &loaded));
  EXPECT_EQ(loaded, kBookmarkIconCount - 1);
  ASSERT_EQ(partial->GetImageCount(), kBookmarkIconCount);
  const int missing = 3 * 10 + 2 * 2;
  for (int i = 0; i < kBookmarkIconCount; ++i) {
    SCOPED_TRACE(files[i]);
    if (i == missing) EXPECT_TRUE(IsBlank(partial->GetBitmap(i).ConvertToImage()));
    else EXPECT_TRUE(SameImage(partial->GetBitmap(i).ConvertToImage(), full->GetBitmap(i).ConvertToImage()));
  }
  // The repeated icons of group 4 are the same pictures as the first ones.
  EXPECT_TRUE(SameImage(full->GetBitmap(72).ConvertToImage(), full->GetBitmap(42).ConvertToImage()));
}

class TreeFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    g_ProgramFolder = SamplesFolder();
    frame_ = new wxFrame(nullptr, wxID_ANY, "favourites", wxPoint(40, 40), wxSize(360, 260));
    tree_ = new FavoritesTreeCtrl(frame_);
    frame_->Show();
    file_.LoadFromText(
        H("[General]\nSize=3\n"
          "[Bookmark0]\nname=בראשית - פרק א\nbookmark=0001001-#פרקBא\n"
          "[Bookmark1]\nname=זכור\nbookmark=0001002-&a&a\nRememberMyLocation=1\n"
          "[Bookmark2]\nname=שיעור@@@@ tm=5; tp=2; pa=1;\nbookmark=0001001-#a\n"));
    for (int i = 0; i < 3; ++i) {
      wxTreeItemId item = tree_->AppendBookmarkItem();
      tree_->SetBookmarkAppearance(item, file_, BookmarkSectionName(i), i);
    }
    tree_->onOpen = [this](wxTreeItemId item) { opened_.push_back(tree_->ItemIndex(item)); };
    tree_->onProperties = [this](wxTreeItemId item) { properties_.push_back(tree_->ItemIndex(item)); };
    wxtest::Pump(200);
  }
  void TearDown() override {
    frame_->Destroy();
    wxtest::Pump(20);
  }
  wxTreeItemId Item(int i) { return tree_->FindBookmarkItem(i); }
  // A real click at x (client coordinates) on the row of item i, apart from the one before it
  // (a second click at once is a double click, which does nothing).
  void Click(int i, int x, bool right = false) {
    wxtest::Pump(700);
    wxRect row;
    ASSERT_TRUE(tree_->GetBoundingRect(Item(i), row, false));
    wxUIActionSimulator sim;
    sim.MouseMove(tree_->ClientToScreen(wxPoint(x, row.y + row.height / 2)));
    wxtest::Pump(40);
    sim.MouseClick(right ? wxMOUSE_BTN_RIGHT : wxMOUSE_BTN_LEFT);
    wxtest::Pump(120);
  }

  wxFrame* frame_ = nullptr;
  FavoritesTreeCtrl* tree_ = nullptr;
  ConfigFile file_;
  std::vector<int> opened_, properties_;
};

TEST_F(TreeFrame, TheCheckBoxIsAtTheEdgeWhereTheItemsBeginAndAClickElsewhereOpens) {
  EXPECT_EQ(tree_->GetItemImage(Item(0)), 0);
  EXPECT_EQ(tree_->GetItemImage(Item(1)), 10);
  EXPECT_EQ(tree_->GetItemImage(Item(2)), 46);
  EXPECT_EQ(plat::FromWx(tree_->GetItemText(Item(2))), H("שיעור  x  00:00:05"));
  // Right to left, items begin at the right edge: the check box is the first 18 pixels of the
  // icon from there. Find the icon's edge by the tree's own layout.
  const int width = tree_->GetClientSize().x;
  int edge = -1;
  for (int x = width - 1; x >= 0 && edge < 0; --x) {
    int flags = 0;
    if (tree_->ItemAt(wxPoint(x, 10), flags) == Item(0) && (flags & wxTREE_HITTEST_ONITEMICON)) edge = x;
  }
  ASSERT_GT(edge, width / 2) << "the icon is not at the right";
  tree_->SelectItem(Item(1));
  Click(0, edge - 8);
  EXPECT_TRUE(tree_->IsChecked(Item(0)));
  EXPECT_EQ(tree_->GetItemImage(Item(0), wxTreeItemIcon_Selected), 1);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(tree_->GetSelection(), Item(1));  // the check flips, nothing else
  Click(0, edge - 8);
  EXPECT_FALSE(tree_->IsChecked(Item(0)));
  // The glyph part of the icon and the label open, also on the item already selected.
  Click(0, edge - 30);
  Click(0, edge - 80);
  Click(0, edge - 80);
  EXPECT_EQ(opened_, (std::vector<int>{0, 0, 0}));
  EXPECT_FALSE(tree_->IsChecked(Item(0)));
  // A right click selects the item and asks for its properties.
  Click(2, edge - 80, true);
  EXPECT_EQ(properties_, std::vector<int>{2});
  EXPECT_EQ(tree_->GetSelection(), Item(2));
  // Labels are never edited in place.
  EXPECT_EQ(tree_->EditLabel(Item(0)), nullptr);
}

TEST_F(TreeFrame, PictureOfEveryGroup) {
  // One bookmark of each group, the second one checked: photographed when asked.
  const char* shot = std::getenv("DI7_FAVORITES_SHOT");
  if (!shot) GTEST_SKIP() << "set DI7_FAVORITES_SHOT to a PNG path";
  tree_->DeleteChildren(tree_->GetRootItem());
  ConfigFile groups;
  groups.LoadFromText(
      H("[General]\nSize=8\n"
        "[Bookmark0]\nname=בראשית - פרק א\nbookmark=0001001-#a\n"
        "[Bookmark1]\nname=זכור את מקומי\nbookmark=0001001-&a&a\nRememberMyLocation=1\n"
        "[Bookmark2]\nname=שיעור בקול\nbookmark=9999991-x\nbook=http://host/a.mp3\n"
        "[Bookmark3]\nname=שיעור בוידאו\nbookmark=9999992-x\nbook=http://host/a.wmv  {מקומי}\n"
        "[Bookmark4]\nname=כותרת@@@@ tm=83; tp=2; pa=1;\nbookmark=0001001-#a\n"
        "[Bookmark5]\nname=חבילת קול\nbookmark=9999991-x\nbook=l.mp3+\n"
        "[Bookmark6]\nname=חבילת וידאו\nbookmark=9999992-x\nbook=http://h/l.ppg  {ה.נכשלה}\n"
        "[Bookmark7]\nname=שקף@@@@ tm=9; tp=4; sub=2;\nbookmark=0001001-#a\n"));
  for (int i = 0; i < 8; ++i) {
    wxTreeItemId item = tree_->AppendBookmarkItem();
    tree_->SetBookmarkAppearance(item, groups, BookmarkSectionName(i), i);
  }
  tree_->SetChecked(tree_->FindBookmarkItem(1), true);
  frame_->SetSize(wxSize(360, 260));
  wxtest::Pump(400);
  std::system((std::string("import -window root ") + shot).c_str());
}

// The dialog run with a timer that changes its fields and confirms (or cancels) it.
struct DialogRun {
  int result = 0;
  std::string caption;
  bool boxShown = false;
  std::string shownName;
};
DialogRun RunDialog(const BookmarkProperties& in, BookmarkProperties& out,
                    const std::function<void(FavoritesDlg&)>& edit, bool confirm, const char* shot = nullptr) {
  FavoritesDlg dlg(nullptr);
  dlg.properties = in;
  DialogRun run;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!dlg.IsShown()) return;
    timer.Stop();
    run.caption = plat::FromWx(dlg.GetTitle());
    run.boxShown = dlg.LoadAtStartupBox()->IsShown();
    run.shownName = plat::FromWx(dlg.NameEdit()->GetValue());
    if (edit) edit(dlg);
    if (shot) std::system((std::string("import -window root ") + shot).c_str());
    wxCommandEvent click(wxEVT_BUTTON, confirm ? wxID_OK : wxID_CANCEL);
    dlg.FindWindow(confirm ? wxID_OK : wxID_CANCEL)->GetEventHandler()->ProcessEvent(click);
  });
  timer.Start(300);
  run.result = dlg.DoModal();
  out = dlg.properties;
  return run;
}

TEST(FavoritesDlgUi, RememberMyPlaceChoosesTheStartupAndPlainBookmarksOnlyTheirName) {
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
  ConfigFile f;
  f.LoadFromText(
      H("[General]\nSize=2\n"
        "[Bookmark0]\nname=בראשית - היתה\nbook=בראשית\nketa=\nExactText=היתה\nUniqueText=והארץ היתה\n"
        "RememberMyLocation=1\nLoadingMode=2\n"
        "[Bookmark1]\nname=plain\nbook=b\nketa=פרק א\nRememberMyLocation=0\n"));
  const char* shot = std::getenv("DI7_FAVORITES_DLG_SHOT");
  for (bool checked : {true, false}) {
    BookmarkProperties out;
    DialogRun run = RunDialog(
        ReadBookmarkProperties(f, 0), out,
        [checked](FavoritesDlg& d) {
          d.LoadAtStartupBox()->SetValue(checked);
          wxCommandEvent e(wxEVT_CHECKBOX, FavoritesDlg::kLoadAtStartupId);
          d.LoadAtStartupBox()->GetEventHandler()->ProcessEvent(e);
        },
        true, checked ? shot : nullptr);
    EXPECT_EQ(run.result, wxID_OK);
    EXPECT_EQ(run.caption, H("זכור את מקומי בספר זה"));
    EXPECT_TRUE(run.boxShown);
    WriteBookmarkProperties(f, 0, out);
    EXPECT_EQ(BookmarkValue(f, 0, "LoadingMode"), checked ? "1" : "0");
  }
  // A plain bookmark: its own caption, no start-up choice, and its LoadingMode never written.
  BookmarkProperties out;
  DialogRun run =
      RunDialog(ReadBookmarkProperties(f, 1), out, [](FavoritesDlg& d) { d.NameEdit()->SetValue(""); }, true);
  EXPECT_EQ(run.caption, H("הגדרות סימניה"));
  EXPECT_FALSE(run.boxShown);
  WriteBookmarkProperties(f, 1, out);
  EXPECT_EQ(BookmarkValue(f, 1, "name"), "");
  EXPECT_EQ(f.FindEntry("Bookmark1", "LoadingMode"), nullptr);
  EXPECT_EQ(ReadBookmarkProperties(f, 1).anchorText, H("\"פרק א\""));
  // Cancel leaves the members as they came.
  f.SetString("Bookmark1", "name", "kept");
  RunDialog(ReadBookmarkProperties(f, 1), out, [](FavoritesDlg& d) { d.NameEdit()->SetValue("x"); }, false);
  EXPECT_EQ(out.name, "kept");
}

TEST(FavoritesDlgUi, NamesComeBackByteForByte) {
  XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", "");
  TempFolder tmp;
  const std::string path = plat::JoinPath(tmp.Path(), "Bookmarks.txt");
  const std::string names[] = {"a // b", H("\"שמות\" פרק ג"), "  blanks at both ends  "};
  ConfigFile f;
  f.SetInt("General", "Size", 3);
  for (int i = 0; i < 3; ++i) f.SetString(BookmarkSectionName(i), "name", names[i]);
  ASSERT_TRUE(f.Save(path));
  ConfigFile fresh;
  ASSERT_TRUE(fresh.Load(path));
  for (int i = 0; i < 3; ++i) {
    BookmarkProperties out;
    DialogRun run = RunDialog(ReadBookmarkProperties(fresh, i), out, {}, true);
    EXPECT_EQ(run.shownName, names[i]);
    EXPECT_EQ(out.name, names[i]);
  }
}

}  // namespace
