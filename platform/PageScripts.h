// The web engine's own switches that the program's HTML views need beyond wxWebView's
// interface. Only user-interface code calls these.
#pragma once

namespace plat {

// Switches off the scripts of the pages a web view shows (script elements, event attributes
// and "javascript:" links) and their opening of windows; scripts that the program itself runs
// in the view still run. nativeView is wxWebView::GetNativeBackend(). False when the engine has
// no such switch.
bool DisablePageScripts(void* nativeView);

}  // namespace plat
