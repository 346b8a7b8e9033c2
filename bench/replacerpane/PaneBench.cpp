// Replacer's main window against a minimal wx program, in the same run:
// - a 20 MB book (Hebrew, Windows-1255) into the input pane until the pane has painted, against
//   putting the same text, already converted, into a multi-line wxTextCtrl;
// - a script of 10,000 rows into the action list (the five columns, each row's details text),
//   against filling a wxListCtrl with the same 10,000 rows of five texts.
// Prints both pairs and their ratios (targets: the pane at most 1.5, the list at most 2).
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../BenchTiming.h"
#include "foundation/lists/MyList.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"
#include "replacer/BigEditDlg.h"
#include "replacer/ReplacerDlg.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/engine/ScriptAction.h"
#include "replacer/engine/TextHelpers.h"

using namespace replacer;

namespace {

// Update repaints at once what is already invalid, and Yield then runs the queued events, whose
// handlers may lay out or paint more. Without both, a timed step could end while its drawing was
// still waiting in the queue.
void Settle(wxWindow* w) {
  w->Update();
  wxTheApp->Yield(true);
}

// Whole lines are added until the size is reached, so the result can exceed the request by less
// than one line; the reserve leaves room for that last line, so the text never reallocates. A
// request of 0 gives an empty text.
std::string Book(std::size_t bytes) {
  const std::string line = cp1255::W("בראשית ברא אלהים את השמים ואת הארץ, והארץ היתה תהו ובהו.\r\n");
  std::string text;
  text.reserve(bytes + line.size());
  while (text.size() < bytes) text += line;
  return text;
}

// Every third row replaces and the other two remove: row 0 turns "old text 0" into "new - 0",
// while rows 1 and 2 have an empty new text. The number in the old text keeps all rows distinct.
std::vector<std::string> ScriptRows(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) {
    ScriptAction a;
    a.operation = i % 3 == 0 ? kOpReplace : kOpRemove;
    a.oldText = "old text " + std::to_string(i);
    a.newText = i % 3 == 0 ? "new - " + std::to_string(i) : "";
    lines.push_back(a.FormatActionLine());
  }
  return lines;
}

}  // namespace

class BenchApp : public wxApp {
 public:
  // No window is made here; returning true only lets CallOnInit succeed, and main builds the
  // windows itself.
  bool OnInit() override { return true; }
};
// Registers the application class without defining a main, so the one below can start and stop wx
// by hand.
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  // wxEntryStart has to come first, since it creates the object wxTheApp points to; the
  // short-circuit keeps CallOnInit from running on a null pointer when the start fails.
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "bench_replacerpane needs a display (run it under xvfb-run)\n");
    return 1;
  }
  std::string root = plat::JoinPath(plat::SystemTempFolder(), "bench-replacerpane");
  plat::MakeFolders(plat::JoinPath(root, "program"));
  InitReplacerFolders(plat::JoinPath(root, "program"), plat::JoinPath(root, "user"));
  {
    // The inner block ends the session's life before wxEntryCleanup, and the session outlives the
    // dialog built on it.
    ReplacerSession session;
    auto* dlg = new ReplacerDlg(session, nullptr);
    dlg->Show();
    Settle(dlg);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxPoint(0, 0), wxSize(1200, 740));
    auto* edit = new wxTextCtrl(frame, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                wxTE_MULTILINE | wxTE_DONTWRAP | wxHSCROLL);
    frame->Show();
    Settle(frame);

    const std::string book = Book(20'000'000);
    // Converted outside the timing, so the minimal control is charged only for taking and showing
    // the text, while the pane starts from the Windows-1255 bytes.
    const wxString converted = plat::ToWx(book);
    // Each round empties the pane first, so the book always goes into an empty one; the minimal
    // control's rounds do the same, and the clearing counts on both sides.
    double pane = Best(3, [&] {
      session.SetInputText({});
      Settle(dlg);
      session.SetInputText(book);
      Settle(dlg->InputPane());
    });
    double minimalPane = Best(3, [&] {
      // ChangeValue, unlike SetValue, sends no text-changed event.
      edit->ChangeValue(wxString());
      Settle(frame);
      edit->ChangeValue(converted);
      Settle(edit);
    });
    std::printf("20 MB into the input pane: %.3f s, minimal text control %.3f s, ratio %.2f\n", pane, minimalPane,
                pane / minimalPane);

    const std::vector<std::string> lines = ScriptRows(10'000);
    std::string body;
    for (const auto& l : lines) body += l + "\r\n";
    const std::string script = plat::JoinPath(root, "big.rep");
    plat::WriteFileAtomic(script, body);
    // The same texts for the minimal list, converted beforehand.
    std::vector<std::array<wxString, 5>> cells;
    for (const auto& l : lines) {
      ScriptAction a;
      // The fields are read back from the formatted line, the same text the script file holds.
      a.ParseActionLine(l);
      // Copies, because MakeBlanksVisible changes its argument in place and the details text is
      // still to be taken from the unchanged action.
      std::string o = a.oldText, n = a.newText;
      MakeBlanksVisible(o);
      MakeBlanksVisible(n);
      cells.push_back({plat::ToWx(a.GetOperationName()), plat::ToWx(o), plat::ToWx(n), plat::ToWx(a.GetDetailsText()),
                       plat::ToWx(l)});
    }
    double list = Best(3, [&] {
      session.DeleteAllRows();
      Settle(dlg);
      session.LoadScript(script, true);
      Settle(dlg->List());
    });
    // Created only now, so the text control's timing above ran without a second child in the
    // frame.
    auto* plain =
        new wxListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(600, 400), wxLC_REPORT | wxLC_HRULES | wxLC_VRULES);
    // CheckItem below works only once check boxes are enabled.
    plain->EnableCheckBoxes(true);
    for (int c = 0; c < 5; ++c) plain->InsertColumn(c, "c");
    double minimalList = Best(3, [&] {
      plain->DeleteAllItems();
      Settle(frame);
      for (std::size_t i = 0; i < cells.size(); ++i) {
        // InsertItem fills column 0 and returns the row's index, which the other four columns and
        // the check mark need.
        long row = plain->InsertItem(static_cast<long>(i), cells[i][0]);
        for (int c = 1; c < 5; ++c) plain->SetItem(row, c, cells[i][static_cast<std::size_t>(c)]);
        plain->CheckItem(row, true);
      }
      Settle(plain);
    });
    std::printf("10,000 rows into the action list: %.3f s, minimal list control %.3f s, ratio %.2f\n", list,
                minimalList, list / minimalList);
    g_QuietMode = true;
    delete dlg;
    // Destroy only queues a top-level window for deletion, whereas the dialog above is deleted at
    // once.
    frame->Destroy();
    wxTheApp->Yield(true);
  }
  std::system(("rm -rf '" + root + "'").c_str());
  wxEntryCleanup();
  return 0;
}
