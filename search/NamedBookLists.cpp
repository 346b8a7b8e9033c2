/*
 * Stores named book lists as numbered key pairs in one configuration section and decodes their
 * selection strings into book ids. FindNamedBooksList joins the parts: it reads the lists,
 * compares each name in file order and decodes the selection of the first match.
 */
#include "search/NamedBookLists.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "foundation/config/ConfigFile.h"

namespace {

constexpr const char* kBooksListSection = "BooksList";

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;  // upper-case digits too: the writer only uses lower case
}

// The leading decimal number of a token the way atol reads it: blanks, a sign, digits.
long long LeadingNumber(std::string_view token) {
  std::size_t i = 0;
  while (i < token.size() && (token[i] == ' ' || token[i] == '\t')) ++i;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  long long value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = value * 10 + (token[i] - '0');
    // Capping after each digit keeps the next step, at most INT_MAX * 10 + 9, well inside long
    // long. A number that is too long therefore reads as INT_MAX.
    if (value > INT_MAX) value = INT_MAX;  // no id is that large; keep it from overflowing
  }
  return negative ? -value : value;
}

}  // namespace

std::vector<int> BookSelectionIds(std::string_view selection) {
  std::vector<int> ids;
  if (!selection.empty() && selection[0] == 'H') {
    long long id = 0;
    for (char c : selection.substr(1)) {
      int v = HexDigitValue(c);
      // The id advances for every bit, set or not, so that later digits keep their place. In "H21"
      // the digit 2 covers ids 0 to 3 and gives 1, and the digit 1 covers 4 to 7 and gives 4.
      for (int bit = 0; bit < 4; ++bit, ++id, v >>= 1)
        if ((v & 1) && id != 0 && id <= INT_MAX) ids.push_back(static_cast<int>(id));
    }
    return ids;
  }
  while (!selection.empty()) {
    std::size_t comma = selection.find(',');
    long long value = LeadingNumber(selection.substr(0, comma));
    // An empty token reads as 0 and is dropped, so "12,,7," gives 12 and 7; the last comma leaves
    // nothing and ends the loop.
    if (value > 0 && value != 2) ids.push_back(static_cast<int>(value));
    if (comma == std::string_view::npos) break;
    selection.remove_prefix(comma + 1);
  }
  return ids;
}

bool BookListNameMatches(std::string_view stored, std::string_view name) {
  std::size_t s = 0;
  for (char c : name) {
    // The asked name a"b matches both a''b and a"b as stored. The position moves only past matched
    // characters, so it never exceeds the stored length and substr cannot throw.
    if (c == '"' && stored.substr(s, 2) == "''") {
      s += 2;
    } else if (s < stored.size() && stored[s] == c) {
      ++s;
    } else {
      return false;
    }
  }
  // Stored text left over means a longer name: "ab" does not match "abc".
  return s == stored.size();
}

std::vector<StoredBookList> ReadStoredBookLists(ConfigFile& config, int maxLists) {
  // A "Size" beyond what can be used is a damaged file: walking two billion missing keys would
  // hang the caller.
  const int size = std::min(config.GetInt(kBooksListSection, "Size", "0"), std::max(0, maxLists));
  std::vector<StoredBookList> lists;
  // Room for the longest key: "BooksList", ten digits and the closing zero take 20 characters.
  char key[32];
  for (int d = 0; d < size; ++d) {
    StoredBookList list;
    std::snprintf(key, sizeof key, "ListName%d", d);
    list.name = config.GetString(kBooksListSection, key, "");
    std::snprintf(key, sizeof key, "BooksList%d", d);
    list.selection = config.GetString(kBooksListSection, key, "");
    lists.push_back(std::move(list));
  }
  return lists;
}

void WriteStoredBookLists(ConfigFile& config, const std::vector<StoredBookList>& lists) {
  char key[32];
  int d = 0;
  for (const StoredBookList& list : lists) {
    std::snprintf(key, sizeof key, "ListName%d", d);
    config.SetString(kBooksListSection, key, list.name);
    std::snprintf(key, sizeof key, "BooksList%d", d);
    config.SetString(kBooksListSection, key, list.selection);
    ++d;
  }
  config.SetInt(kBooksListSection, "Size", d);
}

std::optional<std::vector<int>> FindNamedBooksList(ConfigFile& config, std::string_view name) {
  // The default limit applies, so a list numbered 100 or higher is not found.
  for (const StoredBookList& list : ReadStoredBookLists(config))
    if (BookListNameMatches(list.name, name)) return BookSelectionIds(list.selection);
  return std::nullopt;
}
