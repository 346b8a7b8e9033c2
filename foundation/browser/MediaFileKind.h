// The media files the player knows, by extension.
#pragma once

// 0 not a media file, 1 audio, 2 video; isPackage (when given) tells a presentation package.
// The extension after the last '.' is compared in lower case, cut at a local-copy marker
// "  {מקומי}" that the bookmarks append; query strings are not removed.
int GetMediaFileKind(const char* name, bool* isPackage = nullptr);
