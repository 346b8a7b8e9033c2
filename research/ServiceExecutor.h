// The built-in service executor: runs one request file of the side panel, writes the report
// page (head, one block per book with its pending header, the index of books, tail) and hands
// each book and searched word to the service that the request's ServiceType names.
//
// Every service follows one contract (ServiceFunction): it gets the book's name, its id text,
// the book file open for reading and rewound (or none), the report writer (or none), the
// request, the book's index, the searched value and the pending book header. A service that
// has anything to write for the book first writes the pending header on kReportChannel and
// empties it, so an empty header after the call means the book had results. The letter-skip
// search, the letter-skip research and the calendar get no open file but the book file's path.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

class ConfigFile;
class HtmlReport;

// The channel services write their results on (the executor's head and index are on 2).
constexpr int g_ReportChannel = 1;
constexpr int kServiceHeadChannel = 2;
// The read buffer of the text services: a longer line is read as several lines.
constexpr std::size_t kServiceLineBuffer = 99999;

using ServiceFunction = std::string (*)(const std::string& bookName, const std::string& bookId, std::FILE* bookFile,
                                        HtmlReport* report, ConfigFile* request, int bookIndex,
                                        const std::string& value, std::string* pendingHeader,
                                        const std::string& bookPath);

// The service of a ServiceType (1 to 8); null for none. The letter-skip search (6) and the
// letter-skip research (7) are installed by their own code; until then those types write the
// page's head and tail only.
ServiceFunction GetServiceFunction(int serviceType);
// Installs (or with null removes) the service of a type; returns the previous one. Types
// outside 1 to 8 are refused with null.
ServiceFunction SetServiceFunction(int serviceType, ServiceFunction function);

// Runs the request file; the report file it names is the result.
void ExecuteServiceRequest(const std::string& requestPath);

// The next word of a text (NextToken's rules under the services' name).
bool NextServiceWord(const char*& cursor, std::string& word, std::string_view separators, std::string_view operators,
                     std::string_view pairs, const char** wordStart = nullptr);

// The link of a hit to its place: "bm:" with the book's seven-digit id and the headings. The
// headings go into the link's address with '"' as "''" and without '#' and '!', so that
// they can neither end the attribute nor change the command; the label shows them as written.
std::string FormatServiceHitLink(const std::string& bookId, const std::string& level2, const std::string& level1);

// The letter-skip search's progress record and its progress callback: the callback sets the
// main window's caption to "<book name> - <progress text>" (the caller restores it) and
// returns 0.
struct SkipProgress {
  std::string progressText;
  std::string bookName;
};
int ShowSkipProgressInTitle(SkipProgress* progress, int unused = 0);

// Reads a book file line by line as the text services do: each piece holds at most
// kServiceLineBuffer - 1 bytes, the line end included when it fits (so a longer line comes as
// several pieces). NUL bytes are kept as text.
class ServiceLineReader {
 public:
  explicit ServiceLineReader(std::FILE* file, std::size_t bufferSize = kServiceLineBuffer);
  bool Next(std::string& line);

 private:
  std::FILE* file_;
  std::size_t limit_;
  std::string chunk_;
  std::size_t pos_ = 0;
  bool eof_ = false;
};

// The common scan of the text services 1 to 4 over one book: lines beginning with '^' are
// skipped, each line is cut at the first of "\r\n:;", nothing before the first '~' line
// counts, and a '~' or '!' line longer than one character sets the level-2 or level-1 heading
// (from its third character) instead of being searched. Next gives the lines to search.
class ServiceTextScan {
 public:
  explicit ServiceTextScan(std::FILE* file) : reader_(file) {}
  bool Next(std::string& line);
  const std::string& Level2() const { return level2_; }
  const std::string& Level1() const { return level1_; }

 private:
  ServiceLineReader reader_;
  bool started_ = false;
  std::string level2_, level1_;
};

// Writes the pending header (when not yet written) on the report channel and empties it.
void WritePendingServiceHeader(HtmlReport& report, std::string* pendingHeader);
// Writes text on the report channel.
void WriteServiceText(HtmlReport& report, std::string_view text);
