// Small text and file helpers that the whole program uses: searching and splitting Windows-1255
// text, stripping vowel points, a tokenizer, time stamps, a reversible scrambler for a few stored
// values, file and folder tests, folder emptying, temporary page names and the file dialogs.
// They keep no state of their own, show no messages and report failure by their results. Results
// are returned by value, so that worker threads may call the text helpers too.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/messages/FileDialogs.h"

// ---- Text ----------------------------------------------------------------------------------

// The last occurrence of c in the text; null when it does not occur or the text is null.
const char* FindLastChar(const char* text, char c);
char* FindLastChar(char* text, char c);
// How often c occurs in the text.
int CountChar(std::string_view text, char c);
// Copies the source up to the delimiter or the end into destination. Returns the position just
// after the delimiter, or null when the end came first (or the source is null).
const char* CopyUntilChar(const char* source, std::string& destination, char delimiter);
// A copy without leading blanks and tabs and without trailing bytes below '!' (blanks, tabs, line
// ends, other control bytes); Hebrew letters stay.
std::string TrimSpaces(std::string_view text);
// Removes trailing blanks (the blank character only) in place; a null buffer is left alone.
void TrimRightSpaces(char* buffer);
void TrimRightSpaces(std::string& text);
// True when only blanks stand before the first CR or LF (or the end); a tab is not a blank.
bool IsBlankLine(std::string_view text);
// What a text-mode write puts on disk: every LF of the text as CR LF.
std::string TextModeBytes(std::string_view text);
// What a text-mode read gives of a file's bytes: every CR LF as LF (a lone CR stays).
std::string TextModeRead(std::string_view bytes);
// Splits at every delimiter character into at most maximum parts and returns their number.
// Adjacent delimiters give empty parts, a delimiter at the end an empty last part; text after
// the maximum'th part is dropped.
int SplitString(std::string_view text, std::string_view delimiters, std::vector<std::string>& parts, int maximum);
// Reads up to maximum unsigned decimal numbers separated by any other characters (a '-' is a
// separator) into values and returns how many were read. A number above 2^31-1 reads as 2^31-1.
int ParseIntegers(std::string_view text, int* values, int maximum);
// Replaces every occurrence of from, left to right and in one pass: what a replacement brings in
// is not searched again, so a replacement that holds from is fine. An empty from changes nothing.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);
// The same on a copy.
std::string ReplaceAllText(std::string_view text, std::string_view from, std::string_view to);
// Replaces every occurrence of search, again and again, until it no longer occurs. An empty
// search does nothing; a replacement that contains the search is applied in one pass only (it
// would never end otherwise).
void ReplaceAllRepeatedly(std::string& text, std::string_view search, std::string_view replacement);
// A copy without vowel points and cantillation marks (0xC0 to 0xD3) and without '+' and '\'.
std::string StripNiqqud(std::string_view text);
// A text without everything from '<' to '>': a lone '>' goes too, an unclosed '<' takes the
// rest of the text with it, and the byte 1 (a marker of the callers) goes with any tag. A text
// with neither '<' nor '>' comes back unchanged.
std::string StripHtmlTags(std::string_view text);
// Local time as "dd/mm/yy", a tab and "hh:mm:ss" with the hour padded by a blank to two places.
std::string FormatTimeStamp(std::time_t time);
// printf into a string, of whatever length the text has; empty when the format fails.
std::string StringPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Formats like printf and discards the text: trace calls of the program have no visible effect.
void DebugFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Reads the next token at cursor and moves the cursor after it; false at the end of the text.
// Separators are skipped (a '"' stops the skipping even when it is a separator). A character of
// operatorChars is a token of its own, or of two characters when the next one is an operator
// too and both are in pairChars ("<=" with '<' and '=' as pair characters). A '"' with another
// later in the text gives the quoted phrase, both quotes included. Anything else runs up to the
// next separator, operator character or the end. tokenStart, when given, receives where the
// token began.
bool NextToken(const char*& cursor, std::string& token, std::string_view separators, std::string_view operatorChars,
               std::string_view pairChars, const char** tokenStart = nullptr);
// Cuts the next token (as NextToken finds it, with no pair characters) off the front of text:
// true with the token in token and text holding what followed it (a separator may lead); false,
// with text and token untouched, when only separators or nothing were left.
bool CutNextToken(std::string& text, std::string& token, std::string_view operatorChars, std::string_view separators);

// Scrambles (or with unscramble restores) a text in place: blanks become a marker byte outside
// the alphabet, letters, digits and punctuation are shifted through a fixed alphabet by a shift
// that grows with the position, other bytes pass unchanged. Scrambling and unscrambling restore
// any text that does not hold the marker byte.
void ScrambleText(std::string& text, bool unscramble);
// The marker byte that a scrambled text holds in place of its blanks.
constexpr char kScrambleMarker = '\x7F';

// ---- Files and folders ---------------------------------------------------------------------

// True when the file can be opened for reading.
bool FileExists(std::string_view path);
// True when at least one file or folder matches the path or wildcard pattern ("Books/*.txt").
bool AnyFileMatches(std::string_view pathOrPattern);
// The length in bytes; 0 for a missing or unreadable file.
std::uint64_t GetFileSize(std::string_view path);
// The text after the last '.' of the file name, lower-cased; empty when the name has none.
std::string GetFileExtensionLower(std::string_view path);
// With filesOnly: whether a file (not a sub-folder) stands directly in the folder; without:
// whether the folder can be listed at all.
bool FolderHasFiles(std::string_view folder, bool filesOnly);

// The folder functions below never delete the folder they are given, refuse an empty, relative
// or root path, and never follow a symbolic link out of the folder: a link inside is removed as
// a link. On this system a file's own read-only mark does not keep it from being deleted; what
// does is a folder without write permission, so "clearing the attributes" of a file that could
// not be deleted gives the file and its folder write permission again.

// Deletes every file in the folder and its sub-folders and removes the emptied sub-folders.
// Returns the number of files met.
int DeleteFolderTree(std::string_view folder, bool clearReadOnly);
// Deletes the files of the folder (a file that cannot be deleted is tried again after clearing
// its attributes); with recurse, each sub-folder is emptied the same way and removed. At depth 0
// the result tells whether nothing is left in the folder; deeper calls return true.
bool EmptyFolder(std::string_view folder, bool recurse, int depth = 0);
// Like EmptyFolder, but sub-folders are always emptied and removed, and the second attempt with
// cleared attributes is made only with clearAttributes.
bool EmptyFolderForce(std::string_view folder, bool clearAttributes, int depth = 0);

// "<temporary folder>/<name>.htm", or "<temporary folder>/TempHtml0.htm" without a name; also
// kept in g_LastTempHtmlPath.
std::string MakeTempHtmlPath(std::string_view name = {});
std::string GlobalMakeTempHtmlPath();
// The program folder's pictures folder with a trailing '/', as it is spelled on disk: "Pics"
// looked up without regard to letter case (a library from elsewhere may have "pics"), once for
// each program folder. "<program>/Pics/" when there is no such folder.
std::string ProgramPicsFolder();
// The same folder as the file URL that pages name it by (escaped: a '#' or a blank of the
// program's path stays part of it), with a trailing '/'.
std::string ProgramPicsUrl();

// Rewrites a generated page so that its pictures ("../Pics/" and the like) load from the program
// folder's "Pics" folder, named by its file URL (ProgramPicsUrl); an unquoted CSS url() gets
// quotes round it. The anchors "#EntryPoint" and "#ExactFindPoint" are taken off the path
// to name the file. Returns the path it was given; a page that cannot be read or written stays
// as it was.
std::string FixHtmlPicturePaths(std::string_view pagePath);

// A copy of the text with every blank replaced by 'B' (anchor names built from titles).
std::string SpacesToB(std::string_view text);
