// The program's settings: the program-wide modes, Config.txt in the program folder (the
// program settings) and [General] of UserConfig.txt in the user-data folder (the user
// settings), each setting loaded into one global with its default and written back on save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/config/ProgramSettings.h"

// Reads the program settings of Config.txt into their globals (the library's settings too).
void LoadProgramSettings(ConfigFile& config);

// The update check's program-wide settings, [General] of Config.txt: the address of the
// product's update page ("UpdatePageUrl", https only; empty: no updates), the address whose
// answer tells a failed download from a missing network ("InternetProbeUrl"), and a file of
// certificate authorities that the update check trusts in place of the system's
// ("UpdateCaFile", a path in the program folder or an absolute one; empty: the system's).
extern std::string g_UpdatePageUrl;
extern std::string g_InternetProbeUrl;
extern std::string g_UpdateCaFile;

// One user setting of [General] with its default.
struct UserSettingDefault {
  const char* key;
  const char* value;
};
// Every user setting that start-up reads, with its default.
const std::vector<UserSettingDefault>& UserSettingDefaults();

// Reads [General] of the user settings into the globals; a missing key gets its default (and is
// added to the file so that the next save writes it).
void LoadUserSettings(ConfigFile& config);
// Writes the globals back into [General].
void StoreUserSettings(ConfigFile& config);

// Whether a file that exists looks like a settings file: it could be read, and it is text with
// at least one section line. An unreadable or binary file does not.
enum class SettingsFileState { kMissing, kUnreadable, kNotSettings, kOk };
SettingsFileState CheckSettingsFile(std::string_view path);

// "r,g,b" of a colour, and "RGB(r,g,b)" for the page's style texts.
std::string ColorText(COLORREF color);
std::string RgbStyleText(COLORREF color);
