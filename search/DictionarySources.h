// The dictionary's configuration and files: the source dictionaries and commentator groups that
// Config.txt lists, the user's choices among them (UserConfig.txt), the normaliser that every
// dictionary file passes through, the building of the combined file "FinalDictionary.txt" from
// the sources, and the user's own entries.
//
// Dictionary files are Windows-1255, one "key=value" entry a line; an optional decimal number
// at the start of the line names the source dictionary the entry belongs to; lines beginning
// with '/' are comments and lines without '=' are ignored. The files live in the folder
// "Dictionaries" of the program folder (found without regard to letter case). Every rewrite
// goes through a temporary file renamed over the original, with CR LF line ends.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class ConfigFile;

inline constexpr int kMaxDictionaries = 32;
inline constexpr int kMaxDictCommentators = 16000;
// The normaliser holds at most this many entries; a file with more is left as it is.
inline constexpr int kMaxNormalizedEntries = 32000;
// The selection dialogs offer at most this many dictionaries or groups.
inline constexpr int kMaxDictionaryChoices = 256;

// Per dictionary index: its results are shown.
extern bool g_DictionaryEnabled[kMaxDictionaries];
// Per dictionary index: the picture shown before each of its results (HTML).
extern std::string g_DictionaryPictures[kMaxDictionaries];
// The UniqueIds of the commentary books of every enabled commentator group, in group and
// list order, and how many there are.
extern int g_DictCommentatorIds[kMaxDictCommentators];
extern int g_DictCommentatorCount;

// One entry of a file being normalised.
struct DictionaryLine {
  enum Kind : std::uint8_t { kPlain = 0, kAbbreviation = 5, kAcronym = 6, kCrossReference = 9 };
  std::string key;
  std::string value;
  std::uint8_t kind = kPlain;
  int sourceIndex = -1;  // -1 when the line had no leading number
};

// The normaliser's orders (negative, zero, positive as strcmp). CompareDictionaryLines: by the
// first byte of the key, equal keys together, then by kind, then by the keys' bytes.
// CompareDictionaryLinesByKind: equal keys together, then by kind, then by the keys' bytes.
// Equal keys compare equal; for different keys the kind taken is the group's (the smallest
// kind among the entries of that key), so that the order is consistent.
int CompareDictionaryLines(const DictionaryLine& a, const DictionaryLine& b, std::uint8_t kindA, std::uint8_t kindB);
int CompareDictionaryLinesByKind(const DictionaryLine& a, const DictionaryLine& b, std::uint8_t kindA,
                                 std::uint8_t kindB);

// The value with a leading pointed headword folded: "head. rest" whose head, without points,
// is the key becomes "{head} rest", or just "rest" when the head had no points.
std::string FoldPointedHeadword(std::string_view key, std::string_view value);

enum class NormalizeResult { kMissing, kTooMany, kWritten, kWriteFailed };
// The normal form of a file's text: entries sorted, repeated lines collapsed, cross-references
// of a key that has meanings dropped, letter headers ("// " and the letter) before each group;
// with merge the meanings of a repeated key joined with " *** ", with fold pointed headwords
// folded; byKind sorts by kind first (the editors hold Shift for it). kTooMany when the text
// holds a line after kMaxNormalizedEntries entries (out is then untouched).
NormalizeResult NormalizeDictionaryText(std::string_view text, bool mergeRepeats, bool foldHeadwords, bool byKind,
                                        std::string& out);
// Rewrites one file in normal form; kTooMany shows "Too many dictionary values! - correction
// terminated witout changes!" and leaves the file as it was; a missing file does nothing.
NormalizeResult NormalizeDictionaryFile(std::string_view path, bool mergeRepeats, bool foldHeadwords, bool byKind);

// "<program folder>/Dictionaries/<name>", with the case-insensitive fallback.
std::string DictionaryFilePath(std::string_view name);
// Config.txt's [General] DictionariesNumber, limited to 0..kMaxDictionaries.
int DictionaryCount(ConfigFile& program);
// "Mefaresh_" and the group's "MefareshKey%d" without apostrophes, blanks made '_'.
std::string CommentatorChoiceKey(ConfigFile& program, int group);

// Reads the commentator groups and the dictionaries' on/off choices into the globals.
void LoadDictionarySources(ConfigFile& program, ConfigFile& user);
// Builds g_DictionaryPictures from the dictionaries' "image" and "tooltip".
void BuildDictionaryPictures(ConfigFile& program);

// Normalises every source (merge, fold) and writes the combined file from them, each line
// tagged with its source's number, then normalises it (no merge, no fold). A source that cannot
// be read shows "File not found %s!" and the build goes on. Returns the combined file's path,
// empty when it could not be written (with its message).
std::string BuildFinalDictionary(ConfigFile& program, bool byKind);

// Appends "entry" to the user's additions file "dictionary1.txt" and normalises it (merge, no
// fold); only for an entry holding '='. True when the entry was added.
bool AppendUserDictionaryEntry(std::string_view entry, bool byKind);
// What the user's entries go to: the main window installs its handler (which also reloads the
// dictionary and rebuilds the page); without one AppendUserDictionaryEntry is called.
void SetUserDictionaryEntryHandler(std::function<void(const std::string& entry)> handler);
// An entry beginning with '=' gets the current dictionary word (g_DictCurrentWord) in front;
// then the entry goes to the handler.
void GlobalAddUserDictionaryEntry(std::string_view entry);
