// Opens each of the seven common dialogs in turn and takes a screenshot while it is up.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstdio>
#include <functional>
#include <string>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "skin/BmpFile.h"
#include "skin/dialogs/AutoHidePopupMessageDlg.h"
#include "skin/dialogs/FadeInOutMsgUi.h"
#include "skin/dialogs/GetUserTextDlg.h"
#include "skin/dialogs/PopupDlg2Ui.h"
#include "skin/dialogs/ProgressBarDlg.h"
#include "skin/dialogs/SearchProgress.h"
#include "skin/dialogs/SpecialAccessKeysDlg.h"
#include "skin/dialogs/SpecialWarningsMessageDlg.h"

namespace {

// Target folder from the command line, set in OnInit before the first dialog opens.
std::string g_out;
// Stands in for the Ctrl key: OnInit installs a reader that returns this flag.
bool g_holdCtrl = false;

// After a pause, the screen is saved as name.png and the dialog is ended.
void ShootAndEnd(wxDialog* dlg, const std::string& name, int delayMs = 700) {
  // Has to be called before DoModal, which blocks; the timer then fires inside the dialog's own
  // event loop. It is made with new because this function returns long before that, and the dialog
  // must still exist when it fires.
  auto* t = new wxTimer;
  t->Bind(wxEVT_TIMER, [dlg, name, t](wxTimerEvent&) {
    std::string cmd = "import -window root " + g_out + "/" + name + ".png";
    // Waits for the picture to be written, so the dialog is still on the screen while it is taken.
    wxExecute(wxString::FromUTF8(cmd.c_str()), wxEXEC_SYNC);
    std::printf("%s\n", name.c_str());
    g_holdCtrl = false;
    // A dialog that has already closed by itself is no longer modal, and EndModal may only be
    // called on a modal one.
    if (dlg->IsModal()) dlg->EndModal(wxID_CANCEL);
    t->Stop();
    // The timer cannot be deleted inside its own handler, so that is put off until the event loop
    // is back.
    wxTheApp->CallAfter([t] { delete t; });
  });
  t->StartOnce(delayMs);
}

// A search that stands still: each call writes the same 0.4 and the same three texts, matching 100
// books out of 250, so the picture does not depend on when it is taken.
class FortyPercent : public SearchProgressService {
 public:
  bool ProgressText() override {
    g_SearchProgress = 0.4;
    char buf[200];
    std::snprintf(buf, sizeof buf, "%s %d / %d %s", cp1255::W("עד עכשיו נסרקו").c_str(), 250, 100,
                  cp1255::W("ספרים").c_str());
    g_SearchProgressScanned = buf;
    std::snprintf(buf, sizeof buf, "%s %d %s", cp1255::W("הערך המבוקש נמצא ב").c_str(), 12,
                  cp1255::W("ספרים מתוכם").c_str());
    g_SearchProgressBooks = buf;
    std::snprintf(buf, sizeof buf, "%s %d %s", cp1255::W("הערך המבוקש נמצא סה''כ").c_str(), 37,
                  cp1255::W("פעמים").c_str());
    g_SearchProgressHits = buf;
    return false;
  }
  void Stop() override {}
};

class ShowcaseApp : public wxApp {
 public:
  bool OnInit() override {
    // Without a folder argument the program ends here, before a window is opened.
    if (argc < 2) return false;
    g_out = std::string(argv[1].utf8_str());
    SetCtrlHeldReader([] { return g_holdCtrl; });
    auto* frame = new wxFrame(nullptr, wxID_ANY, "di7", wxPoint(100, 80), wxSize(1000, 800));
    auto* panel = new wxPanel(frame);
    panel->SetBackgroundColour(wxColour(90, 90, 90));
    frame->Show();
    SetTopWindow(frame);
    // The dialogs are modal and would block OnInit, so they are started from the main loop once it
    // runs.
    CallAfter([this, frame] { RunAll(frame); });
    return true;
  }

  // Each dialog has its own block, so it is destroyed before the next one opens. ShootAndEnd
  // always comes right before DoModal.
  void RunAll(wxFrame* frame) {
    {
      PopupDlg2 dlg(frame);
      dlg.lineHeight = 32;
      dlg.lines[0] = cp1255::W("ברוכים הבאים לספריה");
      dlg.lines[1] = cp1255::W("#שורה קטנה: לחצו על אשר כדי להמשיך");
      dlg.lines[2] = cp1255::W("הגרסה החדשה מכילה ספרים נוספים");
      dlg.lines[4] = cp1255::W("#ניתן לשנות את ההגדרות בכל עת");
      dlg.showCheckBox = true;
      dlg.checkState = 1;
      ShootAndEnd(&dlg, "1-popupdlg2");
      dlg.DoModal();
    }
    {
      SpecialWarningsMessageDlg dlg(frame);
      dlg.text = cp1255::W("סנכרון המצגת הופסק.\r\nניתן להפעיל אותו שוב מתפריט הנגן.");
      dlg.mode = 1;
      ShootAndEnd(&dlg, "2-warning");
      dlg.DoModal();
    }
    {
      GetUserTextDlg dlg(frame);
      dlg.caption = cp1255::W("שם הספר החדש");
      dlg.text = cp1255::W("ספר חדש");
      ShootAndEnd(&dlg, "3-gettext");
      dlg.DoModal();
    }
    {
      // Declared before the dialog and unregistered after DoModal, so the global pointer never
      // refers to a destroyed service.
      FortyPercent search;
      SetSearchProgressService(&search);
      ProgressBarDlg dlg(frame);
      ShootAndEnd(&dlg, "4-progress");
      dlg.DoModal();
      SetSearchProgressService(nullptr);
    }
    {
      SpecialAccessKeysDlg dlg(frame);
      ShootAndEnd(&dlg, "5-accesskeys");
      dlg.DoModal();
    }
    {
      g_holdCtrl = true;  // keeps the popup up for the picture
      AutoHidePopupMessageDlg dlg(frame);
      dlg.text = cp1255::W("המיקום המבוקש לא נמצא בדף");
      ShootAndEnd(&dlg, "6-autohide");
      dlg.DoModal();
    }
    {
      // A picture with a white surround, which the colour key leaves out.
      DibCanvas pic;
      // The ellipse keeps 10 pixels from the edges, so white remains around it; the colour key set
      // below has to be this same white.
      pic.Create(240, 160, RGB(255, 255, 255));
      pic.SelectBrush(XBrush{false, RGB(40, 170, 60)});
      pic.SelectPen(XPen{kPenSolid, 3, RGB(0, 90, 20)});
      pic.Ellipse(10, 10, 230, 150);
      std::string path = g_out + "/fade-picture.bmp";
      plat::WriteFileAtomic(path, EncodeDibAreaAsBmp(pic, XRect{0, 0, 239, 159}));
      FadeInOutMsg dlg(frame);
      dlg.SetBitmap(path);
      dlg.SetColorKey(RGB(255, 255, 255));
      // The shot is delayed to 900 instead of the usual 700, which is past the two times of 150
      // together and well before 3000.
      dlg.SetTimes(150, 150, 3000);
      dlg.SetRunModal();
      dlg.SetCenterWindow(frame);
      ShootAndEnd(&dlg, "7-fade", 900);
      dlg.DoModal();
    }
    // Destroying the top window, the last one left, ends the main loop and the program.
    frame->Destroy();
  }
};

}  // namespace

wxIMPLEMENT_APP(ShowcaseApp);
