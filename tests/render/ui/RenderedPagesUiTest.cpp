// Every book of the sample library rendered and opened in a web view; Genesis in its pointed
// edition checked for its direction, its chapter headings and its points. With the environment
// variable DI7_RENDER_SCREENSHOT set to a file name, a screenshot of Genesis is written there.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/webview.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "LibraryFixtures.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"
#include "render/RenderHost.h"

namespace {

// Pumps events until done() or the time is up.
template <typename Done>
bool PumpUntil(Done done, int seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    wxTheApp->Yield(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// A main window for the renderer: shows navigated pages in one web view.
class WebViewHost : public RenderHost {
 public:
  WebViewHost() {
    frame_ = new wxFrame(nullptr, wxID_ANY, "pages", wxPoint(0, 0), wxSize(1280, 1000));
    view_ = wxWebView::New(frame_, wxID_ANY);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->Show();
    view_->Bind(wxEVT_WEBVIEW_LOADED, [this](wxWebViewEvent&) { ++loads_; });
    view_->Bind(wxEVT_WEBVIEW_ERROR, [this](wxWebViewEvent&) { ++errors_; });
  }
  ~WebViewHost() override { frame_->Destroy(); }

  void Navigate(const std::string& url, const std::string& title, int, int, const RenderedPageSource*) override {
    lastUrl = url;
    lastTitle = title;
    // Every book goes to the same page file: a query of its own makes the view read it anew
    // instead of taking the new page for a move inside the old one.
    const int before = loads_;
    std::string file = url.substr(0, url.find('#'));
    std::string anchor = url.substr(file.size());
    view_->LoadURL("file://" + plat::ToWx(plat::ToSystemPath(file)) + "?" + std::to_string(++count_) +
                   plat::ToWx(anchor));
    const std::string search = "?" + std::to_string(count_);
    loaded = PumpUntil([&] { return loads_ > before || errors_ > 0; }, 30) &&
             PumpUntil([&] { return Run("location.search + ' ' + document.readyState") == search + " complete"; }, 30);
  }

  std::string Run(const char* script) {
    wxString result;
    if (!view_->RunScript(wxString::FromUTF8(script), &result)) return "<script failed>";
    return result.ToStdString(wxConvUTF8);
  }

  int errors() const { return errors_; }
  std::string lastUrl, lastTitle;
  bool loaded = false;

 private:
  wxFrame* frame_;
  wxWebView* view_;
  int loads_ = 0;
  int errors_ = 0;
  int count_ = 0;
};

class RenderedPagesUi : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::string(DI7_SOURCE_DIR) + "/samples";
    ASSERT_TRUE(plat::FolderExists(program_ + "/Books")) << "no sample library (scripts/make-sample-library)";
    folders_ = {program_, tmp_.Sub("user"), tmp_.Sub("user/MyBooks")};
    ASSERT_TRUE(BookLibrary::Instance().Load(folders_));
    g_TempFolder = tmp_.Sub("Temp");
    ASSERT_TRUE(plat::MakeFolders(g_TempFolder));
    g_UserDataFolder = folders_.userDataFolder;
    g_ProgramFolder = program_;
  }
  TempFolder tmp_;
  std::string program_;
  LibraryFolders folders_;
};

TEST_F(RenderedPagesUi, EverySampleBookRendersAndOpens) {
  WebViewHost host;
  SetRenderHost(&host);
  int books = 0;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookInfo* book = &g_BookTable[i].info;
    // The special books stand for pages that the program builds; their text is no book.
    if ((book->uniqueId >= 3 && book->uniqueId <= 7) || (book->uniqueId >= 50 && book->uniqueId <= 59)) continue;
    std::string shown;
    host.loaded = false;
    ASSERT_TRUE(RenderBook(shown, book)) << cp1255::ToUtf8(g_BookTable[i].path);
    EXPECT_TRUE(host.loaded) << cp1255::ToUtf8(g_BookTable[i].path);
    EXPECT_EQ(host.lastUrl, shown + "#EntryPoint");
    EXPECT_EQ(host.lastTitle, book->title);
    EXPECT_EQ(host.Run("document.querySelector('h1,h2,h3,h4,h5,h6') ? 'headings' : 'none'"), "headings")
        << cp1255::ToUtf8(g_BookTable[i].path);
    ++books;
  }
  EXPECT_EQ(host.errors(), 0);
  EXPECT_GE(books, 117);
  SetRenderHost(nullptr);
}

TEST_F(RenderedPagesUi, PointedGenesisReadsRightToLeftWithItsChapters) {
  BookInfo* genesis = GlobalFindBookByUniqueId(760);
  ASSERT_NE(genesis, nullptr);
  WebViewHost host;
  SetRenderHost(&host);
  std::string shown;
  ASSERT_TRUE(RenderBook(shown, genesis));
  ASSERT_TRUE(host.loaded);
  EXPECT_EQ(host.Run("getComputedStyle(document.querySelector('.Section2')).direction + ' ' + "
                     "getComputedStyle(document.getElementsByTagName('h4')[0]).direction"),
            "rtl rtl");
  EXPECT_EQ(host.Run("String(document.getElementsByTagName('h4').length)"), "50");
  EXPECT_EQ(host.Run("document.getElementsByTagName('h4')[0].textContent"), "\u00a0בראשית פרק-א");
  // The first verse with its points (bet with dagesh and sheva).
  EXPECT_EQ(host.Run("document.body.innerText.indexOf('"
                     "\u05d1\u05bc\u05b0\u05e8\u05b5\u05d0\u05e9\u05c1\u05b4\u05d9\u05ea') >= 0 ? 'pointed' : 'plain'"),
            "pointed");
  if (const char* shot = std::getenv("DI7_RENDER_SCREENSHOT")) {
    PumpUntil([] { return false; }, 1);
    std::system(("import -window root '" + std::string(shot) + "'").c_str());
  }
  SetRenderHost(nullptr);
}

}  // namespace
