// Vowel points for a book from a pointed source of the same book: the source
// "NikudSourcesDontDelete/<id>.txt" of the program folder is cut into its pointed words, and the
// book's words are walked beside them. While their letters agree each book word is written as
// the pointed source word; at the first disagreement the pair is shown and the rest of the book
// is written without points. The result goes to "NikudSourcesDontDelete/output/out_<id>.txt" and
// is handed to the desktop's opener; the book file is not changed.
#pragma once

#include <string>
#include <vector>

class ToolHost;
struct BookInfo;

struct NikudSourceWord {
  std::string word;
  bool parenthesised = false;
};

// The usable words of a source text: pointed words, words with an apostrophe, and any word
// inside round brackets; unpointed words outside brackets and words in square brackets are
// left out. A word longer than 32 bytes shows "BIG WORDLEN!!!" and ends its line.
std::vector<NikudSourceWord> CollectNikudSourceWords(ToolHost& host, const std::string& source);
// The book's text with the source's points (CR LF line ends).
std::string ApplyNikudSource(ToolHost& host, const std::string& book, const std::vector<NikudSourceWord>& words);

// The tool on the shown book; false when it failed (it has shown why).
bool BuildNikudSources(ToolHost& host, const BookInfo* book);
