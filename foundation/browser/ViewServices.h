// Services that the browser view calls and that belong to other parts of the program: the
// media player's claim on Ctrl+clicked media links, and the passing notice that tells the
// reader a location could not be reached. Until those parts install their own handlers these
// are the plain forms: the player takes nothing, and a notice is a message box with an OK
// button (through ShowUserMessage).
#pragma once

#include <functional>
#include <string>
#include <string_view>

// ---- Media links

// Whether a link names a media file by its extension: GetMediaFileKind gives it a kind.
bool IsMediaLinkName(std::string_view url);

// What InterceptMediaLink asks of the program: whether Ctrl is held now and whether the
// player may be used. Both answer false until they are set.
struct MediaLinkHooks {
  std::function<bool()> ctrlHeld;
  std::function<bool()> playerEnabled;
};
void SetMediaLinkHooks(MediaLinkHooks hooks);

// True when Ctrl is held, the player may be used, the URL names a media file and it contains
// "http:" or "https:"; the URL is then kept for the player (TakeInterceptedMediaLink) and the
// caller cancels the navigation. Otherwise false, with no effect.
bool InterceptMediaLink(std::string_view url);
// The media URL kept last, emptied.
std::string TakeInterceptedMediaLink();

// ---- Passing notices

// Shows a notice (Windows-1255) and returns when it has been dismissed.
void ShowAutoHideMessage(std::string_view text);
// Replaces the way notices are shown (an empty function restores the message box); returns
// the previous handler.
using AutoHideMessageHandler = std::function<void(std::string_view text)>;
AutoHideMessageHandler SetAutoHideMessageHandler(AutoHideMessageHandler handler);
