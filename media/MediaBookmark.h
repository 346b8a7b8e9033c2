// Media bookmarks: a recording and a second in it, stored in the bookmarks file with a key of
// the media ids ("9999991&<path>&<seconds>" for audio, 9999992 for video), and the display
// form of paths under the user's own folders.
#pragma once

#include <string>
#include <string_view>

// Between a real path and its display form: "(הספרים שלי)  " stands for the own-books folder
// and "(הורדות)  " for the downloads folder (toReal: display form to real path).
std::string MapMediaPath(std::string_view path, bool toReal);

// "%d:%02u:%02u" of whole seconds (hours, minutes, seconds).
std::string FormatPlayTime(long long seconds);

// What follows the last '\' or '/' of a path (the whole path without one).
std::string MediaFileNameOf(std::string_view path);

struct MediaBookmarkText {
  int kind = 0;          // 1 audio, 2 video; 0: not a media file, nothing to store
  std::string book;      // the path in display form
  std::string key;       // "%07d&%s&%5.2f"
  std::string timeText;  // empty without a time
  std::string name;
};

// The bookmark of a recording at seconds (negative: no time); title, when given, is its name.
MediaBookmarkText BuildMediaBookmark(std::string_view path, double seconds, std::string_view title);
// Stores it through the main window; nothing for a path that is not a media file.
void AddMediaBookmark(std::string_view path, double seconds, std::string_view title);

// The path and seconds of a media bookmark's key; false with fewer than two '&'.
bool ParseMediaBookmarkKey(std::string_view key, std::string& path, double& seconds);
