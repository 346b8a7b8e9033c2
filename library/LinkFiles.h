// Shortcut files in the library: shell links (".lnk", the binary shortcut format of Windows
// installations) and Internet shortcuts (".url", an INI text with "URL=").
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The target path of a shell link, as its file holds it ('\' become '/'), or an empty text
// when the file is no shell link. A target that does not exist as written (a path of the
// Windows installation the library came from) is looked up again below the library folder
// that holds the link, from the target's last folder named "books" on, and beside the link
// by the link's relative path.
std::string GetShellLinkTarget(std::string_view lnkPath);
// The same from the bytes of a link file (lnkPath only for the look-ups above).
std::string ParseShellLinkTarget(std::string_view bytes, std::string_view lnkPath);

// Results of GetInternetShortcutUrl.
inline constexpr int kShortcutOk = 0;           // the address was found
inline constexpr int kShortcutNoAddress = 1;    // the file holds none
inline constexpr int kShortcutUnreadable = -1;  // the file cannot be read
// The address of an Internet shortcut: the value of its "URL=" line (in [InternetShortcut],
// or before any section). address is reset when there is none.
int GetInternetShortcutUrl(std::string_view urlPath, std::optional<std::string>& address);

// For a shell link its target, for an Internet shortcut its address; false for other files.
// shownName receives the shortcut's name without its extension.
bool GlobalResolveLinkFile(std::string_view path, std::string& target, std::string& shownName);
