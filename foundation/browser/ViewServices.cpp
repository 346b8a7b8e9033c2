/*
 * Connects the view with the player and the notice display through process-wide state: an accepted
 * media link waits here until it is taken, and a later one replaces it.
 */
#include "foundation/browser/ViewServices.h"

#include "foundation/browser/MediaFileKind.h"
#include "foundation/messages/UserMessage.h"

namespace {

MediaLinkHooks g_mediaHooks;
std::string g_interceptedMedia;
AutoHideMessageHandler g_noticeHandler;

}  // namespace

bool IsMediaLinkName(std::string_view url) { return GetMediaFileKind(std::string(url).c_str()) != 0; }

void SetMediaLinkHooks(MediaLinkHooks hooks) { g_mediaHooks = std::move(hooks); }

bool InterceptMediaLink(std::string_view url) {
  // An unset hook is tested before the call, because calling an empty std::function throws.
  if (!g_mediaHooks.ctrlHeld || !g_mediaHooks.ctrlHeld()) return false;
  if (!g_mediaHooks.playerEnabled || !g_mediaHooks.playerEnabled()) return false;
  if (!IsMediaLinkName(url)) return false;
  if (url.find("http:") == std::string_view::npos && url.find("https:") == std::string_view::npos) return false;
  g_interceptedMedia = std::string(url);
  return true;
}

std::string TakeInterceptedMediaLink() {
  std::string url = std::move(g_interceptedMedia);
  // A moved-from string has unspecified contents; clearing it makes a second take return an empty
  // text.
  g_interceptedMedia.clear();
  return url;
}

void ShowAutoHideMessage(std::string_view text) {
  if (g_noticeHandler) {
    g_noticeHandler(text);
    return;
  }
  ShowUserMessage(text, {}, kMsgOk);
}

AutoHideMessageHandler SetAutoHideMessageHandler(AutoHideMessageHandler handler) {
  AutoHideMessageHandler old = std::move(g_noticeHandler);
  g_noticeHandler = std::move(handler);
  return old;
}
