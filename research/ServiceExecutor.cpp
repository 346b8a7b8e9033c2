/*
 * Turns one request file into one HTML report page. ExecuteServiceRequest reads the request,
 * writes the page's head, then goes through the books and calls the function that ServiceTable
 * holds for the request's type. The pending book header is the state shared by both sides: a
 * service empties it when it writes results, and the executor reads that back to build the book
 * index. ServiceLineReader and ServiceTextScan supply lines of a book and keep the current
 * headings, from which FormatServiceHitLink can build a link.
 */
#include "research/ServiceExecutor.h"
#include "research/SkipResearchService.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "calendar/CalendarService.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"
#include "render/RenderGlobals.h"
#include "research/AcronymServices.h"
#include "research/GematriaService.h"
#include "research/OccurrenceService.h"
#include "research/PlugInFiles.h"
#include "research/ServiceHost.h"

namespace {

// For kGematriaAllMethods the book is searched once per method of the set, rewound each time
// because the pass before has moved the file position. The passes share one pending header, so the
// first method with results writes it and later ones add to the same book block. Without a request
// the mode is 0.
std::string GematriaServiceEntry(const std::string& name, const std::string& id, std::FILE* file, HtmlReport* report,
                                 ConfigFile* request, int index, const std::string& value, std::string* pending,
                                 const std::string&) {
  const int mode = request ? request->GetInt("Parameters", "mode", "0") : 0;
  if (mode != kGematriaAllMethods)
    return RunGematriaService(name, id, file, report, request, index, value, mode, pending);
  for (int method : kGematriaAllMethodsSet) {
    if (file) std::rewind(file);
    RunGematriaService(name, id, file, report, request, index, value, method, pending);
  }
  return {};
}

// The position in the table is the ServiceType, so the entries must keep the order of the enum. A
// null entry is a type without a service, which callers have to test for. The table is built on
// first use, so SetServiceFunction also works during static initialisation.
std::array<ServiceFunction, kServiceTypeCount>& ServiceTable() {
  static std::array<ServiceFunction, kServiceTypeCount> table = {
      nullptr,
      &GematriaServiceEntry,
      &RunHeadAcronymService,
      &RunEndAcronymService,
      &RunVerseEdgeLettersService,
      &RunOccurrenceCountService,
      nullptr,
      &RunSkipResearchService,
      &RunCalendarService,
  };
  return table;
}

std::string BookKey(int b, const char* what) { return "book_" + std::to_string(b) + "_" + what; }

std::string Text(ConfigFile& file, const char* section, const std::string& key) {
  const char* v = file.GetString(section, key, "");
  return v ? v : "";
}

// A COLORREF holds red in its lowest byte and HTML wants red first, so the bytes come out in
// reverse: 0xFF6400 gives "#0064ff".
std::string HexColor(COLORREF c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", static_cast<unsigned>(c & 0xFF),
                static_cast<unsigned>((c >> 8) & 0xFF), static_cast<unsigned>((c >> 16) & 0xFF));
  return buf;
}

// Every run of two blanks becomes one; a blank between two digits becomes ','.
std::string NormaliseNumberList(std::string v) {
  // Runs of blanks shrink first because the second pass looks only at direct neighbours: "12  34
  // 5" becomes "12 34 5" and then "12,34,5". A blank next to a letter stays, so a phrase is not
  // split.
  std::string out;
  out.reserve(v.size());
  for (char c : v)
    if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (std::size_t i = 1; i + 1 < out.size(); ++i)
    if (out[i] == ' ' && digit(out[i - 1]) && digit(out[i + 1])) out[i] = ',';
  return out;
}

// A heading for the address of a link: '"' as "''", '#' and '!' left out.
std::string HrefHeading(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '"') out += "''";
    else if (c != '#' && c != '!') out += c;
  }
  return out;
}

}  // namespace

ServiceFunction GetServiceFunction(int serviceType) {
  if (serviceType < 1 || serviceType >= kServiceTypeCount) return nullptr;
  return ServiceTable()[static_cast<std::size_t>(serviceType)];
}

// The new function replaces the old one for later calls of GetServiceFunction. A null result can
// mean either a refused type or a slot that was empty.
ServiceFunction SetServiceFunction(int serviceType, ServiceFunction function) {
  if (serviceType < 1 || serviceType >= kServiceTypeCount) return nullptr;
  ServiceFunction& slot = ServiceTable()[static_cast<std::size_t>(serviceType)];
  ServiceFunction previous = slot;
  slot = function;
  return previous;
}

bool NextServiceWord(const char*& cursor, std::string& word, std::string_view separators, std::string_view operators,
                     std::string_view pairs, const char** wordStart) {
  return NextToken(cursor, word, separators, operators, pairs, wordStart);
}

// Braces are dropped from the label of level1 but stay in the address: headings "A" and "{B}" give
// the address part "A-{B}" and the label "[ A-B ]". Without level2 the result is empty, even when
// level1 is set.
std::string FormatServiceHitLink(const std::string& bookId, const std::string& level2, const std::string& level1) {
  std::string label;
  for (char c : level1)
    if (c != '{' && c != '}') label += c;
  if (!level2.empty() && !level1.empty())
    return "<a href=\"#bm:" + bookId + "-#" + HrefHeading(level2) + "-" + HrefHeading(level1) +
           "!\"  style='text-decoration:none; background-color:#DDE7FF'><b>[ " + level2 + "-" + label +
           " ]</b></a>:&nbsp&nbsp&nbsp";
  if (!level2.empty())
    return "<a href=\"#bm:" + bookId + "-#" + HrefHeading(level2) +
           "!\" style='text-decoration:none; background-color:#DDE7FF'><b>[ " + level2 + " ]</b></a>:&nbsp&nbsp&nbsp";
  return {};
}

int ShowSkipProgressInTitle(SkipProgress* progress, int) {
  if (progress)
    if (ServiceHost* host = GlobalServiceHost()) host->SetCaption(progress->bookName + " - " + progress->progressText);
  return 0;
}

// One byte of the buffer size is held back, so 99999 gives pieces of at most 99998 bytes. The
// minimum of 1 keeps Next from looping without progress.
ServiceLineReader::ServiceLineReader(std::FILE* file, std::size_t bufferSize)
    : file_(file), limit_(bufferSize > 1 ? bufferSize - 1 : 1) {}

// Gathers a piece from 64 KiB chunks until a line end, the limit or the end of the file. With a
// limit of 3, "abcdef" and its line end come as "abc", "def" and a lone line end. The last line is
// returned even without a line end. Chunks are read ahead, so the file's own position does not
// tell which line was returned last.
bool ServiceLineReader::Next(std::string& line) {
  line.clear();
  if (!file_) return false;
  for (;;) {
    if (pos_ >= chunk_.size()) {
      if (eof_) return !line.empty();
      chunk_.resize(1 << 16);
      const std::size_t got = std::fread(chunk_.data(), 1, chunk_.size(), file_);
      chunk_.resize(got);
      pos_ = 0;
      if (got == 0) {
        eof_ = true;
        return !line.empty();
      }
    }
    // The line is shorter than the limit whenever the loop gets here, so room is at least 1 and
    // the subtraction cannot wrap.
    const std::size_t room = limit_ - line.size();
    const std::size_t avail = std::min(room, chunk_.size() - pos_);
    const void* nl = std::memchr(chunk_.data() + pos_, '\n', avail);
    if (nl) {
      const std::size_t n = static_cast<const char*>(nl) - (chunk_.data() + pos_) + 1;
      line.append(chunk_, pos_, n);
      pos_ += n;
      return true;
    }
    line.append(chunk_, pos_, avail);
    pos_ += avail;
    if (line.size() >= limit_) return true;
  }
}

// Empty lines are returned too once the first '~' line has been seen. The headings keep their
// values between calls, so after a return Level2 and Level1 belong to the line just given.
bool ServiceTextScan::Next(std::string& line) {
  while (reader_.Next(line)) {
    if (!line.empty() && line[0] == '^') continue;
    const std::size_t cut = line.find_first_of("\r\n:;");
    if (cut != std::string::npos) line.resize(cut);
    if (!started_) {
      if (line.empty() || line[0] != '~') continue;
      started_ = true;
    }
    // The second character is skipped as well: "~ Noah" sets "Noah", while a two-character line
    // such as "~x" empties the heading. A lone '~' or '!' is returned as text.
    if (line.size() > 1 && (line[0] == '~' || line[0] == '!')) {
      (line[0] == '~' ? level2_ : level1_) = line.size() > 2 ? line.substr(2) : std::string();
      continue;
    }
    return true;
  }
  return false;
}

void WriteServiceText(HtmlReport& report, std::string_view text) { report.WriteText(text, g_ReportChannel); }

// Services can call this before each hit, since only the first call for a book writes anything.
void WritePendingServiceHeader(HtmlReport& report, std::string* pendingHeader) {
  if (!pendingHeader || pendingHeader->empty()) return;
  report.WriteText(*pendingHeader, g_ReportChannel);
  pendingHeader->clear();
}

void ExecuteServiceRequest(const std::string& requestPath) {
  // 1.-2. The request.
  ConfigFile request;
  if (!request.Load(requestPath)) return;
  const std::string output = Text(request, "General", "OutputFile");
  const std::string serviceName = Text(request, "General", "ServiceName");
  const int type = request.GetInt("General", "ServiceType", "0");
  int n = request.GetInt("BooksList", "BooksListSize", "0");
  if (n < 0) n = 0;
  const int mode = request.GetInt("Parameters", "mode", "0");
  if (output.empty()) return;
  ServiceHost* host = GlobalServiceHost();
  // 3. The calendar's notice first.
  if (type == kServiceCalendar && host) host->ShowCalendarDisclaimer();
  // 4. The page.
  HtmlReport report;
  HtmlReportParams params;
  params.outputPath = output;
  params.title = serviceName;
  params.linkColor = g_LinkColorText;
  params.activeLinkColor = g_ActiveLinkColorText;
  if (host) params.fontFamily = host->MainFontName();
  if (!report.BeginPage(params)) return;
  const bool oneCall = type == kServiceSkipResearch || type == kServiceCalendar;
  // 5.-6. The description and the head.
  std::string description;
  // Called without file, report or pending header, the gematria service is used here only for the
  // description text it returns.
  if (type == kServiceGematria)
    description = RunGematriaService({}, {}, nullptr, nullptr, &request, 0, {}, mode, nullptr);
  report.WriteText(
      "<BIG><BIG><BIG><center>" + serviceName + "</BIG></BIG></BIG><BR>" + description + "</center><HR>\n\n",
      kServiceHeadChannel);
  report.WriteText("<center><span style='color:" + g_LinkColorText + ";'>", kServiceHeadChannel);
  if (n > 5) report.WriteText("<small><small>", kServiceHeadChannel);
  report.WriteText(oneCall ? "</center>" : "&nbsp&nbsp <a href=\"xxxxxx\"><b></b></a>&nbsp&nbsp\n",
                   kServiceHeadChannel);
  // 7.-8. The books.
  const int books = oneCall && n == 0 ? 1 : n;
  const ServiceFunction service = GetServiceFunction(type);
  bool first = true;
  const std::string rawValue = Text(request, "Parameters", "SearchedValue");
  for (int b = 0; b < books; ++b) {
    const std::string file = Text(request, "BooksList", BookKey(b, "file"));
    const std::string name = Text(request, "BooksList", BookKey(b, "name"));
    const std::string id = Text(request, "BooksList", BookKey(b, "id"));
    std::FILE* bookFile = nullptr;
    if (!oneCall) {
      // A book without a path, or whose file does not open, is left out of both the results and
      // the index.
      if (file.empty()) continue;
      bookFile = plat::OpenFile(file, "rb");
      if (!bookFile) continue;
    }
    // The anchor carries the book's index in the request, and the index link further down must use
    // the same number.
    std::string pending = "\n<a name=\"Book_" + std::to_string(b) + "\"></a>";
    if (!first) pending += "<BR><HR>\n";
    pending += "<div style='background-color:" + g_LinkColorText + "; color:" + HexColor(g_BkColor) +
               ";'><big><big><center>" + name + "</center></big></big></div>";
    std::string value = TrimSpaces(StripNiqqud(rawValue));
    if (type == kServiceGematria) value = NormaliseNumberList(value);
    // A blank separates words only for the acronym and verse-edge services: "ab cd,ef" is three
    // words there and two for the others, where "ab cd" stays one phrase.
    const std::string_view separators =
        type == kServiceHeadAcronym || type == kServiceEndAcronym || type == kServiceVerseEdgeLetters ? " ,;/" : ",;/";
    if (oneCall) {
      // The research and the calendar run once, with the first book entry, whatever the value.
      if (service) service(name, id, nullptr, &report, &request, b, value, &pending, file);
      break;
    }
    // The cursor points into value, which must not change while the words are being read.
    const char* cursor = value.c_str();
    std::string word;
    while (NextServiceWord(cursor, word, separators, "", "")) {
      if (bookFile) std::rewind(bookFile);
      // The letter-skip search takes the whole value in one call and gets the path instead of an
      // open file. The handle is set to null after closing so that the close at the end of the
      // pass does not repeat it.
      if (type == kServiceSkipSearch) {
        std::fclose(bookFile);
        bookFile = nullptr;
        if (service) service(name, id, nullptr, &report, &request, b, value, &pending, file);
        break;
      }
      if (service) service(name, id, bookFile, &report, &request, b, word, &pending, file);
    }
    // An emptied header means that at least one word had results. Only such a book gets a link,
    // and only when the request lists several; a book without results is listed by its plain name.
    if (pending.empty()) {
      first = false;
      report.WriteText("<BR><BR>", g_ReportChannel);
      if (n > 1)
        report.WriteText("&nbsp&nbsp <a href=\"#Book_" + std::to_string(b) + "\">" + name + "</a>&nbsp&nbsp\n",
                         kServiceHeadChannel);
    } else {
      report.WriteText("&nbsp&nbsp" + name + "&nbsp&nbsp\n", kServiceHeadChannel);
    }
    if (bookFile) std::fclose(bookFile);
  }
  // 9. The tail.
  if (oneCall) report.WriteText("</center></span>\n", kServiceHeadChannel);
  else report.WriteText(n > 1 ? "</center><HR></span>\n<br>" : "</center><br></span>\n", kServiceHeadChannel);
  if (n > 5) report.WriteText("</small></small>", kServiceHeadChannel);
  report.EndPage(false);
}
