/*
 * Backs up a book file and then puts rewritten text in its place, by two routes. Scheme A starts
 * from a work file already written, copies the book to a free name in the backup folder, then
 * fills a sibling of the book and renames it over the book. Scheme B creates the work file itself,
 * runs the caller's transform over the open book and places backup and book through one batch. In
 * both, a backup that fails stops the replacement.
 */
#include "authoring/BookRewrite.h"

#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Clock.h"
#include "platform/DurableBatch.h"
#include "platform/Files.h"

namespace {

// Pads to eight digits, so a time of 255 gives "000000ff". The cast makes the argument match the
// %x format, whatever the width of time_t.
std::string Hex8(std::time_t time) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(time));
  return buf;
}

// Copies from into a new temporary sibling of target and renames it over target (a backup
// name is checked to be free before).
bool StreamReplace(const std::string& from, const std::string& target) {
  std::FILE* in = plat::OpenFile(from, "rb");
  if (!in) return false;
  const std::string tmp = plat::TempSiblingPath(target);
  std::FILE* out = plat::OpenFile(tmp, "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  bool ok = true;
  char buf[1 << 16];
  for (;;) {
    std::size_t n = std::fread(buf, 1, sizeof buf, in);
    if (n > 0 && std::fwrite(buf, 1, n, out) != n) {
      ok = false;
      break;
    }
    // A short read means either the end of the file or an error, and ferror tells them apart. A
    // file of exactly 65536 bytes fills the buffer once, then a read of 0 bytes ends the loop.
    if (n < sizeof buf) {
      ok = !std::ferror(in);
      break;
    }
  }
  std::fclose(in);
  // Buffered bytes may reach the disk only at fclose, so its result counts as part of the write.
  // It stands before "&& ok" so that the file is closed even after an earlier failure, and before
  // the rename.
  ok = std::fclose(out) == 0 && ok;
  if (ok && plat::ReplaceFile(tmp, target)) return true;
  // Reached when the copy or the rename failed; the half-made sibling is removed so that it does
  // not stay beside the target.
  plat::RemoveFile(tmp);
  return false;
}

}  // namespace

std::string BookRewrite::BackupName(std::string_view fileName, std::time_t time) {
  std::string name(fileName);
  // The search starts from the beginning after each removal, so a ".txt" formed by joining the
  // remains goes too: "a.t.txtxt" becomes "a.txt" and then "a". The match is case-sensitive, so
  // "A.TXT" keeps its ending.
  for (std::size_t at; (at = name.find(".txt")) != std::string::npos;) name.erase(at, 4);
  return name + "_" + Hex8(time) + ".txt";
}

std::string BookRewrite::BackupFolder() { return plat::JoinPath(g_UserDataFolder, "Backups"); }

std::string BookRewrite::WorkFilePath(std::string_view name) { return plat::JoinPath(g_TempFolder, name); }

bool BookRewrite::Backup(ToolHost& host, const std::string& bookPath, std::string* backupPath) {
  const std::string folder = BackupFolder();
  const std::string first = plat::JoinPath(folder, BackupName(plat::FileNameOf(bookPath), plat::WallTime()));
  // Later tries are built from first without its last four characters, so "a_0000000a.txt" is
  // followed by "a_0000000a_2.txt" and "a_0000000a_3.txt", not by "a_0000000a_2_3.txt".
  std::string path = first;
  // Never replace an older backup: a name already taken gets "_2", "_3" ... before ".txt".
  for (int n = 2; plat::PathExists(path); ++n)
    path = first.substr(0, first.size() - 4) + "_" + std::to_string(n) + ".txt";
  // Set before the copy is tried, so the caller gets the chosen path even when the result is
  // false.
  if (backupPath) *backupPath = path;
  if (!plat::MakeFolders(folder) || !StreamReplace(bookPath, path)) {
    host.Tell("ERROR fail to create backup file " + path + "!");
    return false;
  }
  return true;
}

namespace {

std::string ReplaceFailedText(const std::string& workFile, const std::string& bookPath) {
  return "ERROR fail to replace book file " + bookPath + "! The book was not changed; the new text is in " + workFile +
         ".";
}

}  // namespace

bool BookRewrite::StageBackup(ToolHost& host, plat::DurableBatch& batch, const std::string& bookPath,
                              std::string* backupPath) {
  const std::string folder = BackupFolder();
  const std::string first = plat::JoinPath(folder, BackupName(plat::FileNameOf(bookPath), plat::WallTime()));
  std::string path = first;
  // A staged backup is not yet on disk under its own name, so the disk check alone could give two
  // books with the same file name the same backup within one second. Asking the batch as well
  // prevents that.
  for (int n = 2; plat::PathExists(path) || batch.Holds(path); ++n)
    path = first.substr(0, first.size() - 4) + "_" + std::to_string(n) + ".txt";
  if (backupPath) *backupPath = path;
  // Success here means only that the copy is staged; the backup appears under its name when the
  // caller commits the batch.
  if (!plat::MakeFolders(folder) || !batch.StageCopy(bookPath, path)) {
    host.Tell("ERROR fail to create backup file " + path + "!");
    return false;
  }
  return true;
}

bool BookRewrite::ReplaceBook(ToolHost& host, const std::string& workFile, const std::string& bookPath) {
  if (StreamReplace(workFile, bookPath)) return true;
  host.Tell(ReplaceFailedText(workFile, bookPath));
  return false;
}

bool BookRewrite::SchemeA(ToolHost& host, const std::string& bookPath, const std::string& workFile, bool replace) {
  if (!replace) {
    host.OpenWithDesktop(workFile);
    return false;
  }
  // The order of the two calls matters: when Backup fails, ReplaceBook is not called and the book
  // stays untouched.
  return Backup(host, bookPath) && ReplaceBook(host, workFile, bookPath);
}

bool BookRewrite::SchemeABackupAlways(ToolHost& host, const std::string& bookPath, const std::string& workFile,
                                      bool replace) {
  if (!Backup(host, bookPath)) return false;
  if (replace) return ReplaceBook(host, workFile, bookPath);
  host.OpenWithDesktop(workFile);
  return true;
}

std::string BookRewrite::SchemeBWorkFile() { return ScratchPath("DI7Temp.txt"); }

std::string BookRewrite::SchemeBBackupPath(std::time_t time) {
  return ScratchPath("BracketsBackup_" + Hex8(time) + ".txt");
}

bool BookRewrite::SchemeB(ToolHost& host, const std::string& bookPath, Outcome outcome, bool ctrlAtConfirm,
                          const SchemeBTransform& transform) {
  const std::string workFile = SchemeBWorkFile();
  // An empty scratch path counts as a failure to create the work file, and gives the same message.
  std::FILE* work = workFile.empty() ? nullptr : plat::OpenFile(workFile, "wb");
  if (!work) {
    host.Tell("ERROR: fail to create temporary file!");
    return false;
  }
  const std::string backup = SchemeBBackupPath(plat::WallTime());
  // A replacing tool puts its backup and the new book in place together, after one flush to
  // disk for both; the backup first, and the book never without it.
  plat::DurableBatch batch;
  const bool replaces = outcome == Outcome::kReplaces;
  // When proposing, the backup is copied at once. When replacing, it is only staged, so each later
  // way out must commit the batch for the backup to appear.
  if (replaces ? !batch.StageCopy(bookPath, backup) : !plat::CopyFile(bookPath, backup, false)) {
    std::fclose(work);
    host.Tell("ERROR: fail to create backup file!");
    return false;
  }
  std::FILE* book = plat::OpenFile(bookPath, "rb");
  if (!book) {
    std::fclose(work);
    // Puts the staged backup in place although the tool stops here; when proposing, the batch is
    // empty.
    batch.Commit();
    host.Tell("ERROR: fail to open input file!");
    return false;
  }
  std::string result;
  const bool transformed = transform(book, result);
  std::fclose(book);
  bool written = std::fwrite(result.data(), 1, result.size(), work) == result.size();
  written = std::fclose(work) == 0 && written;
  // A failed transform has already shown its own message, so the write message is kept for a
  // transform that succeeded. The backup is committed in either case.
  if (!transformed || !written) {
    const bool backedUp = batch.Commit();
    if (!backedUp) host.Tell("ERROR: fail to create backup file!");
    if (transformed && backedUp) host.Tell("ERROR: fail to write temporary file!");
    return false;
  }
  if (!replaces) {
    host.OpenWithDesktop(workFile);
    return true;
  }
  // The book is staged after the backup, from the text in memory and not from the work file.
  // Should staging fail, the commit below still places the backup.
  const bool staged = batch.Stage(bookPath, result);
  // The backup was staged first, so it is looked for at the front of the files not placed. Its
  // path is normalized first so that a difference in separators does not hide the match.
  if (!batch.Commit() && !batch.NotPlaced().empty() && batch.NotPlaced().front() == plat::NormalizeSeparators(backup)) {
    host.Tell("ERROR: fail to create backup file!");
    return false;
  }
  // Also catches the case where the commit succeeded but held only the backup, because staging the
  // book had failed.
  if (!staged || !batch.NotPlaced().empty()) {
    host.Tell(ReplaceFailedText(workFile, bookPath));
    return false;
  }
  if (ctrlAtConfirm) host.OpenWithDesktop(workFile);
  return true;
}
