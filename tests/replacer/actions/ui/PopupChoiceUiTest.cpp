// Replacer's popup choice menu: entries and separators, check marks, cut texts, where it opens
// and what it returns.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

#include "PanelTestSupport.h"
#include "replacer/PopupChoiceUi.h"

namespace replacer::test {
namespace {

// One entry of a menu as it was shown.
struct ShownEntry {
  bool separator;
  wxString label;
  bool checked;
};

// Picking a menu entry blocks until the menu closes, so the handler bound in SetUp copies the
// entries into shown_ as the menu opens, and the tests compare that copy afterwards.
class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, "owner", wxPoint(100, 100), wxSize(400, 300));
    auto* panel = new wxPanel(frame_);
    button_ = new wxButton(panel, 4711, "anchor", wxPoint(30, 40), wxSize(120, 32));
    // The copy is emptied at each opening and so describes the last menu shown. A Pick that opens
    // no menu leaves the earlier entries in place.
    frame_->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
      shown_.clear();
      if (wxMenu* menu = event.GetMenu()) {
        leftToRight_ = !plat::IsMenuRightToLeft(*menu);
        if (const char* shot = std::getenv("DI7_SCREENSHOT"); shot && !shotTaken_) {
          shotTaken_ = true;
          // The menu is drawn a moment after it opens.
          wxTheApp->CallAfter([shot] {
            wxtest::Pump(150);
            std::system(("import -window root " + std::string(shot) + "-menu.png").c_str());
          });
        }
      }
      // IsCheckable is asked first because wxWidgets allows IsChecked only on checkable items; a
      // plain entry counts as not checked.
      if (wxMenu* menu = event.GetMenu())
        for (const wxMenuItem* item : menu->GetMenuItems())
          shown_.push_back({item->IsSeparator(), item->GetItemLabelText(), item->IsCheckable() && item->IsChecked()});
      event.Skip();
    });
    frame_->Show();
    frame_->Raise();
    wxtest::Pump(50);
    // The pointer is parked inside the frame, so that a menu opened at the cursor has a known
    // place.
    wxUIActionSimulator().MouseMove(frame_->GetScreenPosition() + wxPoint(200, 150));
    wxtest::Pump(50);
  }
  void TearDown() override {
    frame_->Destroy();
    wxtest::Pump(20);
  }
  // A negative count stands for all items. The key sender has to exist before the menu opens,
  // since its timer works while the call waits. With no keys its first tick sends Escape, which
  // cancels the menu.
  int Pick(const std::vector<std::string>& items, std::vector<int> keys, std::string_view current = {},
           int maxLength = 1000, int count = -1, int anchor = 0) {
    MenuKeys menuKeys(std::move(keys));
    return PickFromPopupMenu(items, count < 0 ? static_cast<int>(items.size()) : count, anchor, current, maxLength,
                             frame_);
  }
  wxFrame* frame_ = nullptr;
  wxButton* button_ = nullptr;
  std::vector<ShownEntry> shown_;
  bool leftToRight_ = false;
  bool shotTaken_ = false;
};

TEST_F(PopupTest, AnEmptyItemIsASeparatorAndTheChosenIndexComesBack) {
  // Entry(2) is Down, Down, Enter. The separator is stepped over, so "B" is chosen, yet the result
  // is 2 and not 1: separators count in the index.
  EXPECT_EQ(Pick({"A", "", "B"}, MenuKeys::Entry(2)), 2);
  ASSERT_EQ(shown_.size(), 3u);
  EXPECT_EQ(shown_[0].label, "A");
  EXPECT_TRUE(shown_[1].separator);
  EXPECT_EQ(shown_[2].label, "B");
  EXPECT_TRUE(leftToRight_);
  EXPECT_EQ(Pick({"A", "", "B"}, MenuKeys::Entry(1)), 0);
  EXPECT_EQ(Pick({"A", "", "B"}, {}), -1);
}

// Both entries equal to "a" are checked, an empty current text does not check the separator, and
// "B" does not match "b".
TEST_F(PopupTest, TheItemEqualToCurrentIsChecked) {
  struct Case {
    const char* current;
    std::vector<bool> checked;
  } cases[] = {
      {"b", {false, true, false, false}},
      {"a", {true, false, false, true}},
      {"", {false, false, false, false}},
      {"B", {false, false, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    Pick({"a", "b", "", "a"}, {}, c.current);
    ASSERT_EQ(shown_.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(shown_[i].checked, c.checked[i]) << i;
  }
}

TEST_F(PopupTest, LongItemsAreCutAndOnlyCountItemsAreOffered) {
  const std::string item(1500, 'w');
  // A limit of 9999 does not lift the cut at 1000: the 1500 letters come out as 1000 and " ...".
  Pick({item, "short"}, {}, {}, 9999);
  ASSERT_EQ(shown_.size(), 2u);
  EXPECT_EQ(shown_[0].label, wxString(std::string(1000, 'w') + " ..."));
  EXPECT_EQ(shown_[1].label, "short");
  Pick({"one", "two", "three"}, {}, {}, 1000, 2);
  EXPECT_EQ(shown_.size(), 2u);
  // No items: no menu.
  shown_.clear();
  EXPECT_EQ(Pick({"x"}, {}, {}, 1000, 0), -1);
  // The handler would have filled the emptied list, so an empty one shows that no menu opened.
  EXPECT_TRUE(shown_.empty());
}

TEST_F(PopupTest, TheMenuOpensBelowItsAnchorOrBelowTheCursor) {
  const wxPoint mouse = frame_->ScreenToClient(wxGetMousePosition());
  const wxPoint anchor = frame_->ScreenToClient(button_->GetScreenPosition());
  // The point lies at the button's left edge, 8 pixels under its bottom: a button 32 pixels high
  // gives 40 below its top.
  EXPECT_EQ(PopupChoicePoint(frame_, 4711), anchor + wxPoint(0, button_->GetSize().y + 8));
  // Without an anchor, or with an id no control carries: at the cursor, 10 pixels lower.
  EXPECT_EQ(PopupChoicePoint(frame_, 0), mouse + wxPoint(0, 10));
  EXPECT_EQ(PopupChoicePoint(frame_, 999), mouse + wxPoint(0, 10));
  EXPECT_EQ(Pick({"A", "B"}, MenuKeys::Entry(1), {}, 1000, -1, 999), 0);
  EXPECT_EQ(Pick({"A", "B"}, MenuKeys::Entry(2), {}, 1000, -1, 4711), 1);
}

}  // namespace
}  // namespace replacer::test
