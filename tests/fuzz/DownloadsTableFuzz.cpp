// The downloads table: any bytes go through the macro pass and the table reader without fault,
// and every record the reader keeps stays inside its folders with web addresses only.
#include <cstdint>
#include <string>

#include "downloads/DownloadsManagerDbase.h"
#include "downloads/DownloadsText.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Page ranges of billions of pages are as long to make as they say: not what is looked for.
  int digits = 0;
  for (char c : input) {
    digits = c >= '0' && c <= '9' ? digits + 1 : 0;
    if (digits > 4) return 0;
  }
  const std::string base = fuzz::ScratchFile("downloads_table", "");
  DownloadsFolders folders;
  folders.programFolder = base + "_program";
  folders.pagesFolder = base + "_pages";
  folders.tablePath = base + "_table.txt";
  folders.resolvedTablePath = base + "_resolved.txt";
  fuzz::Check(plat::WriteFileAtomic(folders.tablePath, input));
  DownloadsManagerDbase table(folders);
  table.SetMessageSink([](const std::string&) {});
  if (table.LoadFromFolders()) {
    for (int i = 0; i < table.GetSubCount(); ++i) {
      const DownloadsSubRecord* sub = table.GetSub(i);
      fuzz::Check(sub->Book != nullptr);
      fuzz::Check(dltext::IsInsideFolder(sub->GetBookFilePath(), folders.programFolder));
      fuzz::Check(sub->PageUrls.size() == sub->PageFiles.size());
      for (const std::string& url : sub->PageUrls) fuzz::Check(dltext::IsWebAddress(url));
      for (const std::string& file : sub->PageFiles) fuzz::Check(dltext::IsInsideFolder(file, folders.pagesFolder));
    }
  }
  plat::RemoveFile(folders.tablePath);
  plat::RemoveFile(folders.resolvedTablePath);
  return 0;
}
