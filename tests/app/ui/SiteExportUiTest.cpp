// The site export through the program: di7 on a copy of the sample library in developer mode,
// every book of the tree checked, command 29229, the five switches ticked with real clicks and
// "Create" pressed; the site then holds the root, the folder pages and a page for every book.
#include <wx/checkbox.h>

#include <cstdlib>

#include "MainWindowFixture.h"
#include "foundation/messages/UserMessage.h"
#include "media/SiteCreateorDlg.h"
#include "render/BookRenderer.h"

using namespace mainwin;

namespace {

// Does nothing unless DI7_SITE_SHOTS names a folder. The pump gives the windows time to paint, and
// wxEXEC_SYNC holds the test until the picture is taken, so the next click cannot change the
// screen first.
void Shot(const char* name) {
  const char* folder = std::getenv("DI7_SITE_SHOTS");
  if (!folder) return;
  Pump(300);
  wxExecute(wxString::Format("import -window root %s/%s.png", folder, name), wxEXEC_SYNC);
}

// The x is capped at 12 pixels, so on a wide check box the click lands near the left end and not
// in the empty space past the label: a 200x20 control is clicked at (12, 10), a 16x20 one at (8,
// 10).
void ClickCentre(wxWindow* w) {
  const wxSize s = w->GetClientSize();
  ClickAt(w, wxPoint(std::min(s.x / 2, 12), s.y / 2));
}

class SiteExportUi : public MainWindowTest<> {
 protected:
  // The old Books folder is removed first because cp -r would merge into it and leave the
  // fixture's own books among the samples. cp returns non-zero if one of its sources is missing,
  // which fails the set-up.
  void SetUp() override {
    MainWindowTest::SetUp();
    const std::string samples = std::string(DI7_SOURCE_DIR) + "/samples";
    ASSERT_TRUE(plat::FolderExists(samples + "/Books")) << "no sample library (scripts/make-sample-library)";
    std::system(("rm -rf '" + lib_.program + "/Books'").c_str());
    ASSERT_EQ(std::system(("cp -r '" + samples + "/Books' '" + samples + "/pics' '" + samples + "/Config.txt' '" +
                           samples + "/BooksConfig.txt' '" + samples + "/BooksList.txt' '" + samples +
                           "/OnlineTemplates' '" + lib_.program + "/'")
                              .c_str()),
              0);
  }
  // The handler installed by the test captures this fixture, so it is replaced before the fixture
  // goes away.
  void TearDown() override {
    SetUserMessageHandler(previous_);
    MainWindowTest::TearDown();
  }
  std::string Out(const std::string& name) const { return plat::JoinPath(userData_ + "/online", name); }

  UserMessageHandler previous_;
  std::vector<std::string> messages_;
};

TEST_F(SiteExportUi, TheProgramExportsTheCheckedSampleLibrary) {
  StartWindow([](CDi7Dlg*) { g_DebugMode = true; });
  ASSERT_TRUE(WaitForPage(dlg_->GetPane(0), "his_temp"));
  g_DebugMode = true;
  // Answers Yes to every message, so that no question halts the export.
  previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
    messages_.emplace_back(text);
    return kIdYes;
  });
  {
    wxCommandEvent all(wxEVT_BUTTON, CDi7Dlg::kCheckAllBooksId);
    all.SetEventObject(dlg_->FindWindow(CDi7Dlg::kCheckAllBooksId));
    dlg_->FindWindow(CDi7Dlg::kCheckAllBooksId)->GetEventHandler()->ProcessEvent(all);
  }
  ASSERT_TRUE(dlg_->AreAllBooksChecked());
  // Taken before the export, to show afterwards that rendering the books for the site left the
  // panes' own pages alone.
  const std::string pane0 = BookPanePagePath(0), pane1 = BookPanePagePath(1);
  const std::string page0 = ReadBytes(pane0), page1 = ReadBytes(pane1);

  bool driven = false;
  // Queued before the command is sent, because it has to run inside ProcessEvent below while the
  // dialog is open. A failed ASSERT here leaves only this lambda; driven then stays false and the
  // check after the command fails too.
  wxTheApp->CallAfter([&] {
    SiteCreateorDlg* site = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<SiteCreateorDlg*>(w)) site = d;
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(WaitFor([&] { return site->IsShown(); }, 5000));
    Pump(200);
    for (int id :
         {SiteCreateorDlg::kClearDestId, SiteCreateorDlg::kCopyDefaultFilesId, SiteCreateorDlg::kCreateIndexesId,
          SiteCreateorDlg::kCopyPicturesId, SiteCreateorDlg::kCreateBooksId}) {
      auto* box = wxDynamicCast(site->FindWindow(id), wxCheckBox);
      ASSERT_NE(box, nullptr) << id;
      ClickCentre(box);
      // A click toggles the box, so this also requires that it started unticked.
      EXPECT_TRUE(box->GetValue()) << id;
    }
    ClickCentre(site->FindWindow(SiteCreateorDlg::kCreateId));
    // Both conditions are needed: index.html may exist before the build ends, and Building() alone
    // does not show that anything was written.
    EXPECT_TRUE(WaitFor([&] { return !site->Building() && plat::FileExists(Out("index.html")); }, 120000));
    EXPECT_EQ(plat::FromWx(site->GetTitle()), "Site creator - finish");
    Shot("site_creator_program");
    // Closes the dialog, which lets the command return.
    ClickCentre(site->FindWindow(wxID_OK));
    driven = true;
  });
  wxCommandEvent command(wxEVT_MENU, 29229);
  command.SetEventObject(dlg_);
  dlg_->GetEventHandler()->ProcessEvent(command);
  EXPECT_TRUE(driven);

  for (const char* f : {"a_root.html", "index.html", "b_params.js", "b_prefix.js", "b_defaults.js", "b_site.js",
                        "b_site.css", "SILEOTSR.ttf"})
    EXPECT_TRUE(plat::FileExists(Out(f))) << f;
  // Book ids are padded to five digits: 721 gives f_00721.html and 1683 gives f_01683.html.
  for (int id = 721; id <= 798; ++id) EXPECT_TRUE(plat::FileExists(Out("f_00" + std::to_string(id) + ".html"))) << id;
  for (int id = 1683; id <= 1721; ++id) EXPECT_TRUE(plat::FileExists(Out("f_0" + std::to_string(id) + ".html"))) << id;
  EXPECT_FALSE(plat::FileExists(Out("f_00005.html")));  // the contents book is hidden from the index
  // The root lists the three editions; each edition lists its three sections.
  const std::string root = ReadBytes(Out("a_root.html"));
  // The quotes are part of the search text: the first title begins the other two, and only its
  // closing quote tells it apart.
  for (const char* edition : {"\"תנ''ך\"", "\"תנ''ך מנוקד\"", "\"תנ''ך בטעמים\""})
    EXPECT_NE(root.find(cp1255::W(edition)), std::string::npos) << edition;
  int folderPages = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(userData_ + "/online")) {
    if (e.name.rfind("d_root__", 0) != 0) continue;
    ++folderPages;
    const std::string page = ReadBytes(Out(e.name));
    // A page without this text still counts as a folder page but is not searched for the sections.
    if (page.find("\"folder\"") == std::string::npos) continue;
    for (const char* section : {"\"תורה\"", "\"נביאים\"", "\"כתובים\""})
      EXPECT_NE(page.find(cp1255::W(section)), std::string::npos) << e.name << " " << section;
  }
  EXPECT_GE(folderPages, 12);
  // The panes' pages are as they were.
  EXPECT_EQ(ReadBytes(pane0), page0);
  EXPECT_EQ(ReadBytes(pane1), page1);
  EXPECT_EQ(g_ExportingBookHtml, 0);
  EXPECT_FALSE(g_SiteExportMode);
}

}  // namespace
