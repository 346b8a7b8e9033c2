#include "app/AppStartup.h"

#include "skin/XDialogBehaviour.h"

#include "app/AppSettings.h"
#include "library/BookLibrary.h"
#include "library/BookTable.h"
#include "personal/BookmarkFile.h"
#include "personal/UserContents.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {

void Problem(StartupProblems& p, std::string_view utf8Text, std::string_view path) {
  p.messages.push_back(cp1255::W(utf8Text) + std::string(path));
}

// Reads a settings file into cfg; reports an unreadable file or one that holds no settings.
// A missing file is no problem (it is made when first saved).
bool LoadChecked(ConfigFile& cfg, const std::string& path, StartupProblems& p) {
  // In safe mode the user's files are not read at all, so nothing is said about them either.
  if (g_SafeMode && path.find(kUserDataFolderName) != std::string::npos) {
    cfg.Clear();
    return true;
  }
  SettingsFileState state = CheckSettingsFile(path);
  if (state == SettingsFileState::kUnreadable) {
    Problem(p, "לא ניתן לקרוא את הקובץ: ", path);
    cfg.Clear();
    return false;
  }
  if (state == SettingsFileState::kNotSettings) Problem(p, "הקובץ אינו קובץ הגדרות, והגדרותיו לא נקראו: ", path);
  if (!cfg.Load(path)) cfg.Clear();
  if (state == SettingsFileState::kNotSettings) cfg.Clear();
  return state == SettingsFileState::kOk;
}

// A settings file that holds no settings is moved aside to the first free name
// "<file>.bad", "<file>.bad2", ...; the new name, empty when it could not be moved.
constexpr int kMaxKeptSettingsFiles = 99;
std::string KeepAside(const std::string& path) {
  for (int n = 1; n <= kMaxKeptSettingsFiles; ++n) {
    std::string kept = path + ".bad" + (n == 1 ? std::string() : std::to_string(n));
    if (plat::PathExists(kept)) continue;
    return plat::RenameFile(path, kept) ? kept : std::string();
  }
  return {};
}

}  // namespace

void DetectModeMarkers(std::string_view currentFolder) {
  g_DebugMode = plat::FileExists(plat::JoinPath(currentFolder, kDeveloperMarker));
  g_DebugModeAtStart = g_DebugMode;
  g_CoEditorMode = plat::FileExists(plat::JoinPath(currentFolder, kCoEditorMarker));
}

void SetUpFolders(const AppPaths& paths, StartupProblems& problems) {
  g_AppPaths = paths;
  g_ProgramFolder = paths.programFolder;
  g_UserDataFolder = paths.userDataFolder;
  // Skins may open documents of the user-data folder too (never anything outside the two).
  XDialogBehaviour::SetUserDataFolder(paths.userDataFolder);
  g_TempFolder = paths.tempFolder;
  g_MyBooksFolder = paths.myBooksFolder;
  g_CommentPicsFolder = paths.commentPicsFolder;
  g_MareFolder = paths.mareFolder;
  g_MareGraphsFolder = paths.mareGraphsFolder;
  g_DailyLearningConfigPath = paths.dailyLearningConfigPath;
  g_DailyLearningDataFolder = paths.dailyLearningDataFolder;
  g_GeneralBookmarksPath = paths.generalBookmarksPath;
  g_BookmarksRecyclePath = paths.bookmarksRecyclePath;
  g_BookmarksPath = paths.generalBookmarksPath;
  g_DownloadsFolder = paths.downloadsFolder;
  g_UserContentsPath = paths.userDataFolder + "/UserContents.cfg";
  g_UserSearchesPath = paths.userSearchesPath;
  g_PresentationsFolder = paths.presentationsFolder;
  g_PresentationsTempFolder = paths.presentationsTempFolder;
  g_PresentationsUnpackFolder = paths.presentationsUnpackFolder;
  g_DownloadsTablePath = paths.downloadsTablePath;
  g_ResolvedDownloadsTablePath = paths.resolvedDownloadsTablePath;
  g_DownloadPagesFolder = paths.downloadPagesFolder;
  g_DownloadBackupsFolder = paths.downloadBackupsFolder;
  g_UserConfigPath = paths.userConfigPath;
  for (const std::string& f : CreateAppFolders(paths)) Problem(problems, "לא ניתן ליצור את התיקיה: ", f);
}

void LoadSettingsFiles(StartupProblems& p) {
  // Config.txt: the program settings. BooksConfig.txt and BooksList.txt are loaded by the
  // library scan with the book table.
  LoadChecked(g_ProgramConfig, g_AppPaths.programConfigPath, p);
  LoadProgramSettings(g_ProgramConfig);
  // The general bookmark file is backed up once.
  if (plat::FileExists(g_GeneralBookmarksPath) && !plat::PathExists(g_AppPaths.bookmarksBackupPath))
    plat::CopyFile(g_GeneralBookmarksPath, g_AppPaths.bookmarksBackupPath, false);
  LoadChecked(g_Bookmarks, g_BookmarksPath, p);
  g_BookmarksFileTitle = GeneralBookmarksTitle();
  // A UserConfig.txt that holds no settings is kept under another name beside it, and the
  // user's settings start from their defaults and are saved as usual. One that cannot be
  // read at all (or one that could not be moved) is left as it is and not saved over.
  std::string kept;
  if (!g_SafeMode && CheckSettingsFile(g_UserConfigPath) == SettingsFileState::kNotSettings)
    kept = KeepAside(g_UserConfigPath);
  if (!kept.empty()) {
    Problem(p, "הקובץ אינו קובץ הגדרות, והגדרותיו לא נקראו: ", g_UserConfigPath);
    Problem(p, "הקובץ נשמר בשם: ", kept);
    g_UserConfig.Clear();
  } else if (!LoadChecked(g_UserConfig, g_UserConfigPath, p) &&
             CheckSettingsFile(g_UserConfigPath) != SettingsFileState::kMissing) {
    p.userConfigUnreadable = true;
  }
  LoadUserSettings(g_UserConfig);
  LoadChecked(g_DailyLearningConfig, g_DailyLearningConfigPath, p);
  LoadChecked(g_UserSearchesConfig, g_UserSearchesPath, p);
}

void ReloadUserSettingsFiles(StartupProblems& p) {
  StartupProblems reread;
  if (LoadChecked(g_UserConfig, g_UserConfigPath, reread)) {
    p.userConfigUnreadable = false;
  } else if (CheckSettingsFile(g_UserConfigPath) == SettingsFileState::kUnreadable) {
    p.userConfigUnreadable = true;
  }
  LoadUserSettings(g_UserConfig);
  LoadChecked(g_DailyLearningConfig, g_DailyLearningConfigPath, reread);
  LoadChecked(g_UserSearchesConfig, g_UserSearchesPath, reread);
}

void StartLibraryReadAhead() {
  BookLibrary::Instance().StartReadAhead(
      {g_AppPaths.programFolder, g_AppPaths.userDataFolder, g_AppPaths.myBooksFolder});
}

void LoadLibrary(StartupProblems& p) {
  LibraryFolders folders{g_ProgramFolder, g_UserDataFolder, g_MyBooksFolder};
  LibraryScanReport report;
  if (!BookLibrary::Instance().Load(folders, &report)) {
    Problem(p, "תיקית הספרים לא נמצאה: ", plat::JoinPath(g_ProgramFolder, "Books"));
  } else if (report.libraryBooks == 0) {
    Problem(p, "לא נמצאו ספרים בתיקיה: ", plat::JoinPath(g_ProgramFolder, "Books"));
  }
  for (const SkippedBookFile& s : report.skipped) Problem(p, "הקובץ לא נקרא כספר: ", s.path);
}

bool SaveUserConfigFile(const StartupProblems& problems) {
  if (problems.userConfigUnreadable) return false;
  StoreUserSettings(g_UserConfig);
  return g_UserConfig.Save(g_UserConfigPath);
}

std::string StartupProblemsText(const StartupProblems& problems) {
  std::string text;
  std::size_t shown = 0;
  for (const std::string& m : problems.messages) {
    if (++shown > 20) {
      text += "...\r\n";
      break;
    }
    text += m + "\r\n";
  }
  return text;
}
