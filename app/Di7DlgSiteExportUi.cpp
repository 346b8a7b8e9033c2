// The main window's side of the site export: the site creator over the window, and the
// rendering of a book into a file of the export's choosing.
#include "app/Di7Dlg.h"
#include "app/Di7DlgServicesUi.h"
#include "library/BookTable.h"
#include "media/SiteCreateorDlg.h"
#include "platform/Files.h"
#include "render/BookRenderer.h"
#include "render/RenderGlobals.h"

void CDi7Dlg::RunSiteCreator() { ::RunSiteCreator(this, GlobalExportBookHtml); }

bool CDi7Dlg::ExportBookHtml(int uniqueId, const char* targetFile) {
  BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || !targetFile) return false;
  // While the flag is set the renderer writes into a page file of its own and shows nothing,
  // and the window's navigation refuses every page.
  struct Exporting {
    std::uint8_t before = g_ExportingBookHtml;
    Exporting() { g_ExportingBookHtml = 1; }
    ~Exporting() { g_ExportingBookHtml = before; }
  } exporting;
  std::string shown;
  if (!::RenderBook(shown, book, nullptr, PaneIndex(GetActivePane()), -1, 1) || shown.empty()) return false;
  // The page file is the export's own: it is moved into place rather than copied.
  return plat::RenameFile(shown, targetFile) || plat::CopyFile(shown, targetFile, true);
}

bool GlobalExportBookHtml(int uniqueId, const char* targetFile) {
  return g_MainDlg && g_MainDlg->ExportBookHtml(uniqueId, targetFile);
}
