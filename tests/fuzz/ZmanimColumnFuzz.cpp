// The column codec: any bytes decode to at most 366 values or to none, reading only the bytes
// given; values that the writer can store compress and decode back to themselves.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "calendar/ZmanimTableFile.h"
#include "foundation/messages/UserMessage.h"
#include "tests/fuzz/FuzzSupport.h"

using fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = [] {
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  // A copy of exactly the input, so that a read past its end is caught by the sanitizers.
  std::vector<std::uint8_t> bytes(data, data + size);
  int count = -1;
  std::vector<int> values = DecodeZmanimColumn(bytes.data(), static_cast<int>(bytes.size()), &count);
  Check(count >= 0 && count <= kZmanimDaysPerColumn && static_cast<int>(values.size()) == count);
  if (count == 0) return 0;
  bool storable = true;
  for (int i = 0; i < count; ++i) {
    if (values[i] < 0 || values[i] > kZmanimMaxValue) storable = false;
    if (i > 0 && std::abs(values[i] - values[i - 1]) > kZmanimMaxStep) storable = false;
  }
  int length = 0;
  std::vector<std::uint8_t> encoded = EncodeZmanimColumn(values.data(), count, 366, &length);
  Check(storable == (length > 0));
  if (length > 0) {
    int again = 0;
    Check(DecodeZmanimColumn(encoded.data(), length, &again) == values);
  }
  return 0;
}
