// The developer settings panel, the entry of the conversion workbench and the blank marker of
// the hidden button 1001.
#include <cstdio>
#include <string>

#include "app/AppSettings.h"
#include "app/Di7Dlg.h"
#include "app/Di7DlgCommandsUi.h"
#include "authoring/SettingsGld.h"
#include "authoring/TextConvert.h"
#include "authoring/ToolFiles.h"
#include "library/BookTable.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

// Opens the settings panel and the conversion workbench, and replaces spaces with carets in a
// scratch file. Both windows are created on first use and kept for later calls; they reach the
// main window through callbacks that capture it, so they must not call back after it is gone. The
// panel's convert callback leads to the workbench.
constexpr std::size_t kMarkBlanksLineLimit = 100000;
constexpr int kMarkBlanksTitleEvery = 1000;

}  // namespace

SettingsGld* CDi7Dlg::SettingsPanel() {
  if (m_settingsPanel) return m_settingsPanel;
  SettingsGld::Services services;
  services.convert = [this] { OnConvert(); };
  services.refreshTree = [this] { RebuildBookTree(); };
  services.debugAction = [this] { DebugAction(); };
  services.properties = [this] {
    g_Debug = true;
    ToggleBookProperties();
  };
  m_settingsPanel = new SettingsGld(this, std::move(services));
  m_settingsPanel->Hide();
  return m_settingsPanel;
}

// The panel is created hidden, so the first call shows it.
void CDi7Dlg::ToggleSettingsPanel() {
  SettingsPanel();
  if (m_settingsPanel->IsShown()) {
    m_settingsPanel->Hide();
  } else {
    m_settingsPanel->Show();
    m_settingsPanel->Raise();
  }
}

void CDi7Dlg::OnConvert() {
  if (!m_textConvertDlg) {
    TextConvert::Services services;
    services.selectedBookPath = [this]() -> std::string {
      const BookInfo* book = GetBookOfTreeItem();
      if (!book) return {};
      // Matches by address, not by content: a book outside the table gives an empty path.
      for (int i = 0; i < g_BookTable.Count(); ++i)
        if (&g_BookTable[i].info == book) return g_BookTable[i].path;
      return {};
    };
    services.countMarked = [this] { return CountCheckedBookFiles(); };
    services.convertMarked = [this] { return ApplyTextConvertToCheckedBooks(); };
    services.undoMarked = [this] { return UndoTextConvertOnCheckedBooks(); };
    m_textConvertDlg = new TextConvert(this, MainToolHost(), std::move(services));
    SetTextConvertTool(m_textConvertDlg);
  }
  m_textConvertDlg->Show();
  m_textConvertDlg->Raise();
}

void CDi7Dlg::MarkBlanksInInputFile() {
  const std::string inPath = ScratchPath("selbor.txt"), outPath = ScratchPath("out.txt");
  std::FILE* in = inPath.empty() ? nullptr : plat::OpenFile(inPath, "rb");
  if (!in) return;
  // The result is gathered in memory and written after the input is closed, so a failed open
  // leaves the output file untouched.
  std::string out;
  std::string buffer(kMarkBlanksLineLimit, '\0');
  int lines = 0, marks = 0;
  // fgets reads at most 99,999 bytes at a time, so a 250,000-byte line arrives in three pieces and
  // adds 3 to the line count.
  while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), in)) {
    std::string line(buffer.c_str());
    ++lines;
    for (char& c : line) {
      if (c == '@') ++marks;
      if (c == ' ') c = '^';
    }
    if (lines % kMarkBlanksTitleEvery == 0)
      SetTitle(plat::ToWx("Line " + std::to_string(lines) + " Blanks " + std::to_string(marks)));
    out += line;
  }
  std::fclose(in);
  plat::WriteFileAtomic(outPath, out);
}
