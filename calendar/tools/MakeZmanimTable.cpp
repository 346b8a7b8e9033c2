// MakeZmanimTable LIST FIRST_YEAR LAST_YEAR OUTPUT
//
// Writes a zmanim table file for the locations of LIST (UTF-8, one location a line: name,
// latitude, longitude, time zone; see ParseZmanimLocationList) and the Gregorian years
// FIRST_YEAR to LAST_YEAR (within 2000 to 2050). The output is replaced only when the whole
// table could be computed and written; on any error a message goes to standard error, the
// previous output file stays as it was and the exit status is 1.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "calendar/ZmanimGenerator.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

int Fail(const std::string& message) {
  // Messages carry location names in Windows-1255; the terminal reads UTF-8.
  std::fprintf(stderr, "MakeZmanimTable: %s\n", cp1255::ToUtf8(message).c_str());
  return 1;
}

bool ParseYear(const char* text, int* year) {
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || v < 0 || v > 100000) return false;
  *year = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: MakeZmanimTable LIST FIRST_YEAR LAST_YEAR OUTPUT\n");
    return 1;
  }
  const std::string listPath = plat::FromSystemPath(argv[1]);
  const std::string outputPath = plat::FromSystemPath(argv[4]);
  int firstYear = 0, lastYear = 0;
  if (!ParseYear(argv[2], &firstYear) || !ParseYear(argv[3], &lastYear))
    return Fail(std::string("the years must be numbers: ") + argv[2] + " " + argv[3]);
  std::string text;
  if (!plat::ReadFile(listPath, text)) return Fail("cannot read the location list " + listPath);
  std::vector<ZmanimPlace> places;
  std::string error;
  // Line messages quote the list's own (UTF-8) text, so they go out as they are.
  if (!ParseZmanimLocationList(text, &places, &error)) {
    std::fprintf(stderr, "MakeZmanimTable: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  if (!WriteGeneratedZmanimTable(outputPath, places, firstYear, lastYear, &error)) return Fail(error);
  return 0;
}
