// Replacer's HTML view: the program's browser view with what Replacer's previews need of it.
// It keeps no tab history (Replacer has no tabs), ignores in-page command links, runs no script
// of the pages it shows, opens no new window, and goes only to local files that can be read
// (see PreviewRules.h). Navigating to the page already shown does not reload it; Refresh does.
#pragma once

#include "foundation/browser/HHCTRL.h"

namespace replacer {

class CHHCtrl : public ::CHHCtrl {
 public:
  CHHCtrl() = default;
  // The view in rect with its browser made at once and the pages' scripts switched off.
  bool Create(wxWindow* parent, const wxRect& rect);
  bool CreateDefault(wxWindow* parent) { return Create(parent, wxRect(-1, -1, -1, -1)); }
  // Whether the pages' own scripts could be switched off.
  bool PageScriptsOff() const { return scriptsOff_; }

 protected:
  void OnBeforeNavigate2(const std::string& url, bool* cancel) override;
  void OnNewWindow2(const std::string& url, bool* cancel) override;

 private:
  bool scriptsOff_ = false;
};

}  // namespace replacer
