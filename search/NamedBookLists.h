// Named lists of books for the search scope, as Config.txt (the program's lists) and
// UserConfig.txt (the user's) store them in [BooksList]: "Size", then "ListName%d" and
// "BooksList%d" for each list, the latter a book selection string.
//
// A book selection string has two forms. The list form is the decimal UniqueId of each book
// followed by a comma ("12,7,1503,"). The hexadecimal form is 'H' and a bit set indexed by
// UniqueId, two lower-case hexadecimal digits a byte, low nibble first, so that each digit
// covers the next four ids with the lowest id in its lowest bit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ConfigFile;

// At most this many lists of one [BooksList] section are looked at.
inline constexpr int kMaxStoredBookLists = 100;

// One list of a [BooksList] section.
struct StoredBookList {
  std::string name;
  std::string selection;
};

// The lists of a [BooksList] section in file order: "ListName%d" and "BooksList%d" for d below
// "Size", at most maxLists of them (a missing key gives an empty text).
std::vector<StoredBookList> ReadStoredBookLists(ConfigFile& config, int maxLists = kMaxStoredBookLists);
// Writes the lists as "ListName%d"/"BooksList%d" numbered from 0 and sets "Size" to their
// count. Keys of higher numbers from an earlier, longer list stay, beyond "Size".
void WriteStoredBookLists(ConfigFile& config, const std::vector<StoredBookList>& lists);

// The ids a book selection string names, in the string's order, read the way a selection is
// applied to the book tree: in the hexadecimal form every character after the 'H' stands for
// four ids whether or not such books exist, characters other than '0'-'9' and 'a'-'f' count as
// 0, and id 0 is never taken; in the list form each comma-separated token is read as a decimal
// number (0 when it has no leading digits), and 0, 2 and negative values are left out.
std::vector<int> BookSelectionIds(std::string_view selection);

// Whether a list's stored name is the name asked for. A '"' of the asked name also matches the
// two apostrophes ("''") that a renamed list stores in its place.
bool BookListNameMatches(std::string_view storedName, std::string_view name);

// The ids of the first [BooksList] list of the configuration whose ListName%d (d below
// "Size") matches the name; nothing when no list does. An empty result is a list that names
// no book.
// (The main window's FindNamedBooksList (name) looks in Config.txt.)
std::optional<std::vector<int>> FindNamedBooksList(ConfigFile& config, std::string_view name);
