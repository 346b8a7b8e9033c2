/*
 * Accepts every drop, even with no handler set, and passes all its paths in one call.
 */
#include "platform/WxDropFiles.h"

#include "platform/WxText.h"

namespace plat {

bool PathsDropTarget::OnDropFiles(wxCoord, wxCoord, const wxArrayString& names) {
  std::vector<std::string> paths;
  for (const wxString& name : names) paths.push_back(FromWx(name));
  if (handler_) handler_(paths);
  return true;
}

}  // namespace plat
