// The hidden command words of the search line: developer switches typed instead of a search.
// Each is compared with the prepared search text, whole or by its first characters; all but
// the link-data switch act only while Ctrl is held down.
#pragma once

#include <string_view>

enum class HiddenCommand {
  kNone,
  kShowOrButton,       // shows the hidden "OR" button
  kDebugSwitch,        // program-wide debug switch and the "Debug" button
  kBookProperties,     // as kDebugSwitch, then the book-properties window
  kCoEditorMode,       // co-editor mode toggle
  kIsiloMode,          // ISILO page format toggle
  kLockHiddenBooks,    // UserHiddenBooks.txt made read-only
  kUnlockHiddenBooks,  // its read-only attribute removed
  kDeveloperMode,      // developer mode toggle
  kLnkMode,            // source-file data in pages toggle (no Ctrl needed)
  kDictionarySetUp,    // the dictionary set-up window
};

// The first word of the table that the prepared text matches with the key state given, in
// the table's order; kNone when the text is to be searched.
HiddenCommand MatchHiddenCommandWord(std::string_view prepared, bool ctrlHeld);
