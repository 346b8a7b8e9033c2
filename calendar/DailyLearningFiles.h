// Daily learning's two files and the builder between them. DailyLearning.cfg (held in memory as
// g_DailyLearningConfig) keeps the list of books in daily learning and, per book, its schedule;
// the daily file "DailyBook_%05d.txt" of DailyLearningData is a book's rendered page cut into
// portions, each starting with a heading line "\n#<heading>^^<key>\n". The builder makes the
// daily file from the base page "Base_%05d.html", a copy of the book's rendered page.
//
// Text is Windows-1255.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/utils.h"

class ConfigFile;

// ---- DailyLearning.cfg ---------------------------------------------------------------------

// At most this many ids of a list are read.
inline constexpr int kMaxDailyListIds = 4096;
// RemovedBooks keeps at most this many ids, the most recently removed first.
inline constexpr int kMaxRemovedDailyBooks = 101;
// A heading text of the daily file is at most this long.
inline constexpr int kMaxDailyHeadingChars = 512;

// "התחלה": the StartDay of the beginning of a book.
const std::string& DailyStartText();
// "book_<id>".
std::string DailySectionName(int uniqueId);
// "<folder>/Base_%05d.html" and "<folder>/DailyBook_%05d.txt".
std::string DailyBasePagePath(std::string_view folder, int uniqueId);
std::string DailyFilePath(std::string_view folder, int uniqueId);

// The ids of a [General] list (EnabledBooks, RemovedBooks), at most kMaxDailyListIds.
std::vector<int> ReadDailyIdList(ConfigFile& config, const char* key);
// The ids as the file keeps them: "12,345,".
std::string FormatDailyIdList(const std::vector<int>& ids);
void WriteDailyIdList(ConfigFile& config, const char* key, const std::vector<int>& ids);

// Whether the id is in [General] EnabledBooks (the first 4,096 ids are looked at).
bool IsDailyLearningBook(ConfigFile& config, int uniqueId);
// The same over g_DailyLearningConfig.
bool IsDailyLearningBook(int uniqueId);

// Adds the id at the end of EnabledBooks (enable), or takes every occurrence of it out
// (disable). False, with nothing changed, when the list already says so.
bool UpdateEnabledBooks(ConfigFile& config, int uniqueId, bool enable);

// Saves g_DailyLearningConfig to g_DailyLearningConfigPath.
bool SaveDailyLearningConfig();

// ---- The builder's text helpers (on zero-terminated text) ------------------------------------

// Set while a book with "dai=1" is built: '~' heading markers are passed over.
extern bool g_DailySkipLevel2Markers;

// The next heading marker "<!--$c-->" at or after pos: the position after its "-->" (after) or
// of its "<!--"; its level mark into *levelMark (may be null). Null when none is left.
char* FindNextHeadingMarker(char* pos, char* levelMark, bool after);
// The first link "<a href=\"<target>!\"><text></a>" at or after pos: its text, its target into
// target. With underline the opening tag is overwritten with blanks that begin with "<u>" and the
// "</a>" with "</u>". Empty (target unchanged) when the link is not complete.
std::string TakeFirstLink(char* pos, std::string& target, bool underline);
// 999 for a text holding "object" or "OBJECT"; otherwise its letters and digits outside tags
// (Hebrew letters counted).
int CountTextLetters(std::string_view html);
// A text longer than max becomes its first max - 3 characters and "...".
void TruncateWithEllipsis(std::string& text, std::size_t max);
// Unit 1: the body cut into paragraphs, each under a heading "#<heading> - פיסקה <n>^^<key>".
// A body of 266,666 characters or more is returned as it is.
std::string SplitIntoParagraphs(std::string_view body, std::string_view heading, std::string_view key);

// ---- The builder -----------------------------------------------------------------------------

struct DailyBuildSettings {
  int unit = 0;      // 0 by headings, 1 by paragraphs
  int quantity = 1;  // portions a day (at least 1)
  std::string bookTitle;
  int uniqueId = 0;
  std::string linkColorText;  // the colour of the underlined heading texts
  int extraZoomNikud = 125;   // percent applied to the book's own size percent
};

enum class DailyBuildResult {
  kDone,
  kNoBasePage,       // error 0: the base page cannot be opened
  kBasePageShort,    // error 1: not read whole, or under 10 bytes
  kNoBodyStart,      // error 3
  kNoLineAfterBody,  // error 4
  kWriteFailed,      // the daily file cannot be written: the previous one stays
};

// Builds the daily file from the base page: written whole into a temporary file beside it,
// which then replaces the old file. After errors 0 to 4 no daily file is left. Shows no message.
DailyBuildResult BuildDailyFileCore(const std::string& basePagePath, const std::string& dailyFilePath,
                                    const DailyBuildSettings& settings);
// The builder's message for a result (empty for kDone).
std::string DailyBuildMessage(DailyBuildResult result);
// Builds and shows the message of a failure; true when the file was built.
bool BuildDailyFile(const std::string& basePagePath, const std::string& dailyFilePath,
                    const DailyBuildSettings& settings);

// Whether the place is the beginning ("התחלה" or empty) or occurs as "\n#<place>^^" in the
// daily file (false when the file cannot be read whole or is under 10 bytes).
bool StartDayExists(const std::string& dailyFilePath, const std::string& startDay);

// Copies the rendered page over the base page through a temporary file; false (the old base
// page kept) when it cannot.
bool CopySourcePageToBasePage(const std::string& sourcePage, const std::string& basePagePath);
