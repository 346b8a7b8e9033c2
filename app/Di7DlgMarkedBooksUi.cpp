// The editors' actions over the books marked in the book tree: the global replacer's
// replacement ('x', while a replacer is active) and the report of the Talmud books that no
// code may change ('u').
#include "app/Di7Dlg.h"

#include <wx/treectrl.h>
#include <wx/utils.h>

#include "app/Di7DlgCommandsUi.h"
#include "authoring/BookRewriteDlg.h"
#include "authoring/MarkedBookReplace.h"
#include "authoring/ToolHost.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/BookTreeData.h"

namespace {
wxTreeItemId ToWxItem(BookTreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
}  // namespace

void CDi7Dlg::ForEachMarkedBook(int action) {
  std::vector<BookRecord*> books;
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord& record = g_BookTable[i];
    MarkedBookState state;
    state.hasTreeItem = record.info.treeItem != kNoTreeItem;
    const wxTreeItemId item = ToWxItem(record.info.treeItem);
    if (state.hasTreeItem) {
      state.treeImage = GetTreeItemImage(item);
      state.checked = IsTreeItemChecked(item);
    }
    state.holdsBook = record.isUsable != 0;
    state.htmlBook = record.isHtmlBook != 0;
    if (IsWalkedMarkedBook(state, g_BookImageCount)) books.push_back(&record);
  }
  wxBusyCursor busy;
  RunMarkedBookWalk(MainToolHost(), books, [&](BookRecord& book) { ApplyMarkedBookAction(book.info, action); });
}

void CDi7Dlg::ApplyMarkedBookAction(BookInfo& book, int action) {
  if (action == 'u') {
    if (IsPreventedOnCode(book)) ShowPreventedMessage(book);
    return;
  }
  if (action != 'x' || !g_ActiveGlobalReplacerDlg || !book.owner) return;
  if (ReplaceInMarkedBook(MainToolHost(), *book.owner, g_ActiveGlobalReplacerDlg->Options()))
    ++g_ActiveGlobalReplacerDlg->booksChanged;
}

void CDi7Dlg::ShowPreventedMessage(const BookInfo& book) { MainToolHost().Tell(PreventedMessage(book)); }
