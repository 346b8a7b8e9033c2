// What the book-properties window and the parameter copier show and change of a book: its
// file, unique id and title, the pairs of its header line beside the values that
// BooksConfig.txt gives for the same keys, and the copying of parameters from one book to
// others through BooksConfig.txt. Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class ConfigFile;
struct BookInfo;

// A value of BooksConfig.txt as the program reads it: a value that holds the scrambler's
// marker byte is stored scrambled and comes back descrambled; any other value as it stands.
std::string ReadBooksConfigValue(std::string_view stored);

struct BookPropertyRow {
  std::string name;
  std::string headerValue;       // what the book's header line says ("" when it says nothing)
  std::string booksConfigValue;  // what BooksConfig.txt says, descrambled ("" for nothing)
  bool inBooksConfig = false;    // BooksConfig.txt has the key (its value wins)
};

// The rows of the properties table: "File" (the full path), "UniqueId", "Title" (the title as
// the book table holds it), then every pair of the header line in its order, then the keys
// of the book's BooksConfig.txt section that the header line lacks. The header line is read
// from the file at each call, so that the table shows the file as it is now.
std::vector<BookPropertyRow> ReadBookProperties(const BookInfo& book, ConfigFile& booksConfig);

// A parameter that the copier can take from a book: the key, and the text that stands for it
// where the book's value comes from (the BooksConfig.txt entry as stored, else the header
// line's value).
struct BookParameter {
  std::string key;
  std::string value;          // as stored (a scrambled value stays scrambled)
  std::string shownValue;     // descrambled, for the user to read
  bool copyByDefault = true;  // the display name and the combined-book kind belong to one book
};

// The parameters of the book that the copier offers: those of the keys that BooksConfig.txt
// may give for which the book's header line or its BooksConfig.txt section has a value, in
// the order of those keys.
std::vector<BookParameter> CopyableBookParameters(const BookInfo& source, ConfigFile& booksConfig);

// Writes the chosen parameters of the source into the BooksConfig.txt section of each target
// (the source itself and books without a UniqueId are passed over), and returns how many books
// were given them. The caller applies the changed sections to the books and saves the file.
int CopyBookParameters(const std::vector<BookParameter>& parameters, const BookInfo& source,
                       const std::vector<BookInfo*>& targets, ConfigFile& booksConfig);
