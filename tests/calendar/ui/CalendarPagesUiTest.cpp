// The calendar service's pages in the program's browser view: the month grids of a year with
// every column and tooltips at a city of the shipped zmanim table, and a week sheet. With
// DI7_CALENDAR_SHOT_DIR naming a folder, screenshots of both (and of a tooltip) are left there.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/webview.h>

#include <memory>
#include <string>

#include "calendar/CalendarService.h"
#include "calendar/HebrewCalendar.h"
#include "calendar/ZmanimTableFile.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/browser/ViewServices.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

using cp1255::W;
using wxtest::Pump;
using wxtest::WaitFor;

// Renders calendar pages to disk and checks them as the browser shows them. A test fills a
// ConfigFile, WriteReport turns it into an HTML file, Load navigates to that file and waits for
// its completion event, and Js then reads the rendered page back as text. The calls need that
// order, since Js answers from whatever page is loaded at the moment. The completion counter and
// the caught messages are what the event handlers share with the test body. The keys below are
// settings of the Parameters section, switched on one by one for the year page.
const char* const kAllColumns[] = {
    "TMT_ALOT_HASACHAR",  "TMT_TALIT_VETFILIN",   "TMT_ZRICHA_MISHOR", "TMT_ZRICHA_VISIBLE", "TMT_SOF_SHEMA_MAGEN",
    "TMT_SOF_SHEMA_GRA",  "TMT_SOF_ZEMAN_TEFILA", "TMT_HATSOT",        "TMT_MINCHA_GEDOLA",  "TMT_MINCHA_KETANA",
    "TMT_PELAG_HAMINCHA", "TMT_SHKIYA_MISHOR",    "TMT_KOCHAVIM",      "DAF_YOMI_BAVLI",     "DAF_YOMI_YER",
    "MISHNA_YOMIT",       "MISHNA_BRURA_YOMI"};

class CalendarPagesView : public ::testing::Test {
 protected:
  // Page loading is asynchronous and needs an active event loop, so the loop is activated before
  // any window exists and is given up last.
  void SetUp() override {
    m_loop = std::make_unique<wxGUIEventLoop>();
    m_activator = std::make_unique<wxEventLoopActivator>(m_loop.get());
    char tmpl[] = "/tmp/di7_calpages_XXXXXX";
    // mkdtemp writes the real name over the X's, so the template must be a writable array. A fatal
    // failure here skips the test body, while TearDown still runs.
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir = tmpl;
    savedProgram_ = g_ProgramFolder;
    g_ProgramFolder = DI7_SOURCE_DIR "/samples";
    SetProgramPageFolders(dir, dir);
    // The handler captures this fixture, so TearDown has to put the previous one back. Answering 1
    // at once keeps a message from waiting for a click.
    previous_ = SetUserMessageHandler([this](std::string_view text, std::string_view, unsigned) {
      messages.emplace_back(text);
      return 1;
    });
    frame = new wxFrame(nullptr, wxID_ANY, "calendar", wxPoint(0, 0), wxSize(1000, 900));
    view = new CHHCtrl;
    ASSERT_TRUE(view->CreateDefault(frame));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(view, 1, wxEXPAND);
    frame->SetSizer(sizer);
    // Command events climb from the view to its parent, so the frame can count them; Skip leaves
    // the event to further handlers.
    frame->Bind(EVT_HHCTRL_DOCUMENT_COMPLETE, [this](wxCommandEvent& e) {
      ++completions;
      e.Skip();
    });
    frame->Show();
    frame->Layout();
    Pump(100);
  }
  // The frame goes first and takes the view with it. The pump then handles leftover events while
  // the loop is still active, and the activator is released before the loop it points to.
  void TearDown() override {
    delete frame;
    Pump(20);
    SetUserMessageHandler(previous_);
    SetProgramPageFolders("", "");
    g_ProgramFolder = savedProgram_;
    m_activator.reset();
    m_loop.reset();
    plat::RemoveFile(dir + "/year.html");
    plat::RemoveFile(dir + "/week.html");
    plat::RemoveFolder(dir);
  }

  // The service writes its body between BeginPage and EndPage of one report. Failures are noted
  // without stopping, so the path comes back regardless. TearDown removes just year.html and
  // week.html; another name needs a line there.
  std::string WriteReport(ConfigFile* values, const std::string& name) {
    HtmlReport report;
    HtmlReportParams params;
    params.outputPath = dir + "/" + name;
    params.title = W("לוח שנה");
    EXPECT_TRUE(report.BeginPage(params));
    RunCalendarService("", "", nullptr, &report, values, 0, "", nullptr, "");
    EXPECT_TRUE(report.EndPage());
    return params.outputPath;
  }
  // The count is taken before navigating, so even an immediate completion is seen. With one page
  // loaded, before is 1 and the wait ends at 2 or more.
  bool Load(const std::string& path) {
    const int before = completions;
    view->Navigate2(path);
    return WaitFor([&] { return completions > before; }, 20000);
  }
  // A failing script gives "<error>", which matches none of the expected answers; wxLogNull keeps
  // wx from reporting the failure itself.
  std::string Js(const std::string& script) {
    wxLogNull quiet;
    wxString out;
    if (!view->GetBrowser()->RunScript(plat::ToWx(script), &out)) return "<error>";
    return plat::FromWx(out);
  }
  // The whole root window is captured because a tooltip can lie in a window of its own. The
  // synchronous call holds the test until the picture is taken.
  void Shot(const char* name) {
    const char* shots = std::getenv("DI7_CALENDAR_SHOT_DIR");
    if (!shots) return;
    Pump(300);
    wxExecute(wxString::Format("import -window root %s/%s", shots, name), wxEXEC_SYNC);
  }

  std::string dir;
  wxFrame* frame = nullptr;
  CHHCtrl* view = nullptr;
  int completions = 0;
  std::vector<std::string> messages;

 private:
  std::unique_ptr<wxGUIEventLoop> m_loop;
  std::unique_ptr<wxEventLoopActivator> m_activator;
  std::string savedProgram_;
  UserMessageHandler previous_;
};

TEST_F(CalendarPagesView, YearOfMonthGridsAndAWeekSheet) {
  ConfigFile values;
  values.SetString("Parameters", "SearchedValue", "5785");
  values.SetString("Parameters", "Location", W("ירושלים"));
  values.SetString("Parameters", "TooltipMode", "1");
  values.SetString("Parameters", "TimeFormat24", "1");
  for (const char* key : kAllColumns) values.SetString("Parameters", key, "1");
  ASSERT_TRUE(Load(WriteReport(&values, "year.html")));
  EXPECT_TRUE(messages.empty());
  // Twelve grids of seven columns, right to left, the Sabbath column dark, times in the cells.
  EXPECT_EQ(Js("String(document.querySelectorAll(\"table[style*='page-break-before']\").length)"), "12");
  EXPECT_EQ(Js("getComputedStyle(document.querySelector('td[title]')).direction"), "rtl");
  // Computed colours come back as decimal rgb() text, so the comparison needs exactly that
  // spelling. Cells with an empty title also match td[title] and are passed over.
  const std::string sabbath =
      Js("(function(){var c=document.querySelectorAll('td[title]');for(var i=0;i<c.length;i++)"
         "{if(c[i].title.length>0&&getComputedStyle(c[i]).backgroundColor=='rgb(93, 141, 210)')return 'dark';}"
         "return 'none';})()");
  EXPECT_EQ(sabbath, "dark");
  const std::string tooltip =
      Js("(function(){var c=document.querySelectorAll('td[title]');for(var i=0;i<c.length;i++)"
         "{if(c[i].title.length>0)return c[i].title;}return '';})()");
  // The expected words make the same trip through wxString as the script's answer, so both sides
  // have the same encoding.
  EXPECT_NE(tooltip.find(plat::FromWx(plat::ToWx(W("עלות השחר")))), std::string::npos);
  EXPECT_NE(tooltip.find("\""), std::string::npos);  // the marks of the abbreviations
  Shot("calendar-year.png");
  // A tooltip: the pointer rests on a day of the first grid.
  const std::string where =
      Js("(function(){var c=document.querySelectorAll('td[title]');for(var i=0;i<c.length;i++)"
         "{if(c[i].title.length>0){var r=c[i].getBoundingClientRect();return Math.round(r.left+r.width/2)+','+"
         "Math.round(r.top+r.height/2);}}return '';})()");
  // An answer such as "412,233" splits at index 3 into x 412 and y 233. Without a comma there is
  // no cell to point at, and the tooltip picture is left out.
  const std::size_t comma = where.find(',');
  if (comma != std::string::npos) {
    const wxPoint inView(std::stoi(where.substr(0, comma)), std::stoi(where.substr(comma + 1)));
    wxUIActionSimulator sim;
    sim.MouseMove(view->GetBrowser()->ClientToScreen(inView));
    Pump(200);
    // The second move, two pixels on, gives the browser motion within the cell; the long pump
    // leaves time for the tooltip's delay.
    sim.MouseMove(view->GetBrowser()->ClientToScreen(inView + wxPoint(2, 2)));
    Pump(1500);
    Shot("calendar-tooltip.png");
  }

  // One week sheet.
  ConfigFile week;
  // A new ConfigFile keeps the year's columns out of the week sheet. The searched value is now a
  // full date instead of a Hebrew year.
  week.SetString("Parameters", "SearchedValue", "12.3.2025");
  week.SetString("Parameters", "Location", W("ירושלים"));
  week.SetString("Parameters", "ShowAll", "0");
  week.SetString("Parameters", "LuachType", "1");
  week.SetString("Parameters", "TimeFormat24", "1");
  ASSERT_TRUE(Load(WriteReport(&week, "week.html")));
  // These selectors match the style attribute's text as written, so a change of spacing in the
  // generated markup changes the counts.
  EXPECT_EQ(Js("String(document.querySelectorAll(\"td[colspan='10'][style*='99%']\").length)"), "1");
  EXPECT_EQ(Js("String(document.querySelectorAll(\"td[style*='width:50%']\").length)"), "6");
  Shot("calendar-week.png");
}

}  // namespace
