// The gematria service (ServiceType 1): the words, whole verses and verse parts of a book
// whose value by one of the computation methods equals a searched value, and the methods
// themselves (the side panel previews the main box's value with them).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ConfigFile;
class HtmlReport;

// Methods 0 to 7, and 8 for all of them (0, 2, 3, 4, 5, 6 and 7 in turn; 1 is not part of it).
constexpr int kGematriaMethodCount = 9;
constexpr int kGematriaAllMethods = 8;
constexpr int kGematriaAllMethodsSet[] = {0, 2, 3, 4, 5, 6, 7};
// A call lists at most this many distinct words.
constexpr std::size_t kGematriaMaxFoundWords = 16000;
// Verse parts are made of at most the first this many words of a line.
constexpr std::size_t kGematriaMaxPartWords = 1024;

// The method's name as the pages show it (Windows-1255); empty outside 0 to 8.
const std::string& GematriaMethodName(int method);

// Leading blanks skipped; a text beginning with a digit is its number, otherwise the sum of
// the simple values of its letters.
int SimpleGematria(std::string_view text);
// The value of a text by a method (see the table of methods in the .cpp).
int GematriaByMethod(std::string_view text, int method);
// The table sums of the methods 3 (spelled-out letters), 5 (units), 6 (squares) and 7
// (cumulative), over the letters of the text.
int MiluiGematria(std::string_view text);
int SmallNumberGematria(std::string_view text);
int SquareGematria(std::string_view text);
int KidmiGematria(std::string_view text);

// The service for one book, value and method. Without a report writer it returns the
// description of the search (method name and options) for the page's head.
std::string RunGematriaService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                               HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                               int method, std::string* pendingHeader);
