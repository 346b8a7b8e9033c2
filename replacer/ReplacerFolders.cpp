/*
 * Derives every path the program uses from two base folders and creates the per-user ones.
 * InitReplacerFolders fills the globals, which are empty until then, and FindScriptFile reads two
 * of them, so it has to run first. DefaultReplacerUserFolder touches no global; its result can
 * serve as the user folder passed in.
 */
#include "replacer/ReplacerFolders.h"

#include <cstdlib>

#include "platform/Files.h"

namespace replacer {

std::string g_ReplacerFolder;
std::string g_ReplacerUserFolder;
std::string g_ScriptsFolder;
std::string g_ProgramScriptsFolder;
std::string g_LoadSaveFolder;
std::string g_FilesListsFolder;
std::string g_BackupsFolder;
std::string g_TempHtmlPath;
std::string g_TempHtml2Path;
std::string g_TempHtml3Path;
std::string g_ConvertParamsPath;
std::string g_LastRtfPath;
std::string g_LastTextPath;
std::string g_LastText2Path;
std::string g_LastScriptPath;
std::string g_SingleScriptPath;
std::string g_ReplacerConfigPath;

void InitReplacerFolders(std::string_view programFolder, std::string_view userFolder) {
  // Separators are normalized first because the trimming loop looks for '/' alone. "/opt/r//"
  // becomes "/opt/r", while a lone "/" stays, since the loop stops at one character.
  g_ReplacerFolder = plat::NormalizeSeparators(programFolder);
  while (g_ReplacerFolder.size() > 1 && g_ReplacerFolder.back() == '/') g_ReplacerFolder.pop_back();
  g_ReplacerUserFolder = plat::NormalizeSeparators(userFolder);
  while (g_ReplacerUserFolder.size() > 1 && g_ReplacerUserFolder.back() == '/') g_ReplacerUserFolder.pop_back();
  const std::string& u = g_ReplacerUserFolder;
  // Comes before the MakeFolder calls below, which create folders inside this one.
  plat::MakeFolders(u);
  g_TempHtmlPath = plat::JoinPath(u, "temp.html");
  g_TempHtml2Path = plat::JoinPath(u, "temp2.html");
  g_TempHtml3Path = plat::JoinPath(u, "temp3.html");
  g_ConvertParamsPath = plat::JoinPath(u, "ConvertParams.dat");
  g_LastRtfPath = plat::JoinPath(u, "LastRtf.rtf");
  g_LastTextPath = plat::JoinPath(u, "last.txt");
  g_LastText2Path = plat::JoinPath(u, "last2.txt");
  g_ScriptsFolder = plat::JoinPath(u, "Scripts");
  plat::MakeFolder(g_ScriptsFolder);
  g_LoadSaveFolder = plat::JoinPath(u, "LoadSave");
  plat::MakeFolder(g_LoadSaveFolder);
  g_FilesListsFolder = plat::JoinPath(u, "FilesLists");
  plat::MakeFolder(g_FilesListsFolder);
  g_BackupsFolder = plat::JoinPath(u, "Backups");
  plat::MakeFolder(g_BackupsFolder);
  // Only the path is set: the program folder may be read-only, so nothing is created there.
  g_ProgramScriptsFolder = plat::JoinPath(g_ReplacerFolder, "Scripts");
  g_LastScriptPath = plat::JoinPath(u, "ReplacerLast.txt");
  g_SingleScriptPath = plat::JoinPath(u, "ReplacerTempSingle.txt");
  g_ReplacerConfigPath = plat::JoinPath(u, "UserConfig.cfg");
}

std::string DefaultReplacerUserFolder() {
  // Environment texts are the system's (UTF-8) names.
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // An unset, empty or relative value falls through to the next choice, so the result does not
  // depend on the current folder.
  if (xdg && *xdg == '/') return plat::JoinPath(plat::FromSystemPath(xdg), "Replacer");
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return plat::JoinPath(plat::FromSystemPath(home), ".local/share/Replacer");
  return plat::JoinPath(plat::SystemTempFolder(), "Replacer");
}

std::string FindScriptFile(std::string_view name) {
  std::string file(name);
  file += ".rep";
  std::string user = plat::JoinPath(g_ScriptsFolder, file);
  // The exact name is tried before the lookup that ignores case, so a file spelled exactly as
  // asked wins over one that differs in case.
  if (plat::FileExists(user)) return user;
  std::string resolved = plat::ResolveCase(user);
  if (plat::FileExists(resolved)) return resolved;
  if (!g_ProgramScriptsFolder.empty()) {
    std::string program = plat::JoinPath(g_ProgramScriptsFolder, file);
    if (plat::FileExists(program)) return program;
    resolved = plat::ResolveCase(program);
    if (plat::FileExists(resolved)) return resolved;
  }
  return user;
}

}  // namespace replacer
