// The diary page in the main window: its "היום" link brings the selected day into view again
// after the reader scrolled away from it; a text cell's editor shows Hebrew right to left.
#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/textctrl.h>
#include <wx/xrc/xmlres.h>

#include <unistd.h>
#include <cstdlib>
#include <functional>
#include <string>

#include "app/Di7Dlg.h"
#include "app/DiaryPageUi.h"
#include "calendar/DiaryPage.h"
#include "calendar/MareTextEditorDlg.h"
#include "tests/app/ui/MainWindowFixture.h"
#include "tests/app/ui/ScreenInk.h"

namespace {

using namespace mainwin;

class DiaryUi : public MainWindowTest<> {};

// Where the selected day's mark stands in the view: "in", "above" or "below" the visible part.
std::string EntryPointPlace(CHHCtrl* view) {
  return Script(view,
                "(function(){var e=document.getElementsByName('EntryPoint')[0];if(!e)return 'none';"
                "var t=e.getBoundingClientRect().top;return t<-20?'above':(t>window.innerHeight?'below':'in');})()");
}

TEST_F(DiaryUi, TheTodayLinkBringsTheDayIntoView) {
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  std::string shown;
  dlg->Diary().BuildPage(&shown, nullptr, "", 0, pane, -1);
  CHHCtrl* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && EntryPointPlace(view) == "in";
      },
      15000))
      << (view
              ? EntryPointPlace(view) +
                    Script(
                        view,
                        "''+document.getElementsByName('EntryPoint')[0].getBoundingClientRect().top+' '+window.scrollY")
              : "no view");
  // Far from the day: the page's other end (the list runs over three months).
  Script(view, "window.scrollTo(0, document.body.scrollHeight);");
  ASSERT_TRUE(WaitFor([&] { return EntryPointPlace(view) != "in"; }, 5000)) << "the page is too short to scroll";
  ClickLink(view, "#mare_today", "היום");
  EXPECT_TRUE(WaitFor(
      [&] {
        CHHCtrl* v = CurrentView(pane);
        return v && v->IsLoadDone(100000) && EntryPointPlace(v) == "in";
      },
      15000))
      << EntryPointPlace(CurrentView(pane));
}

// Acts in each text editor of the diary that opens while it lives, from inside its loop.
class OnTextEditor : public wxModalDialogHook {
 public:
  explicit OnTextEditor(std::function<void(MareTextEditorDlg*)> act) : act_(std::move(act)) { Register(); }
  ~OnTextEditor() override { Unregister(); }
  int opened = 0;

 protected:
  int Enter(wxDialog* dialog) override {
    if (auto* d = dynamic_cast<MareTextEditorDlg*>(dialog)) {
      ++opened;
      d->CallAfter([this, d] { act_(d); });
    }
    return wxID_NONE;
  }
  void Exit(wxDialog*) override {}

 private:
  std::function<void(MareTextEditorDlg*)> act_;
};

using screenink::Ink;
using screenink::InkOf;

// A text subject's cell of today: its editor shows the typed Hebrew at the right.
TEST_F(DiaryUi, ATextCellsEditorShowsItsTextAtTheRight) {
  WriteBytes(plat::JoinPath(lib_.program, "MareConfig.cfg"),
             cp1255::W("[General]\r\nm_global_grade_subjects=תפילה - כוונה\r\nm_global_text_subjects=חידוש יומי\r\n"
                       "AddNotes=0\r\nGlobalLayoutMode=1\r\n"));
  CDi7Dlg* dlg = Start();
  MyCTabCtrl* pane = dlg->GetActivePane();
  std::string shown;
  dlg->Diary().BuildPage(&shown, nullptr, "", 0, pane, -1);
  CHHCtrl* view = nullptr;
  ASSERT_TRUE(WaitFor(
      [&] {
        view = CurrentView(pane);
        return view && view->IsLoadDone(100000) && EntryPointPlace(view) == "in";
      },
      15000));

  const wxString typed = wxString::FromUTF8("פירוש חדש");
  Ink inEditor;
  OnTextEditor editor([&](MareTextEditorDlg* d) {
    auto* text = dynamic_cast<wxTextCtrl*>(d->FindWindow(wxXmlResource::GetXRCID("1024")));
    if (text) {
      text->ChangeValue(typed);
      WaitFor(
          [&] {
            if (!text->IsShownOnScreen()) return false;
            inEditor = InkOf(text);
            return inEditor.fromLeft >= 0;
          },
          5000);
    }
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    d->GetEventHandler()->ProcessEvent(ok);
  });
  ClickLink(view, "#mare_set_text_", "");
  ASSERT_TRUE(WaitFor([&] { return editor.opened == 1; }, 8000)) << "the editor did not open";
  ASSERT_GE(inEditor.fromLeft, 0) << "the editor shows no text";
  EXPECT_LT(inEditor.fromRight, inEditor.fromLeft)
      << "the editor's text stands at the left: " << inEditor.fromLeft << " / " << inEditor.fromRight;
}

}  // namespace
