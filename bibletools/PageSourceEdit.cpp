/*
 * Lets a book's source file be changed from the page that shows it, either by editing one line or
 * by turning a selection into a marked link block. A selection is first traced to a line or byte
 * position in the file, the change is built in memory, the old bytes go to a scratch backup, and
 * only then is the file replaced. Line numbers count LF bytes from 1 throughout, so a number found
 * by one step can be handed to the next. The host supplies the selection, the dialogs and the page
 * refresh.
 */
#include "bibletools/PageSourceEdit.h"

#include <algorithm>
#include <cstdlib>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/browser/PageMarks.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/CombinedBookDefinition.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"

namespace {

// FindWrappedLine ends its line at the LF, so the CR of a CR LF pair is still there and has to be
// cut before the text is edited or compared.
std::string_view CutAtLineEnd(std::string_view line) {
  std::size_t cut = line.find_first_of("\r\n");
  return cut == std::string_view::npos ? line : line.substr(0, cut);
}

// An empty result stands for no book or no owner; the callers then leave without touching a file.
std::string BookPathOf(const BookInfo* book) { return book && book->owner ? book->owner->path : std::string(); }

// The scratch backup of a book before it is rewritten from the page. It is overwritten at every
// rewrite and never read by the program, so it is written plainly (not flushed to disk), but a
// backup that could not be written whole stops the rewrite.
bool WriteScratchBackup(std::string_view bytes) {
  const std::string path = ScratchPath(kPageEditBackupName);
  return !path.empty() && WriteWorkFile(path, bytes);
}

}  // namespace

// ---- Finding the selection's line -----------------------------------------------------------

WrappedLine FindWrappedLine(const std::string& path, std::string_view wrapper, std::string_view selected) {
  WrappedLine found;
  std::string bytes;
  if (!plat::ReadFile(path, bytes)) {
    found.result = WrappedLineResult::kCannotOpen;
    return found;
  }
  // The result describes a single line, so a wrapper that spans lines cannot be located; an empty
  // one would match everywhere.
  if (wrapper.empty() || wrapper.find('\n') != std::string_view::npos) return found;
  const std::string_view all(bytes);
  std::size_t at = all.find(wrapper);
  if (at == std::string_view::npos) return found;
  // The line of the first occurrence; a further occurrence beyond that line makes two lines.
  std::size_t lineStart = 0;
  // The guard keeps at - 1 from wrapping round when the match is at the first byte. In "ab\ncd" a
  // match on d is at 4, the LF is found at 2, and the line starts at 3.
  if (at > 0) {
    std::size_t lf = all.rfind('\n', at - 1);
    lineStart = lf == std::string_view::npos ? 0 : lf + 1;
  }
  std::size_t lineEnd = all.find('\n', at);
  if (lineEnd == std::string_view::npos) lineEnd = all.size();
  // The search resumes at the line end, so repeats within the same line still count as unique: the
  // whole line is edited anyway.
  std::size_t next = all.find(wrapper, lineEnd);
  if (next != std::string_view::npos) {
    found.result = WrappedLineResult::kNotUnique;
    return found;
  }
  found.number =
      1 + static_cast<int>(std::count(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(lineStart), '\n'));
  std::string_view line = all.substr(lineStart, lineEnd - lineStart);
  // The selection is sought from the wrapper's start, so an earlier copy in the line is not
  // picked; if it is not found, the wrapper's start is used. Offsets are bytes from the line
  // start.
  std::size_t start = line.find(selected, at - lineStart);
  if (start == std::string_view::npos) start = at - lineStart;
  found.text = std::string(CutAtLineEnd(line));
  found.selStart = static_cast<long>(start);
  found.selEnd = static_cast<long>(start + selected.size());
  found.result = WrappedLineResult::kFound;
  return found;
}

// ---- Rewriting one line ---------------------------------------------------------------------

namespace {

// Bytes as text-mode writing gives them back: a bare LF becomes CR LF, all else stays.
void AppendAsText(std::string& out, std::string_view bytes) {
  // Everything before this position is already copied. "a\nb\r\nc" becomes "a\r\nb\r\nc": the
  // first LF is expanded, while the existing pair is passed over and copied with the tail.
  std::size_t from = 0;
  for (std::size_t lf = bytes.find('\n'); lf != std::string_view::npos; lf = bytes.find('\n', lf + 1)) {
    if (lf > 0 && bytes[lf - 1] == '\r') continue;
    out.append(bytes.substr(from, lf - from));
    out += "\r\n";
    from = lf + 1;
  }
  out.append(bytes.substr(from));
}

// The byte range of line n (1-based) without its line end, and where the next line begins;
// false when the file has fewer lines.
bool FindLine(std::string_view bytes, int number, std::size_t& begin, std::size_t& end, std::size_t& next) {
  begin = 0;
  for (int k = 1; k < number; ++k) {
    std::size_t lf = bytes.find('\n', begin);
    if (lf == std::string_view::npos) return false;
    begin = lf + 1;
  }
  if (begin >= bytes.size()) return false;
  std::size_t lf = bytes.find('\n', begin);
  next = lf == std::string_view::npos ? bytes.size() : lf + 1;
  end = lf == std::string_view::npos ? bytes.size() : lf;
  if (end > begin && bytes[end - 1] == '\r') --end;
  return true;
}

}  // namespace

// The output text is assigned only on success; a number below 1 fails before the file is read.
bool ReadBookLine(const std::string& path, int number, std::string& text) {
  std::string bytes;
  std::size_t begin = 0, end = 0, next = 0;
  if (number < 1 || !plat::ReadFile(path, bytes) || !FindLine(bytes, number, begin, end, next)) return false;
  text = bytes.substr(begin, end - begin);
  return true;
}

// The file is read again here, so the line is located in its present contents. Nothing is written,
// not even the backup, until the line exists and matches the expected text.
bool ReplaceBookLine(const std::string& path, int number, std::string_view newText, const std::string* expected) {
  std::string bytes;
  if (number < 1 || !plat::ReadFile(path, bytes)) return false;
  std::size_t begin = 0, end = 0, next = 0;
  if (!FindLine(bytes, number, begin, end, next)) return false;
  const std::string_view all(bytes);
  // The line editor may stay open for a while; if the line has changed or moved meanwhile, this
  // comparison refuses the write instead of overwriting other text.
  if (expected && all.substr(begin, end - begin) != *expected) return false;
  // No replacement goes ahead without its backup.
  if (!WriteScratchBackup(bytes)) return false;
  std::string out;
  out.reserve(bytes.size() + newText.size() + 2);
  // The pieces before and after the line are cut just behind an LF, so a CR LF pair is never split
  // between them. Bare LFs elsewhere in the file become CR LF too, and the new line gets a line
  // end even if it was the last and had none.
  AppendAsText(out, all.substr(0, begin));
  out.append(newText);
  out += "\r\n";
  AppendAsText(out, all.substr(next));
  return plat::WriteFileAtomic(path, out);
}

std::string LineReplaceFailedMessage(const std::string& path) {
  return "ERROR: fail to write the edited line into " + path + "! The book was not changed.";
}

// ---- Combined books -------------------------------------------------------------------------

int ListCombinedBookFiles(const std::string& definitionPath, std::vector<std::string>& paths) {
  // Cleared first, so a definition that fails to load leaves an empty list and not the caller's
  // old entries.
  paths.clear();
  CombinedBookDefinition definition;
  if (!definition.Load(definitionPath)) return 0;
  for (const CombinedBookLayer& layer : definition.Layers()) {
    // The limit applies to accepted paths; a layer skipped for its long name does not use up a
    // place.
    if (paths.size() >= static_cast<std::size_t>(kMaxCombinedEditFiles)) break;
    if (layer.fileName.size() > kMaxCombinedFileNameLength) continue;
    paths.push_back(layer.path);
  }
  return static_cast<int>(paths.size());
}

// ---- Link block edit ------------------------------------------------------------------------

namespace {

// The position of the n-th (1-based) occurrence of what in text from `from` on, occurrences
// not overlapping; npos when there are fewer.
std::size_t NthOccurrence(std::string_view text, std::string_view what, std::size_t from, int n) {
  // An empty pattern matches at every position and would never move the search forward.
  if (what.empty() || n < 1) return std::string_view::npos;
  std::size_t at = from;
  for (int k = 1;; ++k) {
    at = text.find(what, at);
    if (at == std::string_view::npos || k == n) return at;
    // Stepping over the whole match gives the same counting as CountSelectionAppearances: "aa"
    // occurs in "aaaa" at 0 and 2, not at 1.
    at += what.size();
  }
}

}  // namespace

// Only text behind the page marker counts, and without the marker the result is 0, which the
// caller reports as a failure. The count is then passed to MakeLinkBlock as the appearance number,
// so both must count without overlaps.
int CountSelectionAppearances(std::string_view pageText, std::string_view marked) {
  if (marked.empty()) return 0;
  std::size_t at = pageText.find(kPageMarker);
  if (at == std::string_view::npos) return 0;
  int count = 0;
  for (at = pageText.find(marked, at + 1); at != std::string_view::npos; at = pageText.find(marked, at + marked.size()))
    ++count;
  return count;
}

// Works on bytes in memory and writes nothing. There are three outcomes: an error text, a line
// number alone when the line is already an escape, or new bytes with changed set.
LinkBlockEdit MakeLinkBlock(std::string_view file, std::string_view marked, int appearance) {
  LinkBlockEdit edit;
  if (marked.size() > kMaxLinkBlockBytes) {
    edit.error = "ERROR: marked block is too big!";
    return edit;
  }
  if (marked.find_first_of("\r\n") != std::string_view::npos) {
    edit.error = "ERROR: marked block contains CR or LF!";
    return edit;
  }
  std::size_t dollar = file.find('$');
  if (dollar == std::string_view::npos) {
    edit.error = "ERROR: fail to find $ sign!";
    return edit;
  }
  // Counting starts at the first blank line after the dollar sign, so matches in the part before
  // it do not shift the appearance number. The blank line must be written as CR LF.
  std::size_t textStart = file.find("\r\n\r\n", dollar);
  if (textStart == std::string_view::npos) {
    edit.error = "ERROR: fail to find text start!";
    return edit;
  }
  std::size_t at = NthOccurrence(file, marked, textStart, appearance);
  if (at == std::string_view::npos) {
    edit.error = "ERROR: fail to find appearance number on source (HTML not appears like the source)!";
    return edit;
  }
  const bool beginsLine = at > 0 && file[at - 1] == '\n';
  int linesBefore = 0;
  for (std::size_t i = 0; i < at; ++i) linesBefore += file[i] == '\n';
  // A line that already is an escape (after CR LF, "<!--ex") is left alone and named.
  std::size_t lineStart = file.rfind('\n', at == 0 ? 0 : at - 1);
  lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
  if (lineStart >= 2 && file.compare(lineStart - 2, 2, "\r\n") == 0 && file.compare(lineStart, 6, "<!--ex") == 0) {
    edit.line = linesBefore + 1;
    return edit;
  }
  edit.line = linesBefore + (beginsLine ? 1 : 2);
  // The tag records whether a line break had to be put in front: exb when the block already began
  // its line, exa when it did not.
  std::string replacement = beginsLine ? "<!--exb-->" : "\r\n<!--exa-->";
  replacement.append(marked);
  replacement += "\r\n";
  edit.bytes.reserve(file.size() + replacement.size());
  edit.bytes.append(file.substr(0, at));
  edit.bytes += replacement;
  edit.bytes.append(file.substr(at + marked.size()));
  edit.changed = true;
  return edit;
}

// ---- The flows ------------------------------------------------------------------------------

namespace PageSourceEdit {

// Found is returned even when the editor is cancelled or the write fails, because callers use the
// result only to learn whether the text was located. The stored line is passed on as the expected
// text for the replacement.
WrappedLineResult EditWrappedSelection(PageEditHost& host, const std::string& file, std::string_view selected,
                                       std::string_view wrapper, int mode) {
  WrappedLine line = FindWrappedLine(file, wrapper, selected);
  if (line.result == WrappedLineResult::kCannotOpen) host.Tools().Tell("ERROR: fail to open file!");
  if (line.result != WrappedLineResult::kFound) return line.result;
  LineEditRequest request;
  request.mode = mode;
  request.storedLine = line.text;
  request.lineText = line.text;
  request.selStart = line.selStart;
  request.selEnd = line.selEnd;
  if (host.RunLineEditor(request) && !ReplaceBookLine(file, line.number, request.lineText, &line.text))
    host.Tools().Tell(LineReplaceFailedMessage(file));
  return WrappedLineResult::kFound;
}

void OnlineReplaceSelection(PageEditHost& host, int mode) {
  BookInfo* book = host.ActiveBook();
  const std::string file = BookPathOf(book);
  if (file.empty()) return;
  LocationMark mark;
  if (!SplitMark(host.SelectionMark(), mark)) return;
  if (book->IsCombined()) {
    std::vector<std::string> files;
    ListCombinedBookFiles(file, files);
    int shown = 0;
    // The selection comes from one of the parts, so a miss in the others is normal; a message
    // follows only when no part had it. Each part with a match opens its own editor.
    for (const std::string& part : files)
      shown += EditWrappedSelection(host, part, mark.selection, mark.unique, mode) == WrappedLineResult::kFound;
    if (shown == 0) host.Tools().Tell("ERROR: unique text not found!");
    return;
  }
  // A file that cannot be opened has already been reported by EditWrappedSelection, so it falls to
  // the silent default.
  switch (EditWrappedSelection(host, file, mark.selection, mark.unique, mode)) {
    case WrappedLineResult::kNotUnique: host.Tools().Tell("Internal error: wrapper text is not unique!"); break;
    case WrappedLineResult::kNotFound: host.Tools().Tell("ERROR: unique text not found!"); break;
    default: break;
  }
}

// True means the command was recognised, not that a line was changed: a missing book, a bad line
// number, a cancel and a failed write all return true.
bool HandleEditLineCommand(PageEditHost& host, const std::string& command, int pane) {
  static constexpr std::string_view kPrefix = "edlin_";
  if (command.compare(0, kPrefix.size(), kPrefix) != 0) return false;
  // "edlin_12" gives 12; text that is not a number gives 0, which ReadBookLine refuses.
  const int number = std::atoi(command.c_str() + kPrefix.size());
  const std::string file = BookPathOf(host.PaneBook(pane));
  LineEditRequest request;
  if (file.empty() || !ReadBookLine(file, number, request.storedLine)) return true;
  request.lineText = request.storedLine;
  if (!host.RunLineEditor(request)) return true;
  if (!ReplaceBookLine(file, number, request.lineText, &request.storedLine)) {
    host.Tools().Tell(LineReplaceFailedMessage(file));
    return true;
  }
  if (g_OnlineEditSettings.refresh) {
    g_OpenNextPageInNewTab = false;
    host.RefreshActivePage();
  }
  return true;
}

// The selection's ordinal on the page is used to find the same occurrence in the file, since equal
// text may stand in several places. Does nothing outside debug mode.
void MarkSelectionAsLinkBlock(PageEditHost& host) {
  if (!g_DebugMode) return;
  // Read at the start, so the key state at the command counts and not the state after the file
  // work and messages.
  const bool ctrl = host.Tools().CtrlHeld();
  BookInfo* book = host.ActiveBook();
  const std::string file = host.PageFilePath();
  if (file.empty()) return;
  const std::string title = book ? book->title : std::string();
  std::string marked, page;
  if (!host.SelectionTexts(marked, page)) return;
  const int appearance = CountSelectionAppearances(page, marked);
  if (appearance == 0) {
    host.Tools().Tell("ERROR: fail to find appearance number on HTML!");
    return;
  }
  std::string bytes;
  if (!plat::ReadFile(file, bytes) || bytes.empty()) return;
  host.SetMainCaption("App:" + std::to_string(appearance));
  LinkBlockEdit edit = MakeLinkBlock(bytes, marked, appearance);
  if (!edit.error.empty()) {
    host.Tools().Tell(edit.error);
    return;
  }
  // A line that is already an escape needs no write, yet still goes on to the link setting below
  // with its line number.
  if (edit.changed) {
    // Every rewrite of a book from the page leaves the old one in the scratch backup, and the
    // new file replaces the book whole or not at all.
    if (!WriteScratchBackup(bytes) || !plat::WriteFileAtomic(file, edit.bytes)) {
      host.Tools().Tell("ERROR: fail to write file!");
      return;
    }
  }
  // This runs after the write, so the line number refers to the file as it now stands, including
  // any inserted line break.
  if (ctrl || host.LinkAutoOn()) {
    host.OpenLinkSetting(file, edit.line, title);
    host.RefreshActivePage();
  }
}

}  // namespace PageSourceEdit
