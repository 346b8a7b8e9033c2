// The PDF paste converter's text work: the code table ("#letters=code code ..." lines, each
// code four hexadecimal digits with an optional '_'), the translation of a pasted source by
// the table, the reversal of visual-order lines with the points put back after their letters,
// and the paste file ("PasteUnicodeToFile.txt": the pasted text with every character that
// needs the table written as '_' and four hexadecimal digits).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One code of the table as searched ("_" and the four digits as written) and its letters.
struct PdfCodeEntry {
  std::string code;
  std::string letters;
};
// The table parsed last; it grows with the table text (no fixed count of entries).
struct PdfCodeTable {
  std::vector<PdfCodeEntry> entries;
};
extern PdfCodeTable g_PdfCodeTable;
extern bool g_PdfTableDirty;        // the table text changed since it was parsed
extern std::string g_PdfTablePath;  // where the table text is written

namespace pdfconvert {

inline constexpr std::size_t kMaxTableText = 100000;
inline constexpr std::size_t kMaxPaneText = 5000000;
inline constexpr std::size_t kMaxPendingPoints = 5;
inline constexpr const char* kTableFileName = "PdfTranslate.cfg";
inline constexpr const char* kPasteFileName = "PasteUnicodeToFile.txt";
inline constexpr const char* kWorkFolderName = "PdfConvert";

PdfCodeTable ParseTable(std::string_view tableText);
// Every code of the table, in table order, replaced by its letters (case-sensitive).
std::string Translate(std::string_view source, const PdfCodeTable& table);
// Each line's bytes reversed and ended with CR LF, then the points reordered.
std::string ReverseLines(std::string_view text);
// Each run of points (C0 to D3) goes after the byte that follows it; a run keeps at most five
// points; points left at the end go before the whole text.
std::string ReorderPoints(std::string_view text);
// The paste file's text: its lines with CR LF and without '*'; nothing when a line holds
// "<!--" (the paste is cancelled).
std::optional<std::string> ReadPasteText(std::string_view fileBytes);
// The table file's lines, each cut at its first CR or LF and ended with CR LF.
std::string TableTextFromFile(std::string_view fileBytes);
// The paste file of a Unicode text (UTF-16 code units): ASCII as it is, every other unit as
// '_' and four lower-case hexadecimal digits, lines ended with CR LF; with no text, one line
// "<!--".
std::string PasteFileFromText(const std::u16string& text, bool hasText);
// Every line end of a text as CR LF (an edit gives LF).
std::string WithCrLf(std::string_view text);
// "backup_%08x.txt".
std::string BackupFileName(long long time);

}  // namespace pdfconvert
