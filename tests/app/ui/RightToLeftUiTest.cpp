// Hebrew typed into the main window's lines stands at their right end, as the reader writes
// it: what the screen shows of each line is looked at, not only the direction the line was
// given.
#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/textctrl.h>

#include <cstdlib>
#include <string>
#include <unistd.h>

#include "app/Di7Dlg.h"
#include "app/DictionaryPaneUi.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "tests/app/ui/MainWindowFixture.h"

namespace {

using namespace mainwin;

wxImage GrabScreen() {
  const std::string file = "/tmp/di7-rtl-grab-" + std::to_string(::getpid()) + ".png";
  wxImage image;
  if (std::system(("import -window root " + file).c_str()) != 0) return image;
  {
    wxLogNull quiet;
    image.LoadFile(file, wxBITMAP_TYPE_PNG);
  }
  std::remove(file.c_str());
  return image;
}

// The columns of a window's dark pixels (its text), as distances from its left and right edges.
struct Ink {
  int fromLeft = -1;
  int fromRight = -1;
};

Ink InkOf(wxWindow* window) {
  Ink ink;
  const wxImage screen = GrabScreen();
  if (!screen.IsOk()) return ink;
  const wxRect r = window->GetScreenRect().Intersect(wxRect(0, 0, screen.GetWidth(), screen.GetHeight()));
  int first = -1, last = -1;
  for (int x = r.x + 3; x < r.GetRight() - 3; ++x)
    for (int y = r.y + 4; y < r.GetBottom() - 4; ++y)
      if (screen.GetRed(x, y) < 90 && screen.GetGreen(x, y) < 90 && screen.GetBlue(x, y) < 90) {
        if (first < 0) first = x;
        last = x;
        break;
      }
  if (first < 0) return ink;
  ink.fromLeft = first - r.x;
  ink.fromRight = r.GetRight() - last;
  return ink;
}

class RightToLeftUi : public MainWindowTest<> {};

// The typed lines of the window: the dictionary's and the search line.
TEST_F(RightToLeftUi, TypedHebrewStandsAtTheRightOfEachLine) {
  CDi7Dlg* dlg = Start();
  // The dictionary's line shows with its mode "טקסט ידני".
  wxWindow* manual = dlg->FindWindowByName("DicMode0");
  ASSERT_NE(manual, nullptr);
  ClickAt(manual, wxPoint(manual->GetClientSize().x - 8, manual->GetClientSize().y / 2));
  struct Line {
    const char* name;
    int id;
  };
  for (const Line& line : {Line{"dictionary", DictionaryPaneUi::kDictTextId}, Line{"search", CDi7Dlg::kSearchLineId}}) {
    SCOPED_TRACE(line.name);
    wxWindow* window = dlg->FindWindow(line.id);
    ASSERT_NE(window, nullptr);
    window->SetFocus();
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) text->ChangeValue(wxString::FromUTF8("אור"));
    if (auto* combo = dynamic_cast<wxComboBox*>(window)) combo->SetValue(wxString::FromUTF8("אור"));
    ASSERT_TRUE(WaitFor([&] { return window->IsShownOnScreen() && window->GetSize().x > 100; }, 3000));
    Pump(300);
    const Ink ink = InkOf(window);
    ASSERT_GE(ink.fromLeft, 0) << "no text shows";
    EXPECT_LT(ink.fromRight, ink.fromLeft) << "the text stands at the left: " << ink.fromLeft << " / " << ink.fromRight;
  }
}

}  // namespace
