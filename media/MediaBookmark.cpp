/*
 * Turns a media path and a time into the texts of a bookmark and reads them back from its key.
 * BuildMediaBookmark puts the path into display form with MapMediaPath and uses that form in both
 * the book and the key; AddMediaBookmark hands the result to the media host. ParseMediaBookmarkKey
 * returns the path as the key holds it, so a display form still has to go through MapMediaPath
 * with toReal to name a file.
 */
#include "media/MediaBookmark.h"

#include <charconv>
#include <cstdio>

#include "foundation/browser/MediaFileKind.h"
#include "foundation/config/ProgramPaths.h"
#include "media/MediaHost.h"
#include "platform/AsciiCase.h"
#include "platform/CodePage.h"

namespace {

// The ids of media bookmarks (the bookmarks keep 9999990 to 9999999 for media).
constexpr int kAudioBookmarkId = 9999991;
constexpr int kVideoBookmarkId = 9999992;

// Points at the folder's global, so a folder set after the first use is still seen; the label is
// converted once.
struct PathLabel {
  const std::string* folder;
  std::string label;
};

const PathLabel* Labels() {
  static const PathLabel kLabels[] = {
      {&g_MyBooksFolder, cp1255::W("(הספרים שלי)  ")},
      {&g_DownloadsFolder, cp1255::W("(הורדות)  ")},
  };
  return kLabels;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  if (prefix.size() > text.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char a = text[i], b = prefix[i];
    if (a == '\\') a = '/';
    if (b == '\\') b = '/';
    if (!plat::EqualNoCase(std::string_view(&a, 1), std::string_view(&b, 1))) return false;
  }
  return true;
}

// "%5.2f" whatever the locale.
std::string FixedSeconds(double seconds) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, seconds, std::chars_format::fixed, 2);
  std::string text(buffer, result.ptr);
  // Pads to five characters as the width in "%5.2f" does: 7.5 becomes " 7.50".
  if (text.size() < 5) text.insert(0, 5 - text.size(), ' ');
  return text;
}

}  // namespace

std::string MapMediaPath(std::string_view path, bool toReal) {
  const PathLabel* labels = Labels();
  for (int i = 0; i < 2; ++i) {
    const std::string& folder = *labels[i].folder;
    const std::string& label = labels[i].label;
    // A label must match exactly, whereas a folder matches without regard to case or slash
    // direction. With the folder C:/Books, C:\books\a.mp3 becomes the label followed by a.mp3.
    if (toReal) {
      if (label.size() < path.size() && path.substr(0, label.size()) == label)
        return folder + "/" + std::string(path.substr(label.size()));
    } else if (!folder.empty() && folder.size() + 1 < path.size() && StartsWithIgnoringCase(path, folder)) {
      return label + std::string(path.substr(folder.size() + 1));
    }
  }
  return std::string(path);
}

// Hours are neither padded nor wrapped: 3725 gives "1:02:05".
std::string FormatPlayTime(long long seconds) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%lld:%02u:%02u", seconds / 3600, static_cast<unsigned>((seconds % 3600) / 60),
                static_cast<unsigned>(seconds % 60));
  return buffer;
}

std::string MediaFileNameOf(std::string_view path) {
  const std::size_t at = path.find_last_of("\\/");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

MediaBookmarkText BuildMediaBookmark(std::string_view path, double seconds, std::string_view title) {
  MediaBookmarkText out;
  const std::string file(path);
  out.kind = GetMediaFileKind(file.c_str());
  if (out.kind != 1 && out.kind != 2) {
    out.kind = 0;
    return out;
  }
  out.book = MapMediaPath(path, false);
  // The cast drops the fraction: 59.9 is shown as 0:00:59, while the key keeps 59.90. A negative
  // time leaves this text empty but still goes into the key, -1 as "-1.00".
  if (seconds >= 0) out.timeText = FormatPlayTime(static_cast<long long>(seconds));
  const std::string fileName = MediaFileNameOf(path);
  char id[16];
  std::snprintf(id, sizeof id, "%07d", out.kind == 1 ? kAudioBookmarkId : kVideoBookmarkId);
  out.key = std::string(id) + "&" + out.book + "&" + FixedSeconds(seconds);
  if (!title.empty()) out.name = std::string(title);
  else if (!out.timeText.empty()) out.name = fileName + " - " + out.timeText;
  else out.name = fileName;
  return out;
}

void AddMediaBookmark(std::string_view path, double seconds, std::string_view title) {
  MediaBookmarkText b = BuildMediaBookmark(path, seconds, title);
  if (b.kind == 0) return;
  if (MediaHost* host = GlobalMediaHost()) host->StoreMediaBookmark(b.book, b.key, b.timeText, b.name);
}

bool ParseMediaBookmarkKey(std::string_view key, std::string& path, double& seconds) {
  const std::size_t first = key.find('&');
  if (first == std::string_view::npos) return false;
  std::string_view rest = key.substr(first + 1);
  const std::size_t second = rest.find('&');
  if (second == std::string_view::npos) return false;
  path = std::string(rest.substr(0, second));
  // from_chars does not skip blanks, and FixedSeconds pads short numbers with them.
  std::string_view number = rest.substr(second + 1);
  while (!number.empty() && (number.front() == ' ' || number.front() == '\t')) number.remove_prefix(1);
  seconds = 0.0;
  // An unreadable number leaves seconds at 0, and the key is still accepted.
  std::from_chars(number.data(), number.data() + number.size(), seconds);
  return true;
}
