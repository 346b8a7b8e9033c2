// The browser view in a real web view under a display: clicks on command links, refused and
// allowed navigations, placement after loading, marks, remote pages, new windows, and the
// rendering of a Windows-1255 Hebrew page.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>
#include <wx/uiaction.h>
#include <wx/webview.h>
#include "tests/support/WxTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LoopbackHttpServer.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageMarks.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/browser/WebViewModuleUi.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

using cp1255::W;

namespace {

using wxtest::Pump;
using wxtest::WaitFor;

struct Visits : TabVisitLog {
  std::vector<std::string> locations;
  bool AddVisit(const std::string& location, TabPage*) override {
    locations.push_back(location);
    return true;
  }
};

class TestView : public CHHCtrl {
 public:
  struct Seen {
    std::string url;
    bool cancelled;
  };
  std::vector<Seen> seen;
  using CHHCtrl::DocumentComplete;

 protected:
  void OnBeforeNavigate2(const std::string& url, bool* cancel) override {
    CHHCtrl::OnBeforeNavigate2(url, cancel);
    seen.push_back({url, *cancel});
  }
};

const char kHead[] =
    "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1255\">"
    "<title>page</title></head>";

class BrowserView : public ::testing::Test {
 protected:
  void SetUp() override {
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    char tmpl[] = "/tmp/di7_hhctrl_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    prog = dir + "/prog";
    data = prog + "/ZidizavUserData";
    temp = data + "/Temp";
    ASSERT_TRUE(plat::MakeFolders(temp));
    SetProgramPageFolders(prog, temp);
    SetAutoHideMessageHandler([this](std::string_view text) { messages.emplace_back(text); });
    CHHCtrl::SetUserBrowserLauncher([this](const std::string& url) { launched.push_back(url); });

    // Off the screen: the display is shared by every test that runs at the same time, and
    // only the tests that click or look at pixels need a place on it (PlaceOnScreen).
    frame = new wxFrame(nullptr, wxID_ANY, "view", wxPoint(1400, 0), wxSize(800, 600));
    view = new TestView;
    ASSERT_TRUE(view->CreateDefault(frame));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    frame->Bind(EVT_HHCTRL_DOCUMENT_COMPLETE, [this](wxCommandEvent& e) {
      ++completions;
      e.Skip();
    });
    frame->Show();
    frame->Layout();
    Pump(100);
  }
  void TearDown() override {
    delete frame;
    Pump(20);
    SetAutoHideMessageHandler({});
    CHHCtrl::SetUserBrowserLauncher({});
    SetProgramPageFolders("", "");
    m_activator.reset();
    m_loop.reset();
    std::system(("rm -rf '" + dir + "'").c_str());
  }

  std::string Page(const std::string& path, const std::string& body, const std::string& title = "page") {
    std::string head = kHead;
    head.replace(head.find("<title>page"), 11, "<title>" + title);
    EXPECT_TRUE(plat::WriteFileAtomic(path, head + body + "</html>"));
    return path;
  }
  bool Load(const std::string& url) {
    int before = completions;
    view->Navigate2(url);
    return WaitFor([&] { return completions > before; }, 15000);
  }
  std::string Js(const std::string& script) {
    std::string out;
    if (!view->RunScript(script, &out)) return "<error>";
    return out;
  }
  void PlaceOnScreen(wxPoint pos, wxSize size) {
    frame->SetSize(wxRect(pos, size));
    frame->Raise();
    Pump(150);
  }
  // A click on the link with that id, as the page's own script would click it; waits until
  // the view saw a navigation, or until the condition given holds.
  void Click(const std::string& id, const std::function<bool()>& until = nullptr) {
    std::size_t before = view->seen.size();
    Js("document.getElementById('" + id + "').click()");
    if (until) EXPECT_TRUE(WaitFor(until, 5000)) << id;
    else EXPECT_TRUE(WaitFor([&] { return view->seen.size() > before; }, 5000)) << id;
    Pump(20);
  }
  // A real mouse click on the link with that id. The link is first pinned to the bottom right
  // corner of the view, where windows of other tests rarely come; a click that does not reach
  // the view is tried again after raising the window.
  void MouseClick(const std::string& id) {
    std::string r = Js("(function(){var e=document.getElementById('" + id +
                       "');e.style.position='fixed';e.style.right='2px';e.style.bottom='2px';"
                       "e.style.zIndex='99';var r=e.getBoundingClientRect();"
                       "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()");
    long x = 0, y = 0;
    wxString s = plat::ToWx(r);
    ASSERT_TRUE(s.BeforeFirst(',').ToLong(&x) && s.AfterFirst(',').ToLong(&y)) << r;
    std::size_t before = view->seen.size();
    for (int attempt = 0; attempt < 4 && view->seen.size() == before; ++attempt) {
      frame->Raise();
      Pump(30);
      wxUIActionSimulator sim;
      sim.MouseMove(view->GetBrowser()->ClientToScreen(wxPoint(static_cast<int>(x), static_cast<int>(y))));
      Pump(30);
      sim.MouseClick();
      WaitFor([&] { return view->seen.size() > before; }, 1500);
    }
    EXPECT_GT(view->seen.size(), before) << id;
    Js("(function(){var e=document.getElementById('" + id + "');e.style.position='';})()");
    Pump(20);
  }
  // Selects characters [start, start + length) of the first text node of the element.
  void SelectIn(const std::string& id, int start, int length) {
    Js("(function(){var t=document.getElementById('" + id +
       "').firstChild;var r=document.createRange();"
       "r.setStart(t," +
       std::to_string(start) + ");r.setEnd(t," + std::to_string(start + length) +
       ");var s=getSelection();s.removeAllRanges();s.addRange(r);})()");
  }
  std::string SelectedText() { return Js("getSelection().toString()"); }
  std::string SelectedIn() {
    return Js("(function(){var n=getSelection().anchorNode;return n&&n.parentNode?n.parentNode.id:'';})()");
  }

  std::unique_ptr<wxGUIEventLoop> m_loop;
  std::unique_ptr<wxEventLoopActivator> m_activator;
  std::string dir, prog, data, temp;
  wxFrame* frame = nullptr;
  TestView* view = nullptr;
  int completions = 0;
  std::vector<std::string> messages;
  std::vector<std::string> launched;
};

}  // namespace

// The web view is made with the view's first page, from the program's web-view module: a view
// that shows no page asks nothing of the engine and answers as a view without a document.
TEST_F(BrowserView, TheWebViewIsMadeWithTheFirstPage) {
  EXPECT_FALSE(view->HasBrowser());
  EXPECT_EQ(view->GetScrollTop(), -1);
  EXPECT_EQ(view->GetSelectionText(false, false, false), "");
  EXPECT_EQ(view->GetLocationURL(), "");
  view->Navigate2("");
  EXPECT_FALSE(view->HasBrowser());
  ASSERT_TRUE(Load(Page(temp + "/first.htm", "<body><p id='p'>first</p></body>")));
  EXPECT_TRUE(view->HasBrowser());
  EXPECT_TRUE(WebViewModule::IsLoaded());
  EXPECT_EQ(Js("document.getElementById('p').textContent"), "first");
  // A second view shares the loaded module.
  TestView other;
  ASSERT_TRUE(other.CreateDefault(frame));
  EXPECT_FALSE(other.HasBrowser());
  EXPECT_NE(other.GetBrowser(), nullptr);
  EXPECT_TRUE(other.HasBrowser());
}

// Making the first web view starts the engine, and the event loop runs meanwhile: a page asked
// for then (a book clicked as soon as the window shows, while its start page is on its way) is
// the page the view ends on, and the view makes one web view only.
TEST_F(BrowserView, APageAskedForWhileTheWebViewIsMadeIsThePageShown) {
  const std::string first = Page(temp + "/first.htm", "<body><p id='p'>first</p></body>");
  const std::string second = Page(temp + "/second.htm", "<body><p id='p'>second</p></body>");
  int asked = 0;
  wxTimer during;
  during.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (asked++ > 0) return;
    view->Navigate2(second);
    // Other users of the view ask for its web view as well (the window's poll).
    view->GetBrowser();
  });
  during.Start(1);
  view->Navigate2(first);
  during.Stop();
  ASSERT_GT(asked, 0) << "the event loop did not run while the web view was made";
  const auto onSecond = [&] { return view->GetLocationURL().find("second") != std::string::npos; };
  ASSERT_TRUE(WaitFor([&] { return view->IsLoadDone(100000) && onSecond(); }, 15000)) << view->GetLocationURL();
  EXPECT_EQ(Js("document.getElementById('p').textContent"), "second");
  int webViews = 0;
  for (wxWindow* child : view->GetChildren()) webViews += dynamic_cast<wxWebView*>(child) != nullptr;
  EXPECT_EQ(webViews, 1);
}

TEST_F(BrowserView, MouseClicksOnCommandLinksBecomePendingCommands) {
  PlaceOnScreen(wxPoint(480, 424), wxSize(800, 600));
  std::string page = Page(temp + "/page1.htm",
                          "<body style='font-size:24px'>"
                          "<a id=open href='#dbindex_open_book_12!'>open</a><br>"
                          "<a id=bm href='#bm:0000012-#some%20text!'>bookmark</a><br>"
                          "<a id=heb href='#" +
                              W("פתח_ספר_בְּרֵאשִׁית") + "!'>" + W("עברית") +
                              "</a><br>"
                              "<a id=amp href='#bm:0000001-#a%26b%25c d!'>escaped</a><br>"
                              "<a id=bare href='page1.htm!'>no hash</a><br>"
                              "<a id=missing href='missing.htm'>missing</a><br>"
                              "<a id=other href='#other'>other anchor</a>"
                              "<p style='height:3000px'></p><a name=other>here</a></body>");
  ASSERT_TRUE(Load(page));
  std::string shown = view->GetLocationURL();
  EXPECT_EQ(UrlToFilePath(shown), page);
  Visits visits;
  view->SetTabHistory(&visits);
  view->SetTabPage(reinterpret_cast<TabPage*>(&visits));

  MouseClick("open");
  ASSERT_FALSE(view->seen.empty());
  EXPECT_TRUE(view->seen.back().cancelled);
  EXPECT_EQ(view->TakeCommand(), "dbindex_open_book_12");
  EXPECT_EQ(view->TakeCommand(), "");
  EXPECT_EQ(plat::FromWx(view->GetBrowser()->GetCurrentURL()), shown);  // nothing navigated

  MouseClick("open");
  MouseClick("bm");  // a second click before the command is taken replaces it
  EXPECT_EQ(view->TakeCommand(), "bm:0000012-#some text");

  MouseClick("heb");  // the same Windows-1255 bytes the page wrote
  EXPECT_EQ(view->TakeCommand(), W("פתח_ספר_בְּרֵאשִׁית"));

  MouseClick("amp");  // escapes the page wrote itself stay for the mark reader
  EXPECT_EQ(view->TakeCommand(), "bm:0000001-#a%26b%25c d");

  MouseClick("open");
  MouseClick("bare");  // no '#': cancelled, the earlier command stays
  EXPECT_TRUE(view->seen.back().cancelled);
  EXPECT_EQ(view->TakeCommand(), "dbindex_open_book_12");

  MouseClick("missing");
  EXPECT_TRUE(view->seen.back().cancelled);
  EXPECT_EQ(view->TakeCommand(), "");
  EXPECT_TRUE(visits.locations.empty());  // cancelled navigations record nothing

  int before = completions;
  MouseClick("other");  // the page shown with another anchor goes through
  EXPECT_FALSE(view->seen.back().cancelled);
  EXPECT_TRUE(WaitFor([&] { return view->GetLocationURL() == shown + "#other"; }, 3000));
  EXPECT_TRUE(WaitFor([&] { return view->IsLoadDone(100000); }, 3000));  // the jump completes
  Pump(300);
  EXPECT_EQ(completions, before + 1);  // once: the web view itself reports no completion
  ASSERT_EQ(visits.locations.size(), 1u);
  EXPECT_EQ(visits.locations[0], shown + "#other");
}

TEST_F(BrowserView, ContentsAnchorUrlIsTheCommand) {
  std::string page = Page(temp + "/toc.htm",
                          "<body><a id=toc href='#HtmpReportNum0002_L3'>contents</a>"
                          "<p style='height:2000px'></p><a name=HtmpReportNum0002_L3>c</a></body>");
  ASSERT_TRUE(Load(page));
  std::string shown = view->GetLocationURL();
  Click("toc");
  EXPECT_FALSE(view->seen.back().cancelled);
  std::string command;
  EXPECT_TRUE(WaitFor([&] { return !(command = view->TakeCommand()).empty(); }, 3000));
  EXPECT_EQ(command, shown + "#HtmpReportNum0002_L3");
}

TEST_F(BrowserView, SamePageAgainScrollsToTopWithoutReloading) {
  Visits visits;
  view->SetTabHistory(&visits);
  view->SetTabPage(reinterpret_cast<TabPage*>(&visits));
  std::string page = Page(temp + "/long.htm", "<body><p id=top>top</p><p style='height:5000px'></p></body>");
  ASSERT_TRUE(Load(page + "#EntryPoint"));
  Js("window.__marker = 7; (document.scrollingElement).scrollTop = 900;");
  visits.locations.clear();
  int before = completions;
  view->Navigate2(page);
  EXPECT_TRUE(WaitFor([&] { return view->GetScrollTop() == 0; }, 3000));
  Pump(300);
  EXPECT_EQ(Js("String(window.__marker)"), "7");  // not reloaded
  EXPECT_EQ(completions, before);
  ASSERT_EQ(visits.locations.size(), 1u);
  EXPECT_EQ(UrlToFilePath(visits.locations[0]), page);
  EXPECT_EQ(visits.locations[0].find('#'), std::string::npos);

  // A jump to an anchor of the page shown moves within it, and completes once.
  before = completions;
  view->SetPendingScroll(123);
  view->Navigate2(page + "#top");
  EXPECT_TRUE(WaitFor([&] { return completions > before; }, 3000));
  Pump(300);
  EXPECT_EQ(completions, before + 1);
  EXPECT_EQ(UrlToFilePath(view->GetLocationURL()), page);
  EXPECT_EQ(std::string(AnchorOf(view->GetLocationURL())), "top");
  EXPECT_EQ(Js("String(window.__marker)"), "7");
  EXPECT_EQ(view->GetScrollTop(), 123);

  // Refresh reloads.
  before = completions;
  view->Refresh();
  EXPECT_TRUE(WaitFor([&] { return completions > before; }, 10000));
  EXPECT_EQ(Js("String(window.__marker)"), "undefined");
}

TEST_F(BrowserView, PendingScrollAndMarksAreAppliedWhenTheDocumentCompletes) {
  std::string body =
      "<body style='margin:0'><p style='height:4000px'>start</p>"
      "<p id=target>the target words are here</p><p style='height:4000px'></p></body>";
  std::string page = Page(temp + "/scroll.htm", body);
  view->SetPendingScroll(-0.5);
  ASSERT_TRUE(Load(page));
  int height = std::atoi(Js("document.scrollingElement.scrollHeight").c_str());
  ASSERT_GT(height, 4000);
  EXPECT_EQ(view->GetScrollTop(), height / 2);

  // A mark that is found is selected; nothing is told.
  std::string other = Page(temp + "/scroll2.htm", body);
  view->SetPendingLocation("&target words are&words");
  ASSERT_TRUE(Load(other));
  EXPECT_EQ(SelectedText(), "words");
  EXPECT_EQ(SelectedIn(), "target");
  EXPECT_GT(view->GetScrollTop(), 3000);
  EXPECT_TRUE(messages.empty());

  // A mark that is not found is told once, though it is tried on two completions.
  view->SetPendingLocation("&no such words&no such");
  ASSERT_TRUE(Load(page));
  int before = completions;
  view->Refresh();
  ASSERT_TRUE(WaitFor([&] { return completions > before; }, 10000));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], W("הפעולה נכשלה - המקום המבוקש לא נמצא"));

  // A jump text selects its second whole-word occurrence when there is one.
  std::string jump = Page(temp + "/jump.htm", "<body><p id=a>word one</p><p id=b>sword word two</p></body>");
  view->SetJumpAnchor("word");
  ASSERT_TRUE(Load(jump));
  EXPECT_EQ(SelectedText(), "word");
  EXPECT_EQ(SelectedIn(), "b");
  EXPECT_EQ(Js("getSelection().anchorOffset"), "6");
}

TEST_F(BrowserView, RemotePagesIssueNoCommands) {
  LoopbackHttpServer server(std::string(kHead) +
                            "<body><a id=cmd href='#x!'>command</a><br>"
                            "<a id=blank target=_blank href='/other.htm'>new window</a><br>"
                            "<a id=open href='#' onclick=\"window.open('/popup.htm');return false\">open</a>"
                            "</body></html>");
  ASSERT_GT(server.Port(), 0);
  ASSERT_TRUE(Load(server.Url("/remote.htm")));
  std::string shown = view->GetLocationURL();
  EXPECT_EQ(shown, server.Url("/remote.htm"));

  Click("cmd");
  EXPECT_TRUE(view->seen.back().cancelled);
  EXPECT_EQ(view->TakeCommand(), "");
  EXPECT_EQ(plat::FromWx(view->GetBrowser()->GetCurrentURL()), shown);

  // Web pages asked for in a new window go to the user's browser, window.open included.
  Click("blank", [&] { return launched.size() == 1; });
  Click("open", [&] { return launched.size() == 2; });
  ASSERT_EQ(launched.size(), 2u);
  EXPECT_EQ(launched[0], server.Url("/other.htm"));
  EXPECT_EQ(launched[1], server.Url("/popup.htm"));
  EXPECT_EQ(view->TakeCommand(), "");
}

TEST_F(BrowserView, LocalNewWindowsGoToTheOwner) {
  std::string target = Page(temp + "/target.htm", "<body>target</body>");
  std::string page = Page(temp + "/new.htm",
                          "<body><a id=blank target=_blank href='target.htm#x'>new</a><br>"
                          "<a id=cmd target=_blank href='#blank_cmd!'>command</a><br>"
                          "<a id=open href='#' onclick=\"window.open('target.htm');return false\">open</a></body>");
  std::vector<std::string> asked;
  bool take = true;
  frame->Bind(EVT_HHCTRL_NEW_WINDOW, [&](wxCommandEvent& e) {
    asked.push_back(CHHCtrl::EventText(e));
    if (!take) e.Skip();
  });
  ASSERT_TRUE(Load(page));
  Click("blank", [&] { return asked.size() == 1; });
  Click("open", [&] { return asked.size() == 2; });
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0], ToBrowserUrl(target) + "#x");
  EXPECT_EQ(UrlToFilePath(asked[1]), target);
  std::string command;
  Click("cmd", [&] { return !(command = view->TakeCommand()).empty(); });
  EXPECT_EQ(command, "blank_cmd");
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(asked.size(), 2u);
  // Nobody takes the request: the view shows the page itself.
  take = false;
  Click("blank", [&] { return UrlToFilePath(view->GetLocationURL()) == target; });
  EXPECT_EQ(asked.size(), 3u);
}

TEST_F(BrowserView, HistoryCopiesAreJudgedByTheirOrigin) {
  std::string body = "<body><a id=cmd href='#copied_cmd!'>command</a></body>";
  std::string book = prog + "/Books/downloaded.htm";
  ASSERT_TRUE(plat::MakeFolders(prog + "/Books"));
  Page(book, body);
  std::string copy = Page(temp + "/his_temp_1_0.htm", body);
  view->NoteHistoryCopy(copy, book);
  ASSERT_TRUE(Load(copy));
  Click("cmd");
  EXPECT_TRUE(view->seen.back().cancelled);
  EXPECT_EQ(view->TakeCommand(), "");

  std::string own = Page(temp + "/his_temp_1_1.htm", body);
  view->NoteHistoryCopy(own, temp + "/page1.htm");
  ASSERT_TRUE(Load(own));
  Click("cmd");
  EXPECT_EQ(view->TakeCommand(), "copied_cmd");
}

TEST_F(BrowserView, SelectionMarksWidenUntilUniqueAndAreFollowed) {
  std::string page = Page(temp + "/marks.htm",
                          "<body style='font-size:20px'>"
                          "<p id=p1>alpha beta gamma</p>"
                          "<p id=p2>beta gamma delta</p>"
                          "<p id=p3>x <b>beta</b> y</p>"
                          "<p id=p4>" +
                              W("שָׁלוֹם עוֹלָם ושלום") +
                              "</p>"
                              "<p id=p5>Tom &amp; Jerry</p><p id=p6>Tom &amp; Huck</p><p id=p7>the end.</p>"
                              "<p style='height:3000px'></p><p id=far>far away words</p>"
                              "<p style='height:3000px'></p></body>");
  ASSERT_TRUE(Load(page));
  std::string error;

  SelectIn("p2", 0, 4);  // "beta": three times in the page; "beta gamma" twice; one more word
  EXPECT_EQ(view->MakeSelectionMark("", error, nullptr), "&beta gamma delta&beta");
  EXPECT_EQ(error, "");
  EXPECT_EQ(SelectedText(), "beta");  // the user's selection is back
  EXPECT_EQ(SelectedIn(), "p2");

  SelectIn("p1", 0, 16);
  EXPECT_EQ(view->MakeSelectionMark("", error, nullptr), "&alpha beta gamma&alpha beta gamma");

  // Over two paragraphs.
  Js("(function(){var r=document.createRange();r.setStart(document.getElementById('p1').firstChild,6);"
     "r.setEnd(document.getElementById('p2').firstChild,4);getSelection().removeAllRanges();getSelection().addRange(r);"
     "})()");
  EXPECT_EQ(view->GetSelectionText(false, false, false), "beta gamma\r\nbeta");
  EXPECT_EQ(view->MakeSelectionMark("", error, nullptr), "");
  EXPECT_EQ(error, W("יצירת סימניה על יותר מפיסקה אחת אינו אפשרי אנא ביחרו קטע מצומצם יותר!"));

  // Hebrew with points, read back as the page's bytes.
  SelectIn("p4", 0, 7);
  EXPECT_EQ(view->GetSelectionText(false, false, false), W("שָׁלוֹם"));
  std::string hebrew = view->MakeSelectionMark("", error, nullptr);
  EXPECT_EQ(hebrew, "&" + W("שָׁלוֹם") + "&" + W("שָׁלוֹם"));

  // '&' in the selection: escaped in the mark, found again.
  SelectIn("p5", 0, 11);
  std::string amp = view->MakeSelectionMark("", error, nullptr);
  EXPECT_EQ(amp, "&Tom %26 Jerry&Tom %26 Jerry");

  // Following marks: selection and scrolling.
  SelectIn("far", 0, 3);
  std::string far = view->MakeSelectionMark("", error, nullptr);
  EXPECT_EQ(far, "&far&far");
  Js("document.scrollingElement.scrollTop = 0; getSelection().removeAllRanges();");
  EXPECT_EQ(view->GoToMark(far), 1);
  EXPECT_EQ(SelectedIn(), "far");
  // A long jump down: the text was scrolled to the bottom edge, then half a view further.
  EXPECT_GT(view->GetScrollTop(), 2000);
  int inner = std::atoi(Js("innerHeight").c_str());
  int bottom = std::atoi(Js("Math.round(getSelection().getRangeAt(0).getClientRects()[0].bottom)").c_str());
  EXPECT_NEAR(bottom, inner - inner / 2, 2);
  EXPECT_EQ(view->GoToMark(amp), 1);
  EXPECT_EQ(SelectedText(), "Tom & Jerry");
  EXPECT_EQ(view->GoToMark("&beta gamma delta&beta"), 1);
  EXPECT_EQ(SelectedIn(), "p2");
  EXPECT_EQ(view->GoToMark("Gone&x beta y&beta", true), 0);
  EXPECT_EQ(view->GoToMark("Gone&x beta y&beta", false), 2);
  EXPECT_EQ(SelectedIn(), "");  // the bold "beta" of p3: its text node's parent is <b>
  EXPECT_EQ(SelectedText(), "beta");
  EXPECT_EQ(view->GoToMark("&the end .&end .", false), 1);  // found once the blank before '.' is gone
  EXPECT_EQ(SelectedText(), "end.");
}

TEST_F(BrowserView, FindTextAndSelectionText) {
  std::string page = Page(temp + "/find.htm", "<body><p id=a>cat concat cat</p><p id=b>catalog <i>cat</i></p></body>");
  ASSERT_TRUE(Load(page));
  Js("getSelection().removeAllRanges()");
  EXPECT_TRUE(view->FindTextInPage("cat", false, true));
  EXPECT_EQ(SelectedIn(), "a");
  EXPECT_EQ(Js("getSelection().anchorOffset"), "11");
  EXPECT_TRUE(view->FindTextInPage("CAT", false, true));
  EXPECT_EQ(SelectedIn(), "");  // inside <i>
  EXPECT_FALSE(view->FindTextInPage("cat", false, true));
  EXPECT_TRUE(view->FindTextInPage("cat", true, true));
  EXPECT_EQ(Js("getSelection().anchorOffset"), "11");
  EXPECT_TRUE(view->FindTextInPage("cat", true, false));
  EXPECT_EQ(Js("getSelection().anchorOffset"), "7");
  Js("getSelection().removeAllRanges()");
  EXPECT_TRUE(view->FindWordsInPage({"catalog", "concat"}, false, true));
  EXPECT_EQ(SelectedText(), "concat");
  EXPECT_EQ(view->GetSelectionText(false, true, false), "cat concat");
  EXPECT_EQ(view->GetSelectionText(true, false, false), "concat");
  Js("(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('b'));"
     "getSelection().removeAllRanges();getSelection().addRange(r);})()");
  EXPECT_EQ(view->GetSelectionText(true, false, false), "catalog <i>cat</i>");
}

TEST_F(BrowserView, LinkColoursDropsAndCaseOfLocalLinks) {
  std::string page =
      Page(temp + "/colors.htm", "<body><a id=l href='#x'>link</a><a id=case href='TARGET.HTM'>case</a></body>");
  Page(temp + "/target.htm", "<body>target</body>");
  view->SetLinkColors(RGB(0x12, 0x34, 0x56), 0xFF00FF);  // no document yet: kept only
  ASSERT_TRUE(Load(page));
  EXPECT_EQ(Js("document.body.getAttribute('link')"), "null");
  view->SetLinkColors(RGB(0x12, 0x34, 0x56), 0xFF00FF);
  EXPECT_TRUE(WaitFor([&] { return Js("document.body.getAttribute('link')") == "#123456"; }, 3000));
  EXPECT_EQ(Js("document.body.getAttribute('vlink')"), "#123456");
  EXPECT_EQ(Js("document.body.getAttribute('alink')"), "#FF00FF");

  // A file dropped on the view is refused.
  EXPECT_EQ(Js("(function(){var e=new Event('drop',{cancelable:true,bubbles:true});"
               "document.body.dispatchEvent(e);return String(e.defaultPrevented);})()"),
            "true");

  // A link that spells a local file in another letter case reaches the file.
  Click("case");
  EXPECT_TRUE(WaitFor([&] { return UrlToFilePath(view->GetLocationURL()) == temp + "/target.htm"; }, 5000));
}

TEST_F(BrowserView, PageTextFollowsTheRenderedText) {
  std::string page = Page(temp + "/model.htm",
                          "<body>\n<p>a  <b>b</b>\n c&nbsp;d</p>\n<div><div>e</div></div>"
                          "<table><tr><td>f</td><td> g </td></tr></table>h<br>i<pre>p  q\nr</pre>"
                          "<script>var hidden = 'no';</script><p style='display:none'>gone</p>"
                          "<p id=last>" +
                              W("סוף") + "</p></body>");
  ASSERT_TRUE(Load(page));
  Js("(function(){var r=document.createRange();r.selectNodeContents(document.body);"
     "getSelection().removeAllRanges();getSelection().addRange(r);})()");
  EXPECT_EQ(view->GetSelectionText(false, false, false),
            "a b c d\r\ne\r\nf\r\ng\r\nh\r\ni\r\np  q\r\nr\r\n" + W("סוף"));
  // Ranges found in the text select the same characters in the page.
  Js("getSelection().removeAllRanges()");
  EXPECT_TRUE(view->FindTextInPage("b c", false, false));
  EXPECT_EQ(SelectedText(), "b c");
  EXPECT_EQ(Js("getSelection().anchorNode.parentNode.tagName + getSelection().anchorOffset"), "B0");
  EXPECT_EQ(view->GetSelectionText(false, false, false), "b c");
  EXPECT_TRUE(view->FindTextInPage("q\r\nr", false, false));
  EXPECT_EQ(SelectedText(), "q\nr");
  EXPECT_FALSE(view->FindTextInPage("gone", false, false));
  EXPECT_FALSE(view->FindTextInPage("hidden", false, false));
}

TEST_F(BrowserView, HebrewPageRendersRightToLeft) {
  std::string text = W("בְּרֵאשִׁית בָּרָא אֱלֹהִים");
  std::vector<std::string> titles;
  frame->Bind(EVT_HHCTRL_TITLE_CHANGED, [&](wxCommandEvent& e) { titles.push_back(CHHCtrl::EventText(e)); });
  std::string page =
      Page(temp + "/hebrew.htm",
           "<body dir=\"rtl\" style=\"margin:20px;background:#ffffff\">"
           "<p id=v style=\"font-size:28px;font-family:'Frank Ruehl CLM','David CLM',serif;color:#000\">" +
               text + "</p></body>",
           W("ספר"));
  PlaceOnScreen(wxPoint(0, 680), wxSize(440, 340));
  ASSERT_TRUE(Load(page));
  Pump(300);
  ASSERT_FALSE(titles.empty());
  EXPECT_EQ(titles.back(), W("ספר"));
  EXPECT_EQ(view->GetTitle(), W("ספר"));
  Js("(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('v'));"
     "getSelection().removeAllRanges();getSelection().addRange(r);})()");
  EXPECT_EQ(view->GetSelectionText(false, false, false), text);  // the points survive both ways
  Js("getSelection().removeAllRanges()");
  std::string box =
      Js("(function(){var r=document.createRange();r.selectNodeContents(document.getElementById('v'));"
         "var b=r.getBoundingClientRect();return Math.round(b.left)+','+Math.round(b.right)+','+"
         "Math.round(b.top)+','+Math.round(b.bottom);})()");
  int left = 0, right = 0, top = 0, bottom = 0;
  ASSERT_EQ(std::sscanf(box.c_str(), "%d,%d,%d,%d", &left, &right, &top, &bottom), 4) << box;
  int width = view->GetBrowser()->GetClientSize().x;
  EXPECT_GT(left, width / 4);         // a short line starts at the right
  EXPECT_GE(right, width - 20 - 30);  // and ends at the right margin

  // Look at the pixels: the ink of the line lies on the right. Another test's window may pass
  // over this one; the picture is taken again after raising the window.
  int inkLeft = 0, inkRight = 0;
  for (int attempt = 0; attempt < 5; ++attempt) {
    frame->Raise();
    Pump(200);
    wxScreenDC screen;
    wxSize size = frame->GetSize();
    wxBitmap shot(size.x, size.y);
    {
      wxMemoryDC mem(shot);
      wxPoint origin = frame->GetScreenPosition();
      mem.Blit(0, 0, size.x, size.y, &screen, origin.x, origin.y);
    }
    wxImage image = shot.ConvertToImage();
    ASSERT_TRUE(image.IsOk());
    image.SaveFile("hebrew_rtl.png", wxBITMAP_TYPE_PNG);
    wxPoint offset = view->GetBrowser()->GetScreenPosition() - frame->GetScreenPosition();
    inkLeft = inkRight = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = 0; x < width; ++x) {
        int px = x + offset.x, py = y + offset.y;
        if (px < 0 || py < 0 || px >= image.GetWidth() || py >= image.GetHeight()) continue;
        bool ink = image.GetRed(px, py) < 100 && image.GetGreen(px, py) < 100 && image.GetBlue(px, py) < 100;
        if (!ink) continue;
        if (x < width / 4) ++inkLeft;
        else ++inkRight;
      }
    }
    if (inkRight > 300 && inkLeft == 0) break;
  }
  EXPECT_GT(inkRight, 300);
  EXPECT_EQ(inkLeft, 0);
}

TEST_F(BrowserView, ScriptFailuresAreQuiet) {
  // A page that takes the name of the text layer leaves the view without it: the text
  // operations give their empty results and nothing is logged for the user to see.
  std::string page =
      Page(temp + "/taken.htm", "<body><p id=p>some text</p><script>window.__pageText = 5;</script></body>");
  wxLogBuffer* buffer = new wxLogBuffer;
  wxLog* old = wxLog::SetActiveTarget(buffer);
  ASSERT_TRUE(Load(page));
  SelectIn("p", 0, 4);
  std::string error;
  EXPECT_EQ(view->GetSelectionText(false, false, false), "");
  EXPECT_EQ(view->MakeSelectionMark("", error, nullptr), "");
  EXPECT_EQ(view->GoToMark("&some&some"), 0);
  EXPECT_FALSE(view->FindTextInPage("text", false, false));
  EXPECT_GE(view->GetScrollTop(), 0);
  view->SetScrollTop(10);
  Pump(100);
  wxString logged = buffer->GetBuffer();  // read before the target is swapped: that flushes it
  wxLog::SetActiveTarget(old);
  delete buffer;
  EXPECT_EQ(logged, "");
}

// Script calls inside the wait of another: a timer that asks for the scroll position while the
// selection is being read gets the position, and the outer call still gets its selection.
TEST_F(BrowserView, ACallMadeWhileAnotherWaitsGetsItsOwnAnswer) {
  // The page keeps itself busy for a second whenever the selection is looked up, so that the
  // timer's call is made, and sent, while the outer call waits.
  std::string page = Page(temp + "/busy.htm",
                          "<body><p id=p>some text to select</p><div style='height:5000px'></div>"
                          "<script>var sel=__pageText.sel;__pageText.sel=function(){"
                          "var t=Date.now();while(Date.now()-t<1000){}return sel.apply(this,arguments);};"
                          "</script></body>");
  ASSERT_TRUE(Load(page));
  SelectIn("p", 0, 4);
  Js("document.scrollingElement.scrollTop=700");
  ASSERT_EQ(view->GetScrollTop(), 700);
  int inner = -2;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { inner = view->GetScrollTop(); });
  timer.StartOnce(100);
  EXPECT_EQ(view->GetSelectionText(false, false, false), "some");
  EXPECT_EQ(inner, 700);
}

// A call of the page's text made while another one waits (here a timer's, as the dictionary's
// poll of the selection makes it) leaves the waiting call's ranges alone: the search goes on
// from the selection it started with and finds the next occurrence.
TEST_F(BrowserView, APageTextCallMadeWhileASearchWaitsLeavesTheSearchItsRanges) {
  // Moving a range keeps the page busy for a while, so that the timer's calls start while the
  // search waits for that answer.
  std::string page = Page(temp + "/busyfind.htm",
                          "<body><p id=p>cat one cat two cat</p>"
                          "<script>var ms=__pageText.moveStart;__pageText.moveStart=function(){"
                          "var t=Date.now();while(Date.now()-t<700){}return ms.apply(this,arguments);};"
                          "</script></body>");
  ASSERT_TRUE(Load(page));
  SelectIn("p", 0, 3);
  int inner = 0;
  bool inTimer = false;
  std::string innerText;
  wxTimer timer;
  timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (inTimer) return;
    inTimer = true;
    innerText = view->GetSelectionText(false, false, false);
    ++inner;
    inTimer = false;
  });
  timer.Start(20);
  const bool found = view->FindTextInPage("cat", false, true);
  timer.Stop();
  EXPECT_TRUE(found);
  EXPECT_GT(inner, 0);
  EXPECT_EQ(Js("getSelection().anchorOffset"), "8");
  EXPECT_EQ(SelectedText(), "cat");
}

// A window on its way out takes its views with it at the next idle time: a script asked of a
// view then would be answered to a web view already gone. The view runs none once its window
// is scheduled for destruction (as a main window closed while a page completes).
TEST_F(BrowserView, AViewOfAWindowBeingDestroyedRunsNoScript) {
  std::string page = Page(temp + "/going.htm", "<body><p id=p>text</p></body>");
  ASSERT_TRUE(Load(page));
  frame->Destroy();
  std::string out = "untouched";
  EXPECT_FALSE(view->RunScript("document.getElementById('p').textContent", &out));
  EXPECT_EQ(out, "untouched");
  frame = nullptr;
  view = nullptr;
  Pump(300);
}
