/*
 * Routes a page's bytes into a numbered temporary file and, at closing, moves them to the
 * destination only if they differ from what is there. fopen records both paths and fclose needs
 * the same pointer back, so one manager serves one page at a time.
 */
#include "media/ModifySaveManager.h"

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "skin/XDialogCore.h"

namespace {

void Error(const std::string& text) { ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError); }

}  // namespace

// A file still open here is discarded, so an abandoned page leaves the destination untouched.
ModifySaveManager::~ModifySaveManager() {
  if (file_) fclose(file_, false);
}

std::FILE* ModifySaveManager::fopen(std::string_view path, const char* mode) {
  if (file_) {
    Error("ERROR: ModifySaveManager::fopen - multiple open not allowed!");
    return nullptr;
  }
  char name[48];
  std::snprintf(name, sizeof name, "ModifySave-%08d.tmp", counter_);
  ++counter_;
  tempPath_ = plat::JoinPath(g_TempFolder, name);
  destination_ = std::string(path);
  // Pages are bytes: no line-end conversion on any system.
  std::string binary;
  // The text flag is dropped and a binary one added when missing: "wt" becomes "wb".
  for (const char* m = mode; *m; ++m)
    if (*m != 't') binary += *m;
  if (binary.find('b') == std::string::npos) binary += 'b';
  file_ = plat::OpenFile(tempPath_, binary.c_str());
  if (!file_) tempPath_.clear();
  return file_;
}

void ModifySaveManager::fclose(std::FILE* file, bool discard) {
  if (!file_ || tempPath_.empty() || file != file_) {
    Error("ERROR: ModifySaveManager::close pointer mismatch!");
    return;
  }
  const bool written = std::fclose(file_) == 0;
  file_ = nullptr;
  // A failed close may mean unwritten bytes, so it keeps the old page just as discard does.
  if (!discard && written && !XDialogCore::FilesAreIdentical(tempPath_, destination_)) {
    // Renamed into place; across file systems the new page goes beside the old one first.
    const std::string sibling = plat::TempSiblingPath(destination_);
    if (!plat::RenameFile(tempPath_, destination_) &&
        (!plat::CopyFile(tempPath_, sibling, true) || !plat::ReplaceFile(sibling, destination_))) {
      plat::RemoveFile(sibling);
      Error("ERROR: ModifySaveManager::fclose - fail to copy '" + tempPath_ + " => '" + destination_ + "' !");
    }
  }
  plat::RemoveFile(tempPath_);
  tempPath_.clear();
}
