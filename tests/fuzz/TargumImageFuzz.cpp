// The translation dictionary's loader over images of the right size whatever their bytes say:
// the input is a list of patches (a 32-bit little-endian offset, a length byte, the bytes)
// over a blank image. An image that passes the checks of a loaded file is shown, listed and
// matched without reading outside it; one that does not is refused.
#include <cstdint>
#include <cstring>
#include <string>

#include "authoring/TargumDictionary.h"
#include "authoring/TargumDictionaryBuild.h"
#include "authoring/ToolHost.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class QuietHost : public ToolHost {
 public:
  int Message(std::string_view, std::string_view, unsigned) override { return 1; }
  bool CtrlHeld() override { return false; }
  bool ShiftHeld() override { return false; }
  bool AltHeld() override { return false; }
  bool EscapeHeld() override { return false; }
  bool CapsLockOn() override { return false; }
  bool OpenWithDesktop(const std::string&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static TargumDictionaryImage image;
  image.Clear();
  image.SetImageSize(static_cast<std::int32_t>(kTargumImageSize));
  std::uint8_t* bytes = image.Bytes();
  std::size_t i = 0;
  while (i + 5 <= size) {
    std::uint32_t offset = 0;
    std::memcpy(&offset, data + i, 4);
    const std::size_t length = data[i + 4];
    i += 5;
    const std::size_t n = std::min(length, size - i);
    const std::size_t at = offset % kTargumImageSize;
    const std::size_t fit = std::min(n, kTargumImageSize - at);
    std::memcpy(bytes + at, data + i, fit);
    i += n;
  }
  if (!image.IsConsistent()) return 0;
  TargumPairMatcher matcher;
  std::vector<TargumKnownPair> known;
  CollectKnownPairs(image, known, 100);
  matcher.SetKnownPairs(known);
  const int cursor = image.Cursor();
  const std::string page = TargumDictionaryPage(image, matcher.NewPairsOfVerse(image, cursor, false));
  fuzz::Check(page.find("</body></html>") != std::string::npos);
  for (int mode = 0; mode < 3; ++mode) fuzz::Check(!TargumDictionaryListing(image, mode, mode == 1).empty());
  QuietHost host;
  for (const char* command :
       {"next_mark", "prev_text", "next_perek", "correct", "remove_index_index=0_word=0", "down1_index_index=0_word=0"})
    RunTargumCommand(image, command, {}, {}, host);
  return 0;
}
