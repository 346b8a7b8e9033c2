/*
 * Turns a choice among five book names into a run of the translation dictionary builder. The
 * chosen index selects a pair of library books by fixed id offsets, and the paths of their owners
 * go to the builder with its data file. The builder calls back through two small adapters, one for
 * keys, messages and opening files, the other for pages, notes and the wait cursor. Later commands
 * reach the same builder object.
 */
#include "app/Di7DlgTargumUi.h"

#include <wx/utils.h>

#include <optional>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "authoring/TargumDictionary.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/draw/DrawUtilsUi.h"
#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "platform/WxText.h"
#include "render/RenderGlobals.h"
#include "skin/dialogs/DialogCore.h"
#include "skin/dialogs/GetUserTextDlg.h"

namespace {

// The keys as the keyboard has them at the moment of a command; messages in the program's box.
class KeyboardToolHost : public ToolHost {
 public:
  int Message(std::string_view text, std::string_view caption, unsigned flags) override {
    return ShowUserMessage(text, caption, flags);
  }
  bool CtrlHeld() override { return IsCtrlHeldNow(); }
  bool ShiftHeld() override { return wxGetKeyState(WXK_SHIFT); }
  bool AltHeld() override { return wxGetKeyState(WXK_ALT); }
  bool EscapeHeld() override { return wxGetKeyState(WXK_ESCAPE); }
  // The toolkit reports the lock's state for this key.
  bool CapsLockOn() override { return wxGetKeyState(WXK_CAPITAL); }
  bool OpenWithDesktop(const std::string& path) override { return plat::OpenDocument(path); }
};

class PanePages : public TargumPageHost {
 public:
  void ShowPage(const std::string& path, const std::string& title, bool keepScroll) override {
    // Read before navigating, while the old page is still the one shown.
    const int position = keepScroll ? GlobalGetPageScrollPos(nullptr, -1) : 0;
    g_OpenNextPageInNewTab = false;
    GlobalNavigate(path, title);
    // Put back once the new page has loaded.
    if (keepScroll) GlobalSetPageScrollPos(position, nullptr, -1, true);
  }
  std::optional<std::string> EditNote(const std::string& prompt, const std::string& note) override {
    GetUserTextDlg dlg(g_MainDlg);
    dlg.caption = prompt;
    dlg.text = note;
    // A cancelled dialog gives nullopt, which the caller can tell from a note accepted as empty
    // text.
    if (dlg.DoModal() != wxID_OK) return std::nullopt;
    return dlg.text;
  }
  // Busy cursors nest in wxWidgets, so each on needs its own off; an off with none showing is
  // ignored.
  void BusyCursor(bool on) override {
    if (on) wxBeginBusyCursor();
    else if (wxIsBusy()) wxEndBusyCursor();
  }
};

TargumBookPicker& Picker() {
  static TargumBookPicker picker;
  return picker;
}

}  // namespace

TargumDictionaryBuilder& TargumDictionary() {
  // Declared before the builder that refers to them, so both adapters are made first and destroyed
  // after it.
  static KeyboardToolHost host;
  static PanePages pages;
  static TargumDictionaryBuilder builder(host, pages);
  return builder;
}

// An empty picker brings the popup menu back, because BuildTargumDictionary tests the function
// before calling it.
TargumBookPicker SetTargumBookPicker(TargumBookPicker picker) {
  TargumBookPicker old = std::move(Picker());
  Picker() = std::move(picker);
  return old;
}

void CDi7Dlg::BuildTargumDictionary() {
  std::vector<std::string> names;
  for (int i = 0; i < 5; ++i) names.push_back(TargumBookName(i));
  const int n = Picker() ? Picker()(names) : PickFromPopupMenu(names, this);
  if (n < 0 || n > 4) return;
  // The Torah book and its translation by their numbers in the library.
  BookInfo* torah = GlobalFindBookByUniqueId(760 + n);
  // The same index serves both series: n = 2 pairs book 762 with book 1625.
  BookInfo* translation = GlobalFindBookByUniqueId(1623 + n);
  if (!torah || !translation || !torah->owner || !translation->owner) return;
  const std::string data = TargumDictionaryBuilder::DataFilePath(n);
  // The flag before the index is true when the data file does not exist yet.
  TargumDictionary().OpenTargumDictionary(torah->owner->path, translation->owner->path, data, !plat::FileExists(data),
                                          n);
}

void MainPageCommandTargets::TargumDictionaryCommand(const std::string& rest) {
  TargumDictionary().TargumDictionaryCommand(rest);
}
