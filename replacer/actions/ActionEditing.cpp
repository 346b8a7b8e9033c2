/*
 * Converts lists and macro texts for the editors and gathers script names from folders.
 * ListTextForEditor and ListTextFromEditor are a pair: the list a$|b|c is edited as the lines
 * "a|b" and "c" and comes back as a$|b|c. The functions keep no state between calls.
 */
#include "replacer/actions/ActionEditing.h"

#include <algorithm>
#include <cctype>

#include "platform/Files.h"
#include "replacer/engine/TextHelpers.h"

namespace replacer {

std::string ListTextForEditor(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The escaped bar must be tested before the plain one, or "$|" would leave a "$" and split the
    // item.
    if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '|') {
      out += '|';
      ++i;
    } else if (text[i] == '|') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ListTextFromEditor(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\t') {
      out += "\\t";
    } else if (text[i] == '|') {
      // Escaped here because a bare bar would later be read as an item separator.
      out += "$|";
    } else if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      out += '|';
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string InsertMacroLine(std::string_view text, std::string_view name) {
  // The marker stands for the start of the text, so a leading line break can be found by a plain
  // replacement. With an empty text, marker, CR LF and name reduce to the name alone.
  constexpr char kMarker = '\x01';
  std::string t;
  t.reserve(text.size() + name.size() + 3);
  t += kMarker;
  t += text;
  t += "\r\n";
  t += name;
  while (t.find("\r\n\r\n") != std::string::npos) t = ReplaceAllText(t, "\r\n\r\n", "\r\n");
  t = ReplaceAllText(t, std::string(1, kMarker) + "\r\n", "");
  t.erase(std::remove(t.begin(), t.end(), kMarker), t.end());
  return t;
}

std::string TooManyCharactersMessage(std::size_t limit) {
  return "Enter no more than " + std::to_string(limit) + " characters.";
}

namespace {

bool HasScriptExtension(const std::string& name) {
  // Without this check size() - 4 would wrap around for a short name.
  if (name.size() < 4) return false;
  std::string ext = name.substr(name.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".rep";
}

}  // namespace

std::vector<std::string> CollectScriptNames(std::span<const std::string> folders, int maximum) {
  std::vector<std::string> names;
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    for (const plat::FolderEntry& entry : plat::ListFolder(folder)) {
      // Tested before each entry, so a maximum of 0 gives an empty list.
      if (static_cast<int>(names.size()) >= maximum) return names;
      if (entry.isFolder || entry.name.empty() || entry.name[0] == '_') continue;
      if (!HasScriptExtension(entry.name)) continue;
      if (entry.isLink && plat::FolderExists(folder + "/" + entry.name)) continue;
      std::string name = ReplaceAllText(entry.name, ".rep", "");
      name = ReplaceAllText(name, ".REP", "");
      name = ReplaceAllText(name, ".Rep", "");
      // Compared after the extension is gone, so "a.rep" and "a.REP" give one "a".
      if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(std::move(name));
    }
  }
  return names;
}

}  // namespace replacer
