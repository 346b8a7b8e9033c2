/*
 * Walks a text list line by line and either converts the named file or carries out a small
 * command, with the paths, default folder and last text kept in globals that one command leaves
 * for the next. Loaded text goes into the session, the action list runs over it, and the session's
 * output is written out. During Execute the writes are staged in a batch and must be committed
 * before anything reads those files by name; outside it they happen at once. Backup names encode
 * the original path, which is what restoring relies on.
 */
#include "replacer/batch/FilesListRun.h"

#include <cctype>
#include <cstdio>

#include "foundation/messages/FileDialogs.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "platform/Clock.h"
#include "platform/DurableBatch.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/BatchRunHost.h"
#include "replacer/engine/EngineHooks.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

std::string g_ListMainPath;
std::string g_ListSecondPath;
std::string g_ListDefaultFolder;
std::string g_ListFileText;
std::int64_t g_ListRunTime = 0;

const char* const kFilesListCommandsHelp =
    "Commands example\r\n\r\nloadscript         ScriptFilenameFullpath\r\ndefaultpath      FolderName      (default "
    "folder for load and save)\r\nloadmain          Filename    (if dont have path - defaultpath used)\r\nloadsecond  "
    "     Filename    (if dont have path - defaultpath used)\r\nrun\r\nsave main         (save to main file, another "
    "file can be specified)\r\nsave second      (save to second file, another file can be specified)\r\n\r\n\r\nIf "
    "only a filename without command appears on line - this file loaded and run and saved on it (or on temp file "
    "depends checkbox)";

namespace {

// The most files (backups and results) a run keeps waiting for their common flush to disk.
constexpr std::size_t kFilesPerFlush = 2000;

// Stands for '/' in a backup name. Its length is part of the fixed offset of 11 in
// OriginalPathFromBackup, so the two change together.
constexpr std::string_view kThreeBlanks = "   ";

// The second character is a parameter because backup names carry ';' where paths carry ':'. The
// cast keeps isalpha defined for bytes above 127.
bool HasDriveLetter(std::string_view path, char colon) {
  return path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == colon;
}

// The list holds the path as a whole line.
bool ListHoldsLine(std::string_view list, std::string_view path) {
  // The line end is part of the search, and a match must stand at the start or after a line feed.
  // So "b.txt" is not found in "a/b.txt", nor in "b.txt.tmp". A last line without CR LF is not
  // recognised.
  std::string line(path);
  line += "\r\n";
  if (list.substr(0, line.size()) == line) return true;
  return list.find("\n" + line) != std::string_view::npos;
}

void AddFile(std::string& list, const std::string& path, std::string_view filter) {
  // An empty filter or a single blank lets everything through. The filter is looked for anywhere
  // in the path, folder names included, not just at its end.
  if (!filter.empty() && filter != " " && path.find(filter) == std::string::npos) return;
  if (ListHoldsLine(list, path)) return;
  list += path;
  list += "\r\n";
}

// Every file beneath the folder; links are never followed, so the walk stays inside it.
void AddFolder(std::string& list, const plat::FolderHandle& folder, const std::string& path, std::string_view filter) {
  for (const plat::FolderEntry& e : folder.List()) {
    if (e.isLink) continue;
    std::string child = plat::JoinPath(path, e.name);
    if (e.isFolder) {
      plat::FolderHandle sub = folder.OpenSubFolder(e.name);
      // A subfolder that cannot be opened is passed over without a message, and the rest of the
      // walk goes on.
      if (sub.IsOpen()) AddFolder(list, sub, child, filter);
    } else {
      AddFile(list, child, filter);
    }
  }
}

// The line begins with a word of the command table.
bool IsCommandLine(std::string_view line) {
  // The words must match those RunCommand handles, in lower case: a command absent here would be
  // converted as a file whenever a file of that name exists.
  const std::string trimmed = TrimSpaces(line);
  const std::string word = trimmed.substr(0, trimmed.find_first_of(" \t"));
  for (const char* w : {"clear", "loadscript", "defaultpath", "loadmain", "loadsecond", "run", "save"})
    if (word == w) return true;
  return false;
}

}  // namespace

// Going through LF first keeps a text that already has CR LF from getting a second CR.
std::string ListToCrLf(std::string_view text) { return TextModeBytes(TextModeRead(text)); }

std::string ListFromCrLf(std::string_view text) { return TextModeRead(text); }

// ---- Names -------------------------------------------------------------------------------

std::string FilesListRun::BackupName(std::int64_t runTime, std::string_view path) {
  char stamp[16];
  // The time is cut to 32 bits and padded, so it gives exactly 8 digits. With a time of
  // 0x1a2b3c4d, "C:/a/b.txt" becomes "1a2b3c4d   C;   a   b.txt".
  std::snprintf(stamp, sizeof stamp, "%08x", static_cast<unsigned>(runTime));
  std::string name = stamp;
  name += kThreeBlanks;
  std::string p(path);
  if (HasDriveLetter(p, ':')) p[1] = ';';
  for (char c : p) {
    if (c == '/') name += kThreeBlanks;
    else name += c;
  }
  return name;
}

std::string FilesListRun::OriginalPathFromBackup(std::string_view backupPath) {
  std::size_t cut = backupPath.find_last_of('/');
  std::string_view name = cut == std::string_view::npos ? backupPath : backupPath.substr(cut + 1);
  // The path starts at offset 11, after 8 digits and 3 blanks. From "1a2b3c4d   C;   a   b.txt"
  // the rest is "C;   a   b.txt", then "C;/a/b.txt", then "C:/a/b.txt".
  if (name.size() <= 10) return {};
  std::string p(name.substr(11));
  ReplaceAll(p, kThreeBlanks, "/");
  if (HasDriveLetter(p, ';')) p[1] = ':';
  return p;
}

std::string FilesListRun::MakeFullPath(std::string_view name) {
  // With the default folder "D:/books", "a.txt" gives "D:/books/a.txt", while "E:/a.txt" and
  // "/a.txt" stay as they are. An empty name stays empty, which the save command uses to detect a
  // missing target.
  if (name.empty() || g_ListDefaultFolder.empty() || plat::IsSeparator(name[0]) || HasDriveLetter(name, ':'))
    return std::string(name);
  std::string full = g_ListDefaultFolder;
  if (!plat::IsSeparator(full.back())) full += '/';
  full += name;
  return full;
}

// It is the path that must not be empty: a file of zero bytes passes.
bool FilesListRun::FileExistsNonEmpty(std::string_view path) {
  if (path.empty() || !plat::FileExists(path)) return false;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// ---- The run -----------------------------------------------------------------------------

bool FilesListRun::Fail(std::string text) {
  ShowUserMessage(text);
  return false;
}

bool FilesListRun::ReadText(const std::string& path, std::string& out) {
  return ReadWholeFile(path, out) == ReadResult::kOk;
}

void FilesListRun::Execute() {
  // A stop left over from an earlier run would otherwise end this one after its first line.
  g_UserBreak = false;
  g_ListRunTime = static_cast<std::int64_t>(plat::WallTime());
  plat::DurableBatch batch;
  batch_ = &batch;
  // Paths and the default folder of an earlier list must not leak into this one.
  RunCommand("clear");
  // Lines keep their blanks; the line breaks, empty lines and lines of one or two characters
  // are passed over.
  std::size_t pos = 0;
  // Each break character ends a line by itself, so CR LF yields an extra empty line that the
  // length test drops. The limit of 3 still admits "run", the shortest command.
  while (pos < list.size()) {
    std::size_t end = list.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(pos, end - pos);
    pos = end == list.size() ? end : end + 1;
    if (line.size() < 3) continue;
    bool go;
    // A command is never taken for a file of the same name in the current folder ("run").
    if (!IsCommandLine(line) && FileExistsNonEmpty(line)) {
      // A file converted again is read as the run left it.
      go = (!batch.Holds(line) || CommitWrites()) && ConvertWithBackup(line, outputToTmp ? line + ".tmp" : line);
      // A long list keeps a bounded number of files waiting for their flush.
      if (go && batch.Size() >= kFilesPerFlush) go = CommitWrites();
    } else {
      // Commands read and write the files by name: the run's files are in place before.
      go = CommitWrites() && RunCommand(line);
    }
    // A user stop does not count as a failure in the line's result, so it is tested separately.
    if (!go || g_UserBreak) break;
  }
  // This is reached after an early stop too, so files converted before the failing line are still
  // put in place. The pointer is then reset because the batch dies with this function.
  CommitWrites();
  batch_ = nullptr;
}

bool FilesListRun::CommitWrites() {
  // Without a batch there is nothing to place, so this succeeds. On failure only the first file
  // not placed is named.
  if (!batch_ || batch_->Commit()) return true;
  return Fail("ERROR: fail to write file '" + batch_->NotPlaced().front() + "'!");
}

bool FilesListRun::WriteOutput(std::string_view path, std::string_view data) {
  if (!batch_) return WriteWholeFile(path, data);
  if (path.empty()) return false;
  plat::FileInfo info = plat::Stat(path);
  // Staging puts off the real write, so a folder or read-only target is refused here, while the
  // error can still be tied to its line.
  if (info.exists && (info.isFolder || info.readOnly)) return false;
  return batch_->Stage(path, data);
}

bool FilesListRun::BackupToFolder(std::string_view path) {
  std::string name = BackupName(g_ListRunTime, path);
  // A path with three blanks in a row or a blank beside a separator would come back as
  // another path, and a restore would write over that file.
  if (OriginalPathFromBackup(name) != path) return false;
  const std::string backup = plat::JoinPath(g_BackupsFolder, name);
  if (batch_) return batch_->StageCopy(path, backup);
  return plat::CopyFile(path, backup, false);
}

bool FilesListRun::ConvertWithBackup(std::string_view source, std::string_view target) {
  // Only an in-place conversion needs a backup. With a ".tmp" target the source is left untouched.
  if (source == target && !BackupToFolder(source))
    return Fail("ERROR: fail to create backup for file '" + std::string(source) + "'!");
  if (source.empty() || target.empty()) return true;
  std::string text;
  if (!ReadText(std::string(source), text)) return Fail("EROR: fail to read file '" + std::string(source) + "'!");
  ReplacerSession& session = host_.Session();
  // The copy has to come before the move on the next line, which leaves text without its contents.
  g_ListFileText = text;
  session.SetInputText(std::move(text));
  session.ClearOutput();
  session.ExecuteAll();
  host_.SetBusy(true);
  // The output is read further down, so the function has to wait here until the run has ended.
  host_.WaitForRun();
  host_.SetBusy(false);
  // The output of a stopped run may be incomplete, so it is not written. True is returned because
  // this is no error; Execute sees g_UserBreak and ends the list.
  if (g_UserBreak) return true;
  host_.RedrawMain();
  if (!WriteOutput(target, session.GetOutputText()))
    return Fail("ERROR: fail to write file '" + std::string(target) + "'!");
  return true;
}

bool FilesListRun::RunCommand(std::string_view line) {
  if (line == "clear") {
    g_ListMainPath.clear();
    g_ListSecondPath.clear();
    g_ListDefaultFolder.clear();
    return true;
  }
  const std::string trimmed = TrimSpaces(line);
  std::size_t gap = trimmed.find_first_of(" \t");
  // When there is no blank, gap is npos and the whole line becomes the word, with an empty
  // argument.
  const std::string word = trimmed.substr(0, gap);
  std::string arg;
  if (gap != std::string::npos) {
    arg = TrimSpaces(std::string_view(trimmed).substr(gap + 1));
    ReplaceAll(arg, "  ", " ");
  }
  // Built here because trimmed holds the command as the user typed it, and several branches report
  // it.
  const std::string failed = "ERROR: fail to execute command '" + trimmed + "'!";
  ReplacerSession& session = host_.Session();

  if (word == "loadscript") {
    host_.OpenScript(arg);
    return true;
  }
  if (word == "defaultpath") {
    g_ListDefaultFolder = arg;
    return true;
  }
  if (word == "loadmain") {
    // The path is stored before the file is read, so it stays set even when the command then
    // fails.
    g_ListMainPath = MakeFullPath(arg);
    if (arg.empty()) return Fail(failed);
    std::string text;
    if (!ReadText(g_ListMainPath, text)) return Fail("EROR: fail to read file '" + arg + "'!");
    g_ListFileText = text;
    session.SetInputText(std::move(text));
    session.ClearOutput();
    return true;
  }
  if (word == "loadsecond") {
    g_ListSecondPath = MakeFullPath(arg);
    if (arg.empty()) return Fail(failed);
    std::string text;
    if (!ReadText(g_ListSecondPath, text)) return Fail("ERROR: cant execute '" + trimmed + "'!");
    g_ListFileText = text;
    // Only the second text is replaced; the main text loaded earlier stays, so the two load
    // commands can come in either order before "run".
    session.SetSecondText(std::move(text));
    session.ClearOutput();
    return true;
  }
  if (word == "run") {
    session.ClearOutput();
    session.ExecuteAll();
    host_.SetBusy(true);
    host_.WaitForRun();
    host_.SetBusy(false);
    if (!g_UserBreak) host_.RedrawMain();
    return true;
  }
  if (word == "save") {
    std::string target;
    // "main" and "second" are reserved words here: files with exactly those names cannot be given
    // as targets without a folder.
    if (arg == "main") target = g_ListMainPath;
    else if (arg == "second") target = g_ListSecondPath;
    else target = MakeFullPath(arg);
    // Empty for a bare "save", and for "save main" or "save second" when no such file was loaded
    // in this list.
    if (target.empty()) return Fail(failed);
    // A file that is there is never overwritten without its backup.
    if (plat::PathExists(target) && !BackupToFolder(target))
      return Fail("ERROR: fail to create backup for file '" + target + "'!");
    if (!WriteOutput(target, session.GetOutputText())) return Fail(failed);
    return true;
  }
  // A line that is neither an existing file nor a known command is ignored, and the list goes on.
  return true;
}

// ---- Drops -------------------------------------------------------------------------------

void FilesListRun::TidyList(std::string& text) {
  // Repeated until no blank is left at these places, since one replacement can leave another blank
  // beside the break. Blanks before the very first line stay, as no line feed precedes them.
  for (;;) {
    bool again = false;
    if (text.find("\n ") != std::string::npos) {
      ReplaceAll(text, "\n ", "\n");
      again = true;
    }
    if (text.find(" \r") != std::string::npos) {
      ReplaceAll(text, " \r", "\r");
      again = true;
    }
    if (!again) break;
  }
  // Comes last because trimming creates empty lines: "a\r\n  \r\nb" first becomes "a\r\n\r\nb" and
  // then "a\r\nb".
  ReplaceAllRepeatedly(text, "\r\n\r\n", "\r\n");
}

std::string FilesListRun::MakeDropFilter(std::string_view filterText) {
  std::string f(filterText);
  // Must come first. Otherwise "*.*" would turn into ".*" and then ".", and files without a dot in
  // their path would be left out.
  ReplaceAll(f, "*.*", "");
  ReplaceAll(f, "*.", ".");
  ReplaceAll(f, ".*", ".");
  return f;
}

void FilesListRun::AddDroppedPath(std::string& text, std::string_view path, std::string_view filter) {
  std::string p(path);
  while (p.size() > 1 && plat::IsSeparator(p.back())) p.pop_back();
  plat::FileInfo info = plat::Stat(p);
  if (!info.exists) return;
  if (info.isFolder) {
    plat::FolderHandle folder = plat::FolderHandle::Open(p);
    if (folder.IsOpen()) AddFolder(text, folder, p, filter);
    return;
  }
  AddFile(text, p, filter);
}

void FilesListRun::OnDropFiles(const std::vector<std::string>& paths) {
  TidyList(list);
  // Ends a last line that has no break, so the first dropped path does not run on from it and
  // ListHoldsLine can recognise it. A surplus break is removed by the second tidying.
  if (!list.empty()) list += "\r\n";
  const std::string filter = MakeDropFilter(dropFilter);
  for (const std::string& p : paths) AddDroppedPath(list, p, filter);
  TidyList(list);
}

// ---- Lists on disk -----------------------------------------------------------------------

bool FilesListRun::LoadList(std::string_view path) {
  // Emptied before reading, so a failed load does not leave the previous list in place.
  list.clear();
  return ReadWholeFile(path, list) == ReadResult::kOk;
}

bool FilesListRun::SaveList(std::string_view path) const { return WriteWholeFile(path, list); }

void FilesListRun::OnLoadList() {
  auto path = PromptForFile(true, "*.lst", "Select list file to open", g_FilesListsFolder.c_str(), nullptr);
  if (path && !path->empty()) LoadList(*path);
}

void FilesListRun::OnSaveList() {
  auto path = PromptForFile(false, "*.lst", "Select list file to save", g_FilesListsFolder.c_str(), nullptr);
  if (path && !path->empty()) SaveList(*path);
}

void FilesListRun::OnRestore() {
  for (;;) {
    auto chosen = PromptForFile(true, "*.*", "Select a file to restore", g_BackupsFolder.c_str(), nullptr);
    if (!chosen || chosen->empty()) return;
    std::string original = OriginalPathFromBackup(*chosen);
    if (original.empty()) {
      ShowUserMessage("INTERNAL ERROR: Fail to restore (1) Please restore manually!");
      return;
    }
    // The last argument lets the copy replace the file at the original path, which is normally
    // still there in its converted form.
    if (!plat::CopyFile(*chosen, original, true)) {
      ShowUserMessage("INTERNAL ERROR: Fail to restore (2) Please restore manually!");
      return;
    }
    // The backup is deleted only after the copy succeeded; both failure paths leave it in the
    // folder for a restore by hand.
    plat::RemoveFile(*chosen);
  }
}

}  // namespace replacer
