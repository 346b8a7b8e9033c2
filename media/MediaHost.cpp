/*
 * Keeps one pointer to the main window's implementation and forwards calls to it, so callers need
 * no check of their own for a missing host.
 */
#include "media/MediaHost.h"

namespace {
// Not owned: whoever installs a host must clear it with SetMediaHost(nullptr) before destroying
// it.
MediaHost* g_host = nullptr;
}

MediaHost* GlobalMediaHost() { return g_host; }
void SetMediaHost(MediaHost* host) { g_host = host; }

void SetPlayerLayoutMode(bool video, bool presentation) {
  if (g_host) g_host->SetPlayerLayoutMode(video, presentation);
}

void ShowHelpTopic(const char* anchor) {
  // A std::string cannot be built from a null pointer.
  if (g_host) g_host->ShowHelpTopic(anchor ? anchor : "");
}

void OpenUrlInPane(const std::string& url, const std::string& title) {
  if (g_host) g_host->OpenUrlInPane(url, title.empty() ? url : title);
}

bool CreateLessonBookmarkFile(const std::string& name) { return g_host && g_host->CreateBookmarkFile(name); }

bool IsBookmarksPanelShown() { return g_host && g_host->IsBookmarksPanelShown(); }

void ApplyPlayerSettingsRelayout() {
  if (g_host) g_host->ApplyPlayerSettings(true);
}

void RefreshSettingsAndSave() {
  if (g_host) g_host->RefreshSettingsAndSave();
}
