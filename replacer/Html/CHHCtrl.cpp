#include "replacer/Html/CHHCtrl.h"

#include <wx/webview.h>

#include "platform/PageScripts.h"
#include "replacer/Html/PreviewRules.h"

namespace replacer {

bool CHHCtrl::Create(wxWindow* parent, const wxRect& rect) {
  if (!::CHHCtrl::Create(parent, rect, 0, nullptr, true)) return false;
  // The browser is made now, so that its scripts are off before it shows the first page.
  if (wxWebView* view = GetBrowser()) scriptsOff_ = plat::DisablePageScripts(view->GetNativeBackend());
  return true;
}

void CHHCtrl::OnBeforeNavigate2(const std::string& url, bool* cancel) {
  *cancel = !PreviewNavigationAllowed(url, url == "about:blank" || CanOpenLocalFile(url));
}

void CHHCtrl::OnNewWindow2(const std::string& url, bool* cancel) {
  (void)url;
  *cancel = true;
}

}  // namespace replacer
