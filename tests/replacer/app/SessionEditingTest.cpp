// The editing commands of the action list, on the session without a window.
#include "AppTestSupport.h"
#include "replacer/ReplacerSession.h"

namespace replacer::test {
namespace {

class SessionEditingTest : public AppTest {
 protected:
  ReplacerSession session_;
  // Rows named by their OLD texts.
  void Fill(const std::vector<std::string>& olds) {
    for (const auto& o : olds) session_.AppendRow(Act(kOpReplace).Old(o).a);
  }
  std::vector<std::string> Olds() const {
    std::vector<std::string> out;
    for (int i = 0; i < session_.RowCount(); ++i) out.push_back(session_.RowAction(i).oldText);
    return out;
  }
  static std::string DefaultLine() { return ScriptAction().FormatActionLine(); }
};

TEST_F(SessionEditingTest, NewRowsGoAfterOrBeforeTheCurrentRow) {
  struct Case {
    int current;
    bool before;
    int expected;
  };
  const Case cases[] = {{2, false, 3}, {2, true, 2}, {-1, false, 5}, {-1, true, 5}, {0, true, 0}, {4, false, 5}};
  for (const Case& c : cases) {
    session_.DeleteAllRows();
    Fill({"a", "b", "c", "d", "e"});
    g_ScriptModified = false;
    g_CurrentRow = c.current;
    int row = session_.InsertNewAction(c.before);
    EXPECT_EQ(row, c.expected) << c.current << c.before;
    EXPECT_EQ(g_CurrentRow, c.expected);
    ASSERT_EQ(session_.RowCount(), 6);
    EXPECT_EQ(session_.Row(row).line, DefaultLine());
    EXPECT_TRUE(session_.Row(row).checked);
    EXPECT_EQ(session_.RowAction(row).GetOperationName(), "Replace");
    EXPECT_TRUE(g_ScriptModified);
  }
  // On an empty list the new row is row 0 and current.
  session_.DeleteAllRows();
  g_CurrentRow = -1;
  EXPECT_EQ(session_.InsertNewAction(false), 0);
  EXPECT_EQ(g_CurrentRow, 0);
}

TEST_F(SessionEditingTest, DeletingChoosesTheNextCurrentRow) {
  Fill({"a", "b", "c"});
  g_CurrentRow = 1;
  EXPECT_EQ(session_.DeleteAction(), 1);  // the row that took its place
  EXPECT_EQ(Olds(), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(session_.DeleteAction(), 0);  // the last row: the one before
  EXPECT_EQ(Olds(), std::vector<std::string>{"a"});
  EXPECT_EQ(session_.DeleteAction(), -1);  // the only row: none
  EXPECT_EQ(session_.RowCount(), 0);
  EXPECT_EQ(g_CurrentRow, -1);
  EXPECT_EQ(session_.DeleteAction(), -1);  // nothing to delete
}

TEST_F(SessionEditingTest, DuplicateMoveAndTheClipboard) {
  Fill({"a", "b", "c"});
  g_CurrentRow = -1;
  EXPECT_EQ(session_.DuplicateAction(), -1);
  EXPECT_FALSE(session_.CopyAction());
  EXPECT_FALSE(session_.PasteAction());
  EXPECT_EQ(messages_,
            (std::vector<std::string>{"ERROR: line not selected for copy!", "ERROR: line not selected for paste!"}));
  EXPECT_FALSE(g_ScriptModified);

  g_CurrentRow = 0;
  EXPECT_EQ(session_.DuplicateAction(), 1);
  EXPECT_EQ(Olds(), (std::vector<std::string>{"a", "a", "b", "c"}));
  EXPECT_EQ(session_.MoveRowUp(5, 3), 0);  // as far as the first row
  EXPECT_EQ(Olds(), (std::vector<std::string>{"c", "a", "a", "b"}));
  EXPECT_EQ(session_.MoveRowDown(0), 1);
  EXPECT_EQ(session_.MoveRowDown(3), 3);  // no row below
  EXPECT_EQ(Olds(), (std::vector<std::string>{"a", "c", "a", "b"}));

  g_CurrentRow = 1;
  ASSERT_TRUE(session_.CopyAction());
  EXPECT_EQ(g_ActionClipboard, session_.Row(1).line);
  g_CurrentRow = 3;
  ASSERT_TRUE(session_.PasteAction());
  EXPECT_EQ(Olds(), (std::vector<std::string>{"a", "c", "a", "c"}));
  // A clipboard line that is no action pastes the default action.
  g_ActionClipboard = "not an action";
  ASSERT_TRUE(session_.PasteAction());
  EXPECT_EQ(session_.Row(3).line, DefaultLine());
  // An empty row moves as a default action.
  session_.AppendEmptyRow();
  EXPECT_EQ(session_.MoveRowUp(1, 4), 3);
  EXPECT_EQ(session_.Row(3).line, DefaultLine());
  EXPECT_EQ(session_.Row(4).line, DefaultLine());
}

TEST_F(SessionEditingTest, ANewScriptIsUntitledAndUnmodified) {
  Fill({"a"});
  g_CurrentScriptName = "x.rep";
  g_ScriptModified = true;
  g_CurrentRow = 0;
  session_.NewScript();
  EXPECT_EQ(session_.RowCount(), 0);
  EXPECT_EQ(g_CurrentScriptName, "Untitled");
  EXPECT_FALSE(g_ScriptModified);
  EXPECT_EQ(g_CurrentRow, -1);
  EXPECT_EQ(session_.LastCaption(), "Duvorizev v1.0  -  Untitled");
  session_.MarkModified();
  EXPECT_EQ(session_.LastCaption(), "Duvorizev v1.0  -  Untitled*");
}

}  // namespace
}  // namespace replacer::test
