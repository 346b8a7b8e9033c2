// Replacer's HTML view in a real web view: the pages' scripts do not run, no window opens, web
// links and command links go nowhere, and the page shown is reloaded only by Refresh.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/webview.h>

#include <memory>
#include <string>
#include <vector>

#include "../../foundation/browser/ui/LoopbackHttpServer.h"
#include "../../support/WxTestSupport.h"
#include "platform/Files.h"
#include "replacer/Html/CHHCtrl.h"

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

// Each test gets its own event loop, temporary folder and frame holding one HTML view. Tests write
// pages with Page, open them with Load and act on them with Js. What the view does comes back
// through handlers bound on the frame, which count finished documents and requested windows, and
// through a launcher hook that records addresses. These handlers run while events are pumped, so a
// check must follow Pump or WaitFor. SetUp skips the test when no web view is available.
class PreviewView : public ::testing::Test {
 protected:
  void SetUp() override {
    loop_ = std::make_unique<wxGUIEventLoop>();
    activator_ = std::make_unique<wxEventLoopActivator>(loop_.get());
    char tmpl[] = "/tmp/replacer_preview_XXXXXX";
    // mkdtemp writes the folder's final name into tmpl, so the array must be writable and is
    // copied to dir_ only afterwards.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    ::CHHCtrl::SetUserBrowserLauncher([this](const std::string& url) { launched_.push_back(url); });
    frame_ = new wxFrame(nullptr, wxID_ANY, "preview", wxPoint(1400, 0), wxSize(600, 400));
    view_ = new replacer::CHHCtrl;
    ASSERT_TRUE(view_->CreateDefault(frame_));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view_, 1, wxEXPAND);
    frame_->SetSizer(sizer);
    frame_->Bind(EVT_HHCTRL_DOCUMENT_COMPLETE, [this](wxCommandEvent& e) {
      ++completions_;
      e.Skip();
    });
    frame_->Bind(EVT_HHCTRL_NEW_WINDOW, [this](wxCommandEvent&) { ++newWindows_; });
    frame_->Show();
    frame_->Layout();
    Pump(50);
    if (!view_->HasBrowser()) GTEST_SKIP() << "no web view here";
  }
  void TearDown() override {
    // Destroying the frame also destroys its child view_, while the event loop is still there for
    // the Pump that follows.
    delete frame_;
    Pump(20);
    ::CHHCtrl::SetUserBrowserLauncher({});
    // The activator refers to the loop and restores the previous active one when destroyed, so it
    // goes first.
    activator_.reset();
    loop_.reset();
    std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  // The body argument must bring its own body tags. Each page has the title "t", which a test can
  // compare later.
  std::string Page(const std::string& name, const std::string& body) {
    std::string path = dir_ + "/" + name;
    EXPECT_TRUE(plat::WriteFileAtomic(path, "<html><head><title>t</title></head>" + body + "</html>"));
    return path;
  }
  bool Load(const std::string& url) {
    // The count is taken before navigating, so a completion that arrives during the call still
    // counts.
    int before = completions_;
    view_->Navigate2(url);
    return WaitFor([&] { return completions_ > before; }, 15000);
  }
  std::string Js(const std::string& script) {
    std::string out;
    if (!view_->RunScript(script, &out)) return "<error>";
    return out;
  }

  std::unique_ptr<wxGUIEventLoop> loop_;
  std::unique_ptr<wxEventLoopActivator> activator_;
  std::string dir_;
  wxFrame* frame_ = nullptr;
  replacer::CHHCtrl* view_ = nullptr;
  int completions_ = 0;
  int newWindows_ = 0;
  std::vector<std::string> launched_;
};

TEST_F(PreviewView, PagesRunNoScriptAndOpenNoWindow) {
  EXPECT_TRUE(view_->PageScriptsOff());
  std::string page = Page("temp.html",
                          "<body onload=\"window.open('other.html')\"><script>document.title='x';"
                          "window.open('https://example.org/');</script>text</body>");
  Page("other.html", "<body>other</body>");
  ASSERT_TRUE(Load(page));
  // Something that must not happen gives no event to wait for, so a fixed time is allowed for it.
  Pump(300);
  EXPECT_EQ(view_->GetTitle(), "t");
  EXPECT_EQ(newWindows_, 0);
  EXPECT_TRUE(launched_.empty());
  EXPECT_NE(view_->GetLocationURL().find("temp.html"), std::string::npos);
}

TEST_F(PreviewView, LinksToTheWebAndCommandLinksGoNowhere) {
  // A server that answers gives the web link a reachable target, so staying on the page is not
  // just a failed load.
  LoopbackHttpServer server("<html><body>remote</body></html>");
  ASSERT_GT(server.Port(), 0);
  Page("target.html", "<body>target</body>");
  std::string page = Page("links.html", "<body><a id=web href='" + server.Url("/remote.htm") +
                                            "'>web</a><a id=cmd href='#do it!'>command</a>"
                                            "<a id=local href='target.html'>local</a></body>");
  ASSERT_TRUE(Load(page));
  const std::string shown = view_->GetLocationURL();
  for (const char* id : {"web", "cmd"}) {
    Js(std::string("document.getElementById('") + id + "').click()");
    Pump(500);
    EXPECT_EQ(view_->GetLocationURL(), shown) << id;
  }
  // The click on "#do it!" must also leave no command to be fetched.
  EXPECT_EQ(view_->TakeCommand(), "");
  // A local page that can be read is opened.
  int before = completions_;
  Js("document.getElementById('local').click()");
  EXPECT_TRUE(WaitFor([&] { return completions_ > before; }, 10000));
  EXPECT_NE(view_->GetLocationURL().find("target.html"), std::string::npos);

  // The page shown, asked for again, is not reloaded; Refresh reloads it.
  before = completions_;
  view_->Navigate2(dir_ + "/target.html");
  Pump(400);
  // The count stays equal here, so the same value of before serves to detect the one completion
  // Refresh must add.
  EXPECT_EQ(completions_, before);
  view_->Refresh();
  EXPECT_TRUE(WaitFor([&] { return completions_ > before; }, 10000));
}

}  // namespace
