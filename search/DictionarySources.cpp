/*
 * Turns dictionary text into one sorted normal form and keeps the configuration choices that go
 * with it in global arrays. Normalising parses lines into entries, groups them by key, decides
 * which lines each key keeps, sorts the groups and writes them under letter headers. The combined
 * build runs this over each source file first, then over their joined text, where a leading number
 * on each line carries the source's index. A user's entry goes to an installed handler, or else is
 * appended to its own file and normalised there. The arrays sized by kMaxDictionaries are indexed
 * by the same number that tags the lines.
 */
#include "search/DictionarySources.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/config/ConfigFile.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"

bool g_DictionaryEnabled[kMaxDictionaries] = {};
std::string g_DictionaryPictures[kMaxDictionaries];
int g_DictCommentatorIds[kMaxDictCommentators] = {};
int g_DictCommentatorCount = 0;

namespace {

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The function-local static is constructed at the first call, so a handler can be installed even
// while other globals are still being initialised.
std::function<void(const std::string&)>& EntryHandler() {
  static std::function<void(const std::string&)> handler;
  return handler;
}

// The order of the tests decides. A value beginning with '*' wins whatever the key looks like, and
// the quote test precedes the single apostrophe, so a key ending in two apostrophes is an acronym
// (6) and not an abbreviation (5).
std::uint8_t KindOf(const std::string& key, const std::string& value) {
  if (!value.empty() && value[0] == '*') return DictionaryLine::kCrossReference;
  if (key.find('"') != std::string::npos || key.find("''") != std::string::npos) return DictionaryLine::kAcronym;
  if (!key.empty() && key.back() == '\'') return DictionaryLine::kAbbreviation;
  return DictionaryLine::kPlain;
}

int CompareBytes(const std::string& a, const std::string& b) {
  int c = std::strcmp(a.c_str(), b.c_str());
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

// Returns the caller's buffer so that the call can stand directly as the section argument; the
// result lasts only until the buffer is reused. The text is a configuration section name, so its
// spelling must match the one in the configuration.
const char* Dict(int d, char* buffer, std::size_t size) {
  std::snprintf(buffer, size, "Dictinary%d", d);
  return buffer;
}

}  // namespace

int CompareDictionaryLinesByKind(const DictionaryLine& a, const DictionaryLine& b, std::uint8_t kindA,
                                 std::uint8_t kindB) {
  if (a.key == b.key) return 0;
  if (kindA != kindB) return kindA < kindB ? -1 : 1;
  return CompareBytes(a.key, b.key);
}

// The first bytes are compared as unsigned, which puts Hebrew letters of Windows-1255 after ASCII;
// an empty key counts as 0. A key "ab" of kind 9 comes before "b" of kind 0 here, while the order
// by kind alone reverses them.
int CompareDictionaryLines(const DictionaryLine& a, const DictionaryLine& b, std::uint8_t kindA, std::uint8_t kindB) {
  unsigned char fa = a.key.empty() ? 0 : static_cast<unsigned char>(a.key[0]);
  unsigned char fb = b.key.empty() ? 0 : static_cast<unsigned char>(b.key[0]);
  if (fa != fb) return fa < fb ? -1 : 1;
  return CompareDictionaryLinesByKind(a, b, kindA, kindB);
}

// Only the text before the first '.' can be the headword. With key "abc", the value "abc. x"
// becomes "x", and a value whose head differs from the key comes back unchanged.
std::string FoldPointedHeadword(std::string_view key, std::string_view value) {
  std::size_t dot = value.find('.');
  if (dot == std::string_view::npos) return std::string(value);
  std::string head(value.substr(0, dot));
  std::string bare = TrimSpaces(StripNiqqud(head));
  if (bare != key) return std::string(value);
  std::string_view rest = value.substr(dot + 1);
  while (!rest.empty() && rest[0] == ' ') rest.remove_prefix(1);
  if (head == bare) return std::string(rest);
  return "{" + head + "} " + std::string(rest);
}

NormalizeResult NormalizeDictionaryText(std::string_view text, bool mergeRepeats, bool foldHeadwords, bool byKind,
                                        std::string& out) {
  std::vector<DictionaryLine> lines;
  for (std::string_view line : SplitDictionaryLines(text)) {
    // Tested before the line is examined, so even a comment line after the last permitted entry
    // gives kTooMany.
    if (static_cast<int>(lines.size()) >= kMaxNormalizedEntries) return NormalizeResult::kTooMany;
    if (!line.empty() && line[0] == '/') continue;
    std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    std::string_view keyPart = line.substr(0, eq);
    DictionaryLine l;
    if (!keyPart.empty() && IsAsciiDigit(keyPart[0])) {
      long long n = 0;
      std::size_t i = 0;
      // Capping at every digit keeps a long number from overflowing: "99999999999" stops at 2^31
      // and is then stored as INT32_MAX. An ordinary "12 abc=5" gives source 12 and, once trimmed,
      // key "abc".
      for (; i < keyPart.size() && IsAsciiDigit(keyPart[i]); ++i) n = std::min(n * 10 + (keyPart[i] - '0'), 1LL << 31);
      keyPart.remove_prefix(i);
      l.sourceIndex = static_cast<int>(std::min<long long>(n, INT32_MAX));
    }
    l.key = TrimSpaces(keyPart);
    l.value = TrimSpaces(line.substr(eq + 1));
    // Folding needs the trimmed key and must come before the kind is taken, since it can bring a
    // '*' to the front of the value.
    if (foldHeadwords) l.value = FoldPointedHeadword(l.key, l.value);
    // The header code below reads key[0], which relies on no empty key getting past this point.
    if (l.key.empty()) continue;
    l.kind = KindOf(l.key, l.value);
    lines.push_back(std::move(l));
  }

  // The entries of one key, in the file's order, become the lines written for that key: a line
  // identical to the one before it goes, so does a bare "*" or empty meaning after another of the
  // key, and with merge every further meaning joins the key's first line. The kind that places
  // a key among the others is the smallest kind among the lines written for it (as they read
  // back), so that the written file sorts the same way when it is normalised again.
  struct Group {
    // Points into the vector of parsed lines, which must not grow once grouping has begun.
    const DictionaryLine* first = nullptr;
    std::vector<const DictionaryLine*> entries;
    std::vector<std::pair<int, std::string>> written;  // source index and meaning
    std::uint8_t kind = DictionaryLine::kCrossReference;
  };
  std::vector<Group> groups;
  std::unordered_map<std::string, std::size_t> groupOf;
  for (const DictionaryLine& l : lines) {
    // The size taken before the push is the new group's index; for a known key emplace changes
    // nothing and returns the existing index.
    auto [it, added] = groupOf.emplace(l.key, groups.size());
    if (added) groups.push_back(Group{&l, {}, {}, DictionaryLine::kCrossReference});
    groups[it->second].entries.push_back(&l);
  }
  // When merging, a further meaning is joined only if it holds at least one of these characters;
  // one such as "---" is left out.
  const std::string meaningful = cp1255::W("123456789אבגדהוזחטיכלמנסעפצקרשת");
  for (Group& g : groups) {
    const DictionaryLine* before = nullptr;
    for (const DictionaryLine* l : g.entries) {
      // The comparison is with the entry just before, whether or not that one was written. Merging
      // the values 5, 5, *, 7 gives "5 *** 7" under the first line's source number. A key's first
      // entry is kept even when it is empty or a bare "*", so no group ends up without a line.
      const DictionaryLine* previous = before;
      before = l;
      if (previous && previous->value == l->value) continue;
      if ((l->value == "*" || l->value.empty()) && previous) continue;
      if (mergeRepeats && !g.written.empty()) {
        if (l->value.find_first_of(meaningful) != std::string::npos) g.written.back().second += " *** " + l->value;
        continue;
      }
      g.written.emplace_back(l->sourceIndex, l->value);
    }
    // Taken from the finished text, since joining changes what is read back: "*x" and "5" as
    // separate lines give kind 0, but merged into "*x *** 5" they give 9.
    for (const auto& w : g.written) g.kind = std::min(g.kind, KindOf(g.first->key, TrimSpaces(w.second)));
  }
  std::vector<std::size_t> order(groups.size());
  for (std::size_t i = 0; i < groups.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const Group& ga = groups[a];
    const Group& gb = groups[b];
    return byKind ? CompareDictionaryLinesByKind(*ga.first, *gb.first, ga.kind, gb.kind) < 0
                  : CompareDictionaryLines(*ga.first, *gb.first, ga.kind, gb.kind) < 0;
  });

  std::string result;
  char lastLetter = 0;
  bool anyWritten = false;
  for (std::size_t n : order) {
    const Group& g = groups[n];
    const std::string& key = g.first->key;
    // When sorting by kind, a letter can get a header again for each kind; otherwise the first
    // byte leads the order and its header appears once.
    if (!anyWritten || lastLetter != key[0]) {
      result += "\r\n\r\n// ";
      result += key[0];
    }
    anyWritten = true;
    lastLetter = key[0];
    for (const auto& [sourceIndex, value] : g.written) {
      result += "\r\n";
      if (sourceIndex >= 0) {
        result += std::to_string(sourceIndex) + " ";
      } else if (IsAsciiDigit(key[0]) || key[0] == '/') {
        // Without the blank the reader would take the key's digits for a source number, or the
        // line for a comment.
        result += ' ';
      }
      result += key + "=" + value;
    }
  }
  result += "\r\n";
  // The result is handed over only here, which leaves out untouched on the early return.
  out.swap(result);
  return NormalizeResult::kWritten;
}

// A failed write is reported only through the result, whereas kTooMany also shows a message.
NormalizeResult NormalizeDictionaryFile(std::string_view path, bool mergeRepeats, bool foldHeadwords, bool byKind) {
  std::string text;
  if (!plat::ReadFile(path, text)) return NormalizeResult::kMissing;
  std::string out;
  NormalizeResult r = NormalizeDictionaryText(text, mergeRepeats, foldHeadwords, byKind, out);
  if (r == NormalizeResult::kTooMany) {
    ShowUserMessage("Too many dictionary values! - correction terminated witout changes!");
    return r;
  }
  return plat::WriteFileAtomic(path, out) ? NormalizeResult::kWritten : NormalizeResult::kWriteFailed;
}

std::string DictionaryFilePath(std::string_view name) {
  return plat::ResolveCase(plat::JoinPath(plat::JoinPath(g_ProgramFolder, "Dictionaries"), name));
}

// The clamp lets callers use every index below the count on the fixed-size arrays.
int DictionaryCount(ConfigFile& program) {
  int d = program.GetInt("General", "DictionariesNumber", "0");
  return std::clamp(d, 0, kMaxDictionaries);
}

// Gives the name under which the user's choice is looked up: "ab 'c" becomes "Mefaresh_ab_c". If
// the group's text in the program configuration changes, the stored choice is no longer found and
// the group's default applies.
std::string CommentatorChoiceKey(ConfigFile& program, int group) {
  char key[48];
  std::snprintf(key, sizeof key, "MefareshKey%d", group);
  std::string k = program.GetString("MefarshimForDictionary", key, "");
  std::erase(k, '\'');
  std::replace(k.begin(), k.end(), ' ', '_');
  return "Mefaresh_" + k;
}

void LoadDictionarySources(ConfigFile& program, ConfigFile& user) {
  g_DictCommentatorCount = 0;
  int groups = program.GetInt("MefarshimForDictionary", "size", "0");
  char key[48];
  for (int g = 0; g < groups; ++g) {
    std::snprintf(key, sizeof key, "DefaultEnabled%d", g);
    std::string defaultEnabled = program.GetString("MefarshimForDictionary", key, "1");
    std::string choice = CommentatorChoiceKey(program, g);
    if (user.GetInt("MefarshimForDictionary", choice, defaultEnabled.c_str()) == 0) continue;
    std::snprintf(key, sizeof key, "List%d", g);
    std::string list = program.GetString("MefarshimForDictionary", key, "");
    // Each list is appended after the earlier ones with only the remaining room offered: after a
    // list of 3 ids the next starts at index 3. Ids from a previous load may remain beyond the
    // count, so readers must stop at it.
    g_DictCommentatorCount += ParseIntegers(list, g_DictCommentatorIds + g_DictCommentatorCount,
                                            kMaxDictCommentators - g_DictCommentatorCount);
  }
  int count = DictionaryCount(program);
  char section[32];
  // Runs past the configured count so that a reload with fewer dictionaries switches the others
  // off. A dictionary without a stored choice is on.
  for (int d = 0; d < kMaxDictionaries; ++d) {
    g_DictionaryEnabled[d] = false;
    if (d >= count) continue;
    std::string userKey = program.GetString(Dict(d, section, sizeof section), "UserDataKey", "");
    g_DictionaryEnabled[d] = user.GetInt("DictionarySources", userKey, "1") != 0;
  }
}

void BuildDictionaryPictures(ConfigFile& program) {
  int count = DictionaryCount(program);
  char section[32];
  for (int d = kMaxDictionaries - 1; d >= 0; --d) {
    g_DictionaryPictures[d].clear();
    if (d >= count) continue;
    Dict(d, section, sizeof section);
    std::string image = program.GetString(section, "image", "");
    std::string tooltip = program.GetString(section, "tooltip", "");
    std::string& p = g_DictionaryPictures[d];
    p = "<img  alt='''' src='..\\pics\\" + image + "'";
    if (!tooltip.empty()) p += " title='" + tooltip + "'";
    p += ">&nbsp;\r\n";
  }
}

std::string BuildFinalDictionary(ConfigFile& program, bool byKind) {
  std::string finalPath = DictionaryFilePath("FinalDictionary.txt");
  // Checked first so that no source file is rewritten when the combined file could not be created.
  if (!plat::CanWriteFolder(plat::FolderOf(finalPath))) {
    ShowUserMessage("ERROR: fail to create file 'Dictionaries\\FinalDictionary.txt'!");
    return {};
  }
  std::string combined;
  int count = DictionaryCount(program);
  char section[32];
  for (int d = 0; d < count; ++d) {
    std::string name = program.GetString(Dict(d, section, sizeof section), "fname", "");
    std::string path = DictionaryFilePath(name);
    NormalizeDictionaryFile(path, true, true, byKind);
    std::string text;
    if (name.empty() || !plat::ReadFile(path, text)) {
      char message[1200];
      std::snprintf(message, sizeof message, "File not found %s!", path.c_str());
      ShowUserMessage(message);
      continue;
    }
    for (std::string_view line : SplitDictionaryLines(text)) {
      // For dictionary 3, "abc=5" becomes "3 abc=5", while a line that already starts with a digit
      // keeps its own number. Header and blank lines are tagged too, but having no '=' they drop
      // out in the normalising below.
      if (line.empty() || !IsAsciiDigit(line[0])) combined += std::to_string(d) + " ";
      combined += line;
      combined += "\r\n";
    }
  }
  std::string out;
  // Without merging, different meanings of one key stay on separate lines and keep their own
  // source numbers; joined, they would all carry the first one's.
  if (NormalizeDictionaryText(combined, false, false, byKind, out) == NormalizeResult::kTooMany) {
    ShowUserMessage("Too many dictionary values! - correction terminated witout changes!");
    // Past the limit the file is still written, with the sources one after another in their tagged
    // form.
    out = combined;
  }
  if (!plat::WriteFileAtomic(finalPath, out)) {
    ShowUserMessage("ERROR: fail to create file 'Dictionaries\\FinalDictionary.txt'!");
    return {};
  }
  return finalPath;
}

bool AppendUserDictionaryEntry(std::string_view entry, bool byKind) {
  if (entry.find('=') == std::string_view::npos) return false;
  std::string path = DictionaryFilePath("dictionary1.txt");
  std::string text;
  plat::ReadFile(path, text);
  // Ends a last line that may lack its line break, so the entry cannot run into it; surplus blank
  // lines vanish in the normalising.
  text += "\r\n";
  text += entry;
  text += "\r\n";
  if (!plat::WriteFileAtomic(path, text)) return false;
  // Merging joins the entry to an existing key: "abc=5" followed by "abc=7" becomes "abc=5 *** 7".
  // The entry is already on disk by now, so this step's result does not affect the return value.
  NormalizeDictionaryFile(path, true, false, byKind);
  return true;
}

// Replaces any earlier handler; passing an empty function brings back the direct append.
void SetUserDictionaryEntryHandler(std::function<void(const std::string& entry)> handler) {
  EntryHandler() = std::move(handler);
}

void GlobalAddUserDictionaryEntry(std::string_view entry) {
  std::string e(entry);
  // With the current word "abc", "=5" becomes "abc=5". If there is no current word the key stays
  // empty, and on the append route the normaliser drops such a line.
  if (!e.empty() && e[0] == '=') e = g_DictCurrentWord + e;
  if (EntryHandler()) EntryHandler()(e);
  else AppendUserDictionaryEntry(e, false);
}
