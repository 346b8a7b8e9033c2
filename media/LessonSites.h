// The lesson-site table (NetConfig.cfg) of the wizard that builds the address of a recorded
// lesson on a page of the Talmud: the tractates, the sites' address formats and the loading of
// the table, from the address that Config.txt names or from the program folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/config/ConfigFile.h"

inline constexpr int kTractateCount = 39;
inline constexpr int kMaxLessonLinks = 256;

// The tractate's name in the table (Windows-1255) and its number of pages (the last page's
// number less 1, pages being numbered from 2); empty and 0 outside the table.
std::string TractateName(int row);
int TractatePages(int row);

// The format with the page number for each of its integer conversions ("%d" or "%i", with
// flags, width and precision) and "%%" as '%'; false (the tractate counts as missing) for an
// empty format, any other conversion, or more than three conversions.
bool FormatLessonLink(std::string_view format, int page, std::string& out);

// Whether an address may be opened in the browser: http or https only.
bool IsWebPageAddress(std::string_view url);

// The link of a site, tractate and page, as the wizard computes it.
struct LessonLink {
  std::string link;  // the address, or the explanation shown in its place
  bool usable = false;
  std::string shortSourceName;
  std::string siteUrl;
  std::string comment;  // with "\n" pairs turned into CR LF
};
LessonLink ComputeLessonLink(ConfigFile& table, int site, int tractate, int pageIndex, bool allPages);
// Every page's address of the tractate on the site, in page order (at most 256).
std::vector<std::string> GatherTractateLinks(ConfigFile& table, int site, int tractate);

// The table in use, whether one was loaded in this run, and whether it came from the network.
extern ConfigFile g_NetConfig;
extern bool g_NetConfigLoaded;
extern bool g_NetConfigFromNet;
// [General] NetConfigUrl of Config.txt: the address of the table to fetch (empty: none, the
// program folder's table is used).
std::string SiteTableAddress();
// Loads the table unless one was loaded in this run.
void RefreshSiteTable();
// The number of sites, and site i's name in the list.
int SiteCount(ConfigFile& table);
std::string SiteName(ConfigFile& table, int site);
// The wizard's caption for the table in use.
std::string SiteWizardCaption();
