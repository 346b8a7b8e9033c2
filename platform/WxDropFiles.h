// Files dropped on a window, handed on as the program's paths (Windows-1255).
#pragma once

#include <wx/dnd.h>

#include <functional>
#include <string>
#include <vector>

namespace plat {

class PathsDropTarget : public wxFileDropTarget {
 public:
  using Handler = std::function<void(const std::vector<std::string>& paths)>;
  explicit PathsDropTarget(Handler handler) : handler_(std::move(handler)) {}
  bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& names) override;

 private:
  Handler handler_;
};

}  // namespace plat
