/*
 * Open unpacks a package, checks info.txt, installs the books it carries and renames the media
 * last. Installing copies the books, rescans the own books so that they can be looked up, and
 * rewrites their ids in config.txt. The order matters: ids exist only after the rescan, and
 * config.txt must hold the new ones before the caller loads it. The name counter and the warning
 * flag live in the opener and carry over from one package to the next.
 */
#include "media/PresentationPackageOpen.h"

#include <cstdio>
#include <cstdlib>
#include <map>

#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/presentation/PresentationPack.h"
#include "library/BookLibrary.h"
#include "library/UserBookRegistry.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Limits only the text that Open searches; InstallAttachedUserBooks loads info.txt again through
// ConfigFile.
constexpr std::size_t kInfoBytes = 10000;

std::string WithoutPlus(std::string name) {
  std::string out;
  for (char c : name)
    if (c != '+') out += c;
  return out;
}

// The number after the '=' that follows the marker in the text; 0 without one.
int NumberAfter(const std::string& text, std::string_view marker) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return 0;
  // The search starts at the marker itself, so it finds the '=' that the marker ends with.
  const std::size_t eq = text.find('=', at);
  if (eq == std::string::npos) return 0;
  return std::atoi(text.c_str() + eq + 1);
}

// Pads to the fixed width of the id in a location key: 20012 becomes "0020012".
std::string SevenDigits(int id) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%07d", id);
  return buffer;
}

}  // namespace

std::string AttachedBooksFolderName() { return cp1255::W("ספרים מצורפים למצגות"); }

PresentationPackageOpener& GlobalPackageOpener() {
  static PresentationPackageOpener opener;
  return opener;
}

std::string PresentationPackageOpener::Open(std::string_view packagePath, const std::string& unpackFolder,
                                            std::string& configPath) {
  const std::string package(packagePath);
  const std::size_t separator = package.find_last_of("\\/");
  const std::size_t dot = package.rfind('.');
  // A dot before the last separator belongs to a folder, as in "C:\a.b\lesson", and is no
  // extension.
  if (separator == std::string::npos || dot == std::string::npos || dot < separator) return {};
  const std::string ext = package.substr(dot + 1);
  // The media is expected under the package's own extension: for Lesson.mp3 it is media.mp3.
  const std::string mediaPath = plat::JoinPath(unpackFolder, WithoutPlus("media." + ext));
  const std::string finalPath =
      plat::JoinPath(unpackFolder, WithoutPlus("media_" + std::to_string(counter_) + "." + ext));
  // The first package gets media_0, the tenth media_9 and the eleventh media_0 again. The counter
  // moves on even when a later step fails.
  counter_ = (counter_ + 1) % kMediaNames;

  plat::MakeFolders(unpackFolder);
  if (!PresentationPack::Extract(package, unpackFolder, true)) return {};
  // Set only after unpacking succeeded; if the rename at the end fails, the caller's string has
  // already changed.
  configPath = plat::JoinPath(unpackFolder, "config.txt");
  const std::string infoPath = plat::JoinPath(unpackFolder, "info.txt");

  std::string info;
  // A package without a readable info.txt still opens, with no version check and no books.
  if (!plat::ReadFile(infoPath, info)) info.clear();
  if (info.size() > kInfoBytes) info.resize(kInfoBytes);
  if (info.find("PresntationVer=") != std::string::npos) {
    const int version = NumberAfter(info, "PresntationVer=");
    if (version > 1) {
      // The message comes once in the opener's life, and the package is opened all the same.
      if (warnNewer_)
        ShowUserMessage(cp1255::W("מצגת זו נוצרה בגירסה חדשה יותר של לומרית \r\nולכן יתכן חוסר התאמה בהצגה\r\n"
                                  "מומלץ להוריד את הגירסה האחרונה של לומרית"),
                        {}, kMsgOk | kMsgRightToLeft);
      warnNewer_ = false;
    }
  }
  if (info.find("UserBooksSize=") != std::string::npos) InstallAttachedUserBooks(unpackFolder, configPath, infoPath);

  // An earlier round of the counter or an earlier run may have left a file under this name.
  plat::RemoveFile(finalPath);
  if (!plat::RenameFile(mediaPath, finalPath)) return {};
  return finalPath;
}

bool InstallAttachedUserBooks(const std::string& unpackFolder, const std::string& configPath,
                              const std::string& infoPath) {
  ConfigFile info, config;
  info.Load(infoPath);
  config.Load(configPath);
  const std::string folder = plat::JoinPath(g_MyBooksFolder, AttachedBooksFolderName());
  plat::MakeFolders(folder);

  struct Book {
    int oldId = 0;
    std::string name;
  };
  std::vector<Book> books;
  const int count = info.GetInt("AttachedUserBooks", "UserBooksSize", "0");
  for (int i = 0; i < count; ++i) {
    const std::string file = info.GetString("AttachedUserBooks", "BookFile" + std::to_string(i), "");
    const int oldId = info.GetInt("AttachedUserBooks", "BookId" + std::to_string(i), "0");
    // The name comes from the package: only a plain file name may become a path here.
    if (file.empty() || !PresentationPack::IsPlainMemberName(file)) continue;
    plat::CopyFile(plat::JoinPath(unpackFolder, file), plat::JoinPath(folder, "#" + file), true);
    // The copy above comes before this limit, so books past it still reach the folder, but their
    // ids are not mapped.
    if (static_cast<int>(books.size()) >= PresentationPackageOpener::kMaxAttachedBooks) continue;
    // The lookup name has the '#' but no extension: "Notes.txt" is looked up as "#Notes".
    const std::size_t dot = file.rfind('.');
    books.push_back({oldId, "#" + (dot == std::string::npos ? file : file.substr(0, dot))});
  }

  // Must stand between the copying and FindUserBookId, which is asked for the books just copied.
  GlobalReloadMyBooks();
  // Old id to new, each value mapped once; an id the registry does not know stays as it was.
  std::map<int, int> newIds;
  for (const Book& b : books) {
    const int newId = FindUserBookId(b.name);
    // 0 means not found. When two books share an old id, the first one found keeps it.
    if (newId != 0 && !newIds.count(b.oldId)) newIds[b.oldId] = newId;
  }

  // True means that an event exists, not that an id changed, so the file is saved even when newIds
  // is empty.
  if (MapPresentationBookIds(config, newIds)) config.Save(configPath, true, true, false);
  return true;
}

// A new id is not looked up again: with 20001 to 20002 and 20002 to 20003 in the table, an event
// of 20001 ends at 20002.
bool MapPresentationBookIds(ConfigFile& config, const std::map<int, int>& newIds) {
  bool anyEvent = false;
  const int size = config.GetInt("General", "Size", "0");
  for (int j = 0; j < size; ++j) {
    const std::string section = "Bookmark" + std::to_string(j);
    const std::string name = config.GetString(section, "name", "");
    if (name.find("@@@@") == std::string::npos) continue;
    anyEvent = true;
    std::string bookmark = config.GetString(section, "bookmark", "");
    // "0020001 & x" passes because its first other character is at position 7; "20001 & x" has it
    // at 5 and is skipped. For digits only the search gives npos, the largest value, which passes
    // too.
    if (bookmark.size() >= 7 && bookmark.find_first_not_of("0123456789") >= 7) {
      auto it = newIds.find(std::atoi(bookmark.substr(0, 7).c_str()));
      if (it != newIds.end()) {
        // Only the id is replaced; the rest of the location key stays.
        bookmark.replace(0, 7, SevenDigits(it->second));
        config.SetString(section, "bookmark", bookmark);
      }
    }
    std::string uniqueId = config.GetString(section, "BookUniqueId", "");
    if (!uniqueId.empty() && uniqueId.find_first_not_of("0123456789") == std::string::npos) {
      auto it = newIds.find(std::atoi(uniqueId.c_str()));
      // This key holds the bare number, without leading zeros.
      if (it != newIds.end()) config.SetString(section, "BookUniqueId", std::to_string(it->second));
    }
  }
  return anyEvent;
}
