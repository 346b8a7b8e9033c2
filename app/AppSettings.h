// The program's settings: the program-wide modes, Config.txt in the program folder (the
// program settings) and [General] of UserConfig.txt in the user-data folder (the user
// settings), each setting loaded into one global with its default and written back on save.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/SettingsRows.h"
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

// How a user setting of [General] is read into its global and written back.
enum class UserSettingKind {
  kInFile,      // no global: the file keeps it with its default, and it is read where it is used
  kBool,        // a bool, written 0 or 1
  kFlag,        // an int that holds 0 or 1
  kInt,         // an int as the file gives it (see the range)
  kNumber,      // an int whose text without leading digits reads as the default
  kColor,       // a COLORREF, written "r,g,b"
  kStyleColor,  // the "RGB(r,g,b)" text of a colour for the page's styles; only read, the file keeps its value
  kText,        // a std::string
};

// What a number read outside its range [low, high] becomes.
enum class UserSettingRange {
  kAny,             // it is kept
  kClamp,           // the nearer end
  kDefaultOutside,  // the default
};

// One user setting: its key, its default, the global it binds and, where the main window's
// settings list shows it, its row there. A setting is added with one entry of the table; the
// load, the save and the list all go over it.
struct UserSetting {
  const char* key = nullptr;
  const char* value = nullptr;  // the default
  UserSettingKind kind = UserSettingKind::kInFile;
  // The bound global, the one that fits the kind.
  bool* boolValue = nullptr;         // kBool
  int* intValue = nullptr;           // kFlag, kInt, kNumber
  COLORREF* colorValue = nullptr;    // kColor
  std::string* textValue = nullptr;  // kText, kStyleColor
  UserSettingRange range = UserSettingRange::kAny;
  int low = 0;
  int high = 0;
  // The settings-list row: its place in the list (1 the first; 0 for a setting the list does not
  // show), its label (UTF-8), what a change asks besides saving, the named values of a drop-down
  // list, and the values a typed number is brought into.
  int listPosition = 0;
  const char* listLabel = nullptr;
  SettingsRowAction listAction = SettingsRowAction::kNone;
  std::vector<GridOption> listOptions;
  int listMin = 0;
  int listMax = 0;

  // The read number is brought into [low, high], or takes the default outside it.
  UserSetting& Clamp(int lowest, int highest);
  UserSetting& AtLeast(int lowest);
  UserSetting& DefaultOutside(int lowest, int highest);
  // Shows the setting in the settings list at that place. A typed number (a kInt or kNumber
  // setting without options) is brought into the setting's range, or into [0, 2^31-1] without one.
  UserSetting& InList(int position, const char* labelUtf8, SettingsRowAction action = SettingsRowAction::kNone,
                      std::vector<GridOption> options = {});
  UserSetting& ListRange(int lowest, int highest);
};

// Every user setting, in the order a new file lists them.
const std::vector<UserSetting>& UserSettings();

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
