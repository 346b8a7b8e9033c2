// Bundles (".lmd"): downloaded book files one after another, byte for byte. Each book begins
// with its downloaded-book header line, which is what delimits the books. Here: the reader, the
// rules of the import dialog's list and marks, and the import of one book into the library.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "downloads/DownloadsManagerDbase.h"

struct DownloadsBundleEntry {
  std::string BookName;  // as the header line holds it (escaped)
  int UniqueId = 0;
  int DownTime2 = 0;
  int Quantity = 0;
  int Quality = 0;
  std::int64_t Offset = 0;  // of the header line in the bundle
  std::int64_t Length = 0;  // to the next header line or the end of the bundle
};

// A line that starts a book: it begins with '&' and holds "&Quality=" and "&Downloaded=1".
bool IsBundleHeaderLine(std::string_view line);

// Reads the books of a bundle. False, with the message of the case, when the path is empty
// (no message), the file cannot be opened (entries unchanged), or a header line lacks its book
// name, unique id or download time, and when the file holds no header line at all (entries
// then empty): "הקובץ פגום ולא ניתן לייבאו למאגר".
bool LoadBundle(std::string_view path, std::vector<DownloadsBundleEntry>& entries,
                const DownloadsMessageSink& sink = {});

// The first sub record whose BookId is the unique id; null for none.
DownloadsSubRecord* FindSubByUniqueId(const DownloadsManagerDbase& table, int uniqueId);
// Whether the library's copy of the sub's book is missing or older than the entry.
bool IsNewerThanLibrary(const DownloadsSubRecord& sub, const DownloadsBundleEntry& entry);
// Listed: always without hideExisting; with it, only when the first sub record of the entry's
// unique id has no usable copy in the library (an id the table does not know is not listed).
bool IsEntryShown(const DownloadsManagerDbase& table, const DownloadsBundleEntry& entry, bool hideExisting);
// "סמן חדשים": an entry is marked when some sub record of its unique id is newer than the
// library's copy.
bool IsMarkedAsNew(const DownloadsManagerDbase& table, const DownloadsBundleEntry& entry);

// "סמן קבוצה": the menu lists, for every book record with two or more sub records, the item
// "<name>\tרק מה שחדש", then a separator, then "<name>\tהכל" for the same books.
struct MarkGroupMenu {
  std::vector<std::string> items;  // Windows-1255; "" is the separator
  struct Choice {
    const DownloadsBookRecord* book = nullptr;
    bool onlyNew = false;
  };
  std::vector<Choice> choices;  // one per item (the separator's book is null)
};
MarkGroupMenu BuildMarkGroupMenu(const DownloadsManagerDbase& table);
// The entries that a chosen item marks: for every sub record of the book, the first entry of
// its BookId, when it has one and (for "only what is new") the sub is newer than the library.
std::vector<int> EntriesOfGroup(const DownloadsManagerDbase& table, const std::vector<DownloadsBundleEntry>& entries,
                                const MarkGroupMenu::Choice& choice);

// Clears Marked on every sub record and sets it on the first sub record of each marked entry's
// unique id.
void MarkCheckedSubs(DownloadsManagerDbase& table, const std::vector<DownloadsBundleEntry>& entries,
                     const std::vector<int>& markedEntries);

// Copies one book of the bundle over the library's book file of its sub record: the bytes go
// through SanitizeOutsideBookText into "<book>.recover.txt", which then replaces the book in one
// step. False, with the book untouched and no copy left behind, when no sub record has the
// id, the bundle cannot be read to the end of the entry, or the copy cannot be written or put
// in place (then the message names the book).
bool ImportEntry(const DownloadsBundleEntry& entry, std::string_view bundlePath, const DownloadsManagerDbase& table,
                 const DownloadsMessageSink& sink = {});

// "before_import_%08x.lmd" of the time in the backups folder.
std::string BeforeImportBackupPath(std::string_view backupsFolder, std::time_t now);

// The import of the marked entries: the backup of the library's copies first when autoBackup
// is set (the folder made when missing; a failed backup changes no book and gives false), then
// ImportEntry for each in order. Afterwards the table is loaded again from its folders (emptied
// first) and the bundle read again into entries. outcome, when given, receives the book files
// written and the number of marked books that were not.
struct ImportOutcome {
  std::vector<std::string> importedBooks;
  int failed = 0;
};
bool ImportMarkedEntries(DownloadsManagerDbase& table, std::vector<DownloadsBundleEntry>& entries,
                         const std::vector<int>& markedEntries, std::string_view bundlePath, bool autoBackup,
                         std::time_t now, const DownloadsMessageSink& sink = {}, ImportOutcome* outcome = nullptr);
// The message that ends an import (Windows-1255): how many books came in, and how many of the
// marked ones did not.
std::string ImportDoneMessage(const ImportOutcome& outcome);

// The texts of the list's columns: "דפים" (Quantity / 10 percent, at most 100), "נבדקו" (" - "
// below a Quantity of 10, else Quality / 10 percent) and "זמן עדכון" (the time stamp with its TAB
// as three blanks); the name shown unescaped.
std::string EntryNameText(const DownloadsBundleEntry& entry);
std::string EntryQuantityText(const DownloadsBundleEntry& entry);
std::string EntryQualityText(const DownloadsBundleEntry& entry);
std::string EntryTimeText(const DownloadsBundleEntry& entry);
