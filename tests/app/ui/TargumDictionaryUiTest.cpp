// The translation dictionary builder through the real window: the command as the maintenance
// menu sends it, the book chosen, the verse page in the active pane with its Hebrew readable,
// and a real click on a pair's "=" going through the page's command channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/Di7Dlg.h"
#include "app/Di7DlgTargumUi.h"
#include "platform/Files.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;

// Fixture that answers the book choice in code, so the builder command runs with no one at the
// screen. Commands go to the main window as menu events, and results are read back from the page
// by script.
class TargumDictionaryUi : public MainWindowTest<> {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // Picks index 0 only when exactly five names are offered and the first is the expected one;
    // any other list gets -1, so a changed list shows up as a failing test.
    oldPicker_ = SetTargumBookPicker(
        [](std::span<const std::string> names) { return names.size() == 5 && names[0] == H("בראשית") ? 0 : -1; });
  }
  // The dictionary is closed and the earlier picker put back before the base fixture's own
  // teardown.
  void TearDown() override {
    TargumDictionary().CloseTargumDictionary();
    SetTargumBookPicker(oldPicker_);
    MainWindowTest::TearDown();
  }
  // ProcessEvent runs the handler before it returns; the pump then lets events queued by it be
  // handled.
  void Send(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(dlg_);
    dlg_->GetEventHandler()->ProcessEvent(event);
    Pump(50);
  }
  // The "!" after the number keeps row 1 from also matching row 10. A missing link gives "none",
  // which differs from an uncoloured cell's "rgba(0, 0, 0, 0)".
  std::string EqualsCellColour(CHHCtrl* view, int row) {
    return Script(
        view, "(function(){var a=document.querySelector(\"a[href*='toggle_active_index=0_word=" + std::to_string(row) +
                  "!']\");return a?getComputedStyle(a.parentNode).backgroundColor:'none';})()");
  }
  TargumBookPicker oldPicker_;
};

TEST_F(TargumDictionaryUi, TheVersePageShowsAndAClickOnEqualsConfirmsThePair) {
  g_DebugMode = true;
  // Both books are written before Start(), and the lookups by 760 and 1623 below depend on them.
  WriteBytes(lib_.Book("01_תנך/bereshit760.txt"),
             H("&UniqueId=760\r\n$ בראשית\r\n~ בראשית פרק-א\r\n! {א}\r\nבראשית ברא אלהים את השמים ואת הארץ:\r\n"
               "! {ב}\r\nוהארץ היתה תהו ובהו\r\n"));
  WriteBytes(lib_.Book("01_תנך/onkelos1623.txt"),
             H("&UniqueId=1623\r\n$ אונקלוס בראשית\r\n~ פרק-א\r\n! {א}\r\nבקדמין ברא יי ית שמיא וית ארעא:\r\n"
               "! {ב}\r\nוארעא הות צדיא וריקניא\r\n"));
  Start();
  Send(29242);
  ASSERT_NE(GlobalFindBookByUniqueId(760), nullptr);
  ASSERT_NE(GlobalFindBookByUniqueId(1623), nullptr);
  // Fatal on null, because the checks at the end dereference the image.
  ASSERT_NE(TargumDictionary().Image(), nullptr);
  MyCTabCtrl* pane = dlg_->GetActivePane();
  // Read as Windows-1255 (the page declares no charset): the heading is Hebrew.
  ASSERT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && PageText(v).find(H("בראשית פרק א פסוק א")) != std::string::npos;
  })) << PageText(CurrentView(pane));
  CHHCtrl* view = CurrentView(pane);
  EXPECT_EQ(Script(view, "getComputedStyle(document.documentElement).direction"), "rtl");
  EXPECT_TRUE(plat::FileExists(plat::JoinPath(userData_, "ToraDornikDic1.dat")));
  // The colour before the click, so that the green awaited later must come from it.
  EXPECT_EQ(EqualsCellColour(view, 1), "rgba(0, 0, 0, 0)");

  ClickLink(view, "#debug_build_tora_targum_dict_toggle_active_index=0_word=1!", "=");
  // The view is fetched anew at each poll instead of relying on the earlier pointer.
  ASSERT_TRUE(WaitFor([&] {
    CHHCtrl* v = CurrentView(pane);
    return v && v->IsLoadDone(100000) && EqualsCellColour(v, 1) == "rgb(169, 255, 200)";
  })) << EqualsCellColour(CurrentView(pane), 1);
  // Pair(0, 1) is the pair named in the clicked link: active_index=0, word=1.
  EXPECT_EQ(TargumDictionary().Image()->Pair(0, 1).State, 1);
  EXPECT_EQ(TargumDictionary().Image()->Modified(), 1);
  if (const char* shot = std::getenv("DI7_TARGUM_PAGE_SHOT"))
    std::system((std::string("import -window root ") + shot).c_str());
}

}  // namespace
