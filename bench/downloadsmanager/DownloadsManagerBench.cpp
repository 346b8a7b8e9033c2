// The downloads manager against a minimal wx program, in the same run: a table of 10,000 sub
// records (the macro pass, the parse, the local state of every book, the list filled with its
// five columns) from opening the window to the painted list, against filling a wxListCtrl with
// the same 10,000 rows of five texts, already converted. Prints both and the ratio (target: at
// most 2), and the time of the table alone.
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "../BenchTiming.h"
#include "downloads/DownloadsManagerDlg.h"
#include "downloads/DownloadsManagerRun.h"
#include "foundation/lists/MyList.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

void Settle(wxWindow* w) {
  w->Update();
  wxTheApp->Yield(true);
}

constexpr int kRecords = 10000;

}  // namespace

class BenchApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};
wxIMPLEMENT_APP_NO_MAIN(BenchApp);

int main(int argc, char** argv) {
  if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
    std::fprintf(stderr, "bench_downloadsmanager needs a display (run it under xvfb-run)\n");
    return 1;
  }
  const std::string root = plat::JoinPath(plat::SystemTempFolder(), "bench-downloadsmanager");
  DownloadsFolders folders;
  folders.programFolder = plat::JoinPath(root, "program");
  folders.tempFolder = plat::JoinPath(root, "user/Temp");
  folders.tablePath = plat::JoinPath(root, "program/DownloadsManager/WikiDownloadsTable.txt");
  folders.resolvedTablePath = plat::JoinPath(root, "user/Temp/WikiDownloadsTableWithMacrosResolving.txt");
  folders.pagesFolder = plat::JoinPath(root, "user/TempHtmlBooksDownloads");
  folders.backupsFolder = plat::JoinPath(root, "user/DownloadBackups");
  plat::MakeFolders(folders.tempFolder);
  plat::MakeFolders(plat::FolderOf(folders.tablePath));
  std::string table;
  for (int b = 0; b < kRecords / 10; ++b) {
    table += "[Book]\r\nBookName=" + cp1255::W("ספר ") + std::to_string(b) + "\r\nFolder=Books/b" + std::to_string(b) +
             "\r\nHomePage=https://example.org/" + std::to_string(b) + "\r\n";
    for (int s = 0; s < 10; ++s)
      table += "[Sub]\r\nSubName=" + cp1255::W("חלק ") + std::to_string(s) +
               "\r\nBookId=" + std::to_string(b * 10 + s + 1) + "\r\nFileName=s" + std::to_string(s) +
               ".txt\r\nTempUrl=https://example.org/" + std::to_string(b) + "/" + std::to_string(s) +
               "\r\nTempHtml=p.html\r\nConvertor=General\r\n";
  }
  plat::WriteFileAtomic(folders.tablePath, table);

  // The rows as the window shows them, for the peer (a run that is not timed).
  std::vector<std::array<wxString, 5>> rows;
  {
    auto* dlg = new DownloadsManagerDlg(nullptr, folders, plat::JoinPath(root, "user"));
    dlg->Initialise();
    for (int r = 0; r < dlg->List()->GetItemCount(); ++r) {
      std::array<wxString, 5> texts;
      for (int c = 0; c < 5; ++c) texts[c] = plat::ToWx(dlg->List()->GetText(c, r));
      rows.push_back(texts);
    }
    dlg->OnCancel();
    dlg->Destroy();
    wxTheApp->Yield(true);
  }
  if (rows.size() != kRecords) std::fprintf(stderr, "rows: %zu\n", rows.size());
  const double ours = Best(3, [&] {
    auto* dlg = new DownloadsManagerDlg(nullptr, folders, plat::JoinPath(root, "user"));
    dlg->Show();
    dlg->Initialise();
    Settle(dlg);
    dlg->OnCancel();
    dlg->Destroy();
    wxTheApp->Yield(true);
  });
  const double peer = Best(3, [&] {
    auto* frame = new wxFrame(nullptr, wxID_ANY, "minimal", wxPoint(0, 0), wxSize(960, 600));
    auto* list = new wxListCtrl(frame, wxID_ANY, wxPoint(10, 10), wxSize(940, 330), wxLC_REPORT);
    frame->Show();
    const int widths[5] = {250, 60, 60, 120, 600};
    for (int c = 0; c < 5; ++c) list->InsertColumn(c, "c", wxLIST_FORMAT_LEFT, widths[c]);
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const long at = list->InsertItem(static_cast<long>(r), rows[r][0]);
      for (int c = 1; c < 5; ++c) list->SetItem(at, c, rows[r][c]);
    }
    Settle(frame);
    frame->Destroy();
    wxTheApp->Yield(true);
  });
  // The table alone (macro pass, parse, the library's copies), the part the peer does not do.
  const double load = Best(3, [&] {
    DownloadsManagerDbase alone(folders);
    alone.LoadFromFolders();
  });
  std::printf("downloads manager, open to filled list of %d records: %.4f s\n", kRecords, ours);
  std::printf("  of which the table alone:                         %.4f s\n", load);
  std::printf("wxListCtrl with the same rows:                     %.4f s\n", peer);
  std::printf("ratio: %.2f\n", ours / peer);
  wxEntryCleanup();
  return 0;
}
