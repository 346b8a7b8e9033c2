/*
 * Binds command ids to the tools. Four of the actions return false without a shown book; 29249
 * ignores the book and reports true whenever its update returns. The actions keep host by
 * reference, so it must outlive them.
 */
#include "bibletools/BibleTextCommands.h"

#include <wx/utils.h>

#include "bibletools/AliyahMarks.h"
#include "bibletools/CompilationUpdate.h"
#include "bibletools/InputConverters.h"
#include "bibletools/NikudSources.h"
#include "library/BookInfo.h"

void InstallBibleTextTools(const ToolActionInstaller& install, ToolHost& host) {
  install(29221, [&host](BookInfo* book) { return book && MergeOlim(host, book); });
  install(29227, [&host](BookInfo* book) { return book && MergeCommentaryInputs(host, book->title); });
  install(29228, [&host](BookInfo* book) {
    wxBusyCursor wait;
    return book && BuildNikudSources(host, book);
  });
  install(29243, [&host](BookInfo* book) { return book && SplitNumberedInput(host); });
  install(29249, [&host](BookInfo*) {
    wxBusyCursor wait;
    UpdateFromTanachHok(host);
    return true;
  });
}
