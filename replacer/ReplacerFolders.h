// Replacer's folders and the files it keeps between uses. The program folder holds what comes
// with the program (its Scripts folder among them) and may be read-only; everything the
// program writes lives in a per-user folder: the user's scripts (which overlay the program's
// own), LoadSave, FilesLists, Backups, the files of the last use and UserConfig.cfg.
#pragma once

#include <string>
#include <string_view>

namespace replacer {

// The folder of the program.
extern std::string g_ReplacerFolder;
// The per-user folder.
extern std::string g_ReplacerUserFolder;
// The user's scripts ("<user>/Scripts"): new scripts, called scripts and the file prompts.
extern std::string g_ScriptsFolder;
// The scripts that come with the program ("<program>/Scripts"), read where the user has none.
extern std::string g_ProgramScriptsFolder;
extern std::string g_LoadSaveFolder;
extern std::string g_FilesListsFolder;
extern std::string g_BackupsFolder;
extern std::string g_TempHtmlPath;
extern std::string g_TempHtml2Path;
extern std::string g_TempHtml3Path;
extern std::string g_ConvertParamsPath;
// The rich-text window's saved text.
extern std::string g_LastRtfPath;
// Main and second text of the last use.
extern std::string g_LastTextPath;
extern std::string g_LastText2Path;
// The whole list of the last use and of the last run.
extern std::string g_LastScriptPath;
// The script of a run of the selected action.
extern std::string g_SingleScriptPath;
// The settings file with the recent scripts.
extern std::string g_ReplacerConfigPath;

// Sets every path from the two folders and creates the per-user folder with its Scripts,
// LoadSave, FilesLists and Backups folders (a failure is not reported: the files in them then
// fail with their own messages).
void InitReplacerFolders(std::string_view programFolder, std::string_view userFolder);

// The per-user folder when none is given: "$XDG_DATA_HOME/Replacer", else
// "$HOME/.local/share/Replacer", else "Replacer" under the system's temporary folder.
std::string DefaultReplacerUserFolder();

// The file of a called script "<name>.rep" (the engine's script-path hook): the user's script
// of that name when it exists, else the program's when that exists, else the path in the
// user's folder.
std::string FindScriptFile(std::string_view name);

}  // namespace replacer
