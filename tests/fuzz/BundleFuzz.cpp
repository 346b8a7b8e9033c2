// The bundle reader: any bytes load without fault; the entries it gives lie one after the other
// to the end of the file, each at a header line, and their books pass the sanitiser.
#include <cstdint>
#include <string>

#include "downloads/BookBundles.h"
#include "downloads/BookTextSanitizer.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string path = fuzz::ScratchFile("bundle", ".lmd");
  fuzz::Check(plat::WriteFileAtomic(path, bytes));
  std::vector<DownloadsBundleEntry> entries;
  const bool ok = LoadBundle(path, entries, [](const std::string&) {});
  plat::RemoveFile(path);
  if (!ok) {
    fuzz::Check(entries.empty());
    return 0;
  }
  std::int64_t at = entries.empty() ? static_cast<std::int64_t>(size) : entries[0].Offset;
  for (const DownloadsBundleEntry& e : entries) {
    fuzz::Check(e.Offset == at && e.Length > 0 && !e.BookName.empty() && e.UniqueId != 0 && e.DownTime2 != 0);
    fuzz::Check(bytes[e.Offset] == '&');
    fuzz::Check(e.Offset == 0 || bytes[e.Offset - 1] == '\n' || bytes[e.Offset - 1] == '\r');
    const std::string book = bytes.substr(e.Offset, e.Length);
    fuzz::Check(IsBundleHeaderLine(book.substr(0, book.find_first_of("\r\n"))));
    const std::string clean = SanitizeOutsideBookText(book);
    fuzz::Check(clean.size() <= book.size() + 3 * book.size());
    at += e.Length;
  }
  fuzz::Check(at == static_cast<std::int64_t>(size));
  return 0;
}
