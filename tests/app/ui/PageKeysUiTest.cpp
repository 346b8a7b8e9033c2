// The main window's keys typed while a book page has the focus: the page hands each key of the
// window's key table to the window, once, as the key it is.
#include <gtest/gtest.h>

#include <wx/uiaction.h>
#include <wx/webview.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "app/Di7DlgCommandsUi.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

class PageKeysUi : public MainWindowTest<> {};

std::string KeyName(int key, int modifiers) {
  std::string name;
  if (modifiers & wxMOD_CONTROL) name += "Ctrl+";
  if (modifiers & wxMOD_ALT) name += "Alt+";
  if (modifiers & wxMOD_SHIFT) name += "Shift+";
  if (key >= WXK_F1 && key <= WXK_F12) return name + "F" + std::to_string(key - WXK_F1 + 1);
  switch (key) {
    case WXK_ESCAPE: return name + "Escape";
    case WXK_LEFT: return name + "Left";
    case WXK_RIGHT: return name + "Right";
    default: return name + static_cast<char>(key);
  }
}

TEST_F(PageKeysUi, EveryKeyOfTheTableComesFromAFocusedPage) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = CurrentView(pane);
  ASSERT_TRUE(view && view->GetBrowser());

  // The keys as the window gets them, from the page or from the window's own key hook; the
  // window's handlers are held back, so that the keys are counted rather than run.
  std::vector<std::string> arrived;
  dlg->Bind(EVT_HHCTRL_KEY,
            [&](wxCommandEvent& e) { arrived.push_back(KeyName(e.GetInt(), static_cast<int>(e.GetExtraLong()))); });
  dlg->Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
    if (e.GetKeyCode() == WXK_CONTROL || e.GetKeyCode() == WXK_ALT || e.GetKeyCode() == WXK_SHIFT) return;
    arrived.push_back(KeyName(e.GetKeyCode(), e.GetModifiers()));
  });

  // A click on the book's title, as a reader puts the focus in the page.
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(Script(view,
                               "(function(){var e=document.querySelector('.booktitle');if(!e)return '';"
                               "var r=e.getBoundingClientRect();"
                               "return Math.round(r.left+r.width/2)+','+Math.round(r.top+r.height/2);})()")
                            .c_str(),
                        "%d,%d", &x, &y),
            2);
  ClickAt(view->GetBrowser(), wxPoint(x, y));

  std::vector<std::pair<int, int>> keys = MainKeysOfPages();
  ASSERT_GE(keys.size(), 20u);
  // The first key once more at the end: a key that came twice shows before it.
  keys.push_back(keys.front());
  std::vector<std::string> sent;
  wxUIActionSimulator sim;
  for (const auto& [key, modifiers] : keys) {
    const std::string name = KeyName(key, modifiers);
    ASSERT_TRUE(WaitFor([&] { return Script(view, "document.hasFocus() ? '1' : '0'") == "1"; }, 5000)) << name;
    sent.push_back(name);
    sim.Char(key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key, modifiers);
    EXPECT_TRUE(WaitFor([&] { return arrived.size() >= sent.size(); }, 5000)) << name << " did not come";
    arrived.resize(sent.size(), "(none)");
  }
  EXPECT_EQ(arrived, sent);
}

}  // namespace
