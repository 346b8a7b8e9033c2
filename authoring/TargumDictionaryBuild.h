// Filling a translation dictionary image from a Torah book and its translation, deciding which
// pairs of a verse are new, and the three dictionary listings. Functions of the image and the
// texts; messages go through the tool host.
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "authoring/TargumDictionaryImage.h"

class ToolHost;

// Reads one of the two books into the verse records: the n-th verse text of the translation
// is paired with the n-th verse text of the book. False, with a message shown, when the file
// cannot be opened, a tagged line has no '>', the book has more verse lines than the image
// holds, or the word pool is full.
bool ReadTargumBookFile(TargumDictionaryImage& image, const std::string& path, bool isTranslation, ToolHost& host);
// Clears the image and fills it from the two books: cursor on the first verse, chapter 1,
// verse 1. False when either book failed to read (the image is then of no use).
bool CreateTargumDictionary(TargumDictionaryImage& image, const std::string& bookPath,
                            const std::string& translationPath, int bookIndex, ToolHost& host);

// The confirmed pairs of an open image, in record and row order, at most `room` of them.
void CollectKnownPairs(const TargumDictionaryImage& image, std::vector<TargumKnownPair>& out, std::size_t room);

// Which pairs of a verse are new: a pair is not new when a confirmed pair of an earlier book,
// or a confirmed pair earlier in this book (an earlier verse, or an earlier row of the same
// verse) has the same two stems, up to vowel folding unless exact (Ctrl held). The pairs of
// the earlier books are indexed once; a verse is answered in one pass over the book that ends
// as soon as every row of the verse is decided.
class TargumPairMatcher {
 public:
  void SetKnownPairs(const std::vector<TargumKnownPair>& known);
  // One flag per row below the verse's Rows.
  std::vector<bool> NewPairsOfVerse(const TargumDictionaryImage& image, int record, bool exact) const;
  bool IsNewWordPair(const TargumDictionaryImage& image, int record, int row, bool exact) const;

 private:
  bool Known(const std::string& sourceStem, const std::string& translationStem) const;
  std::vector<bool> Scan(const TargumDictionaryImage& image, int record, int firstRow, int endRow, bool exact) const;
  // The known pairs as "first byte of the stem as stored, folded stem, NUL, folded stem".
  std::unordered_set<std::string> known_;
};

// The listing page of the confirmed pairs: mode 0 in book order, 1 sorted, 2 sorted and final
// (without the pairs in state 2). exactKeys: duplicates are whole equal lines, not lines equal
// without their tags and up to vowel folding.
std::string TargumDictionaryListing(const TargumDictionaryImage& image, int mode, bool exactKeys);
