// Rules of the browser view that need no window: what a URL names on disk, which navigations
// are in-page commands and what their text is, whether a URL is the page already shown, which
// pages may issue commands, and the parameter lines of history copies.
//
// Text is Windows-1255 like everywhere in the core. URLs come in two forms:
// - the browser's form, as the web view reports and loads them: ASCII, every non-ASCII
//   character escaped as UTF-8 ("%D7%90"), blanks as "%20";
// - the program's form, as it keeps and shows them (history, locations, commands): the same
//   URL with the UTF-8 escapes turned back into Windows-1255 bytes; ASCII escapes such as
//   "%20" stay. `FromBrowserUrl` and `ToBrowserUrl` convert between them.
#pragma once

#include <map>
#include <string>
#include <string_view>

// ---- URLs and paths ---------------------------------------------------------------------

// Decodes every "%XX" escape. A run of escaped bytes that is valid UTF-8 becomes the
// Windows-1255 text of those characters ('?' for a character the code page lacks); any other
// escaped byte is kept as that byte, which is how older pages escaped Windows-1255 text.
// Bytes that are not escaped are copied as they are.
std::string PercentDecode(std::string_view text);

// True for "file:" URLs (any letter case).
bool IsFileUrl(std::string_view url);
// True for "http:" and "https:" URLs (any letter case).
bool IsWebUrl(std::string_view url);
// True for an absolute local path: "/..." or a drive path "X:\..." / "X:/...".
bool IsLocalPath(std::string_view text);

// Where the anchor of a URL or a local path begins: the position of its '#', npos for none.
// In a URL it is the first '#' (a '#' of its path is escaped); in a local path it is the
// first '#' after the last separator, so that a folder named with a '#' stays a folder.
std::size_t AnchorPos(std::string_view urlOrPath);
bool HasAnchor(std::string_view urlOrPath);
// The text before the anchor's '#', and the text after it (empty when there is none).
std::string_view CutAnchor(std::string_view url);
std::string_view AnchorOf(std::string_view url);

// The file path a URL names: "file://" (and a "localhost" host) is dropped, the text is cut
// at its anchor's '#' (and, for a file URL, at its query), every escape is decoded and every '\'
// becomes '/'. A drive path keeps its drive ("file:///C:/x" gives "C:/x"). Any other text is
// cut at its first '#' and decoded the same way.
std::string UrlToFilePath(std::string_view url);

// With toPercent every blank becomes "%20"; otherwise every "%20" becomes a blank.
std::string ConvertSpaces(std::string_view text, bool toPercent);

// The program's form of a URL the web view reports (see the top of this file).
std::string FromBrowserUrl(std::string_view url);
// A URL the web view can load for a URL or a path in the program's form. A local path becomes
// a file URL with its special characters escaped ('%', '?', blanks, non-ASCII); a URL keeps
// its escapes and gets its blanks and non-ASCII bytes escaped. The anchor is found by
// AnchorPos in both cases.
std::string ToBrowserUrl(std::string_view urlOrPath);
// A local path (no anchor) as the file URL a page names it by: every byte but letters, digits,
// '-', '.', '_', '~', '/' and ':' escaped, non-ASCII ones as their UTF-8 escapes, so that the
// URL stands as it is in a quoted or unquoted attribute, a CSS url() and a script string, and
// a '#', '?', '%', blank or quote of a folder's name stays part of the name.
std::string LocalFileUrl(std::string_view path);

// ---- In-page commands -------------------------------------------------------------------

// A navigation to a URL that ends in '!' is a command, not a navigation. Its text is what
// stands between the first '#' and the final '!'.
struct PageCommandLink {
  bool isCommand = false;  // the URL ends in '!': the navigation is to be cancelled
  bool hasText = false;    // there is a '#': text holds the command
  std::string text;
};
PageCommandLink ParseCommandLink(std::string_view url);

// Undoes the escapes the browser adds to a link's anchor: blanks ("%20"), quotes, '<', '>',
// '`' and the UTF-8 escapes of non-ASCII characters, which come back as the Windows-1255
// bytes the page wrote. Escapes a page writes itself for other characters (such as "%25" and
// "%26" inside a location mark) are left as they are.
std::string DecodeCommandText(std::string_view escaped);

// The command that a navigation to a numbered contents anchor carries: the whole URL when it
// contains "#HtmpReportNum", otherwise empty.
std::string ContentsAnchorCommand(std::string_view url);

// ---- The page shown -----------------------------------------------------------------------

// Whether navigating to url would show the page that is shown (shownUrl) again: the shown
// URL without its anchor and the given URL with its anchor name the same file (or, for
// other URLs, the same text with "%20" read as a blank). A given URL with an anchor never
// matches, so a jump to an anchor goes through.
bool IsAlreadyShown(std::string_view shownUrl, std::string_view url);

// Whether a navigation to url would only move within the document shown: the URL has an
// anchor and, without it, is the shown URL without its anchor. The web view then neither
// reloads nor reports a completed document.
bool IsSameDocumentJump(std::string_view shownUrl, std::string_view url);

// Whether a local file may be navigated to: the path (a URL or a path) names the page shown,
// compared without regard to letter case, or it is a file that can be opened for reading
// (not a folder).
bool CanOpenLocalFile(std::string_view path, std::string_view shownUrl);

// The value of a "<!--NAME=value-->" line in a history copy ("his_temp_" in its path); empty
// for any other page, a missing line or a file that cannot be read. The first line that
// begins with "<!--" + name + "=", is at least two characters longer than that and holds
// "-->" gives the text between the prefix and the first "-->".
std::string GetHistoryPageParam(std::string_view name, std::string_view pagePath);

// The file shown: `UrlToFilePath` of the shown URL; with resolveHistory, for a history copy,
// the path of its "SOURCE_FILE" line instead when that is not empty.
std::string CurrentFilePath(std::string_view shownUrl, bool resolveHistory);

// ---- Who may issue commands -----------------------------------------------------------

// The folders whose pages are the program's own: the temporary folder, where the program writes
// the pages it makes (its history copies included), and the page scripts of the program folder
// ("Scripts"). Every other folder may hold what came from outside and is not the program's:
// the books, the downloads and the web pages they were made from, bundles and their backups,
// presentations (those unpacked under the temporary folder's "PresentationsTemp" included), the
// exported site. Left empty, they are g_ProgramFolder and g_TempFolder.
void SetProgramPageFolders(std::string_view programFolder, std::string_view tempFolder);

// Whether the page at url is one of the program's own pages: a local file under those
// folders. "." and ".." are resolved first; letter case is not regarded.
bool IsProgramPageUrl(std::string_view url);

// The per-view decision which clicks may issue commands. A history copy of a page is judged
// by the page it was copied from, so that copying a page into the temporary folder does not
// make it the program's own.
class CommandGate {
 public:
  // Records that the file at copyPath is a copy of the page at origin (a path or a URL).
  void NoteCopy(std::string_view copyPath, std::string_view origin);
  // Whether a command link to linkUrl, clicked in the page at pageUrl, is accepted: both the
  // page and the link's document are the program's own pages.
  bool Accepts(std::string_view pageUrl, std::string_view linkUrl) const;

 private:
  bool IsOwnPage(std::string_view url) const;
  std::map<std::string, std::string> m_copies;  // normalised copy path -> origin
};
