/*
 * Finds, loads and interprets plug-in definition files, and derives the names of the files that go
 * with them. LoadPlugInDefinition is the gate for reading a definition into a ConfigFile, and
 * PlugInListedName goes through it with a configuration of its own. The parsing helpers turn a
 * row's type and list texts into an input kind, options or book ids. PlugInsSetFilePath depends on
 * shared state: g_PlugInConfig must already hold the definition whose path it is given.
 */
#include "research/PlugInFiles.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"

ConfigFile g_PlugInConfig;
std::string g_PlugInValuesPath;

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The base name ends at its first dot, and service type and version are added so that a change of
// either leads to another values file. "PlugIns/abc.x.cfg" with type 5 and version 2 gives
// "PlugInsSet_habc_s5_v2.txt" in the user data folder. A path without a slash is used whole, dots
// included; one with a slash but no dot in the name gives an empty result.
std::string PlugInsSetFilePath(std::string_view definitionPath) {
  const std::size_t slash = definitionPath.find_last_of("/\\");
  std::string_view base = definitionPath;
  if (slash != std::string_view::npos) {
    base = definitionPath.substr(slash + 1);
    const std::size_t dot = base.find('.');
    if (dot == std::string_view::npos) return {};
    base = base.substr(0, dot);
  }
  if (base.empty()) return {};
  const int serviceType = g_PlugInConfig.GetInt("Interface", "ServiceType", "0");
  const int version = g_PlugInConfig.GetInt("Interface", "ExecVerion", "0");
  char tail[64];
  std::snprintf(tail, sizeof tail, "_s%d_v%d.txt", serviceType, version);
  return plat::JoinPath(g_UserDataFolder, "PlugInsSet_h" + std::string(base) + tail);
}

// The words are looked for anywhere in the type and the first match in this order wins, so
// "checkbox edit" is a check box. The search is case-sensitive.
PlugInInputKind ClassifyPlugInInput(std::string_view type) {
  auto has = [type](std::string_view what) { return type.find(what) != std::string_view::npos; };
  if (type.empty()) return PlugInInputKind::kNone;
  if (has("spacer")) return PlugInInputKind::kSpacer;
  if (has("checkbox")) return PlugInInputKind::kCheckBox;
  if (has("edit")) return PlugInInputKind::kEdit;
  if (has("radio")) return PlugInInputKind::kRadio;
  if (has("title")) return PlugInInputKind::kTitle;
  if (has("combo")) return PlugInInputKind::kCombo;
  return PlugInInputKind::kNone;
}

// Joins List, List2, List3 and so on with commas, up to the first key that is missing or empty;
// with no List3, a List4 is not reached. An empty List followed by List2 leaves a leading comma,
// which PlugInOptions tolerates by skipping empty tokens.
std::string JoinedPlugInList(ConfigFile& definition, const std::string& section) {
  const char* first = definition.GetString(section, "List", "");
  std::string list = first ? first : "";
  for (int n = 2;; ++n) {
    const std::string key = "List" + std::to_string(n);
    const char* more = definition.GetString(section, key, "");
    if (!more || !*more) break;
    list += ',';
    list += more;
  }
  return list;
}

std::vector<GridOption> PlugInOptions(std::string_view list, bool numbers) {
  std::vector<GridOption> options;
  const std::string text(list);
  const char* cursor = text.c_str();
  std::string token;
  int next = 0;
  while (NextToken(cursor, token, ",", "", "")) {
    if (token.empty()) continue;
    // Without numbers, options are counted from 0 and skipped empty tokens use up no number.
    options.push_back({token, numbers ? LeadingNumber(token) : next});
    ++next;
  }
  return options;
}

int LeadingNumber(std::string_view text) { return GridReadInt(text); }

// Text before the first digit is passed over, a minus sign included, so "x-12" gives 12. Capping
// at each step keeps n * 10 within long long however many digits follow.
int NumberAtFirstDigit(std::string_view text) {
  const auto digit = std::find_if(text.begin(), text.end(), IsDigit);
  if (digit == text.end()) return 0;
  long long n = 0;
  for (auto p = digit; p != text.end() && IsDigit(*p); ++p) n = std::min<long long>(n * 10 + (*p - '0'), 2147483647);
  return static_cast<int>(n);
}

// Takes one number from each piece between blanks or commas and ignores pieces without digits.
// "combo 12,7b3 40" gives 12, 7 and 40: after the 7 the scan jumps to the next separator, so the 3
// is not read.
std::vector<int> PlugInBookIds(std::string_view type) {
  std::vector<int> ids;
  std::size_t at = 0;
  while (at < type.size()) {
    while (at < type.size() && !IsDigit(type[at])) ++at;
    if (at >= type.size()) break;
    ids.push_back(NumberAtFirstDigit(type.substr(at)));
    const std::size_t next = type.find_first_of(" ,", at);
    if (next == std::string_view::npos) break;
    at = next;
  }
  return ids;
}

// The time is cut to 32 bits to fit eight hex digits. Runs within the same second need different
// counters, or their files share names.
ServiceRunFiles MakeServiceRunFiles(std::string_view tempFolder, std::time_t now, int counter) {
  char stem[48];
  std::snprintf(stem, sizeof stem, "%08x_%02d_ext_", static_cast<unsigned>(now), counter);
  ServiceRunFiles files;
  files.request = plat::JoinPath(tempFolder, std::string(stem) + "request.txt");
  files.report = plat::JoinPath(tempFolder, std::string(stem) + "report.txt");
  return files;
}

std::vector<std::string> ListPlugInDefinitions(std::string_view folder) {
  std::vector<std::string> paths;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    // Five characters are the least that leave a name before ".cfg".
    if (e.isFolder || e.name.size() < 5) continue;
    std::string ext = e.name.substr(e.name.size() - 4);
    // The cast matters because tolower is undefined for negative char values, which non-ASCII
    // names can contain.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".cfg") paths.push_back(plat::JoinPath(folder, e.name));
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

std::string PlugInListedName(std::string_view path) {
  ConfigFile config;
  if (LoadPlugInDefinition(config, path)) {
    const char* title = config.GetString("General", "ServiceName", "");
    if (title && *title) return title;
  }
  // With no slash, find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is kept.
  // The last four characters are then cut as the extension: "PlugIns/Find.cfg" becomes "Find".
  std::string name(path.substr(path.find_last_of("/\\") + 1));
  if (name.size() > 4) name.resize(name.size() - 4);
  return name;
}

std::string PlugInsFolder() { return plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "PlugIns")); }

// Clearing comes first, so a path that is empty, unreadable or rejected does not leave the
// previous definition in config. The raw bytes are read beforehand only to turn away files with a
// null byte; Load then opens the path itself.
bool LoadPlugInDefinition(ConfigFile& config, std::string_view path) {
  config.Clear();
  std::string bytes;
  if (path.empty() || !plat::ReadFile(path, bytes)) return false;
  if (bytes.find('\0') != std::string::npos) return false;
  return config.Load(path);
}
