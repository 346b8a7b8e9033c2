/*
 * Loads the tools' dialogs from an embedded layout and runs them through one replaceable runner
 * shared by the whole program. Setting a runner hands back the previous one, so a test can restore
 * it; an empty runner means ShowModal.
 */
#include "bibletools/BibleToolDialogs.h"
#include "platform/WxResources.h"

#include <utility>

#include <wx/dialog.h>
#include <wx/xrc/xmlres.h>

extern const char* const kBibleToolDialogsXrc;

namespace {
BibleToolDialogRunner& Runner() {
  static BibleToolDialogRunner runner;
  return runner;
}
}  // namespace

bool LoadBibleToolDialogLayout(wxDialog* dialog, wxWindow* parent, const char* name) {
  return plat::LoadEmbeddedXrc(kBibleToolDialogsXrc, "di7-bible-tool-dialogs.xrc") &&
         wxXmlResource::Get()->LoadDialog(dialog, parent, name);
}

BibleToolDialogRunner SetBibleToolDialogRunner(BibleToolDialogRunner runner) {
  return std::exchange(Runner(), std::move(runner));
}

int RunBibleToolDialog(wxDialog& dialog) { return Runner() ? Runner()(dialog) : dialog.ShowModal(); }
