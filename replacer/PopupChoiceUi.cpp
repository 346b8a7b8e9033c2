/*
 * Builds a popup menu from a list of texts, opens it at an anchor control or the mouse, and turns
 * the chosen command back into an item index.
 */
#include "replacer/PopupChoiceUi.h"

#include <wx/app.h>
#include <wx/menu.h>
#include <wx/utils.h>
#include <wx/window.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "foundation/draw/DrawUtilsUi.h"
#include "replacer/PopupChoice.h"

namespace replacer {

wxPoint PopupChoicePoint(wxWindow* owner, int anchorId) {
  // Without an owner there is no client area to convert to, so the point stays in screen
  // coordinates.
  if (!owner) return wxGetMousePosition() + wxPoint(0, 10);
  if (anchorId != 0) {
    wxWindow* anchor = owner->FindWindow(anchorId);
    // FindWindow also returns the owner itself when the id is its own, which is no anchor.
    if (anchor && anchor != owner) {
      wxRect r = anchor->GetScreenRect();
      // A control at screen y 100 with height 24 gives y 132, then converted to client
      // coordinates.
      return owner->ScreenToClient(wxPoint(r.x, r.y + r.height + 8));
    }
  }
  return owner->ScreenToClient(wxGetMousePosition()) + wxPoint(0, 10);
}

int PickFromPopupMenu(std::span<const std::string> items, int count, int anchorId, std::string_view current,
                      int maxLength, wxWindow* owner) {
  if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
  count = std::clamp(count, 0, static_cast<int>(items.size()));
  if (!owner || count == 0) return -1;
  std::vector<std::string> shown;
  std::vector<int> checked;
  shown.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::string& item = items[static_cast<std::size_t>(i)];
    // Empty items stay in the list, so that positions in shown and items agree.
    shown.push_back(item.empty() ? std::string() : PopupItemText(item, maxLength));
    if (!item.empty() && item == current) checked.push_back(i);
  }
  std::unique_ptr<wxMenu> menu(BuildPickMenu(shown, false, checked));
  int command = owner->GetPopupMenuSelectionFromUser(*menu, PopupChoicePoint(owner, anchorId));
  if (command == wxID_NONE) return -1;
  return PickedIndexFromCommand(command);
}

}  // namespace replacer
