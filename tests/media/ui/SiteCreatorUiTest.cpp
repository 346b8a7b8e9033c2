// The site creator's dialog with real clicks, and the whole sample library exported and walked
// in the web engine of the program's panes: every local link, picture, script and style sheet
// of every page names a file of the site.
#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <algorithm>
#include <set>
#include <sstream>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "library/LibrarySettings.h"
#include "media/SiteCreateorDlg.h"
#include "media/SiteCreator.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "skin/XDialogCore.h"
#include "tests/library/LibraryFixtures.h"
#include "tests/support/WxTestSupport.h"

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

// With DI7_SITE_SHOTS naming a folder, the screen is saved there under the name (to look at).
void Shot(const char* name) {
  // Without the variable the function returns at once, so ordinary runs need neither the folder
  // nor the capture program.
  const char* folder = std::getenv("DI7_SITE_SHOTS");
  if (!folder) return;
  // Gives the windows time to paint before the screen is captured.
  Pump(300);
  // The import command of ImageMagick grabs the whole X11 screen. Running it synchronously keeps
  // the test from changing the screen before the picture is taken.
  wxExecute(wxString::Format("import -window root %s/%s.png", folder, name), wxEXEC_SYNC);
}

// Sends real mouse input in screen coordinates, so the window must be visible and uncovered at
// that point. The pump between move and click lets the window see the pointer arrive first.
void ClickAt(wxWindow* window, wxPoint client) {
  wxUIActionSimulator sim;
  sim.MouseMove(window->ClientToScreen(client));
  Pump(60);
  sim.MouseClick();
  Pump(60);
}

void ClickCentre(wxWindow* w) {
  const wxSize s = w->GetClientSize();
  // Across, the point is at most 12 pixels from the left edge: a control 200 wide is hit at x =
  // 12, one 16 wide at x = 8. This lands on the square of a wide check box and not on the empty
  // space after its label.
  ClickAt(w, wxPoint(std::min(s.x / 2, 12), s.y / 2));
}

// The sample library read from the source tree, with user data of the test's own.
class SampleSite : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::string(DI7_SOURCE_DIR) + "/samples";
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs against a
    // missing library.
    ASSERT_TRUE(plat::FolderExists(program_ + "/Books")) << "no sample library (scripts/make-sample-library)";
    user_ = tmp_.Sub("user");
    ASSERT_TRUE(BookLibrary::Instance().Load({program_, user_, user_ + "/MyBooks"}));
    ConfigFile config;
    config.Load(program_ + "/Config.txt");
    LoadLibrarySettings(config);
    g_TempFolder = plat::JoinPath(user_, "Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    // The exporter and renderer work through program-wide globals. The folders are pointed at this
    // test's own user folder, and the export flags are cleared so that nothing is carried over
    // from an earlier test.
    g_UserDataFolder = user_;
    g_ProgramFolder = program_;
    g_SiteExportMode = false;
    g_SitePartMode = 0;
    g_ExportingBookHtml = 0;
    XDialogCore::SetSkinFolders(std::string(DI7_SOURCE_DIR) + "/resources/skins/", user_ + "/Skins/");
    // Each question is answered Yes and its text kept, so no message box can block a run and tests
    // can check what was asked.
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages_.emplace_back(text);
      return kIdYes;
    });
  }
  // The handler captures this fixture, so the previous one must be back before the fixture is
  // destroyed.
  void TearDown() override { SetUserMessageHandler(previous_); }

  std::vector<BookInfo*> AllBooks() {
    std::vector<BookInfo*> books;
    // Finds the books by trying each id from 1 to 19999. Ids without a book are skipped and the
    // result is in ascending id order.
    for (int id = 1; id < 20000; ++id)
      if (BookInfo* b = GlobalFindBookByUniqueId(id)) books.push_back(b);
    return books;
  }
  // The site is built in the "online" folder under the user folder; with no name the result stands
  // for that folder itself.
  std::string Out(const std::string& name = {}) const { return plat::JoinPath(user_ + "/online", name); }

  TempFolder tmp_;
  std::string program_, user_;
  std::vector<std::string> messages_;
  UserMessageHandler previous_;
};

TEST_F(SampleSite, TheDialogStoresEveryChangeAndBuildsWithRealClicks) {
  std::vector<std::string> opened;
  // Documents are recorded here instead of being opened in another program, and true tells the
  // caller that opening succeeded.
  plat::DocumentOpener before = plat::SetDocumentOpener([&](std::string_view p) {
    opened.emplace_back(p);
    return true;
  });
  auto* parent = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(900, 700));
  parent->Show();
  // An ASSERT inside the queued lambda leaves only the lambda, not the test. This flag, set on its
  // last line, shows that every step was reached.
  bool driven = false;
  std::string caption;
  bool progressHiddenAfter = false;
  // DoModal blocks until the dialog closes, so the clicks are queued beforehand and run inside the
  // dialog's own event loop. The dialog doesn't exist yet at this point, which is why the lambda
  // looks for it among the top-level windows.
  wxTheApp->CallAfter([&] {
    SiteCreateorDlg* dlg = nullptr;
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* d = dynamic_cast<SiteCreateorDlg*>(w)) dlg = d;
    ASSERT_NE(dlg, nullptr);
    ASSERT_TRUE(WaitFor([&] { return dlg->IsShown(); }, 5000));
    Pump(200);
    auto* gauge = wxDynamicCast(dlg->FindWindow(SiteCreateorDlg::kProgressId), wxGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_FALSE(gauge->IsShown());
    const std::string cfg = plat::JoinPath(user_, "SiteCreatorConfig.cfg");
    for (int id :
         {SiteCreateorDlg::kClearDestId, SiteCreateorDlg::kCopyDefaultFilesId, SiteCreateorDlg::kCreateIndexesId,
          SiteCreateorDlg::kCopyPicturesId, SiteCreateorDlg::kCreateBooksId}) {
      auto* box = wxDynamicCast(dlg->FindWindow(id), wxCheckBox);
      ASSERT_NE(box, nullptr) << id;
      ClickCentre(box);
      // One click has to leave the box checked, so this also shows that each option was off at the
      // start.
      EXPECT_TRUE(box->GetValue()) << id;
    }
    auto* width = wxDynamicCast(dlg->FindWindow(SiteCreateorDlg::kPageWidthId), wxTextCtrl);
    width->SetValue("700");
    Pump(50);
    // Read while the dialog is still open: every change must reach the settings file at once,
    // without waiting for OK.
    const std::string stored = ReadBytes(cfg);
    for (const char* line : {"m_clear_dest=1", "m_copy_default_files=1", "m_create_indexes=1", "m_copy_pictures=1",
                             "m_create_books=1", "m_page_width=700"})
      EXPECT_NE(stored.find(line), std::string::npos) << line << "\n" << stored;
    Shot("site_creator_dialog");
    ClickCentre(dlg->FindWindow(SiteCreateorDlg::kCreateId));
    // Both conditions are needed. Building() is also false before the click has been handled, and
    // index.html may exist while the build is still going on.
    EXPECT_TRUE(WaitFor([&] { return !dlg->Building() && plat::FileExists(Out("index.html")); }, 30000));
    // Caption and gauge are copied out here because the dialog is gone by the time the test body
    // checks them.
    caption = plat::FromWx(dlg->GetTitle());
    progressHiddenAfter = !gauge->IsShown();
    ClickCentre(dlg->FindWindow(SiteCreateorDlg::kExploreId));
    ClickCentre(dlg->FindWindow(SiteCreateorDlg::kTestId));
    Shot("site_creator_done");
    // Ends DoModal with wxID_OK and so lets the test body go on.
    ClickCentre(dlg->FindWindow(wxID_OK));
    driven = true;
  });
  {
    // Two books keep the build short.
    SiteCreateorDlg dlg(parent, RenderBookForExport);
    // Replaces the dialog's own choice of books, so nothing has to be ticked in a list. One book
    // comes from the plain edition and one from the cantillated edition.
    dlg.Creator().checkedBooks = [] {
      return std::vector<BookInfo*>{GlobalFindBookByUniqueId(721), GlobalFindBookByUniqueId(1683)};
    };
    EXPECT_EQ(dlg.DoModal(), wxID_OK);
  }
  EXPECT_TRUE(driven);
  EXPECT_EQ(caption, "Site creator - finish");
  EXPECT_TRUE(progressHiddenAfter);
  // Book pages are named by id padded to five digits: 721 gives f_00721.html.
  EXPECT_TRUE(plat::FileExists(Out("f_00721.html")));
  EXPECT_TRUE(plat::FileExists(Out("f_01683.html")));
  EXPECT_TRUE(plat::FileExists(Out("SILEOTSR.ttf")));
  // The width typed in the dialog must reach the script that the pages share.
  EXPECT_NE(ReadBytes(Out("b_params.js")).find("GlobalWidth=700;"), std::string::npos);
  ASSERT_FALSE(messages_.empty());
  // With the clear option on, the first question asks whether to delete the current online folder;
  // the handler's Yes lets the build continue. The message is in code page 1255, so the UTF-8
  // literal is converted before comparing.
  EXPECT_EQ(messages_[0], cp1255::W("האם אתה בטוח שברצונך למחוק את ספריית אונליין הנוכחית ?"));
  // The explore button opens the site's folder and the test button its root page, in the order
  // they were clicked.
  EXPECT_EQ(opened, (std::vector<std::string>{Out(), Out("a_root.html")}));
  plat::SetDocumentOpener(before);
  parent->Destroy();
  Pump(50);
}

// Loads file pages into one web view and reads their DOM.
class SiteBrowser {
 public:
  SiteBrowser() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "site", wxPoint(0, 0), wxSize(1100, 900));
    // The view is a child of the frame, so destroying the frame in the destructor removes both.
    view_ = wxWebView::New(frame_, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->Show();
    // Counting loads instead of setting a flag lets Open tell a new load from those before it.
    view_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent&) { ++loads_; });
    view_->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent&) { ++errors_; });
  }
  ~SiteBrowser() { frame_->Destroy(); }

  bool Open(const std::string& path) {
    const int before = loads_;
    // Each call adds its own number to the address, as in "?1" then "?2", so opening the same page
    // twice still gives two different addresses.
    const std::string tag = std::to_string(++count_);
    view_->LoadURL("file://" + plat::ToWx(plat::ToSystemPath(path)) + "?" + tag);
    // The load event alone could belong to an earlier page. The second wait asks the document
    // itself and ends only when it carries this call's tag and has finished loading. An error ends
    // just the first wait; the second must still succeed.
    return WaitFor([&] { return loads_ > before || errors_ > 0; }, 30000) &&
           WaitFor([&] { return Run("location.search + ' ' + document.readyState") == "?" + tag + " complete"; },
                   30000);
  }
  std::string Run(const std::string& script) {
    wxString result;
    // A failed script returns a marker text, so Open's comparison simply stays false and it goes
    // on waiting.
    if (!view_->RunScript(wxString::FromUTF8(script), &result)) return "<script failed>";
    return result.ToStdString(wxConvUTF8);
  }
  int errors() const { return errors_; }

 private:
  wxFrame* frame_;
  wxWebView* view_;
  int loads_ = 0, errors_ = 0, count_ = 0;
};

// Reads each attribute as written in the page, not the full address the engine makes of it, so a
// relative name can be looked up in the site's folder. Names are joined by line breaks for
// std::getline.
const char* kLocalReferences =
    "(function(){var r=[];function add(u){if(u)r.push(u);}"
    "var q=[['a','href'],['img','src'],['script','src'],['link','href']];"
    "for(var k=0;k<q.length;k++){var e=document.getElementsByTagName(q[k][0]);"
    "for(var i=0;i<e.length;i++)add(e[i].getAttribute(q[k][1]));}return r.join('\\n');})()";

// The first link of the page whose text holds the text, as its href.
std::string LinkHref(SiteBrowser& b, const std::string& textUtf8) {
  // The text goes into a single-quoted script string, so it must hold no apostrophe. The result is
  // empty when no link contains it.
  return b.Run(
      "(function(){var a=document.getElementsByTagName('a');for(var i=0;i<a.length;i++)"
      "if(a[i].innerText.indexOf('" +
      textUtf8 + "')>=0)return a[i].getAttribute('href');return '';})()");
}

// The href of the link whose whole text is the text.
std::string ExactLinkHref(SiteBrowser& b, const std::string& textUtf8) {
  // Double quotes surround the text here because the edition names contain apostrophes. Spaces
  // around the link's text are ignored.
  return b.Run(
      "(function(){var a=document.getElementsByTagName('a');for(var i=0;i<a.length;i++)"
      "if(a[i].innerText.trim()==\"" +
      textUtf8 + "\")return a[i].getAttribute('href');return '';})()");
}

TEST_F(SampleSite, EveryPageOfTheExportedSampleOpensAndNamesOnlyFilesOfTheSite) {
  // Drives the creator directly, without the dialog. Clearing the destination is not switched on,
  // and no message at all is expected.
  SiteCreator creator(RenderBookForExport);
  creator.Init();
  creator.settings.m_copy_default_files = 1;
  creator.settings.m_create_indexes = 1;
  creator.settings.m_create_books = 1;
  creator.checkedBooks = [this] { return AllBooks(); };
  creator.Create();
  // GoogleTest evaluates the streamed text only on failure, so front() is never called on an empty
  // list.
  EXPECT_TRUE(messages_.empty()) << cp1255::ToUtf8(messages_.front());

  std::vector<std::string> pages;
  for (const plat::FolderEntry& e : plat::ListFolder(Out()))
    if (!e.isFolder && e.name.size() > 5 && e.name.compare(e.name.size() - 5, 5, ".html") == 0) pages.push_back(e.name);
  // Sorting gives the same order of pages on every run, whatever order the folder listing has.
  std::sort(pages.begin(), pages.end());
  // Book pages of the three editions, none for the books hidden from the index.
  for (int id = 721; id <= 798; ++id) EXPECT_TRUE(plat::FileExists(Out("f_00" + std::to_string(id) + ".html"))) << id;
  for (int id = 1683; id <= 1721; ++id) EXPECT_TRUE(plat::FileExists(Out("f_0" + std::to_string(id) + ".html"))) << id;
  EXPECT_FALSE(plat::FileExists(Out("f_00005.html")));  // the contents book is hidden from the index
  // The cantillated edition's pages tell where its font is.
  for (int id = 1683; id <= 1721; ++id)
    EXPECT_NE(ReadBytes(Out("f_0" + std::to_string(id) + ".html")).find("<a href='SILEOTSR.ttf'>"), std::string::npos)
        << id;
  // The counterpart of the loop above: a page of the plain edition must not mention the font.
  EXPECT_EQ(ReadBytes(Out("f_00721.html")).find("SILEOTSR.ttf"), std::string::npos);
  int indexPages = 0;
  // rfind with position 0 tests for a prefix, and the comparison adds 1 for each match.
  for (const std::string& p : pages) indexPages += p.rfind("d_root__", 0) == 0;
  // 3 edition pages and 3 * 3 section pages make 12.
  EXPECT_GE(indexPages, 12);  // three editions and their three sections each
  for (const char* f :
       {"a_root.html", "index.html", "b_params.js", "b_prefix.js", "b_defaults.js", "b_site.js", "SILEOTSR.ttf"})
    EXPECT_TRUE(plat::FileExists(Out(f))) << f;
  // Nothing of the site tells where the exporter keeps the program or the user's data.
  for (const plat::FolderEntry& e : plat::ListFolder(Out())) {
    if (e.isFolder) continue;
    // Files of every kind in the folder are searched, scripts and the font as well as pages.
    const std::string text = ReadBytes(Out(e.name));
    EXPECT_EQ(text.find(program_), std::string::npos) << e.name;
    EXPECT_EQ(text.find(user_), std::string::npos) << e.name;
  }

  SiteBrowser browser;
  int opened = 0;
  for (const std::string& page : pages) {
    // Stops at the first page that doesn't open, since its references could not be read.
    ASSERT_TRUE(browser.Open(Out(page))) << page;
    ++opened;
    std::istringstream refs(browser.Run(kLocalReferences));
    std::string ref;
    while (std::getline(refs, ref)) {
      // Skips what names no file of the site: anchors within the page, web and mail addresses, and
      // script links.
      if (ref.empty() || ref[0] == '#' || ref.rfind("http:", 0) == 0 || ref.rfind("https:", 0) == 0 ||
          ref.rfind("mailto:", 0) == 0 || ref.rfind("javascript:", 0) == 0)
        continue;
      // Cuts the anchor or query: "f_00721.html#v" becomes "f_00721.html". With neither present,
      // find_first_of returns npos and substr keeps the whole name.
      std::string file = ref.substr(0, ref.find_first_of("#?"));
      EXPECT_TRUE(plat::FileExists(Out(file))) << page << " names " << ref;
    }
    // The bar of crumbs ran: the site's root is always its first link.
    EXPECT_NE(browser.Run("document.querySelector('.site-bar a') ? 'bar' : ''"), "") << page;
  }
  // Each listed page was opened and checked.
  EXPECT_EQ(opened, static_cast<int>(pages.size()));

  // From the root to the first verse of Genesis by the links.
  ASSERT_TRUE(browser.Open(Out("index.html")));
  const std::string root = browser.Run("document.body.innerText");
  for (const char* edition : {"תנ''ך", "תנ''ך מנוקד", "תנ''ך בטעמים"})
    EXPECT_NE(root.find(edition), std::string::npos) << edition << "\n" << root;
  Shot("site_index_page");
  // The match must be exact because the plain edition's name also begins the names of the other
  // two, so a search by contained text could pick a different edition.
  std::string href = ExactLinkHref(browser, "תנ''ך");
  ASSERT_FALSE(href.empty());
  ASSERT_TRUE(browser.Open(Out(href))) << href;
  href = LinkHref(browser, "תורה");
  ASSERT_FALSE(href.empty());
  ASSERT_TRUE(browser.Open(Out(href))) << href;
  // Takes the first link of the section's index, which has to lead to the first book of the Torah.
  href = browser.Run("document.querySelector('.site-index a').getAttribute('href')");
  ASSERT_TRUE(browser.Open(Out(href))) << href;
  const std::string book = browser.Run("document.body.innerText");
  EXPECT_NE(book.find("בראשית"), std::string::npos);
  // The verse is searched without vowel points or cantillation marks, which works because the walk
  // went through the plain edition.
  EXPECT_NE(book.find("בראשית ברא אלהים את השמים ואת הארץ"), std::string::npos) << book.substr(0, 2000);
  Shot("site_book_page");
}

}  // namespace
