/*
 * Decides whether a typed search text is really a command word. The table is walked from the top,
 * and the first row whose Ctrl condition and text test both hold gives the command. Nothing is
 * carried out here: the caller acts on the returned value.
 */
#include "search/HiddenCommandWords.h"

#include <string>

#include "platform/CodePage.h"

namespace {

enum class Test { kExact, kPrefix, kFirstFourOfEither };

struct Row {
  const char* word;   // UTF-8
  const char* other;  // a second word (first-four test), or null
  Test test;
  // Counted in Windows-1255 bytes, since the word is converted before it is compared. Exact rows
  // ignore it.
  std::size_t length;  // characters compared by a prefix test
  bool needsCtrl;
  HiddenCommand command;
};

const Row kRows[] = {
    {"ץח", nullptr, Test::kExact, 0, true, HiddenCommand::kShowOrButton},
    {"שבלחי", nullptr, Test::kExact, 0, true, HiddenCommand::kDebugSwitch},
    {"דזכת", nullptr, Test::kExact, 0, true, HiddenCommand::kBookProperties},
    {"בחיטנלז", "quilbex", Test::kFirstFourOfEither, 4, true, HiddenCommand::kCoEditorMode},
    {"רחצבל", nullptr, Test::kPrefix, 5, true, HiddenCommand::kIsiloMode},
    {"26480513", nullptr, Test::kPrefix, 8, true, HiddenCommand::kLockHiddenBooks},
    {"26480522", nullptr, Test::kPrefix, 8, true, HiddenCommand::kUnlockHiddenBooks},
    {"זילחנגש", "mornavi", Test::kFirstFourOfEither, 4, true, HiddenCommand::kDeveloperMode},
    {"טצלב", nullptr, Test::kPrefix, 4, false, HiddenCommand::kLnkMode},
    {"חלטזבי", nullptr, Test::kExact, 0, true, HiddenCommand::kDictionarySetUp},
};

// The text's first n bytes (a Windows-1255 character is one byte) equal the word's.
bool SameStart(std::string_view text, const std::string& word, std::size_t n) {
  // A text shorter than n fails outright, so typing only part of the required start does not
  // match.
  return text.size() >= n && word.size() >= n && text.substr(0, n) == std::string_view(word).substr(0, n);
}

bool Matches(const Row& row, std::string_view text) {
  const std::string word = cp1255::FromUtf8(row.word);
  switch (row.test) {
    case Test::kExact: return text == word;
    case Test::kPrefix: return SameStart(text, word, row.length);
    // The second word is used without conversion, which works because ASCII has the same bytes in
    // Windows-1255. It must not be null in such a row. With length 4, "quilt" matches "quilbex".
    case Test::kFirstFourOfEither: return SameStart(text, word, row.length) || SameStart(text, row.other, row.length);
  }
  return false;
}

}  // namespace

HiddenCommand MatchHiddenCommandWord(std::string_view prepared, bool ctrlHeld) {
  for (const Row& row : kRows)
    if ((ctrlHeld || !row.needsCtrl) && Matches(row, prepared)) return row.command;
  return HiddenCommand::kNone;
}
