/*
 * Builds the address of a recorded lesson by looking up a printf-like format in a configuration
 * table and putting the page number into it. RefreshSiteTable fills g_NetConfig, from a downloaded
 * copy or the program folder's file, and has to run before lookups in that global find anything.
 * ComputeLessonLink goes from site to section to tractate format and has FormatLessonLink expand
 * it. The lookups take the table as a parameter, whereas the loading and SiteWizardCaption work on
 * the globals.
 */
#include "media/LessonSites.h"

#include <cstdio>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "foundation/net/Download.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

ConfigFile g_NetConfig;
bool g_NetConfigLoaded = false;
bool g_NetConfigFromNet = false;

namespace {

struct Tractate {
  const char* name;  // UTF-8
  int pages;
};

// The order matters: row t is looked up in a site's section as MasecheFormat t + 1, so moving a
// row would pair its name with another tractate's formats.
constexpr Tractate kTractates[kTractateCount] = {
    {"ברכות", 63},  {"שבת", 156},    {"עירובין", 104}, {"פסחים", 120}, {"שקלים", 21}, {"יומא", 87},
    {"סוכה", 55},   {"ביצה", 39},    {"ראש השנה", 34}, {"תענית", 30},  {"מגילה", 31}, {"מועד קטן", 28},
    {"חגיגה", 26},  {"יבמות", 121},  {"כתובות", 111},  {"נדרים", 90},  {"נזיר", 65},  {"סוטה", 48},
    {"גיטין", 89},  {"קידושין", 81}, {"ב''ק", 118},    {"ב''מ", 118},  {"ב''ב", 175}, {"סנהדרין", 112},
    {"מכות", 23},   {"שבועות", 48},  {"ע''ז", 75},     {"הוריות", 13}, {"עדיות", 1},  {"זבחים", 119},
    {"מנחות", 109}, {"חולין", 141},  {"בכורות", 60},   {"ערכין", 33},  {"תמורה", 33}, {"כריתות", 27},
    {"מעילה", 36},  {"תמיד", 32},    {"נדה", 72},
};

constexpr const char* kSites = "DayYomiSites";

std::string Value(ConfigFile& table, std::string_view section, const std::string& key) {
  const char* v = table.GetString(section, key, "");
  return v ? v : "";
}

std::string Indexed(const char* key, int i) { return key + std::to_string(i); }

// Replaces g_NetConfig whether or not the load succeeds: a failure leaves an empty table, so
// entries of an earlier one cannot linger.
bool LoadTable(const std::string& path) {
  ConfigFile table;
  if (!plat::FileExists(path) || !table.Load(path)) {
    g_NetConfig = ConfigFile();
    return false;
  }
  g_NetConfig = std::move(table);
  return true;
}

}  // namespace

std::string TractateName(int row) {
  return row >= 0 && row < kTractateCount ? cp1255::W(kTractates[row].name) : std::string();
}

int TractatePages(int row) { return row >= 0 && row < kTractateCount ? kTractates[row].pages : 0; }

// Copies plain text and expands the conversions one by one, all with the same page: "p%03d.mp3"
// and page 5 give "p005.mp3". On false, out may hold the part built so far.
bool FormatLessonLink(std::string_view format, int page, std::string& out) {
  out.clear();
  if (format.empty()) return false;
  int conversions = 0;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out += format[i];
      continue;
    }
    std::size_t j = i + 1;
    if (j < format.size() && format[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    while (j < format.size() && std::string_view("-+ 0#").find(format[j]) != std::string_view::npos) ++j;
    while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    if (j < format.size() && format[j] == '.') {
      ++j;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9') ++j;
    }
    // The format is data from the table and snprintf gets one int, so a conversion of another
    // type, a length modifier or a '*' width must stop here.
    if (j >= format.size() || (format[j] != 'd' && format[j] != 'i')) return false;
    if (++conversions > 3) return false;
    // The width and precision are short digit runs the table gives; a huge one is refused.
    const std::string spec(format.substr(i, j - i + 1));
    if (spec.size() > 12) return false;
    char buffer[64];
    const int n = std::snprintf(buffer, sizeof buffer, spec.c_str(), page);
    // snprintf returns the length it needed, so 64 or more means the text was cut: "%70d" is
    // refused.
    if (n < 0 || n >= static_cast<int>(sizeof buffer)) return false;
    out += buffer;
    i = j;
  }
  return true;
}

bool IsWebPageAddress(std::string_view url) {
  auto startsWith = [&](std::string_view prefix) {
    if (url.size() <= prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
      char c = url[i];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != prefix[i]) return false;
    }
    return true;
  };
  return startsWith("http://") || startsWith("https://");
}

LessonLink ComputeLessonLink(ConfigFile& table, int site, int tractate, int pageIndex, bool allPages) {
  LessonLink out;
  const std::string section = Value(table, kSites, Indexed("SiteSection", site));
  const std::string format =
      section.empty() ? std::string() : Value(table, section, Indexed("MasecheFormat", tractate + 1));
  out.shortSourceName = Value(table, kSites, Indexed("ShortSourceName", site));
  out.siteUrl = Value(table, kSites, Indexed("SiteUrl", site));
  std::string formatted;
  // A trial with page 2 shows whether the tractate has a usable format, before the all-pages and
  // no-page cases are told apart. An absent key gives an empty format and ends up here too.
  if (!FormatLessonLink(format, 2, formatted)) {
    out.link = cp1255::W("כפי הידוע לנו בשעת כתיבת התכנית - מסכת זו עדיין לא נמצאת באתר זה");
  } else if (allPages) {
    out.link = cp1255::W("כל הדפים במסכת");
    out.usable = true;
  } else if (pageIndex < 0) {
    out.link = cp1255::W("בחר דף ....");
  } else {
    // Index 0 is page 2. The format has already passed the trial above.
    FormatLessonLink(format, pageIndex + 2, out.link);
    out.usable = true;
  }
  std::string comment = Value(table, kSites, Indexed("Comment", site));
  // The table writes a line break as a backslash and an n. CR LF is just as long, so at + 2 is the
  // first character after it.
  for (std::size_t at = comment.find("\\n"); at != std::string::npos; at = comment.find("\\n", at + 2))
    comment.replace(at, 2, "\r\n");
  out.comment = comment;
  return out;
}

std::vector<std::string> GatherTractateLinks(ConfigFile& table, int site, int tractate) {
  std::vector<std::string> links;
  for (int p = 0; p < TractatePages(tractate) && static_cast<int>(links.size()) < kMaxLessonLinks; ++p) {
    LessonLink l = ComputeLessonLink(table, site, tractate, p, false);
    links.push_back(l.link);
  }
  return links;
}

std::string SiteTableAddress() { return g_ProgramConfig.GetString("General", "NetConfigUrl", ""); }

void RefreshSiteTable() {
  // A failed load leaves the flag false, so the next call tries again.
  if (g_NetConfigLoaded) return;
  g_NetConfigFromNet = false;
  const std::string programTable = plat::JoinPath(g_ProgramFolder, "NetConfig.cfg");
  const std::string address = SiteTableAddress();
  bool fetched = false;
  std::string chosen = programTable;
  if (!address.empty()) {
    const std::string temp = plat::JoinPath(g_TempFolder, "TempNetConfig.cfg");
    std::string status;
    fetched = FetchUrlToFile(address, temp, status);
    // A download under 100 bytes is not taken as a table; the program folder's file stays chosen.
    if (fetched && plat::Stat(temp).size >= 100) {
      chosen = temp;
      g_NetConfigFromNet = true;
    }
  }
  g_NetConfigLoaded = LoadTable(chosen);
  // A fetched file without a site count that starts with a digit, such as an error page, gives way
  // to the program folder's table.
  if (fetched) {
    const std::string size = g_NetConfig.GetString(kSites, "Size", "");
    if (size.empty() || size[0] < '0' || size[0] > '9') {
      g_NetConfigLoaded = LoadTable(programTable);
      g_NetConfigFromNet = false;
    }
  }
}

int SiteCount(ConfigFile& table) { return table.GetInt(kSites, "Size", "0"); }

std::string SiteName(ConfigFile& table, int site) { return Value(table, kSites, Indexed("Name", site)); }

std::string SiteWizardCaption() {
  const std::string version = g_NetConfig.GetString("General", "TableVersion", "0.0");
  return cp1255::W("אשף הגישה לאתרי דף יומי חינמיים - גירסאת טבלה ") + version + "  " +
         (g_NetConfigFromNet ? cp1255::W(" - מהרשת") : std::string());
}
