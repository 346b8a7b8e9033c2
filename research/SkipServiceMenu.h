// The letter-skip research plug-in's menu: its data folders under "<user data>/PlugInsData"
// (external books A to D, the dictionary, the masked-word lists), the control-book creator's
// source list, the reference books copied into the dictionary, the found list saved from a
// report page and the focused report.
#pragma once

#include <ctime>
#include <functional>
#include <string>
#include <utility>
#include <vector>

extern const char* const kDilugFolderReadme;

// Writes "<folder>/_readme.txt" (replaced each time); 0 when it cannot be written.
int WriteFolderReadme(const std::string& folder, const std::string& text);
// Makes PlugInsData and its subfolder and writes the readme; returns the subfolder.
std::string PrepareDilugFolder(const std::string& name);

// A title as a word of a dictionary copy's file name: blanks and '-' as '_', no quotes or
// apostrophes, single underscores, and only letters, digits and '_' (so that the copy always
// lands inside the dictionary folder).
std::string DictionaryFileWord(const std::string& title);
// Copies the library's books with the ids first to last into DilugDictionary as
// "%04d_%s.txt"; returns the number copied.
int CopyBooksToDilugDictionary(int first, int last);

// The control-book creator's sources for an output folder: (path, name) pairs.
std::vector<std::pair<std::string, std::string>> BuildMixSourceList(const std::string& folder);

// Saves the masked list of a research page as "FoundList_%08x_skip_%d_%d.txt" in
// MaskedWordsLists; false when there is no page or it cannot be read.
bool SaveFoundListFromReport(const std::string& pagePath, std::time_t now, std::string* written = nullptr);

// What the menu needs of the main window.
struct SkipMenuHooks {
  std::function<void(bool newTab)> focusedReport;
  std::function<std::string()> activePageLocation;
  std::function<void(const std::string& folder, const std::vector<std::pair<std::string, std::string>>& sources)>
      mixCreator;
};
SkipMenuHooks SetSkipMenuHooks(SkipMenuHooks hooks);

// A menu command of the plug-in (nothing unless serviceType is 7).
void OnSkipServiceMenuCommand(const std::string& request, int code, int serviceType);
