/*
 * Reads the tab state icons from disk into shared bitmaps, looks them up by set and number, and
 * passes window activation on to an installed handler. One flag records that loading was tried, so
 * asking for the icons repeatedly costs nothing. Until they are loaded the bitmaps are invalid,
 * and a lookup hands those out like any other.
 */
#include "foundation/tabs/TabGlobalsUi.h"

#include <wx/image.h>
#include <wx/mstream.h>

#include <string>
#include <utility>

#include "foundation/config/AppGlobals.h"
#include "platform/Files.h"

wxBitmap g_CancelIcon[4];
wxBitmap g_WaitIcon[4];
wxBitmap g_EmptyIcon[4];

namespace {

bool g_iconsLoaded = false;

TabPageActivateHandler& ActivateHandler() {
  static TabPageActivateHandler handler;
  return handler;
}

wxBitmap LoadIcon(std::string_view folder, const std::string& name) {
  std::string path = plat::ResolveCase(plat::JoinPath(plat::JoinPath(folder, "pics"), name));
  std::string data;
  if (!plat::ReadFile(path, data) || data.empty()) return wxBitmap();
  // LoadFile with wxBITMAP_TYPE_ANY tries the registered handlers alone, so both formats must be
  // registered first. The check keeps a second icon from adding the same handler again; wxImage
  // owns the handler.
  if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr) wxImage::AddHandler(new wxICOHandler);
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream in(data.data(), data.size());
  wxImage image;
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) return wxBitmap();
  if (image.GetWidth() != 32 || image.GetHeight() != 32) image.Rescale(32, 32, wxIMAGE_QUALITY_HIGH);
  // Icons keep their transparency as an alpha channel, whichever way the file held it.
  if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
  return wxBitmap(image);
}

}  // namespace

int LoadTabIcons(std::string_view programFolder) {
  // Set before reading and kept even when icons fail, so a missing file is not looked for again by
  // EnsureTabIconsLoaded. A direct call here does reload.
  g_iconsLoaded = true;
  int loaded = 0;
  for (int i = 0; i < 4; ++i) {
    std::string n = std::to_string(i + 1) + ".ico";
    g_CancelIcon[i] = LoadIcon(programFolder, "CancelIcon" + n);
    g_WaitIcon[i] = LoadIcon(programFolder, "WaitIcon" + n);
    g_EmptyIcon[i] = LoadIcon(programFolder, "EmptyIcon" + n);
    loaded += g_CancelIcon[i].IsOk() + g_WaitIcon[i].IsOk() + g_EmptyIcon[i].IsOk();
  }
  return loaded;
}

void EnsureTabIconsLoaded() {
  // An empty program folder leaves the flag clear, so a later call can still load the icons once
  // the folder is known.
  if (!g_iconsLoaded && !g_ProgramFolder.empty()) LoadTabIcons(g_ProgramFolder);
}

const wxBitmap& TabIconBitmap(const TabIconChoice& choice) {
  static const wxBitmap none;
  // Choices count from 1 and the arrays from 0; a default choice must end in the shared invalid
  // bitmap, not in an index outside the array.
  if (choice.number < 1 || choice.number > 4) return none;
  switch (choice.set) {
    case TabIconSet::kCancel: return g_CancelIcon[choice.number - 1];
    case TabIconSet::kWait: return g_WaitIcon[choice.number - 1];
    case TabIconSet::kEmpty: return g_EmptyIcon[choice.number - 1];
    case TabIconSet::kNone: break;
  }
  return none;
}

void OnTabPageActivate(wxWindow* window, bool activated) {
  auto& handler = ActivateHandler();
  if (handler) handler(window, activated);
}

TabPageActivateHandler SetTabPageActivateHandler(TabPageActivateHandler handler) {
  return std::exchange(ActivateHandler(), std::move(handler));
}
