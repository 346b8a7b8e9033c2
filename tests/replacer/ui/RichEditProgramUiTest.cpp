// The real Replacer program, driven as a user drives it (xdotool on the test's display): Ctrl
// with "Paste" opens the Rich Edit window, which loads, prepares and imports a formatted text
// into the main text, and "Exec list" runs the action list over it.
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "WindowTestSupport.h"
#include "platform/CodePage.h"
#include "platform/Process.h"
#include "platform/WxText.h"

namespace replacer::test {
namespace {

std::string Shell(const std::string& command) {
  std::string out;
  if (std::FILE* p = ::popen(command.c_str(), "r")) {
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
  }
  return out;
}

class RichEditProgramTest : public WindowTest {
 protected:
  void TearDown() override {
    if (program_.process) program_.process->Kill();
    WindowTest::TearDown();
  }
  // The first window whose name matches, waiting for it; its client origin in *x, *y.
  bool FindWindow(const std::string& name, int* x, int* y) {
    for (int i = 0; i < 200; ++i) {
      const std::string id = Shell("xdotool search --onlyvisible --name '" + name + "' 2>/dev/null | head -1");
      if (!id.empty()) {
        const std::string geometry = Shell("xdotool getwindowgeometry --shell " + id);
        const auto at = [&](const char* key) {
          const std::size_t p = geometry.find(key);
          return p == std::string::npos ? -1 : std::atoi(geometry.c_str() + p + std::strlen(key));
        };
        *x = at("X=");
        *y = at("Y=");
        if (*x >= 0 && *y >= 0) return true;
      }
      wxtest::Pump(100);
    }
    return false;
  }
  void ClickAt(int x, int y, bool ctrl = false) {
    const std::string move = "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y);
    Shell(ctrl ? "xdotool keydown ctrl && " + move + " click 1 && xdotool keyup ctrl" : move + " click 1");
    wxtest::Pump(wxtest::Slowed(700));
  }
  // The output pane through the program's "Copy" button and the clipboard.
  std::string CopiedOutput(int mainX, int mainY) {
    ClickAt(mainX + 382, mainY + 17);  // "Exec list"
    wxtest::Pump(wxtest::Slowed(1000));
    ClickAt(mainX + 658, mainY + 17);  // "Copy"
    std::string text;
    if (wxTheClipboard->Open()) {
      wxTextDataObject data;
      if (wxTheClipboard->GetData(data)) text = plat::FromWx(data.GetText());
      wxTheClipboard->Close();
    }
    return text;
  }
  plat::ProcessResult program_;
};

TEST_F(RichEditProgramTest, CtrlPasteLoadPrepareImportAndExecList) {
  if (Shell("command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
  const std::string user = "home/.local/share/Replacer/";
  std::string fixture;
  ASSERT_TRUE(plat::ReadFile(std::string(DI7_SOURCE_DIR) + "/tests/replacer/rich/fixtures/wordprocessor.rtf", fixture));
  Write(user + "LastRtf.rtf", fixture);
  Write(user + "last.txt", "keep me");
  WriteScript(user + "ReplacerLast.txt", {Act(kOpReplace).Old("<b>").New("[B]")});
  std::FILE* log = plat::OpenFile(PathOf("output.txt"), "wb");
  ASSERT_NE(log, nullptr);
  program_ = plat::RunProcess(
      {"/usr/bin/env", "-u", "XDG_DATA_HOME", "-u", "XDG_RUNTIME_DIR", "HOME=" + PathOf("home"), REPLACER_EXE}, true, 0,
      fileno(log));
  std::fclose(log);
  ASSERT_EQ(program_.state, plat::ProcessState::StillRunning);
  int mx = 0, my = 0;
  ASSERT_TRUE(FindWindow("Duvorizev", &mx, &my)) << Read(PathOf("output.txt"));
  wxtest::Pump(wxtest::Slowed(1000));
  // "Paste" with Ctrl held opens the Rich Edit window and pastes nothing into the input.
  if (wxTheClipboard->Open()) {
    wxTheClipboard->SetData(new wxTextDataObject("PASTED"));
    wxTheClipboard->Close();
  }
  ClickAt(mx + 446, my + 17, true);
  int rx = 0, ry = 0;
  ASSERT_TRUE(FindWindow("^Rich Edit", &rx, &ry));
  EXPECT_EQ(CopiedOutput(mx, my), "keep me");
  // "Load", "Prepare", "Import": the page goes into the input; "Exec list" runs over it.
  // The main window came to the front with its buttons (no window manager here).
  Shell("xdotool windowraise $(xdotool search --onlyvisible --name '^Rich Edit' | head -1)");
  wxtest::Pump(200);
  ClickAt(rx + 658, ry + 14);
  ClickAt(rx + 45, ry + 14);
  ClickAt(rx + 125, ry + 14);
  const std::string out = CopiedOutput(mx, my);
  EXPECT_EQ(out.rfind("<html dir='rtl'", 0), 0u) << out;
  // The bold word's "<b>" became "[B]" by the action list.
  const std::size_t bold = out.find("[B]");
  EXPECT_NE(bold, std::string::npos) << out;
  EXPECT_EQ(out.find("<b>"), std::string::npos) << out;
  EXPECT_LT(out.find("</b>"), out.find("red")) << out;
  EXPECT_NE(out.find(cp1255::W("עולם"), bold), std::string::npos) << out;
  EXPECT_NE(out.find("<span style='font-size:10.5;'>"), std::string::npos) << out;
}

}  // namespace
}  // namespace replacer::test
