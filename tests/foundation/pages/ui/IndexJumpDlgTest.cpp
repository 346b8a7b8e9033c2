/*
 * Runs the contents dialog against a small HTML page, both without showing it, by calling FillTree
 * directly, and as a modal dialog. In the modal tests the user's actions are queued with CallAfter
 * before ShowModal blocks, and they run once its event loop turns. The outcome is read from the
 * return code and from chosenAnchor. pageText has to be set before the tree is filled or the
 * dialog shown.
 */
#include "foundation/pages/IndexJumpDlg.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <cstdio>

#include "platform/WxText.h"
#include "tests/support/WxTestSupport.h"

namespace {

std::string Link(int number, int level, const std::string& caption) {
  char name[64];
  std::snprintf(name, sizeof name, "HtmpReportNum%04d_L%d", number, level);
  return std::string("<a href=\"#") + name + "\">" + caption + "</a><BR>\n";
}

// Level 3 is the highest here, so the two parts become the top items, with two chapters under the
// first and one under the second.
const std::string kPage = "<html><body>" + Link(0, 3, "Part A") + Link(0, 2, "Chapter 1") + Link(1, 2, "Chapter 2") +
                          Link(1, 3, "Part B") + Link(2, 2, "Chapter 3") + "</body></html>";

// Returns the texts of the direct children only, in tree order. The cookie carries the state of
// the walk, so the same one must go to both calls.
std::vector<wxString> Children(wxTreeCtrl* tree, wxTreeItemId parent) {
  std::vector<wxString> out;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie))
    out.push_back(tree->GetItemText(c));
  return out;
}

// Searches depth first, a child before its own children, and returns the first match. An invalid
// item means that the text does not occur below parent.
wxTreeItemId FindItem(wxTreeCtrl* tree, wxTreeItemId parent, const wxString& text) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(parent, cookie); c.IsOk(); c = tree->GetNextChild(parent, cookie)) {
    if (tree->GetItemText(c) == text) return c;
    if (wxTreeItemId d = FindItem(tree, c, text); d.IsOk()) return d;
  }
  return wxTreeItemId();
}

// Ends a modal dialog that the test failed to end, so that a fault cannot hang the run.
struct Watchdog : wxTimer {
  // Not owned. The tests declare the watchdog after the dialog, so it is destroyed first and its
  // timer cannot fire on a dialog that is gone.
  wxDialog* dlg;
  explicit Watchdog(wxDialog* d) : dlg(d) { StartOnce(wxtest::Slowed(10000)); }
  void Notify() override {
    // wxID_ABORT is neither of the results the tests expect, so a dialog ended here fails its
    // test.
    if (dlg->IsModal()) dlg->EndModal(wxID_ABORT);
  }
};

TEST(IndexJumpDlg, DeepestLevelAtTheRootAndRightToLeft) {
  IndexJumpDlg dlg(nullptr);
  dlg.pageText = kPage;
  ASSERT_TRUE(dlg.FillTree());
  wxTreeCtrl* tree = dlg.Tree();
  wxTreeItemId root = tree->GetRootItem();
  EXPECT_EQ(Children(tree, root), (std::vector<wxString>{"Part A", "Part B"}));
  wxTreeItemIdValue cookie;
  wxTreeItemId partA = tree->GetFirstChild(root, cookie);
  wxTreeItemId partB = tree->GetNextChild(root, cookie);
  EXPECT_EQ(Children(tree, partA), (std::vector<wxString>{"Chapter 1", "Chapter 2"}));
  EXPECT_EQ(Children(tree, partB), (std::vector<wxString>{"Chapter 3"}));
  EXPECT_EQ(dlg.GetTitle(), wxString::FromUTF8("תוכן עניינים"));
  EXPECT_EQ(dlg.OkButton()->GetLabel(), wxString::FromUTF8("בצע"));
  EXPECT_EQ(dlg.GetLayoutDirection(), wxLayout_RightToLeft);
  EXPECT_EQ(tree->GetLayoutDirection(), wxLayout_RightToLeft);
  // Filling again starts from an empty tree.
  ASSERT_TRUE(dlg.FillTree());
  EXPECT_EQ(Children(tree, tree->GetRootItem()).size(), 2u);
}

TEST(IndexJumpDlg, PageWithoutContentsCancelsAtOnce) {
  IndexJumpDlg dlg(nullptr);
  std::string page = Link(0, 0, "a") + Link(0, 1, "b");
  dlg.pageText = page;
  // Needed although the dialog should close by itself: if it stayed open, ShowModal would never
  // return.
  Watchdog watchdog(&dlg);
  EXPECT_EQ(dlg.ShowModal(), wxID_CANCEL);
  EXPECT_EQ(dlg.chosenAnchor, "");
}

TEST(IndexJumpDlg, EnterInTheTreeReturnsTheAnchor) {
  wxFrame frame(nullptr, wxID_ANY, "owner");
  frame.Show();
  IndexJumpDlg dlg(&frame);
  dlg.pageText = kPage;
  Watchdog watchdog(&dlg);
  // Starts as true so that the check below also fails when the queued steps never run.
  bool acceptedWithoutSelection = true;
  dlg.CallAfter([&] {
    // Without a selection OK does nothing.
    dlg.Tree()->UnselectAll();
    dlg.Accept();
    // Still modal after Accept means that OK was refused and the dialog stayed open.
    acceptedWithoutSelection = !dlg.IsModal();
    wxTreeItemId item = FindItem(dlg.Tree(), dlg.Tree()->GetRootItem(), "Chapter 2");
    dlg.Tree()->EnsureVisible(item);
    dlg.Tree()->SelectItem(item);
    // The key as the dialog receives it from the tree (a simulated key press could reach
    // another test's window when display tests run side by side).
    wxKeyEvent enter(wxEVT_CHAR_HOOK);
    enter.m_keyCode = WXK_RETURN;
    enter.SetEventObject(dlg.Tree());
    // Handled before ProcessEvent returns, so the selection made above is the one the Enter key
    // accepts.
    dlg.Tree()->GetEventHandler()->ProcessEvent(enter);
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  EXPECT_FALSE(acceptedWithoutSelection);
  EXPECT_EQ(dlg.chosenAnchor, "#HtmpReportNum0001_L2");
}

TEST(IndexJumpDlg, OkButtonReturnsTheSelectedAnchor) {
  IndexJumpDlg dlg(nullptr);
  dlg.pageText = kPage;
  Watchdog watchdog(&dlg);
  dlg.CallAfter([&] {
    dlg.Tree()->SelectItem(FindItem(dlg.Tree(), dlg.Tree()->GetRootItem(), "Part B"));
    wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
    click.SetEventObject(dlg.OkButton());
    dlg.OkButton()->GetEventHandler()->ProcessEvent(click);
  });
  EXPECT_EQ(dlg.ShowModal(), wxID_OK);
  // Part B is the second link of level 3, hence number 1.
  EXPECT_EQ(dlg.chosenAnchor, "#HtmpReportNum0001_L3");
}

}  // namespace
