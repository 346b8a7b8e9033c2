// How the editors' tools replace a book file. A tool never edits a book in place: it writes
// its whole result to a work file, keeps a backup of the old book, and only then puts the work
// file in the book's place. The replacement is atomic (a sibling of the book filled with the
// work file, then renamed over it), so that a crash leaves the old book or the new one, never
// half of either; a failed write leaves the book byte for byte as it was.
//
// Scheme A keeps work files in the temporary folder and backups in "Backups" in the user-data
// folder; scheme B (the Bible-text tools) keeps its work file "DI7Temp.txt" and its backup
// "BracketsBackup_%08x.txt" in the scratch folder.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <string_view>

class ToolHost;
namespace plat {
class DurableBatch;
}

class BookRewrite {
 public:
  // A backup name for a book's file name: every ".txt" removed, then "_%08x.txt" with the
  // time in lower-case hexadecimal ("a.txt.txt" -> "a_5f3a1b2c.txt").
  static std::string BackupName(std::string_view fileName, std::time_t time);
  // "<user-data>/Backups".
  static std::string BackupFolder();
  // A work file of scheme A: "<temporary folder>/<name>".
  static std::string WorkFilePath(std::string_view name);

  // Copies the book to a new backup in "Backups" (the folder made when missing). A backup is
  // never overwritten: a second one in the same second gets "_2", then "_3" ... before ".txt".
  // On failure shows "ERROR fail to create backup file %s!" and returns false.
  static bool Backup(ToolHost& host, const std::string& bookPath, std::string* backupPath = nullptr);
  // The same backup staged in a batch (its name free on disk and in the batch), to be put in
  // place when the batch is committed; the same message on failure.
  static bool StageBackup(ToolHost& host, plat::DurableBatch& batch, const std::string& bookPath,
                          std::string* backupPath = nullptr);
  // Puts the work file in the book's place atomically. On failure shows a message naming the
  // book and returns false; the book, the work file and any backup stay as they were.
  static bool ReplaceBook(ToolHost& host, const std::string& workFile, const std::string& bookPath);

  // Scheme A over a work file the tool has written. With replace: backup, then replacement;
  // true only when the book was replaced. Without: the work file is handed to the desktop's
  // opener for review, no backup is made, and the result is false.
  static bool SchemeA(ToolHost& host, const std::string& bookPath, const std::string& workFile, bool replace);
  // Scheme A with the backup made whether or not the book is replaced. True when the tool ran
  // to its end (book replaced, or the work file opened); false when the backup or the
  // replacement failed.
  static bool SchemeABackupAlways(ToolHost& host, const std::string& bookPath, const std::string& workFile,
                                  bool replace);

  // What a scheme-B tool does with its result.
  enum class Outcome {
    kReplaces,  // the work file replaces the book; also opened when Ctrl was held
    kProposes,  // the work file is opened; the book stays
  };
  // Reads the book (open for reading in binary) and returns the text of the work file; false
  // when the tool failed (it has shown its own message).
  using SchemeBTransform = std::function<bool(std::FILE* book, std::string& work)>;
  // Scheme B, in its order: the work file "DI7Temp.txt" is created ("ERROR: fail to create
  // temporary file!"), the book copied to "BracketsBackup_%08x.txt", refusing a name that
  // exists ("ERROR: fail to create backup file!"), the book opened ("ERROR: fail to open input
  // file!"), transformed into the work file, and then replaced or proposed. ctrlAtConfirm:
  // whether Ctrl was held as the editor confirmed the tool. True when the tool ran to its end
  // (the book replaced, or the work file opened).
  static bool SchemeB(ToolHost& host, const std::string& bookPath, Outcome outcome, bool ctrlAtConfirm,
                      const SchemeBTransform& transform);
  // The scheme-B paths in the scratch folder.
  static std::string SchemeBWorkFile();
  static std::string SchemeBBackupPath(std::time_t time);
};
