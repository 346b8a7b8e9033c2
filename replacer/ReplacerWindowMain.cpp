// The window program of Replacer: the same start as Replacer's, with the main window. Replacer
// hands over to it when the window is needed and a display is there.
#include <string>

#include "platform/Files.h"
#include "replacer/ReplacerApp.h"
#include "replacer/ReplacerStartup.h"

wxIMPLEMENT_APP_NO_MAIN(replacer::ReplacerApp);

int main(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  int status;
  {
    replacer::ReplacerAppWindow window(argc, argv);
    status = replacer::RunReplacer(plat::FromSystemPath(line), &window);
  }
  return status;
}
