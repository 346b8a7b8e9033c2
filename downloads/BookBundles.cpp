/*
 * Reads a bundle, one file holding many books each introduced by a header line, into a list of
 * byte ranges, and copies chosen ranges over the library's own book files. LoadBundle builds the
 * list, the show, newness and group helpers compare it with the table's sub records by UniqueId,
 * and ImportMarkedEntries backs up, stages, renames and then reloads both table and list. Entries
 * hold no book text, only an offset and length, so the bundle must stay unchanged between loading
 * and importing. Marks are passed as indexes into the current list and lose their meaning once it
 * is reloaded.
 */
#include "downloads/BookBundles.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "downloads/BookTextSanitizer.h"
#include "downloads/DownloadedBookHeader.h"
#include "downloads/DownloadsText.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookLineReader.h"
#include "platform/CodePage.h"
#include "platform/DurableBatch.h"
#include "platform/Files.h"

namespace {

// With a sink the caller receives the text and no message box appears.
void Tell(const DownloadsMessageSink& sink, const std::string& text) {
  if (sink) sink(text);
  else ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError);
}

}  // namespace

bool IsBundleHeaderLine(std::string_view line) {
  return !line.empty() && line[0] == '&' && line.find("&Quality=") != std::string_view::npos &&
         line.find("&Downloaded=1") != std::string_view::npos;
}

// An empty path or a failed open leaves entries as they were, while a damaged header empties them.
// A readable file with no header line succeeds with an empty list, and text before the first
// header belongs to no entry.
bool LoadBundle(std::string_view path, std::vector<DownloadsBundleEntry>& entries, const DownloadsMessageSink& sink) {
  if (path.empty()) return false;
  std::FILE* file = plat::OpenFile(path, "rb");
  if (!file) {
    Tell(sink, cp1255::W("כשלון בפתיחת הקובץ הנבחר!"));
    return false;
  }
  const std::int64_t size = static_cast<std::int64_t>(plat::Stat(path).size);
  BookLineReader reader;
  reader.Attach(file);
  std::vector<DownloadsBundleEntry> found;
  std::string line;
  // Lines are read whole, so that no piece of a long line passes for a header line.
  while (reader.ReadLine(line, SIZE_MAX)) {
    if (!IsBundleHeaderLine(line)) continue;
    const std::int64_t offset = static_cast<std::int64_t>(reader.LineOffset());
    // An entry's length is known only when the next header turns up, and it includes the entry's
    // own header line. With headers at 0 and 1,200 in a 3,000-byte file the lengths become 1,200
    // and 1,800.
    if (!found.empty()) found.back().Length = offset - found.back().Offset;
    DownloadsBundleEntry e;
    e.BookName = GetHeaderValue(line, "BookName");
    e.UniqueId = dltext::ReadNumber(GetHeaderValue(line, "UniqueId"));
    e.DownTime2 = dltext::ReadNumber(GetHeaderValue(line, "DownTime2"));
    e.Quantity = dltext::ReadNumber(GetHeaderValue(line, "Quantity"));
    e.Quality = dltext::ReadNumber(GetHeaderValue(line, "Quality"));
    e.Offset = offset;
    // One entry without a name, id or time rejects the whole bundle, since imports match by id and
    // newness is judged by time.
    if (e.BookName.empty() || e.UniqueId == 0 || e.DownTime2 == 0) {
      entries.clear();
      Tell(sink, cp1255::W("הקובץ פגום ולא ניתן לייבאו למאגר"));
      return false;
    }
    found.push_back(std::move(e));
  }
  // The size was taken before the lines were read, so a file that grew meanwhile could put the
  // last header beyond it; the clamp keeps the length from going negative.
  if (!found.empty()) found.back().Length = std::max<std::int64_t>(0, size - found.back().Offset);
  entries = std::move(found);
  return true;
}

// Linear search in which the first record with the id wins. The result points at the table's own
// record, so it must not be kept across a reload.
DownloadsSubRecord* FindSubByUniqueId(const DownloadsManagerDbase& table, int uniqueId) {
  for (int i = 0; i < table.GetSubCount(); ++i)
    if (table.GetSub(i)->BookId == uniqueId) return table.GetSub(i);
  return nullptr;
}

// A LocalQuantity of -1 counts as older than anything, whatever the time says. Equal times are not
// newer.
bool IsNewerThanLibrary(const DownloadsSubRecord& sub, const DownloadsBundleEntry& entry) {
  return sub.LocalQuantity == -1 || sub.LocalDownTime2 < entry.DownTime2;
}

// When hiding, an entry whose id has no record in the table is hidden too, not just one the
// library already holds.
bool IsEntryShown(const DownloadsManagerDbase& table, const DownloadsBundleEntry& entry, bool hideExisting) {
  if (!hideExisting) return true;
  const DownloadsSubRecord* sub = FindSubByUniqueId(table, entry.UniqueId);
  return sub && sub->LocalQuantity == -1;
}

// Looks at every record with the id, not just the first, and an id unknown to the table is never
// new.
bool IsMarkedAsNew(const DownloadsManagerDbase& table, const DownloadsBundleEntry& entry) {
  for (int i = 0; i < table.GetSubCount(); ++i) {
    const DownloadsSubRecord* sub = table.GetSub(i);
    if (sub->BookId == entry.UniqueId && IsNewerThanLibrary(*sub, entry)) return true;
  }
  return false;
}

// items and choices run in parallel, so a picked row number indexes both. Three books with two or
// more subs give seven rows: 0-2 for new only, 3 the separator, 4-6 for everything.
MarkGroupMenu BuildMarkGroupMenu(const DownloadsManagerDbase& table) {
  MarkGroupMenu menu;
  std::vector<const DownloadsBookRecord*> books;
  for (int i = 0; i < table.GetBookCount(); ++i)
    if (table.GetBook(i)->SubCount >= 2) books.push_back(table.GetBook(i));
  for (const DownloadsBookRecord* book : books) {
    menu.items.push_back(book->BookName + "\t" + cp1255::W("רק מה שחדש"));
    menu.choices.push_back({book, true});
  }
  menu.items.emplace_back();
  // The separator needs a choice of its own to keep the two lists in step; EntriesOfGroup returns
  // nothing for a choice without a book.
  menu.choices.push_back({});
  for (const DownloadsBookRecord* book : books) {
    menu.items.push_back(book->BookName + "\t" + cp1255::W("הכל"));
    menu.choices.push_back({book, false});
  }
  return menu;
}

// The indexes come out in the order of the table's subs, not of the bundle. Subs that the bundle
// lacks are skipped.
std::vector<int> EntriesOfGroup(const DownloadsManagerDbase& table, const std::vector<DownloadsBundleEntry>& entries,
                                const MarkGroupMenu::Choice& choice) {
  std::vector<int> out;
  if (!choice.book) return out;
  for (int i = 0; i < table.GetSubCount(); ++i) {
    const DownloadsSubRecord* sub = table.GetSub(i);
    if (sub->Book != choice.book) continue;
    auto it = std::find_if(entries.begin(), entries.end(),
                           [&](const DownloadsBundleEntry& e) { return e.UniqueId == sub->BookId; });
    if (it == entries.end()) continue;
    if (choice.onlyNew && !IsNewerThanLibrary(*sub, *it)) continue;
    out.push_back(static_cast<int>(it - entries.begin()));
  }
  return out;
}

void MarkCheckedSubs(DownloadsManagerDbase& table, const std::vector<DownloadsBundleEntry>& entries,
                     const std::vector<int>& markedEntries) {
  // Old marks are cleared first, so that afterwards only the given entries' records are marked.
  for (int i = 0; i < table.GetSubCount(); ++i) table.GetSub(i)->Marked = 0;
  for (int index : markedEntries) {
    if (index < 0 || index >= static_cast<int>(entries.size())) continue;
    if (DownloadsSubRecord* sub = FindSubByUniqueId(table, entries[index].UniqueId)) sub->Marked = 1;
  }
}

namespace {

// Stages the entry's book, sanitised, as "<book>.recover.txt" beside the sub record's book file,
// to replace the book when the batch is committed. False, leaving no copy, when there is no
// record or the bundle or the copy fails. Whatever has the copy's name already (a link
// among them) is replaced, never written through.
bool StageImportCopy(const DownloadsBundleEntry& entry, std::string_view bundlePath, const DownloadsSubRecord& sub,
                     plat::DurableBatch& batch) {
  // A negative length would turn into a huge size in the allocation below.
  if (entry.Offset < 0 || entry.Length < 0) return false;
  const std::string book = sub.GetBookFilePath();
  std::FILE* in = plat::OpenFile(bundlePath, "rb");
  if (!in) return false;
  std::string bytes(static_cast<std::size_t>(entry.Length), '\0');
  // A short read, as when the bundle was truncated after loading, fails here before anything is
  // staged.
  bool ok = ::fseeko(in, entry.Offset, SEEK_SET) == 0 && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size();
  std::fclose(in);
  if (!ok) return false;
  plat::MakeFolders(plat::FolderOf(book));
  batch.NewGroup();
  return batch.StageAs(book, book + ".recover.txt", SanitizeOutsideBookText(bytes));
}

// The copies replace their books, each in one step, after one flush to disk for all: a book
// whose copy cannot be put in place keeps its old bytes, loses its copy and is named.
bool PutCopiesInPlace(plat::DurableBatch& batch, const DownloadsMessageSink& sink) {
  if (batch.Commit(plat::DurableBatch::OnFailedRename::kGoOn)) return true;
  for (const std::string& book : batch.NotPlaced()) Tell(sink, cp1255::W("כשלון בכתיבת קובץ") + "\n" + book);
  return false;
}

}  // namespace

// Replaces one book without a backup and without reloading the table, whose record therefore still
// describes the old copy.
bool ImportEntry(const DownloadsBundleEntry& entry, std::string_view bundlePath, const DownloadsManagerDbase& table,
                 const DownloadsMessageSink& sink) {
  if (bundlePath.empty()) return false;
  const DownloadsSubRecord* sub = FindSubByUniqueId(table, entry.UniqueId);
  if (!sub) return false;
  plat::DurableBatch batch;
  if (!StageImportCopy(entry, bundlePath, *sub, batch)) return false;
  return PutCopiesInPlace(batch, sink);
}

std::string BeforeImportBackupPath(std::string_view backupsFolder, std::time_t now) {
  char name[64];
  // Eight hex digits of the time in seconds: 1,700,000,000 gives before_import_6553f100.lmd. Two
  // imports in the same second share a name.
  std::snprintf(name, sizeof name, "before_import_%08x.lmd", static_cast<unsigned>(now));
  return plat::JoinPath(backupsFolder, name);
}

// True means the import ran to its end, not that every book was placed; the outcome tells that.
// False comes only from a failed backup, before any book is touched and with outcome left unset.
bool ImportMarkedEntries(DownloadsManagerDbase& table, std::vector<DownloadsBundleEntry>& entries,
                         const std::vector<int>& markedEntries, std::string_view bundlePath, bool autoBackup,
                         std::time_t now, const DownloadsMessageSink& sink, ImportOutcome* outcome) {
  ImportOutcome done;
  if (autoBackup) {
    MarkCheckedSubs(table, entries, markedEntries);
    const std::string& folder = table.Folders().backupsFolder;
    plat::MakeFolders(folder);
    if (!table.WriteBundle(BeforeImportBackupPath(folder, now), true, false)) return false;
  }
  // The books are imported in order. Their copies are written first and flushed to disk in one
  // go, then each is renamed over its book; a book named twice takes the later entry, as one
  // import after the other would leave it.
  std::vector<const DownloadsSubRecord*> subs;
  // Maps a book's path to the last position in markedEntries that writes it. If positions 0 and 1
  // lead to the same book, it holds 1, and position 0 is passed over below, counted neither as
  // imported nor as failed.
  std::map<std::string, std::size_t> lastOf;
  for (std::size_t k = 0; k < markedEntries.size(); ++k) {
    const int index = markedEntries[k];
    const DownloadsSubRecord* sub = index >= 0 && index < static_cast<int>(entries.size()) && !bundlePath.empty()
                                        ? FindSubByUniqueId(table, entries[index].UniqueId)
                                        : nullptr;
    // Null is pushed as well, so that subs[k] always belongs to markedEntries[k].
    subs.push_back(sub);
    if (sub) lastOf[sub->GetBookFilePath()] = k;
  }
  plat::DurableBatch batch;
  std::vector<std::string> staged;
  for (std::size_t k = 0; k < markedEntries.size(); ++k) {
    if (!subs[k]) ++done.failed;
    if (!subs[k] || lastOf[subs[k]->GetBookFilePath()] != k) continue;
    if (StageImportCopy(entries[markedEntries[k]], bundlePath, *subs[k], batch))
      staged.push_back(subs[k]->GetBookFilePath());
    else ++done.failed;
  }
  // The result can be ignored because NotPlaced names the books that failed, and each staged book
  // is checked against it.
  PutCopiesInPlace(batch, sink);
  const std::vector<std::string> notPlaced = batch.NotPlaced();
  for (const std::string& book : staged) {
    if (std::find(notPlaced.begin(), notPlaced.end(), book) == notPlaced.end()) done.importedBooks.push_back(book);
    else ++done.failed;
  }
  // The records in subs belong to the table, so the outcome, which holds plain path strings, is
  // finished before the table is cleared.
  if (outcome) *outcome = std::move(done);
  // Emptied first: loading adds to what the table holds.
  table.Clear();
  table.LoadFromFolders();
  LoadBundle(bundlePath, entries, sink);
  return true;
}

// With 3 imported and 2 failed the last message reads 2 out of 5.
std::string ImportDoneMessage(const ImportOutcome& outcome) {
  const int imported = static_cast<int>(outcome.importedBooks.size());
  if (imported == 0 && outcome.failed == 0) return cp1255::W("לא סומנו ספרים לביצוע הפעולה");
  if (outcome.failed == 0)
    return cp1255::W("יבוא הספרים הושלם בהצלחה - מספר הספרים שיובאו: ") + std::to_string(imported);
  return cp1255::W("יבוא הספרים הסתיים, אך ") + std::to_string(outcome.failed) + cp1255::W(" מתוך ") +
         std::to_string(imported + outcome.failed) + cp1255::W(" ספרים לא יובאו");
}

std::string EntryNameText(const DownloadsBundleEntry& entry) { return dltext::UnescapeHeaderValue(entry.BookName); }

namespace {
std::string Percent(int tenths) {
  // Tenths of a percent, with the fraction dropped and the top capped: 987 gives 98%, 1,004 gives
  // 100%.
  int value = std::min(tenths / 10, 100);
  return std::to_string(value) + "%";
}
}  // namespace

std::string EntryQuantityText(const DownloadsBundleEntry& entry) { return Percent(entry.Quantity); }

std::string EntryQualityText(const DownloadsBundleEntry& entry) {
  // Below 10 tenths the quantity itself shows as 0%, so a dash stands in for the quality.
  return entry.Quantity < 10 ? std::string(" - ") : Percent(entry.Quality);
}

std::string EntryTimeText(const DownloadsBundleEntry& entry) {
  std::string text = FormatTimeStamp(static_cast<std::time_t>(entry.DownTime2));
  dltext::ReplaceAll(text, "\t", "   ");
  return text;
}
