// The bookmark exchange text: each bookmark as one record of printable ASCII, "{$<length>;
// <encoded fields>$}", that survives a mail program's wrapping, indenting and quoting, and the
// text of several records that "copy" puts on the clipboard.
//
// The raw record is "1" (the version), then for each of the ten keys of a bookmark the byte
// 0x01 and the value (0x02 for an empty one). The encoding writes Hebrew letters as capitals,
// digits as they are, a few signs as lower-case letters and every other byte as "#XX"; reading
// skips every character the encoding never writes (line breaks, blanks, quote marks).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"

// Texts longer than this are neither encoded nor decoded.
inline constexpr std::size_t kMaxExchangeTextChars = 64000;
// An encoded line is broken after this many characters.
inline constexpr std::size_t kExchangeLineChars = 60;

// The text that carries bookmarks from one file to another during a move.
extern std::string g_BookmarkTransferText;

// The ten keys of a bookmark, in the order of the record.
const std::vector<std::string>& BookmarkRecordKeys();

// The transport encoding of text, or its reverse. Empty for a text over the limit, and in
// decoding for a '#' without two hexadecimal digits after it.
std::string EncodeBookmarkText(std::string_view text, bool decode);

// The record of a section.
std::string MakeBookmarkRecord(ConfigFile& file, const std::string& section);
// Reads the first record of text into the section (its old content dropped); false, with the
// file unchanged, when there is no record or it is not a valid version 1 record of ten fields.
// "RememberMyLocation" is always written as "0".
bool ReadBookmarkRecord(std::string_view text, ConfigFile& file, const std::string& section);
// Both directions in one: writing puts the section's record into *text (always true).
bool ExchangeBookmarkRecord(ConfigFile& file, const char* section, std::string* text, bool read);

// The exchange text of bookmarks (in the order given): the header line, the records joined by
// CR LF and the total line.
std::string MakeBookmarkExchangeText(ConfigFile& file, const std::vector<int>& indices);

// Appends every record of a text as a new bookmark at the end of the file (not saved). The
// result says, for each "{$" of the text in order, whether a bookmark was added from it.
std::vector<bool> PasteBookmarkRecordList(ConfigFile& file, std::string_view text);
// The number of bookmarks added.
int PasteBookmarkRecords(ConfigFile& file, std::string_view text);
