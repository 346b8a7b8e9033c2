// The di7 program: the application object runs everything. The editors' tools that live outside
// the main window's folder take over its commands, keys and links before the window starts.
#include <wx/app.h>

#include "app/Di7App.h"
#include "app/main/EditorToolsWiring.h"

class Di7ProgramApp : public CDi7App {
 public:
  bool OnInit() override {
    InstallEditorToolsOnMainWindow();
    return CDi7App::OnInit();
  }
};

wxIMPLEMENT_APP(Di7ProgramApp);
