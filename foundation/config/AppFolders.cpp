/*
 * Works out the program's file locations in stages: the program folder is chosen first, the
 * user-data folder is chosen from it, and both are then expanded into one table of paths. The
 * folders are created last, from that finished table. Nothing is kept between the calls, so the
 * caller hands each result to the next.
 */
#include "foundation/config/AppFolders.h"

#include "platform/Files.h"

namespace {

std::string TrimSeparators(std::string path) {
  // Comes before the loop, which strips '/' alone. A path that is just "/" keeps it, while
  // "/opt/di7//" becomes "/opt/di7".
  path = plat::NormalizeSeparators(path);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string ChooseProgramFolder(const char* environmentValue, std::string_view executableFolder) {
  // A null pointer and an empty string both count as unset.
  if (environmentValue && *environmentValue) return TrimSeparators(environmentValue);
  return TrimSeparators(std::string(executableFolder));
}

std::string ChooseUserDataFolder(std::string_view programFolder, std::string_view documentsFolder) {
  // The marker decides by itself: when it is found, write access is not tested.
  bool marker = plat::FileExists(plat::ResolveCase(plat::JoinPath(programFolder, kUseMyDocumentsMarker)));
  if (!marker) {
    std::string beside = plat::JoinPath(programFolder, kUserDataFolderName);
    // An existing user-data folder that can be written is used as it is; otherwise the program
    // folder itself must take new files.
    if (plat::FolderExists(beside) ? plat::CanWriteFolder(beside) : plat::CanWriteFolder(programFolder)) return beside;
  }
  return plat::JoinPath(documentsFolder, kUserDataFolderName);
}

AppPaths MakeAppPaths(std::string_view programFolder, std::string_view userDataFolder) {
  AppPaths p;
  p.programFolder = TrimSeparators(std::string(programFolder));
  p.userDataFolder = TrimSeparators(std::string(userDataFolder));
  // A reference into p, so userDataFolder must keep its value while the paths below are built from
  // it.
  const std::string& u = p.userDataFolder;
  auto in = [](const std::string& base, std::string_view name) { return plat::JoinPath(base, name); };
  p.tempFolder = in(u, "Temp");
  p.myBooksFolder = in(u, "MyBooks");
  p.commentPicsFolder = in(u, "UserPics");
  p.mareFolder = in(u, "MareDechusbana");
  // Built on a field set just above; mareFolder, tempFolder and presentationsFolder must be filled
  // before the paths inside them.
  p.mareGraphsFolder = in(p.mareFolder, "graphs");
  p.dailyLearningConfigPath = in(u, "DailyLearning.cfg");
  p.dailyLearningDataFolder = in(u, "DailyLearningData");
  p.generalBookmarksPath = in(u, "Bookmarks.txt");
  p.bookmarksBackupPath = in(u, "BookmarksBackup.txt");
  p.bookmarksRecyclePath = in(u, "BookmarksRecycle.txt");
  p.downloadsFolder = in(u, "Downloads");
  p.userSearchesPath = in(u, "UserSearches.txt");
  p.presentationsFolder = in(u, "Presentations");
  p.presentationsTempFolder = in(p.tempFolder, "PresentationsTemp");
  p.presentationsUnpackFolder = in(p.presentationsFolder, "Breaked");
  p.downloadsTablePath = in(p.programFolder, "DownloadsManager/WikiDownloadsTable.txt");
  // The resolved table lives in the temporary folder; "temp" and "Temp" are one folder on
  // Windows, so the folder's own spelling is used here.
  p.resolvedDownloadsTablePath = in(p.tempFolder, "WikiDownloadsTableWithMacrosResolving.txt");
  p.downloadPagesFolder = in(u, "TempHtmlBooksDownloads");
  p.downloadBackupsFolder = in(u, "DownloadBackups");
  p.userConfigPath = in(u, "UserConfig.txt");
  p.programConfigPath = plat::ResolveCase(in(p.programFolder, "Config.txt"));
  p.userSkinFolder = in(u, "Skins");
  p.programSkinFolder = plat::ResolveCase(in(p.programFolder, "Skins"));
  return p;
}

std::vector<std::string> CreateAppFolders(const AppPaths& p) {
  std::vector<std::string> failed;
  // Parents are listed before their subfolders. A failure does not stop the loop, so one bad
  // folder leaves the rest usable. The downloads, download-backups, unpack and user-skin folders
  // are not made here.
  for (const std::string* f :
       {&p.userDataFolder, &p.tempFolder, &p.myBooksFolder, &p.commentPicsFolder, &p.mareFolder, &p.mareGraphsFolder,
        &p.dailyLearningDataFolder, &p.downloadPagesFolder, &p.presentationsFolder, &p.presentationsTempFolder})
    if (!plat::MakeFolders(*f)) failed.push_back(*f);
  return failed;
}
