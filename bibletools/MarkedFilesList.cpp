/*
 * Writes the file paths of the marked books to a temporary list and has the desktop open it.
 */
#include "bibletools/MarkedFilesList.h"

#include "authoring/ToolHost.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/Files.h"

namespace {
constexpr int kFirstUserBookId = 20000;
}

bool WriteMarkedFilesList(ToolHost& host, const std::vector<BookInfo*>& marked, const std::string& tempFolder) {
  std::string text;
  for (const BookInfo* book : marked) {
    // Null entries and books without an owner are skipped, as the path is read through the owner.
    if (!book || !book->owner || book->uniqueId >= kFirstUserBookId) continue;
    text += book->owner->path;
    text += "\r\n";
  }
  // Without a temporary folder the path stays empty and the call fails like a failed write.
  const std::string path = tempFolder.empty() ? std::string() : plat::JoinPath(tempFolder, "TempFilesList.txt");
  if (path.empty() || !plat::WriteFileAtomic(path, text)) {
    host.Tell("ERROR: fail to crete output file!");
    return false;
  }
  host.OpenWithDesktop(path);
  return true;
}
