// The playback of a presentation over a fake main window: the load, the second pane, the
// panels' books and slides as the position moves, and the limits of the models.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"
#include "media/PlayerState.h"
#include "media/PresentationEvent.h"
#include "media/PresentationPlayback.h"

namespace {

// The main window as the playback sees it: every call is recorded.
class FakeMainWindow : public PresentationHost {
 public:
  bool secondShown = true;
  std::vector<int> paneBooks[2];
  std::vector<std::string> calls;
  int opened = 0;

  bool IsSecondPaneVisible() override { return secondShown; }
  void SetSecondPaneVisible(bool shown) override {
    secondShown = shown;
    calls.push_back(shown ? "ShowSecond" : "HideSecond");
  }
  void RelayoutPanes() override { calls.push_back("Relayout"); }
  void ActivatePresentationPane(int panel) override { calls.push_back("Activate" + std::to_string(panel)); }
  void ActivateBookTabInPane(int panel, int bookId) override {
    calls.push_back("Tab" + std::to_string(panel) + ":" + std::to_string(bookId));
  }
  void SelectLastTabOfPane(int panel) override { calls.push_back("LastTab" + std::to_string(panel)); }
  void ShowEventLocation(const std::string& key, int bookId, bool, int panel) override {
    calls.push_back("Place" + std::to_string(panel) + ":" + std::to_string(bookId) + ":" + key);
  }
  void ShowPresentationSlide(int panel, int bookId, const std::string& content, const std::string& options) override {
    calls.push_back("Slide" + std::to_string(panel) + ":" + std::to_string(bookId) + ":" + content + "|" + options);
  }
  void MaximizeMainWindowHeight() override { calls.push_back("Maximize"); }
  std::vector<int> GetPaneBookIds(int panel) override { return paneBooks[panel]; }
  void CloseBookPages(int panel, int bookId) override {
    auto& v = paneBooks[panel];
    v.erase(std::remove(v.begin(), v.end(), bookId), v.end());
    calls.push_back("Close" + std::to_string(panel) + ":" + std::to_string(bookId));
  }
  void SetActivePane(int panel) override { calls.push_back("Pane" + std::to_string(panel)); }
  bool OpenBookInNewTab(int panel, int bookId) override {
    if (bookId == PresentationModel::kKeepNoBook) return false;  // no book has that id
    ++opened;
    paneBooks[panel].push_back(bookId);
    calls.push_back("Open" + std::to_string(panel) + ":" + std::to_string(bookId));
    return true;
  }
  bool Called(const std::string& prefix) const {
    return std::any_of(calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; });
  }
};

struct Bookmark {
  std::string name;
  int bookId = 0;
  std::string key;
};

void Fill(ConfigFile& file, const std::vector<Bookmark>& marks) {
  std::string text = "[General]\r\nsize=" + std::to_string(marks.size()) + "\r\n";
  for (std::size_t i = 0; i < marks.size(); ++i) {
    text += "[Bookmark" + std::to_string(i) + "]\r\nname=" + marks[i].name +
            "\r\nBookUniqueId=" + std::to_string(marks[i].bookId) + "\r\nbookmark=" + marks[i].key + "\r\n";
  }
  file.LoadFromText(text);
}

class Playback : public ::testing::Test {
 protected:
  void SetUp() override {
    PresentationPlayback::Instance().Clear();
    SetPresentationHost(&host);
    savedEdit = g_PresentationEditMode;
    savedSync = g_PresentationSyncOn;
    savedMax = g_MaximizeHeightOnPresentation;
    g_PresentationEditMode = false;
    g_PresentationSyncOn = true;
    g_MaximizeHeightOnPresentation = false;
  }
  void TearDown() override {
    SetPresentationHost(nullptr);
    PresentationPlayback::Instance().Clear();
    g_PresentationEditMode = savedEdit;
    g_PresentationSyncOn = savedSync;
    g_MaximizeHeightOnPresentation = savedMax;
  }
  void Load(const std::vector<Bookmark>& marks, bool dontOpenBooks = false) {
    Fill(file, marks);
    PresentationPlayback::Instance().LoadPresentation(file, dontOpenBooks, "/tmp/files");
  }
  std::vector<std::string> Tick(double t) {
    host.calls.clear();
    PresentationPlayback::Instance().OnPresentationTick(t);
    return host.calls;
  }

  // Book 1001 at 5.0 and 15.0 in the main pane, text events at 10.0 (main pane) and 12.0
  // (second pane), the second pane closed at 30.0.
  static std::vector<Bookmark> Lesson() {
    return {{"b@@@@ tm=5.0; tp=1; pa=0;", 1001, "0001001 & a"},
            {"b@@@@ tm=15.0; tp=1; pa=0;", 1001, "0001001 & b"},
            {"first@@@@ tm=10.0; tp=2; pa=0;$zoom=150", 0, ""},
            {"second@@@@ tm=12.0; tp=2; pa=1;", 0, ""},
            {"close@@@@ tm=30.0; tp=4; sub=0; pa=1;", 0, ""}};
  }

  FakeMainWindow host;
  ConfigFile file;
  bool savedEdit = false, savedSync = false, savedMax = false;
};

TEST_F(Playback, TheSecondPaneFollowsItsMarksBothWays) {
  Load(Lesson());
  PresentationPlayback& p = PresentationPlayback::Instance();
  EXPECT_EQ(p.Model(0).panelCount, 2);  // 1001 and the slide book
  EXPECT_EQ(p.Model(1).panelCount, 1);
  EXPECT_EQ(p.Model(1).loadedCount, 1);  // the close event is not kept
  EXPECT_EQ(p.Model(0).earliestTime, 5.0);
  struct Step {
    double at;
    bool shown;
  } steps[] = {{1.0, false}, {11.9, false}, {12.0, true}, {20.0, true}, {31.0, false}, {20.0, true}, {0.0, false}};
  for (const Step& s : steps) {
    Tick(s.at);
    EXPECT_EQ(host.secondShown, s.shown) << s.at;
  }
}

TEST_F(Playback, PanelsShowTheirLatestEvent) {
  Load(Lesson());
  std::vector<std::string> calls = Tick(2.0);
  // Before the earliest event: the book from its start, an empty slide.
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Place0:1001:0001001 & & "), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Slide0:50:|"), calls.end());
  calls = Tick(10.5);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Place0:1001:0001001 & a"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Slide0:50:first|zoom=150"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Tab0:50"), calls.end());  // the latest book
  calls = Tick(16.0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Place0:1001:0001001 & b"), calls.end());
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Slide1:50:second|"), calls.end());
  // Back to before 10.0: the slide panel has reached no event and shows nothing.
  calls = Tick(7.0);
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Place0:1001:0001001 & a"), calls.end());
  EXPECT_FALSE(std::any_of(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("Slide0", 0) == 0; }));
}

TEST_F(Playback, ASecondTickChangesNothingUnlessTheSecondPaneChanged) {
  Load(Lesson());
  Tick(16.0);
  EXPECT_TRUE(Tick(16.0).empty());
  // The user hides the second pane: the next tick shows it again and redraws model 0.
  host.secondShown = false;
  std::vector<std::string> calls = Tick(16.0);
  EXPECT_EQ(calls.front(), "ShowSecond");
  EXPECT_NE(std::find(calls.begin(), calls.end(), "Place0:1001:0001001 & b"), calls.end());
}

TEST_F(Playback, NothingHappensWithoutFollowingOrBeforeALoad) {
  EXPECT_TRUE(Tick(5.0).empty());  // nothing loaded yet
  Load(Lesson());
  g_PresentationSyncOn = false;
  EXPECT_TRUE(Tick(16.0).empty());
  PresentationPlayback::Instance().RequestRefresh();
  EXPECT_FALSE(Tick(16.0).empty());
  EXPECT_TRUE(Tick(17.0).empty());  // the request was for one tick
}

TEST_F(Playback, LoadingOpensBooksAndDecidesTheSecondPane) {
  host.paneBooks[0] = {7, 1001};
  host.calls.clear();
  Load(Lesson());
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Close0:7"), host.calls.end());
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Open0:50"), host.calls.end());
  EXPECT_EQ(std::count(host.calls.begin(), host.calls.end(), "Open0:1001"), 0);  // already shown
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Open1:50"), host.calls.end());
  // The second pane's first mark is at 12.0: nothing at 0.0, so the load leaves it as it is.
  EXPECT_TRUE(host.secondShown);

  // No second-pane events: the second pane is hidden after the load.
  host.calls.clear();
  Load({{"b@@@@ tm=5.0; tp=1; pa=0;", 1001, "0001001 & a"}});
  EXPECT_FALSE(host.secondShown);
  // dontOpenBooks: no page is opened or closed.
  host.calls.clear();
  host.paneBooks[0] = {7};
  Load(Lesson(), true);
  EXPECT_FALSE(host.Called("Open"));
  EXPECT_FALSE(host.Called("Close"));
}

TEST_F(Playback, AnOpenMarkAtTheStartShowsTheSecondPane) {
  host.secondShown = false;
  Load({{"s@@@@ tm=0.0; tp=2; pa=1;", 0, ""}});
  EXPECT_TRUE(host.secondShown);
}

TEST_F(Playback, TheGeneralSettingsDecideThePane) {
  std::vector<Bookmark> marks = {{"settings@@@@ tm=-1; tp=3;", 0, ""},
                                 {"b@@@@ tm=5.0; tp=1; pa=0;", 1001, "0001001 & a"},
                                 {"c@@@@ tm=6.0; tp=1; pa=1;", 1002, "0001002 & a"}};
  Fill(file, marks);
  file.SetString("Bookmark0", "keta", "BookId:1001_Par:panel=1_END;");
  PresentationPlayback& p = PresentationPlayback::Instance();
  p.LoadPresentation(file, true, "");
  EXPECT_EQ(p.GeneralSettings(), "BookId:1001_Par:panel=1_END;");
  ASSERT_EQ(p.Model(1).panelCount, 1);
  EXPECT_EQ(p.Model(1).panels[0].bookId, 1001);
  // 1002 says pa=1 but has no "panel" parameter: the main pane. The settings event itself
  // belongs to book 0 there too.
  EXPECT_EQ(p.Model(0).panelCount, 2);
}

TEST_F(Playback, LargeFilesStopAtTheModelsLimits) {
  std::vector<Bookmark> marks;
  for (int i = 0; i < 3001; ++i)
    marks.push_back({"b@@@@ tm=" + std::to_string(i) + ".0; tp=1; pa=0;", 1001, "0001001 & & "});
  Load(marks, true);
  EXPECT_EQ(PresentationPlayback::Instance().Model(0).eventCount, 3000);  // sections 0 to 2,999

  marks.clear();
  for (int i = 0; i < 51; ++i) marks.push_back({"b@@@@ tm=" + std::to_string(i) + ".0; tp=1; pa=0;", 1000 + i, "x"});
  marks.push_back({"b@@@@ tm=99.0; tp=1; pa=0;", 1000, "late"});
  host.calls.clear();
  Load(marks);
  const PresentationModel& m = PresentationPlayback::Instance().Model(0);
  EXPECT_EQ(m.panelCount, 50);
  EXPECT_EQ(m.eventCount, 50);  // the 51st book and everything after it are left out
  EXPECT_EQ(host.opened, 50);   // its books still open
}

TEST_F(Playback, EditModeUsesTheAppliedStateAndAddsTheSlideBook) {
  g_PresentationEditMode = true;
  host.calls.clear();
  Load({{"b@@@@ tm=5.0; tp=1; pa=0;", 1001, "0001001 & a"}});
  EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "Open0:50"), host.calls.end());
  EXPECT_FALSE(host.Called("Close"));  // edit mode keeps the other pages
}

TEST_F(Playback, ResyncShowsOrHidesTheSecondPane) {
  PresentationPlayback& p = PresentationPlayback::Instance();
  host.secondShown = true;
  EXPECT_TRUE(p.ResyncSecondPane(0, EventCloseSecondPanel));
  EXPECT_FALSE(host.secondShown);
  EXPECT_TRUE(p.RefreshRequested());
  EXPECT_TRUE(p.ResyncSecondPane(1, EventTextOrPicture));
  EXPECT_TRUE(host.secondShown);
  g_PresentationSyncOn = false;
  EXPECT_FALSE(p.ResyncSecondPane(0, EventBookLocation));
}

}  // namespace
