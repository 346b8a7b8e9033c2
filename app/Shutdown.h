// What shutdown does to the files: the temporary folder is emptied, and only when it really is
// the "Temp" folder inside the user-data folder, so that a wrong or empty path deletes nothing.
#pragma once

#include <string_view>

// Whether tempFolder is "<userDataFolder>/Temp" (either separator, no trailing one needed) and
// both are usable paths.
bool IsUserTempFolder(std::string_view tempFolder, std::string_view userDataFolder);

// Empties the temporary folder when IsUserTempFolder allows it; false when refused or when
// something could not be removed.
bool EmptyTempFolderAtShutdown(std::string_view tempFolder, std::string_view userDataFolder);
