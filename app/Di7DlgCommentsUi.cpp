// The main window's side of the paragraph comments: the comment editor for a paragraph of the
// book in a pane, and the store that the renderer reads.
#include <wx/utils.h>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/tabs/MyCTabCtrl.h"
#include "library/BookInfo.h"
#include "personal/EditUserCommentDlg.h"
#include "platform/CodePage.h"
#include "render/ParagraphComments.h"

void MainPageCommandTargets::EditUserComment(const std::string& key, int pane) { m_dlg.EditUserComment(key, pane); }

void CDi7Dlg::EditUserComment(const std::string& rawKey, int pane) {
  if (g_NoFileAccess) return;
  MyCTabCtrl* strip = GetPane(pane);
  BookInfo* book = strip ? GetPaneBook(strip) : nullptr;
  if (!book) return;
  std::string key = rawKey;
  while (!key.empty() && key.back() == ' ') key.pop_back();
  m_UserComments.Load(BookCommentFile::PathFor(book->uniqueId));

  EditUserCommentDlg dlg(this);
  dlg.m_Book = book;
  dlg.m_Key = key;
  dlg.m_Title = cp1255::W(" ערוך הערה - ") + key + " ";
  dlg.m_Text = m_UserComments.Text(key);
  if (dlg.DoModal() != wxID_OK) return;
  if (!strip->GetPage(-1)) return;
  Update();
  m_UserComments.Set(key, dlg.m_Text, true);
  RefreshPage(strip, -1, 0, true);
}
