// The letter-pattern services: head-letter acronyms (ServiceType 2), end-letter acronyms (3)
// and verses by their first and last letters (4), and the marking of a hit in its verse that
// the gematria service uses as well.
#pragma once

#include <cstdio>
#include <string>

class ConfigFile;
class HtmlReport;

// An unordered acronym search takes values of up to this many letters; a longer one finds
// nothing.
constexpr std::size_t kAcronymMaxUnorderedValue = 255;
// The letters of a line come from at most its first this many words.
constexpr std::size_t kAcronymMaxWords = 1024;

std::string RunHeadAcronymService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                  HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                  std::string* pendingHeader, const std::string& bookPath);
std::string RunEndAcronymService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                 HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                 std::string* pendingHeader, const std::string& bookPath);
std::string RunVerseEdgeLettersService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                       HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                       std::string* pendingHeader, const std::string& bookPath);

// The line as HTML with words first to last (counted from 0 at blanks) marked: kind 1 the
// words alone, 2 also their first letters, 3 their last letters; kind 4 the line's first
// letter (with the points after it) and its tail from the last letter on.
std::string HighlightServiceHit(int kind, const std::string& line, int first, int last);
