#include "foundation/browser/ViewServices.h"

#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"

namespace {

MediaLinkHooks g_mediaHooks;
std::string g_interceptedMedia;
AutoHideMessageHandler g_noticeHandler;

std::string LowerAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

bool IsMediaLinkName(std::string_view url) {
  std::size_t dot = url.rfind('.');
  if (dot == std::string_view::npos) return false;
  std::string ext = LowerAscii(url.substr(dot + 1));
  static const std::string kLocalCopy = "  " + cp1255::W("{מקומי}");
  std::size_t marker = ext.find(kLocalCopy);
  if (marker != std::string::npos) ext.resize(marker);
  static const char* const kExtensions[] = {"mpg",  "wmv",  "mp3", "wma", "wav", "mpg+", "wmv+", "mp3+", "wma+",
                                            "wav+", "ppg",  "pmv", "pp3", "pma", "pav",  "mp4",  "flv"};
  for (const char* e : kExtensions)
    if (ext == e) return true;
  return false;
}

void SetMediaLinkHooks(MediaLinkHooks hooks) { g_mediaHooks = std::move(hooks); }

bool InterceptMediaLink(std::string_view url) {
  if (!g_mediaHooks.ctrlHeld || !g_mediaHooks.ctrlHeld()) return false;
  if (!g_mediaHooks.playerEnabled || !g_mediaHooks.playerEnabled()) return false;
  if (!IsMediaLinkName(url)) return false;
  if (url.find("http:") == std::string_view::npos && url.find("https:") == std::string_view::npos) return false;
  g_interceptedMedia = std::string(url);
  return true;
}

std::string TakeInterceptedMediaLink() {
  std::string url = std::move(g_interceptedMedia);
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
