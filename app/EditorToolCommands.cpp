/*
 * Turns an editor command id into one authoring tool's run and passes that tool's own result back
 * to the caller.
 */
#include "app/EditorToolCommands.h"

#include "authoring/SectionMarks.h"
#include "authoring/ToolHost.h"
#include "authoring/VerseReferenceLinks.h"
#include "authoring/VowelPointCopy.h"
#include "foundation/config/ProgramPaths.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/Files.h"

bool RunEditorToolCommand(int id, ToolHost& host, const BookInfo* book) {
  // A book without an owner counts as no book: the path stays empty, and 29230 and 29237 return
  // false before their tool starts.
  const std::string bookPath = book && book->owner ? book->owner->path : std::string();
  switch (id) {
    case 29230: return !bookPath.empty() && AddMareiMekomot(host, bookPath);
    case 29237: return !bookPath.empty() && MergeNikud(host, bookPath, plat::JoinPath(g_UserDataFolder, "input.txt"));
    case 29247: return AddParashaStumaPtucha(host, false);
    case 29248: return AddParashaStumaPtucha(host, true);
    default: return false;
  }
}
