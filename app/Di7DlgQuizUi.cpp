// The quizzes in the main window: their page in a pane, the right and wrong pictures, the
// title dialog of the printable test, the Ctrl key, and the renderer's filter of a quiz book
// shown as text. The quizzes themselves (reader, files, pages, commands) are calendar/Quiz.h.
#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "calendar/Quiz.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "render/PageState.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/FadeInOutMsgUi.h"
#include "skin/dialogs/GetUserTextDlg.h"

namespace {

class QuizWindowHost : public QuizHost {
 public:
  CDi7Dlg* dlg = nullptr;

  bool IsCtrlHeld() override { return IsCtrlHeldNow(); }
  bool EditingModes() override { return g_DebugMode || g_CoEditorMode; }
  void ShowAnswerPicture(const std::string& path, bool wrongLong) override {
    if (!dlg) return;
    FadeInOutMsg picture(nullptr);
    picture.SetBitmap(path);
    picture.SetColorKey(RGB(255, 255, 255));
    picture.SetTimes(150, 150, wrongLong ? 1000 : 300);
    picture.SetRunModal();
    MyCTabCtrl* pane = dlg->GetActivePane();
    picture.SetCenterWindow(pane ? static_cast<wxWindow*>(pane) : dlg);
    picture.DoModal();
  }
  void ShowAllAnswersNext() override { g_PageState.showAllQuizAnswers = true; }
  void ShowQuizPage(const std::string& path, const std::string& title, BookInfo* book, int pane, int tab) override {
    if (!dlg) return;
    MyCTabCtrl* strip = nullptr;
    if (pane >= 0) {
      strip = dlg->GetPane(pane);
      g_OpenNextPageInNewTab = false;
    } else if (!dlg->FindPageByTitle(title, false, &strip, &tab)) {
      strip = dlg->GetActivePane();
      tab = -1;
    }
    // The tab's page names the book, so that the study-time tick counts the quiz.
    PageSource source;
    if (book) source = PageSource{book->owner, book};
    dlg->Navigate(path, title, true, strip, tab, book ? &source : nullptr, 0);
    g_PageState.Reset();
  }
  bool AskText(const std::string& prompt, std::string& text) override {
    GetUserTextDlg ask(dlg);
    ask.caption = prompt;
    ask.text = text;
    if (ask.DoModal() != wxID_OK) return false;
    text = ask.text;
    return true;
  }
  std::string PageFontFamily() override { return g_PageFontFamily; }
  int BaseFontSize() override { return g_BaseFontSize; }
  int Zoom() override { return g_Zoom; }
  COLORREF TextColor1() override { return g_TextColor1; }
  COLORREF TextColor2() override { return g_TextColor2; }
};

QuizWindowHost& HostFor(CDi7Dlg* dlg) {
  static QuizWindowHost host;
  host.dlg = dlg;
  SetQuizHost(&host);
  return host;
}

}  // namespace

bool CDi7Dlg::BuildQuizPage(BookInfo* book, MyCTabCtrl* pane, int tab) {
  HostFor(this);
  return ::BuildQuizPage(book, pane ? PaneIndex(pane) : -1, tab);
}

bool CDi7Dlg::OnQuizCommand(BookInfo* book, const std::string& command, MyCTabCtrl* /*pane*/) {
  HostFor(this);
  return ::OnQuizCommand(book, command);
}

bool MainPageCommandTargets::OnQuizCommand(const std::string& command, BookInfo* book) {
  return m_dlg.OnQuizCommand(book, command, m_dlg.GetActivePane());
}

std::string Di7Navigation::FormatQuizBookLine(const std::string& line) {
  HostFor(&dlg);
  return ::FormatQuizBookLine(line);
}
