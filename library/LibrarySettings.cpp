/*
 * Keeps two look-up tables in memory, filled from the settings: folder name to display form, and
 * underscored display form back to name. LoadLibrarySettings fills both and sets g_GpActive; until
 * it has run, the look-ups find nothing and fall back to their input. The tables share one mutex,
 * and their keys are folded to lower case, so a look-up must fold its argument as well.
 */
#include "library/LibrarySettings.h"

#include <map>
#include <mutex>

#include "foundation/config/ConfigFile.h"
#include "library/BookInfo.h"
#include "library/BookText.h"

namespace {

std::mutex g_termsMutex;
std::map<std::string, std::string, std::less<>> g_terms;    // folder name -> display form
std::map<std::string, std::string, std::less<>> g_reverse;  // underscored display form -> name

// Names are matched without regard to the case of A-Z, as the settings file matches keys.
std::string Folded(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string Underscored(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c == ' ' || c == '\'') c = '_';
  return out;
}

}  // namespace

void LoadLibrarySettings(ConfigFile& programConfig) {
  g_GpActive = programConfig.GetInt("General", "GpActive", "1") != 0;
  std::map<std::string, std::string, std::less<>> terms, reverse;
  int s = programConfig.SectionIndex("TranslateDictionary");
  if (const ConfigSection* sec = programConfig.SectionAt(s)) {
    for (const ConfigEntry& e : sec->entries) {
      if (e.key.empty()) continue;
      // emplace keeps the first of two entries whose folded keys are equal.
      terms.emplace(Folded(e.key), e.value);
      reverse.emplace(Folded(Underscored(e.value)), e.key);
    }
  }
  // The new tables are built before locking and swapped in together, so a reader never meets one
  // old and one new table.
  std::lock_guard<std::mutex> lock(g_termsMutex);
  g_terms = std::move(terms);
  g_reverse = std::move(reverse);
}

std::string TranslateTerm(std::string_view name) {
  std::lock_guard<std::mutex> lock(g_termsMutex);
  auto it = g_terms.find(Folded(name));
  return it == g_terms.end() ? std::string(name) : it->second;
}

std::string TranslateNameToEnglish(std::string_view name) {
  // Kept in its own letter case, because it is also the result when the table has no match.
  std::string under = Underscored(name);
  std::lock_guard<std::mutex> lock(g_termsMutex);
  auto it = g_reverse.find(Folded(under));
  return it == g_reverse.end() ? under : it->second;
}

std::string FolderDisplayName(std::string_view folderName) { return TranslateTerm(WithoutNumberPrefix(folderName)); }
