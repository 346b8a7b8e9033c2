/*
 * Gathers words from the listed books into one shared vector, then writes them out in that order.
 * A book that cannot be found or read is passed over, and the list is written even if no word
 * turned up.
 */
#include "bibletools/AbbreviationsList.h"

#include <unordered_set>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/Files.h"

using bibletools::IsHebrewLetter;

const std::vector<int>& AbbreviationBookIds() {
  static const std::vector<int> ids = {841,  844,  847,  908,  850,  1106, 853,  875,  859,  888,  862,  892,  1136,
                                       868,  920,  895,  903,  928,  934,  899,  997,  959,  948,  1003, 1007, 1014,
                                       1022, 1027, 1026, 1030, 1040, 1045, 1132, 1060, 1035, 1121, 1117, 1378, 1056};
  return ids;
}

void CollectAbbreviations(std::string_view text, std::vector<std::string>& words) {
  // Seeded with what earlier books gave, so a word stays unique over repeated calls with the same
  // vector.
  std::unordered_set<std::string> seen(words.begin(), words.end());
  std::size_t at = text.find('$');
  if (at == std::string_view::npos) return;
  const std::size_t start = at;
  while ((at = text.find('\'', at)) != std::string_view::npos) {
    // An apostrophe inside a word, with a letter right after it, does not end an abbreviation.
    if (at + 1 < text.size() && IsHebrewLetter(static_cast<unsigned char>(text[at + 1]))) {
      ++at;
      continue;
    }
    std::size_t from = at;
    while (from > start && IsHebrewLetter(static_cast<unsigned char>(text[from - 1]))) --from;
    std::string word(text.substr(from, at - from + 1));
    if (seen.insert(word).second) words.push_back(std::move(word));
    // The byte after the apostrophe is known not to be a letter, so it is skipped too: of two
    // apostrophes in a row only the first counts.
    at += 2;
  }
}

bool BuildAbbreviationsList(ToolHost& host) {
  std::vector<std::string> words;
  for (int id : AbbreviationBookIds()) {
    BookInfo* book = GlobalFindBookByUniqueId(id);
    std::string text;
    if (!book || !book->owner || !plat::ReadFile(book->owner->path, text)) continue;
    CollectAbbreviations(text, words);
  }
  const std::string path = ScratchPath("RasheiTevotGmara.txt");
  std::string out;
  for (const std::string& word : words) out += word + "=*\r\n";
  if (path.empty() || !plat::WriteFileAtomic(path, out)) return false;
  host.OpenWithDesktop(path);
  return true;
}
