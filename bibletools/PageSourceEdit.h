// Editing a book's source from its page: the online replacement finds the one line of the book
// file that holds the page's selection and hands it to the line editor; the link block edit
// turns the marked text into an empty link escape on a line of its own. Both find the selection
// in the source by its text, never by a position, so they work on the page the renderer made.
//
// The finding and the rewriting are plain functions over a file's bytes; the flows reach the
// page, the line editor and the link settings window through `PageEditHost`, which the main
// window fills (tests use a fake).
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ToolHost;
struct BookInfo;

// The scratch copy of the book before each rewrite from the page, overwritten every time.
inline constexpr const char* kPageEditBackupName = "Di7BackupBeforeOnlineReplace.txt";

// ---- Finding the selection's line -----------------------------------------------------------

enum class WrappedLineResult { kFound = 0, kCannotOpen = 1, kNotUnique = 2, kNotFound = 3 };

struct WrappedLine {
  WrappedLineResult result = WrappedLineResult::kNotFound;
  int number = 0;     // 1-based
  std::string text;   // the line, cut at its first CR or LF
  long selStart = 0;  // the selected text in the line (byte offsets)
  long selEnd = 0;
};

// The one line of the file that holds the wrapper, with the selected text's place in it: the
// first occurrence of the selected text at or after the wrapper's first occurrence.
WrappedLine FindWrappedLine(const std::string& path, std::string_view wrapper, std::string_view selected);

// ---- Rewriting one line ---------------------------------------------------------------------

// Line n (1-based) of a file as the line editor gets it: the text without its line end. False
// when the file cannot be read or has no such line.
bool ReadBookLine(const std::string& path, int number, std::string& text);

// Replaces line n of a text file by newText followed by CR LF; every other line is written as
// it was read in text mode (its text, then CR LF when it had a line end). The old file is first
// copied to the scratch backup, and the new one replaces the book atomically. When expected is
// given, line n must still hold it byte for byte (the book may have changed while the editor
// was open). False, with the book as it was, when anything fails.
bool ReplaceBookLine(const std::string& path, int number, std::string_view newText,
                     const std::string* expected = nullptr);
// The message for a failed line replacement (Windows-1255 path in it).
std::string LineReplaceFailedMessage(const std::string& path);

// ---- Combined books -------------------------------------------------------------------------

inline constexpr int kMaxCombinedEditFiles = 32;
inline constexpr std::size_t kMaxCombinedFileNameLength = 128;

// The files a combined book's definition names, in its folder: at most 32, names of up to 128
// characters; a missing, absolute or climbing name is skipped. Returns the count.
int ListCombinedBookFiles(const std::string& definitionPath, std::vector<std::string>& paths);

// ---- Link block edit ------------------------------------------------------------------------

inline constexpr std::size_t kMaxLinkBlockBytes = 4096;
// The byte the renderer writes before a book's text in link edit mode.
inline constexpr char kPageMarker = '\x02';

// How many times marked occurs (without overlaps) in the page text after its first page
// marker; 0 for an empty marked text or a page without the marker.
int CountSelectionAppearances(std::string_view pageText, std::string_view marked);

struct LinkBlockEdit {
  std::string error;     // the message to show; empty when the edit could be made
  bool changed = false;  // bytes holds the new file
  int line = 0;          // the escape's line number (0 after an error)
  std::string bytes;     // the new file when changed
};

// The edit of the file's bytes for the n-th occurrence of marked after the start of the book's
// text (the first blank line after the title line's '$'): the occurrence goes onto a line of its
// own behind "<!--exa-->" (inside a line) or "<!--exb-->" (at a line's start); an occurrence in
// a line that already is an escape leaves the file as it is and names that line.
LinkBlockEdit MakeLinkBlock(std::string_view file, std::string_view marked, int appearance);

// ---- The flows ------------------------------------------------------------------------------

// What the line editor is opened with, and what it gives back on OK.
struct LineEditRequest {
  int mode = 0;  // 1: opened by Ctrl+X
  std::string storedLine;
  std::string lineText;  // the result on OK
  long selStart = 0;
  long selEnd = 0;
};

// The window side of the flows: the active pane's page, the line editor, the link settings
// window and the main window's caption and refresh.
class PageEditHost {
 public:
  virtual ~PageEditHost() = default;
  virtual ToolHost& Tools() = 0;
  // The book the active pane's current tab shows (null: no pane, page or book).
  virtual BookInfo* ActiveBook() = 0;
  // The book a pane's current tab shows.
  virtual BookInfo* PaneBook(int pane) = 0;
  // The active page's selection mark for an empty prefix; empty when none can be made.
  virtual std::string SelectionMark() = 0;
  // The active page's file, history copies resolved to their book.
  virtual std::string PageFilePath() = 0;
  // The marked text and the page's text from its start to the marking's end, as plain text.
  virtual bool SelectionTexts(std::string& marked, std::string& pageToMarkEnd) = 0;
  // Runs the line editor modally; true on OK with request.lineText edited.
  virtual bool RunLineEditor(LineEditRequest& request) = 0;
  // The link settings window: its "Auto" box, and loading a line into it (shown and repainted).
  virtual bool LinkAutoOn() = 0;
  virtual void OpenLinkSetting(const std::string& file, int line, const std::string& title) = 0;
  virtual void SetMainCaption(const std::string& caption) = 0;
  // Renders the active page again at its scroll position.
  virtual void RefreshActivePage() = 0;
};

namespace PageSourceEdit {
// Ctrl+E (mode 0) and Ctrl+X (mode 1): the selection's line in the shown book, or in each file
// of a combined book, opened in the line editor.
void OnlineReplaceSelection(PageEditHost& host, int mode);
// One file: the result code of the finding (kFound once the editor was shown).
WrappedLineResult EditWrappedSelection(PageEditHost& host, const std::string& file, std::string_view selected,
                                       std::string_view wrapper, int mode);
// "edlin_<n>": line n of the pane's book in the line editor; claims every such command.
bool HandleEditLineCommand(PageEditHost& host, const std::string& command, int pane);
// F2, the "Lnk" button and the link window's "Add link" (developer mode only).
void MarkSelectionAsLinkBlock(PageEditHost& host);
}  // namespace PageSourceEdit
