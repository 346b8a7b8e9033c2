// The zmanim table loader: any bytes load or are refused; a table that loads answers every
// lookup without reading outside its image. The bytes are tried as they are and once more with
// the checksum that matches them, so that the checks after the checksum are reached.
#include <cstdint>
#include <string>
#include <vector>

#include "calendar/ZmanimTableFile.h"
#include "foundation/messages/UserMessage.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using fuzz::Check;

void Exercise(ZmanimTableFile& table) {
  const int locations = table.LocationCount();
  Check(locations >= 1 && locations <= kZmanimMaxLocations);
  for (int l = 0; l < locations && l < 3; ++l) {
    const std::string name = table.LocationName(l);
    Check(name.size() <= static_cast<std::size_t>(kZmanimNameSlotSize));
    for (int year : {table.FirstYear(), table.LastYear(), 1999, 2060}) {
      for (int column = 0; column <= 19; ++column) {
        for (int day : {0, 59, 364, 365}) table.GetTime(name, year, day, column, year > 2050 || year < 2000);
      }
    }
    table.FindLocation(name.substr(0, name.size() / 2), true);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  std::vector<std::uint8_t> bytes(data, data + size);
  if (auto table = LoadZmanimTableImage(bytes)) Exercise(*table);
  if (size >= static_cast<std::size_t>(kZmanimChecksumOffset) + 4) {
    for (int i = 0; i < 4; ++i) bytes[kZmanimChecksumOffset + i] = 0;
    const auto sum = static_cast<std::uint32_t>(ZmanimChecksum(bytes.data(), bytes.size()));
    for (int i = 0; i < 4; ++i) bytes[kZmanimChecksumOffset + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    if (auto table = LoadZmanimTableImage(bytes)) Exercise(*table);
  }
  return 0;
}
