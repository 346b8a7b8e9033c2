/*
 * Carries out the menu commands of the letter-skip research service, which work on folders below
 * PlugInsData. A command code selects a folder to open, a source list to hand to the mix creator,
 * a range of books to copy into the dictionary, or a report page whose list is saved.
 * PrepareDilugFolder makes the folder and its readme before the open, mix and copy commands use
 * it. What needs the main window goes through the installed hooks, and a command whose hook is
 * absent has no effect.
 */
#include "research/SkipServiceMenu.h"

#include <algorithm>
#include <cstdio>

#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "research/PlugInFiles.h"
#include "research/SkipResearchService.h"

const char* const kDilugFolderReadme =
    "The files on this folder should be ANSI hebrew text (not unicode)\n\nFiles prefixed with underscore '_' will be "
    "ignored.\n";

namespace {

SkipMenuHooks& Hooks() {
  static SkipMenuHooks hooks;
  return hooks;
}

// Takes an unsigned char because Windows-1255 Hebrew letters lie above 127, where a plain char may
// be negative.
bool IsWordByte(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
         cp1255::IsHebrewLetter(c);
}

}  // namespace

int WriteFolderReadme(const std::string& folder, const std::string& text) {
  return plat::WriteFileAtomic(folder + "/_readme.txt", text) ? 1 : 0;
}

std::string PrepareDilugFolder(const std::string& name) {
  const std::string folder = PlugInsDataFolder() + "/" + name;
  plat::MakeFolders(folder);
  // Rewritten on each call, so changes the user makes to the readme are lost. Its leading
  // underscore keeps BuildMixSourceList from offering it as a source.
  WriteFolderReadme(folder, kDilugFolderReadme);
  return folder;
}

std::string DictionaryFileWord(const std::string& title) {
  std::string w = title;
  ReplaceAll(w, " ", "_");
  ReplaceAll(w, "'", "");
  ReplaceAll(w, "-", "_");
  ReplaceAll(w, "\"", "");
  std::string out;
  // Drops bytes that are not word bytes, and an underscore that follows one already kept. "Ab -
  // c'd" is "Ab___cd" after the replacements and leaves here as "Ab_cd". A title with no usable
  // byte gives an empty word, and the copy's name is then only its number.
  for (char c : w)
    if (IsWordByte(static_cast<unsigned char>(c)) && !(c == '_' && !out.empty() && out.back() == '_')) out += c;
  return out;
}

int CopyBooksToDilugDictionary(int first, int last) {
  const std::string folder = PrepareDilugFolder("DilugDictionary");
  int copied = 0;
  for (int id = first; id <= last; ++id) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    // Ids without a book, and files that cannot be read or written, are passed over and not
    // counted, so gaps in the range do no harm.
    if (!book || !book->owner) continue;
    std::string data;
    if (!plat::ReadFile(book->owner->path, data)) continue;
    char number[16];
    // The padding makes the names sort by id: 721 gives "0721_" and 1384 gives "1384_". Even the
    // longest int with its sign and the underscore takes 12 characters, so 16 bytes are enough.
    std::snprintf(number, sizeof number, "%04d_", id);
    if (plat::WriteFileAtomic(folder + "/" + number + DictionaryFileWord(book->title) + ".txt", data)) ++copied;
  }
  return copied;
}

std::vector<std::pair<std::string, std::string>> BuildMixSourceList(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> list;
  const std::string separator(94, '-');
  // A missing book still gets an empty pair, so these nine entries keep their places and the
  // separator is always the tenth.
  for (int id : {721, 722, 723, 724, 725, 841, 1181, 1043, 1558}) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    if (book && book->owner) list.emplace_back(book->owner->path, book->title);
    else list.emplace_back(std::string(), std::string());
  }
  // An entry with an empty path is not a source; here it is a line of 94 dashes between the
  // groups.
  list.emplace_back(std::string(), separator);
  const std::string mixed = cp1255::W("ערבול"), method = cp1255::W("שיטה");
  bool added = false;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    if (list.size() >= static_cast<std::size_t>(kMaxResearchBooks)) break;
    if (e.isFolder || e.name.empty() || e.name[0] == '_') continue;
    // Both words must be in the name for the file to be left out; one alone is not enough.
    if (e.name.find(mixed) != std::string::npos && e.name.find(method) != std::string::npos) continue;
    // The shown name ends at the first dot, so "a.b.txt" is listed as "a"; a name without a dot is
    // kept whole.
    list.emplace_back(folder + "/" + e.name, e.name.substr(0, e.name.find('.')));
    added = true;
  }
  if (added) list.emplace_back(std::string(), separator);
  // Gathered apart from the list so that only the library's books are sorted and the groups before
  // them keep their order.
  std::vector<std::pair<std::string, std::string>> library;
  const std::string notebook = cp1255::W("פנקס ההערות");
  for (int i = 0; i < g_BookCount; ++i) {
    BookRecord* record = g_BookTable.At(i);
    if (!record) continue;
    const BookInfo& b = record->info;
    if (b.uniqueId < 10 || b.uniqueId > 29999 || b.title.empty()) continue;
    if (b.title.find(notebook) != std::string::npos) continue;
    if (!cp1255::IsHebrewLetter(static_cast<unsigned char>(b.title[0]))) continue;
    if (b.mixedDisplay != 0 || b.vowelMode != 0) continue;
    library.emplace_back(record->path, b.title);
  }
  // The order is by the bytes of the title, and books of equal title stay in table order. Sorting
  // comes before the cut at kMaxResearchBooks, so what is left out is the end of the alphabet, not
  // the end of the table.
  std::stable_sort(library.begin(), library.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  for (auto& entry : library) {
    if (list.size() >= static_cast<std::size_t>(kMaxResearchBooks)) break;
    list.push_back(std::move(entry));
  }
  return list;
}

bool SaveFoundListFromReport(const std::string& pagePath, std::time_t now, std::string* written) {
  if (pagePath.empty()) return false;
  const std::string folder = PlugInsDataFolder() + "/MaskedWordsLists";
  plat::MakeFolders(folder);
  std::string page;
  if (!plat::ReadFile(pagePath, page)) {
    ShowUserMessage("ERROR: fail to rasd file!");
    return false;
  }
  std::string out, path;
  bool opened = false, inList = false, found = false;
  std::size_t pos = 0;
  // Walks the page line by line through three states: looking for the parameters line, then for
  // the list's opening mark, then copying until a line with "-->". The lines holding the marks are
  // not copied themselves, and an opening mark above the parameters line is not noticed.
  while (pos < page.size()) {
    std::size_t end = page.find('\n', pos);
    // The line end stays part of the line, so the copied lines need none added; a last line
    // without one ends at the page's end.
    const std::size_t next = end == std::string::npos ? page.size() : end + 1;
    const std::string line = page.substr(pos, next - pos);
    pos = next;
    if (!opened) {
      if (line.find("<!-- parameters:") == std::string::npos) continue;
      // Reads the number right after the key: "mins:2" and "maxs:50" give a name ending in
      // "_skip_2_50.txt". A missing key counts as 0.
      auto number = [&](const char* key) {
        const std::size_t at = line.find(key);
        return at == std::string::npos ? 0 : std::atoi(line.c_str() + at + std::char_traits<char>::length(key));
      };
      char name[96];
      std::snprintf(name, sizeof name, "/FoundList_%08x_skip_%d_%d.txt", static_cast<unsigned>(now), number("mins:"),
                    number("maxs:"));
      path = folder + name;
      opened = true;
      continue;
    }
    if (!inList) {
      if (line.find("<!--MaskedList:") != std::string::npos) inList = found = true;
      continue;
    }
    if (line.find("-->") != std::string::npos) break;
    out += line;
  }
  // A page with parameters but no list still gives an empty file; without parameters there is no
  // name, so nothing is written.
  if (opened && !plat::WriteFileAtomic(path, out)) {
    ShowUserMessage("EROR: fail to create file!");
    return false;
  }
  if (written) *written = path;
  if (!found) ShowUserMessage(cp1255::W("המידע המבוקש לא נמצא בדוח הפעיל !"));
  // True means that reading and writing did not fail, not that a list was found: the message above
  // is then the only sign, and written may receive an empty path.
  return true;
}

SkipMenuHooks SetSkipMenuHooks(SkipMenuHooks hooks) {
  SkipMenuHooks previous = std::move(Hooks());
  Hooks() = std::move(hooks);
  return previous;
}

void OnSkipServiceMenuCommand(const std::string&, int code, int serviceType) {
  if (serviceType != kServiceSkipResearch) return;
  static const char* const kFolders[] = {"DilugExternFiles-A", "DilugExternFiles-B", "DilugExternFiles-C",
                                         "DilugExternFiles-D", "DilugDictionary",    "MaskedWordsLists"};
  // Codes count from 1 in the table, so 4 opens "DilugExternFiles-D". Codes 10 to 13 below use its
  // first four entries again, so 12 means "DilugExternFiles-C".
  if (code >= 1 && code <= 6) {
    plat::OpenDocument(PrepareDilugFolder(kFolders[code - 1]));
  } else if (code >= 10 && code <= 13) {
    const std::string folder = PrepareDilugFolder(kFolders[code - 10]);
    if (Hooks().mixCreator) Hooks().mixCreator(folder, BuildMixSourceList(folder));
  } else if (code == 14) {
    CopyBooksToDilugDictionary(721, 759);
  } else if (code == 15) {
    CopyBooksToDilugDictionary(1384, 1422);
  } else if (code == 16) {
    // Without the hook the path is empty, and the call returns before it makes a folder.
    SaveFoundListFromReport(Hooks().activePageLocation ? Hooks().activePageLocation() : std::string(),
                            std::time(nullptr));
  } else if (code == 100) {
    if (Hooks().focusedReport) Hooks().focusedReport(false);
  }
}
