// Paragraph comments on the main window: a comment link of a real book page opens the comment
// editor for its paragraph, OK stores the text and shows the page again at its place, Cancel
// changes nothing, the restricted edition does nothing, and the renderer reads the window's
// store while the window lives.
#include <gtest/gtest.h>

#include <wx/modalhook.h>

#include <functional>
#include <string>
#include <vector>

#include "app/BookContextMenu.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "foundation/browser/HHCTRL.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookTable.h"
#include "personal/EditUserCommentDlg.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/ParagraphComments.h"
#include "render/RenderGlobals.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/library/LibraryFixtures.h"

namespace {

using namespace mainwin;
using cp1255::W;

// Answers the comment editor instead of the user: records what it was given, and ends it with
// the answer (and, for OK, the text to store) without showing it.
class CommentEditorAnswer : public wxModalDialogHook {
 public:
  struct Seen {
    std::string title, key, text;
  };
  CommentEditorAnswer(int answer, std::string text) : answer_(answer), text_(std::move(text)) { Register(); }
  ~CommentEditorAnswer() override { Unregister(); }
  std::vector<Seen> seen;

 protected:
  int Enter(wxDialog* dialog) override {
    auto* editor = dynamic_cast<EditUserCommentDlg*>(dialog);
    if (!editor) return wxID_NONE;
    seen.push_back({editor->m_Title, editor->m_Key, editor->m_Text});
    if (answer_ == wxID_OK) editor->m_Text = text_;
    return answer_;
  }
  void Exit(wxDialog*) override {}

 private:
  int answer_;
  std::string text_;
};

class CommentsUi : public MainWindowTest<> {
 protected:
  std::string CommentFile() const { return plat::JoinPath(userData_, "Book1001.txt"); }
  const std::string key_ = W("ספר בראשית - פרק א 1");
};

TEST_F(CommentsUi, ACommentLinkOpensTheEditorAndOkStoresAndShowsTheText) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(W("הערה ראשונה")) != std::string::npos; }, 15000));
  CHHCtrl* view = CurrentView(pane);
  EXPECT_EQ(&GlobalCommentSource(), &dlg->m_UserComments);

  CommentEditorAnswer answer(wxID_OK, W("שורה אחת\nשורה שנייה: a|b"));
  ClickLink(view, "#NOTE0:", "הערה ראשונה");
  ASSERT_TRUE(WaitFor([&] { return !answer.seen.empty(); }, 8000));
  EXPECT_EQ(answer.seen[0].title, W(" ערוך הערה - ") + key_ + " ");
  EXPECT_EQ(answer.seen[0].key, key_);
  EXPECT_EQ(answer.seen[0].text, W("הערה ראשונה"));
  // Stored and saved, and the page shows it.
  EXPECT_EQ(dlg->m_UserComments.Text(key_), W("שורה אחת\nשורה שנייה: a|b"));
  EXPECT_NE(ReadBytes(CommentFile()).find(key_ + "\t" + W("שורה אחת|שורה שנייה: a\\|b") + "\r\n"), std::string::npos);
  EXPECT_TRUE(WaitFor(
      [&] { return view->IsLoadDone(100000) && PageText(view).find(W("שורה שנייה: a|b")) != std::string::npos; },
      15000));
}

// A comment on a heading, made from the heading's menu, is kept under the heading's whole path
// of headings and shown under that heading; one kept under the heading's own name alone (as
// they once were) shows under the first heading of that name.
TEST_F(CommentsUi, AHeadingsCommentIsKeptUnderItsPathAndShownUnderIt) {
  WriteBytes(CommentFile(), ReadBytes(CommentFile()) + W("פרק ב\tהערה ישנה\r\n"));
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  CHHCtrl* view = CurrentView(pane);
  EXPECT_TRUE(WaitFor([&] { return PageText(view).find(W("הערה ישנה")) != std::string::npos; }, 15000));

  SetMainMenuTracker([](const std::vector<MenuEntry>&) { return bookmenu::kUserComment; });
  CommentEditorAnswer answer(wxID_OK, W("הערת כותרת"));
  ClickLink(view, "#ספר בראשית - פרק", "פרק א");
  ASSERT_TRUE(WaitFor([&] { return !answer.seen.empty(); }, 8000));
  SetMainMenuTracker({});
  const std::string key = W("ספר בראשית - פרק א");
  EXPECT_EQ(answer.seen[0].key, key);
  EXPECT_NE(ReadBytes(CommentFile()).find(key + "\t" + W("הערת כותרת") + "\r\n"), std::string::npos);
  EXPECT_TRUE(WaitFor(
      [&] { return view->IsLoadDone(100000) && PageText(view).find(W("הערת כותרת")) != std::string::npos; }, 15000));
  // The old comment is still there, and shown once.
  const std::string text = PageText(view);
  EXPECT_EQ(text.find(W("הערה ישנה")), text.rfind(W("הערה ישנה")));
  EXPECT_NE(text.find(W("הערה ישנה")), std::string::npos);
}

TEST_F(CommentsUi, CancelAndTheRestrictedEditionChangeNothing) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  ClickBook(1001);
  ASSERT_TRUE(WaitForPage(pane, "#EntryPoint"));
  ASSERT_TRUE(WaitFor([&] { return PageText(CurrentView(pane)).find(W("הערה ראשונה")) != std::string::npos; }, 15000));
  const std::string before = ReadBytes(CommentFile());
  {
    CommentEditorAnswer answer(wxID_CANCEL, {});
    // Trailing blanks of the key are dropped.
    dlg->EditUserComment(key_ + "  ", 0);
    ASSERT_EQ(answer.seen.size(), 1u);
    EXPECT_EQ(answer.seen[0].key, key_);
  }
  EXPECT_EQ(dlg->m_UserComments.Text(key_), W("הערה ראשונה"));
  EXPECT_EQ(ReadBytes(CommentFile()), before);
  {
    g_NoFileAccess = true;
    CommentEditorAnswer answer(wxID_OK, "x");
    dlg->EditUserComment(key_, 0);
    g_NoFileAccess = false;
    EXPECT_TRUE(answer.seen.empty());
  }
  // A pane without a book: nothing either.
  CommentEditorAnswer answer(wxID_OK, "x");
  dlg->EditUserComment(key_, 1);
  EXPECT_TRUE(answer.seen.empty());
  EXPECT_EQ(ReadBytes(CommentFile()), before);
}

TEST_F(CommentsUi, TheStoreIsTakenOutWhenTheWindowGoes) {
  CDi7Dlg* dlg = Start();
  ParagraphCommentSource* installed = &dlg->m_UserComments;
  EXPECT_EQ(&GlobalCommentSource(), installed);
  dlg->Destroy();
  dlg_ = nullptr;
  Pump(50);
  EXPECT_NE(&GlobalCommentSource(), installed);
}

}  // namespace
