// What the library takes from the program's settings file Config.txt: the descrambling switch
// ([General] GpActive) and the translation table of folder names ([TranslateDictionary]).
#pragma once

#include <string>
#include <string_view>

class ConfigFile;

// Reads GpActive (default on) into g_GpActive and the [TranslateDictionary] entries.
void LoadLibrarySettings(ConfigFile& programConfig);

// The display form of a folder name from [TranslateDictionary], or the name itself.
std::string TranslateTerm(std::string_view name);
inline std::string GlobalTranslateTerm(std::string_view name) { return TranslateTerm(name); }
// Blanks and apostrophes become '_'; then the English folder name that the translation table
// gives that form for (its entries read backwards, with their values underscored the same
// way), or the underscored name.
std::string TranslateNameToEnglish(std::string_view name);
// A folder name as the tree and the contents pages show it: without its number prefix,
// then translated.
std::string FolderDisplayName(std::string_view folderName);
