// The glossary marker's text work: the glossary parsed into its entries, its words marked in a
// book (each occurrence followed by its explanation in small blue bold type between braces),
// the marks removed again, and the "???" put before the words that the book lacks.
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct GlossaryEntry {
  std::string word;         // as written in the book
  std::string explanation;  // protected (ProtectText) once parsed
  bool found = false;
};

// At most this many entries are taken from a glossary.
inline constexpr std::size_t kMaxGlossaryEntries = 4096;

// The byte 0x01 after each byte of the text.
std::string ProtectText(std::string_view text);
// Longer words first.
bool CompareNameLengthDesc(const GlossaryEntry& a, const GlossaryEntry& b);

// The glossary text into its entries (sorted longest word first; equal lengths keep their
// order) and the messages of the lines that have too few tokens, "ERROR: missing tokens in
// line %d!  => %s".
std::vector<GlossaryEntry> ParseGlossaryText(std::string_view glossary, std::vector<std::string>* errors);
// The program's table of the last parse.
extern std::vector<GlossaryEntry> g_GlossaryEntries;

// The mark written after a word: " {", "<small><span style='color:#0077ff'><B>", the
// explanation, "</B></span></small>", "} ".
std::string GlossaryMark(std::string_view explanation);
// Removes the glossary's own marks (either colour form, "color:" or the older "color="); other
// braced text stays byte for byte.
std::string ClearGlossaryMarks(std::string_view book);

struct GlossaryMarking {
  std::string book;      // the marked book text
  std::string glossary;  // the glossary text with "???" before the words not found
  std::vector<std::string> errors;
};
// Clears the old marks, then marks every entry's occurrences, longest word first: an
// occurrence that overlaps one already marked is passed over, and the inserted explanations
// are never searched. Sets g_GlossaryEntries.
GlossaryMarking MarkGlossary(std::string_view book, std::string_view glossary);
// Every "???" removed.
std::string RemoveQuestionMarks(std::string_view glossary);
