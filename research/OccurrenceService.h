// The occurrence count service (ServiceType 5): how often a value occurs in a book, as a whole
// word or, with Partial, also inside words; one line of counts per book.
#pragma once

#include <cstdio>
#include <string>

class ConfigFile;
class HtmlReport;

// The read buffer of the count: a longer line is read as several lines.
constexpr std::size_t kOccurrenceLineBuffer = 99998;

std::string RunOccurrenceCountService(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                      HtmlReport* report, ConfigFile* request, int bookIndex, const std::string& value,
                                      std::string* pendingHeader, const std::string& bookPath);
