/*
 * Supports the main window with routines that need no window, and defines flags that other code
 * shares. The text search loads a file into one shared buffer and returns a pointer into it, so a
 * result must be used before the buffer is taken again. Both message functions go through a single
 * formatter, which keeps the text shown and the text returned alike. Several others only hand a
 * program-wide value, such as the user-data folder, to a lower-level call.
 */
#include "app/MainServices.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "app/AppSettings.h"
#include "app/MainCommands.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/SharedTextBuffer.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"
#include "platform/Process.h"
#include "render/RenderGlobals.h"
#include "search/NamedBookLists.h"
#include "skin/XDialogCore.h"

bool g_RefreshingCurrentPage = false;
bool g_UserActivitySeen = false;
wxWindow* g_FocusAfterTimer = nullptr;
bool g_SearchCaretToEndPending = false;

// ---- Reading a file and finding a text in it -----------------------------------------------

char* LoadFileAndFind(std::string_view path, std::string_view text, long long maxBytes, long long extraBytes) {
  // Must come before the casts to unsigned types below, where -1 would turn into a huge size.
  if (maxBytes < 0 || extraBytes < 0) return nullptr;
  plat::FileInfo info = plat::Stat(path);
  if (!info.exists || info.isFolder) return nullptr;
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return nullptr;
  // Never more than the file holds: a caller may pass a generous limit.
  const std::size_t want =
      static_cast<std::size_t>(std::min<unsigned long long>(info.size, static_cast<unsigned long long>(maxBytes)));
  char* buffer = GlobalGetTextBuffer(want + static_cast<std::size_t>(extraBytes) + 1);
  if (!buffer) {
    std::fclose(f);
    return nullptr;
  }
  // A short read is no failure, since got, not want, decides where the text ends. With want 0
  // nothing is read and only an empty text can match.
  std::size_t got = want > 0 ? std::fread(buffer, 1, want, f) : 0;
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) return nullptr;
  buffer[got] = 0;
  // The view carries its length, so 0 bytes inside the file do not stop the search. The text must
  // not itself lie in the shared buffer, because the read has overwritten that by now.
  std::size_t at = std::string_view(buffer, got).find(text);
  return at == std::string_view::npos ? nullptr : buffer + at;
}

char* GlobalLoadFileAndFind(std::string_view path, std::string_view text, long long maxBytes) {
  return LoadFileAndFind(path, text, maxBytes, 0);
}

// ---- Messages -------------------------------------------------------------------------------

namespace {
std::string FormatErrorTextV(const char* format, std::va_list args) {
  if (!format) return {};
  char buffer[kMaxErrorTextBytes + 1];
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  if (n < 0) return {};
  // vsnprintf returns the length the whole text needs, not the length stored. For 10000 bytes the
  // buffer holds 8160 and the ending 0, so the count is cut to 8160.
  return std::string(buffer, std::min<std::size_t>(static_cast<std::size_t>(n), kMaxErrorTextBytes));
}
}  // namespace

std::string FormatErrorText(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatErrorTextV(format, args);
  va_end(args);
  return text;
}

void ShowErrorDlg(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  std::string text = FormatErrorTextV(format, args);
  va_end(args);
  ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError);
}

// ---- The user's text files ------------------------------------------------------------------

bool OpenUserTextFile(std::string& path, bool noOpen, const char* name) {
  path = PrepareUserTextFile(g_UserDataFolder, name && *name ? name : kDefaultUserTextFile);
  if (path.empty()) return false;
  // Whether the document really opened is not reported; true means only that the path is usable.
  if (!noOpen) plat::OpenDocument(path);
  return true;
}

// ---- Small helpers --------------------------------------------------------------------------

std::string TrimTrailingBlanks(std::string_view text) {
  std::string copy(text);
  TrimRightSpaces(copy);
  return copy;
}

std::string CtrlQueryMarker(bool ctrlHeld) { return ctrlHeld ? "<?>" : ""; }

std::string GlobalGetMainFontName() { return g_PageFontFamily; }

bool GlobalFilesAreIdentical(std::string_view pathA, std::string_view pathB) {
  return XDialogCore::FilesAreIdentical(pathA, pathB);
}

// ---- Named book lists -----------------------------------------------------------------------

std::optional<std::vector<int>> FindNamedBooksList(std::string_view name) {
  return FindNamedBooksList(g_ProgramConfig, name);
}

// ---- The glossary editor following the tree -------------------------------------------------

bool GlossaryFollow::OnBookSelected(bool editorVisible) {
  // A one-way latch, as nothing here resets it: selections made with the editor hidden, visible,
  // hidden give false, true, true.
  if (editorVisible) m_following = true;
  return m_following;
}

// The book's own extension stays, so "a.txt" gives "a.txt.dic.txt".
std::string GlossaryFilePath(std::string_view userDataFolder, std::string_view bookFileName) {
  return plat::JoinPath(userDataFolder, std::string(bookFileName) + ".dic.txt");
}
