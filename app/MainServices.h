// Services of the main window that need no window: reading a file into the shared text buffer
// and finding a text in it, the error message, the user's text files, small text helpers, the
// program-wide flags of the pages and the search line, the named book lists of Config.txt, and
// when the glossary editor follows the tree's selection.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class wxWindow;

// ---- Program-wide flags of the pages and the search line
// g_SearchResultsShown (a finished search's results page is shown) is in app/Navigation.h.
extern bool g_RefreshingCurrentPage;  // the current page is being rebuilt in place
extern bool g_UserActivitySeen;       // set by the user's actions
// The window to focus at the next tick of the main window's timer (the book tree is focused
// first); cleared by that tick.
extern wxWindow* g_FocusAfterTimer;
// The next tick puts the search line's caret at the end of its text.
extern bool g_SearchCaretToEndPending;

// ---- Reading a file and finding a text in it

// Reads at most maxBytes of the file into the shared text buffer, ends the text read with a
// 0 byte and returns where the text first occurs in it (the buffer's start for an empty text).
// extraBytes is room for a caller that writes on after the file's bytes: the buffer then holds
// at least (bytes read) + extraBytes + 1 bytes. Null when the file cannot be read, maxBytes or
// extraBytes is negative, the buffer cannot be had, or the text is not in the bytes read (a text
// that begins within maxBytes but ends after it is not found). The pointer stays valid until
// the next user of the shared buffer.
char* LoadFileAndFind(std::string_view path, std::string_view text, long long maxBytes, long long extraBytes);
// The same without extra room.
char* GlobalLoadFileAndFind(std::string_view path, std::string_view text, long long maxBytes);

// ---- Messages

// The longest text the error message shows, in bytes; a longer text is cut there.
inline constexpr std::size_t kMaxErrorTextBytes = 8160;
// Formats the text (the format is the program's own; outside text goes in as an argument,
// never as the format) and shows it in the modal error message box.
void ShowErrorDlg(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text ShowErrorDlg shows for the format and arguments.
std::string FormatErrorText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ---- The user's text files

// The name used when none is given.
inline constexpr const char* kDefaultUserTextFile = "input.txt";
// Sets path to the file of that name (null: "input.txt") in the user-data folder, creates it
// empty when it is missing and, unless noOpen, opens it with the user's default program.
// False when the file is missing and cannot be created.
bool OpenUserTextFile(std::string& path, bool noOpen, const char* name = nullptr);

// ---- Small helpers

// A copy without trailing blanks.
std::string TrimTrailingBlanks(std::string_view text);
// "<?>" while Ctrl is held, else empty: the mark that asks for a query instead of an action.
std::string CtrlQueryMarker(bool ctrlHeld);
// The page font of the user settings ([General] FontName).
std::string GlobalGetMainFontName();
// Whether two files hold the same bytes (false when either is missing or a folder).
bool GlobalFilesAreIdentical(std::string_view pathA, std::string_view pathB);

// ---- Named book lists

// The ids of the [BooksList] list of Config.txt with that name (a '"' also matches "''");
// nothing when there is no such list.
std::optional<std::vector<int>> FindNamedBooksList(std::string_view name);

// ---- The glossary editor following the tree

// The glossary editor loads the book selected in the tree while it is visible, and from the
// first selection made while it was visible on, also while it is hidden.
class GlossaryFollow {
 public:
  // A book was selected; editorVisible: the glossary editor is visible now. True when the
  // editor is to load the book.
  bool OnBookSelected(bool editorVisible);
  bool Following() const { return m_following; }

 private:
  bool m_following = false;
};

// The glossary file of a book: "<user-data folder>/<book file name>.dic.txt".
std::string GlossaryFilePath(std::string_view userDataFolder, std::string_view bookFileName);
