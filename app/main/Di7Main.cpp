// The di7 program: the application object runs everything. The editors' tools that live above
// the main window's folder take over their command rows before the window starts.
#include <wx/app.h>

#include "app/Di7App.h"
#include "app/Di7DlgCommandsUi.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainCommands.h"
#include "bibletools/BibleToolCommands.h"
#include "bibletools/MergeTargumDlg.h"

class Di7ProgramApp : public CDi7App {
 public:
  bool OnInit() override {
    InstallBibleTools(InstallCommandAction, MainToolHost());
    InstallMergeTargum(InstallCommandAction, MainToolHost(), [] { GlobalRefreshActivePage(); });
    return CDi7App::OnInit();
  }
};

wxIMPLEMENT_APP(Di7ProgramApp);
