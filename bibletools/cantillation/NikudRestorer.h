// The vowel and cantillation restorer: Bible text without points (a verse or part of one, as
// other books quote it, with its punctuation, bracketed insertions and a leading number) gets
// its points and marks from the cantillated Bible books (UniqueId 1683 to 1721), which an index
// of every verse, built on first use, finds by the verse's letters.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class ToolHost;

struct PointedVerseEntry {
  PointedVerseEntry* next = nullptr;  // the bucket's following entry
  std::string text;                   // the stored verse, "<TF>" ... "</TF>"
  std::string key;                    // its letters (no vav, no yod, nothing in brackets)
  std::int16_t keyLength = 0;
  std::int16_t book = 0;
  std::uint16_t bucket = 0;
};

class NikudRestorer {
 public:
  static constexpr std::size_t kBucketCount = 65536;
  static constexpr std::size_t kMaxKeyLetters = 1024;
  static constexpr std::size_t kMinRestoredLength = 20;
  static constexpr std::size_t kMinKeyLetters = 6;
  static constexpr std::size_t kMaxWords = 256;
  static constexpr std::size_t kMaxUsedWords = 250;
  static constexpr int kFirstBookId = 1683, kLastBookId = 1721;

  // Builds the index over the library's cantillated books unless it is built.
  void EnsureIndex();
  // Adds the verse lines of one book file.
  void IndexBookFile(const std::string& path, int bookId);
  // The key of a text (its letters without vav and yod, at most 1,024; with skipBrackets none
  // inside parentheses or curly braces), its length and its bucket (the sum of the letters'
  // byte values less 256 each, modulo 65,536).
  std::string MakeKey(std::string_view text, int* length, unsigned* bucket, bool skipBrackets = true) const;
  // The stored verse with the text's key; null for none.
  const std::string* FindPointedVerse(std::string_view text);
  // A fragment restored word by word; empty when it cannot be restored.
  std::string RestoreWords(std::string_view text);
  // A fragment restored (behind an unchanged prefix such as a number); empty when it cannot be.
  std::string RestoreFragment(std::string& text);
  // A whole line with every segment restored that can be.
  std::string RestoreLine(std::string_view line);

  bool Loaded() const { return m_loaded; }
  // Forgets the index (tests build it again over other books).
  void Reset();

 private:
  std::vector<PointedVerseEntry*> m_buckets;
  std::vector<std::unique_ptr<PointedVerseEntry>> m_entries;  // the index owns its entries
  bool m_loaded = false;
};

extern NikudRestorer g_NikudRestorer;

// Every part in parentheses and in curly braces dropped with its brackets, then every two
// blanks made one.
std::string RemoveBracketedText(std::string_view text);
// The first Hebrew letter outside (), [], {} and <>; null for none.
const char* FindFirstLetterOutsideBrackets(const char* text);
// Inside brackets each ':', ';', '.', '"', '\'' and blank becomes the code 5, 6, 7, 8, 9 and 16
// (unprotect: the codes become those characters again, everywhere).
void ProtectBracketPunctuation(std::string& text, bool unprotect);

// Command 29224: restores "NikudTaamimInput.txt" of the scratch folder line by line into
// "NikudTaamimOutput.txt" and opens it. The input is made empty when missing and handed to the
// desktop's opener first.
bool RunNikudRestorerTest(ToolHost& host);
