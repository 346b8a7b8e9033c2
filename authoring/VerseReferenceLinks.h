// Automatic verse reference links: every braced quotation "{...}" of a commentary gets, in
// front of it, an automatic-link escape listing the Bible verses where the quoted words stand,
// and, when exactly one verse was found, that place in double braces. Quotations found in no
// verse are looked up in the Mishna and Talmud books of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

// Limits of a link group in a book line.
constexpr std::size_t kMaxQuotationBytes = 256;
constexpr std::size_t kMaxReferenceGroupBytes = 64;
constexpr std::size_t kMaxLinkEscapeBytes = 4096;
// Title and chapter lines of the Mishna and Talmud text.
constexpr std::size_t kMaxTitleLineBytes = 500;
// References counted for one quotation; the last place is taken by "|...".
constexpr int kMaxReferences = 16;

// The line without every character enclosed in ( ) [ ] { } < > (nesting counted over the four
// kinds together), the brackets themselves dropped, then each double blank made one (one pass).
std::string StripBracketedText(std::string_view line);
// The search key of a text: the written forms of the Divine Name made one, "אלקים" read as
// "אלהים", and then only the Hebrew letters other than yod and vav.
std::string MakeVerseKey(std::string_view text);

struct VerseKeyEntry {
  std::string key;        // MakeVerseKey of the clean text
  std::string clean;      // StripBracketedText of the verse line
  std::string reference;  // "<book> <chapter>-<verse>" as the book's headings give them
};

// The verses of the Bible books, in book order, searched by substring of their keys. Every
// three letters of a key are indexed, so that a search walks only the entries that hold the
// rarest three letters of what it looks for, in table order, instead of every entry.
class VerseKeyTable {
 public:
  // Adds the verse lines of one book (lines without their ends): from its '$' title line on,
  // "~ " lines set the chapter, "!" lines with '{' as third byte the verse; lines beginning
  // '@', '^', ' ' or '#', lines under 10 bytes and lines before the first verse are skipped.
  void AddBook(const std::vector<std::string>& lines);
  void Add(VerseKeyEntry entry);
  const std::vector<VerseKeyEntry>& Entries() const { return entries_; }
  std::size_t Size() const { return entries_.size(); }
  // Calls visit for every entry whose key holds key, in table order, until visit returns false.
  void ForEachMatch(std::string_view key, const std::function<bool(const VerseKeyEntry&)>& visit) const;

 private:
  static constexpr int kLetters = 27;  // the bytes 0xE0 to 0xFA
  static int Trigram(const char* p);   // -1 when a byte is not a letter
  std::vector<VerseKeyEntry> entries_;
  std::vector<std::vector<std::uint32_t>> trigrams_;  // entries holding each three letters
};

// The table of this run (null until the tool's first use) and the Mishna and Talmud text.
extern VerseKeyTable* g_VerseKeyTable;
extern std::string g_MishnaTalmudText;

// The title line (from the nearest '$') and the chapter line (from the nearest '~') before
// position pos of text, each up to its first CR or LF and at most 500 bytes; false without both.
bool FindTitleAndChapterLines(std::string_view text, std::size_t pos, std::string& title, std::string& chapter);

// The whole link group for one quotation's text: the escape, "{{reference}} " when exactly one
// place was found, and "{text}". Empty without a table or for a text whose key is empty.
std::string BuildReferenceLink(std::string_view quotation, const VerseKeyTable* table, std::string_view mishnaTalmud);

// A link group in a line: an optional escape "<!--#autolink|...-->", an optional reference
// group "{{...}}", and the quotation "{...}", separated only by blanks or tabs.
struct LinkConstruct {
  std::size_t end = 0;  // just after the quotation's '}'
  std::string escape;   // the whole escape, empty when there is none
  std::string references;
  bool hasReferenceGroup = false;
  std::string quotation;      // the text between the single braces
  bool escapeHidden = false;  // the escape holds "h=1"
  // A part is longer than its limit (escape 4,096, references 64, quotation 256 bytes): the
  // group is then copied as it stands.
  bool oversized = false;
};
// The link group that starts at pos (a '<' or a '{'), or nothing.
std::optional<LinkConstruct> ParseLinkConstruct(std::string_view line, std::size_t pos);

// One line with its link groups rebuilt (quotations without a reference group looked up).
std::string AddReferenceLinksToLine(std::string_view line, const VerseKeyTable* table, std::string_view mishnaTalmud);
// A book's lines: those before the first line beginning '$' unchanged, the others as above.
std::vector<std::string> AddReferenceLinksToBook(const std::vector<std::string>& lines, const VerseKeyTable* table,
                                                 std::string_view mishnaTalmud);

// Builds the verse table of this run from the Bible books 760 to 798 (on first call only).
const VerseKeyTable* EnsureVerseKeyTable();
// The text of the books of the lists "משנה" and "גמרא", points, accents, '+', '\', '&', '#'
// and digits removed (on first call only).
const std::string& LoadMishnaTalmudText();
// Forgets the table and the text (tests, and a library read again).
void ResetVerseKeyData();

// The tool over a book file: the work file "MareiMekomot.tmp.txt", then scheme A (always).
// True when the book was replaced.
bool AddMareiMekomot(ToolHost& host, const std::string& bookPath);
