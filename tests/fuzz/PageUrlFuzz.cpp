// Page URLs, command links and location marks: the decoders never grow their input, the
// browser form of a URL is plain ASCII and stable, a local path survives the way to the
// browser and back, and a mark's three parts split back whatever they hold.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "foundation/browser/PageCommand.h"
#include "foundation/browser/PageMarks.h"
#include "platform/Files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);

  if (PercentDecode(text).size() > text.size()) std::abort();
  if (FromBrowserUrl(text).size() > text.size()) std::abort();
  PageCommandLink link = ParseCommandLink(text);
  if (link.text.size() > text.size() || (link.hasText && !link.isCommand)) std::abort();

  std::string browser = ToBrowserUrl(text);
  for (unsigned char c : browser)
    if (c < 0x21 || c > 0x7E) std::abort();
  if (ToBrowserUrl(FromBrowserUrl(browser)) != browser) std::abort();

  std::string path = "/" + text.substr(0, text.find('#'));
  bool drive = path.size() >= 4 && path[2] == ':' && plat::IsSeparator(path[3]);
  if (!drive && UrlToFilePath(ToBrowserUrl(path)) != plat::NormalizeSeparators(path)) std::abort();

  std::size_t a = text.find('\0'), b = a == std::string::npos ? a : text.find('\0', a + 1);
  if (b != std::string::npos) {
    std::string p = text.substr(0, a), u = text.substr(a + 1, b - a - 1), s = text.substr(b + 1);
    LocationMark parts;
    if (!SplitMark(JoinMark(p, u, s), parts) || parts.prefix != p || parts.unique != u || parts.selection != s)
      std::abort();
  }

  std::string kept = text;
  KeepMarkCharacters(kept);
  std::string again = kept;
  KeepMarkCharacters(again);
  if (again != kept || CountOccurrences(text, kept, 3) > 3) std::abort();
  return 0;
}
