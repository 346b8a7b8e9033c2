// Opening a presentation package: the package is unpacked into the presentations folder, the
// version that made it is checked, the user books it carries are installed under the ids this
// installation gives them, and the media file gets the next of ten rotating names.
#pragma once

#include <map>
#include <string>
#include <string_view>

class ConfigFile;

// The name the attached books' folder has under the own-books folder.
std::string AttachedBooksFolderName();

class PresentationPackageOpener {
 public:
  static constexpr int kMediaNames = 10;
  static constexpr int kMaxAttachedBooks = 256;

  // The path of the unpacked media file ("media_<n>.<ext>" without '+'), or empty when the
  // path names no file with an extension, the package cannot be unpacked or its media cannot
  // be moved to its name. configPath receives config.txt of the unpack folder on success.
  std::string Open(std::string_view packagePath, const std::string& unpackFolder, std::string& configPath);

  int Counter() const { return counter_; }
  bool NewerVersionWarningAllowed() const { return warnNewer_; }

 private:
  int counter_ = 0;
  bool warnNewer_ = true;
};

// The package opener of the program (the player's).
PresentationPackageOpener& GlobalPackageOpener();

// Copies the books that info.txt lists ([AttachedUserBooks] UserBooksSize, BookFile<i>,
// BookId<i>) into the attached books' folder with a '#' before their names, rescans the own
// books, and maps the old ids in the presentation's events of config.txt to the new ones.
bool InstallAttachedUserBooks(const std::string& unpackFolder, const std::string& configPath,
                              const std::string& infoPath);

// In every presentation event of config.txt (a bookmark whose name holds "@@@@"): the leading
// seven-digit id of `bookmark` and the whole `BookUniqueId` mapped once through the old-to-new
// table. True when config.txt holds an event.
bool MapPresentationBookIds(ConfigFile& config, const std::map<int, int>& newIds);
