/*
 * Maps a web address below the downloads folder to a file path that cannot leave that folder.
 * GlobalCreateFolderPath first checks the folder prefix, then drops the web prefixes, splits the
 * remainder into plain names and joins them again under the base.
 */
#include "personal/BookmarkDownloads.h"

#include <vector>

#include "foundation/messages/UserMessage.h"
#include "personal/BookmarkFile.h"
#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

bool IsPartSeparator(char c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && plat::EqualNoCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::string GlobalCreateFolderPath(std::string_view path, bool createFolders, bool removeWebPrefixes) {
  if (path.empty()) return {};
  if (!plat::IsAbsolutePath(path)) {
    ShowUserMessage("ERROR: Missing DRIVE while calling 'GlobalCreateFolderPath'!", FailureTitle(),
                    kMsgOk | kMsgIconError);
    return {};
  }
  // Only what lies below the downloads folder is taken.
  std::string base = plat::NormalizeSeparators(g_DownloadsFolder);
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  const std::string normal = plat::NormalizeSeparators(path);
  // The slash after the base is checked as well: with the base "/dl", "/dl/a" is accepted but
  // "/dlx/a" is not. The comparison is case-sensitive.
  if (base.empty() || normal.size() <= base.size() + 1 || normal.compare(0, base.size(), base) != 0 ||
      normal[base.size()] != '/')
    return {};
  std::string_view rest = std::string_view(normal).substr(base.size() + 1);

  if (removeWebPrefixes) {
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    for (std::string_view scheme : {"https:", "http:"})
      if (StartsWithNoCase(rest, scheme)) {
        rest.remove_prefix(scheme.size());
        break;
      }
    while (!rest.empty() && IsPartSeparator(rest.front())) rest.remove_prefix(1);
    if (StartsWithNoCase(rest, "www.")) rest.remove_prefix(4);
  }

  std::vector<std::string_view> parts;
  std::size_t i = 0;
  // Parts beyond kMaxFolderPathParts are dropped without a message.
  while (i < rest.size() && static_cast<int>(parts.size()) < kMaxFolderPathParts) {
    while (i < rest.size() && IsPartSeparator(rest[i])) ++i;
    std::size_t end = i;
    while (end < rest.size() && !IsPartSeparator(rest[end])) ++end;
    std::string_view part = rest.substr(i, end - i);
    // Dropping ".." keeps the result below the base: "a/../b?c=1" under "/dl" gives "/dl/a/b/c=1".
    if (!part.empty() && part != "." && part != "..") parts.push_back(part);
    i = end;
  }
  if (parts.empty()) return {};

  std::string result = base;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    result += '/';
    // At the last part, result without its final slash is the parent folder, so the folders are
    // made but the file name is not.
    if (createFolders && p + 1 == parts.size() && !plat::MakeFolders(result.substr(0, result.size() - 1))) return {};
    result += parts[p];
  }
  return result;
}
