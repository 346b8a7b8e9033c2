// The header line with which every downloaded book file begins, the in-place patch of its two
// quality figures, the reader of one value, and the download stub: a small book written to the
// temporary folder and opened instead of a downloadable book that is not installed yet.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "downloads/DownloadsManagerDbase.h"

// The start of the download run, as the header line writes it ("DownloadTime" and
// "DownTime2"); set by the download run before it writes book files.
extern std::string g_DownloadRunTimeText;
extern int g_DownloadRunTime;

// Writes at the file's position the header line of the sub record and its title block ("$ "
// and the display name, then the extra line when it is not empty, then an empty line), with
// CR LF line ends. The url and the book name are escaped ("<AMP>", "<EQ>"), so that neither can
// add a pair of its own. False, writing nothing, without a sub record or its book record.
bool WriteDownloadedBookHeader(std::FILE* file, const DownloadsSubRecord* sub, bool hiddenFromIndex,
                               std::string_view extraLine);
// The header line alone, without its line end (the same pairs as above).
std::string DownloadedBookHeaderLine(const DownloadsSubRecord& sub, bool hiddenFromIndex);

// Writes quality and quantity (modulo 10,000, four digits) over the "0000" of "&Quality=0000"
// and "&Quantity=0000" in the first line of the file (rewritten through a temporary file).
// False when "&Quality=0000" is not there, so a second patch changes nothing and gives false.
bool PatchQualityQuantity(std::string_view path, unsigned quality, unsigned quantity);

// The value of the first "&key=" of a header line, up to the next '&' or the end of the line;
// empty when the key is absent. Escapes stay as they are.
std::string GetHeaderValue(std::string_view line, std::string_view key);

// The text of the stub of a sub record: the header line, the title line and the page that
// says the book can be downloaded or imported.
std::string DownloadStubText(const DownloadsSubRecord& sub);

// Opens a book file for reading, or, when it does not exist and the downloads table names a
// downloadable book of that file name with a BookId, writes the book's stub as
// "download_stub_%04d.txt" in the folders' temporary folder and opens that. openedPath, when
// given, receives the path opened. Null when neither can be opened.
std::FILE* OpenBookFileOrStub(std::string_view path, const char* mode, std::string* openedPath,
                              const DownloadsFolders& folders, const DownloadsMessageSink& sink = {});
