/*
 * Shows the bookmarks of a file as a right-to-left tree under a hidden root, with a check box
 * drawn inside each icon. An item stores its bookmark's index as item data, and its check is the
 * lowest bit of its image number, so no separate check state exists. FillFromFile builds the items
 * and SetBookmarkAppearance redraws one; both take text and icon from GetBookmarkAppearance. A
 * left click either flips the check or calls onOpen, and a right click calls onProperties. Mouse
 * points pass through LayoutPoint before any hit test.
 */
#include "personal/FavoritesTreeCtrl.h"

#include <wx/bitmap.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <vector>

#include "foundation/config/AppGlobals.h"
#include "personal/BookmarkFile.h"
#include "personal/FavoritesModel.h"
#include "platform/Files.h"
#include "platform/WxText.h"

namespace {

// Ties an item to the number of its bookmark section. The tree owns the object and deletes it with
// the item.
class BookmarkIndexData : public wxTreeItemData {
 public:
  explicit BookmarkIndexData(int i) : index(i) {}
  int index;
};

wxImage LoadIconImage(const std::string& path) {
  std::string data;
  if (!plat::ReadFile(path, data) || data.empty()) return wxImage();
  // Each handler is added only if none is registered yet; wxImage takes ownership of it.
  if (wxImage::FindHandler(wxBITMAP_TYPE_ICO) == nullptr) wxImage::AddHandler(new wxICOHandler);
  if (wxImage::FindHandler(wxBITMAP_TYPE_PNG) == nullptr) wxImage::AddHandler(new wxPNGHandler);
  wxMemoryInputStream in(data.data(), data.size());
  wxImage image;
  // Silences wxWidgets' log messages while the picture is decoded; a failure shows only in the
  // empty image returned.
  wxLogNull quiet;
  // The format is taken from the data, not from the file's extension.
  if (!image.LoadFile(in, wxBITMAP_TYPE_ANY) || !image.IsOk()) return wxImage();
  // An image list holds pictures of one size only, so others are scaled to it.
  if (image.GetWidth() != kBookmarkIconWidth || image.GetHeight() != kBookmarkIconHeight)
    image.Rescale(kBookmarkIconWidth, kBookmarkIconHeight, wxIMAGE_QUALITY_HIGH);
  if (image.HasMask() && !image.HasAlpha()) image.InitAlpha();
  return image;
}

// Stands in for an icon that cannot be loaded. It is fully transparent and keeps the place in the
// list, so the numbers of the icons after it do not shift.
wxImage BlankIcon() {
  wxImage image(kBookmarkIconWidth, kBookmarkIconHeight);
  image.InitAlpha();
  for (int y = 0; y < kBookmarkIconHeight; ++y)
    for (int x = 0; x < kBookmarkIconWidth; ++x) image.SetAlpha(x, y, 0);
  return image;
}

}  // namespace

FavoritesTreeCtrl::FavoritesTreeCtrl(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxTreeCtrl(parent, id, pos, size,
                 wxTR_HIDE_ROOT | wxTR_NO_LINES | wxTR_NO_BUTTONS | wxTR_SINGLE | wxTR_EDIT_LABELS |
                     wxTR_FULL_ROW_HIGHLIGHT | wxBORDER_THEME) {
  SetLayoutDirection(wxLayout_RightToLeft);
  AddRoot(wxEmptyString);
  SetIndent(0);
  Bind(wxEVT_LEFT_DOWN, &FavoritesTreeCtrl::OnLeftDown, this);
  Bind(wxEVT_LEFT_DCLICK, [](wxMouseEvent&) {});  // a double click does nothing
  Bind(wxEVT_RIGHT_DOWN, &FavoritesTreeCtrl::OnRightDown, this);
  // Labels cannot be edited in the tree, although the style allows it.
  Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, [](wxTreeEvent& event) { event.Veto(); });
  Bind(wxEVT_TREE_BEGIN_DRAG, [](wxTreeEvent&) {});
  Bind(wxEVT_TREE_ITEM_ACTIVATED, [](wxTreeEvent&) {});
}

// The caller owns the list. loaded, if given, receives the number of icons really read, without
// the blank ones.
wxImageList* FavoritesTreeCtrl::MakeBookmarkImages(std::string_view programFolder, int* loaded) {
  auto* list = new wxImageList(kBookmarkIconWidth, kBookmarkIconHeight, true, 50);
  int count = 0;
  for (const std::string& file : BookmarkIconFiles()) {
    wxImage image = LoadIconImage(plat::ResolveCase(plat::JoinPath(programFolder, file)));
    if (image.IsOk()) ++count;
    else image = BlankIcon();
    list->Add(wxBitmap(image));
  }
  if (loaded) *loaded = count;
  return list;
}

wxImageList* FavoritesTreeCtrl::BookmarkImages(std::string_view programFolder) {
  // Built on the first call and shared by all trees from then on; a different folder in a later
  // call has no effect.
  static wxImageList* list = MakeBookmarkImages(programFolder, nullptr);
  return list;
}

void FavoritesTreeCtrl::EnsureImages() {
  // SetImageList leaves ownership outside the tree, as a shared list needs: a tree being destroyed
  // must not delete it.
  if (!GetImageList()) SetImageList(BookmarkImages(g_ProgramFolder));
}

int FavoritesTreeCtrl::ItemIndex(wxTreeItemId item) const {
  if (!item.IsOk()) return -1;
  auto* data = static_cast<BookmarkIndexData*>(GetItemData(item));
  return data ? data->index : -1;
}

void FavoritesTreeCtrl::SetItemIndex(wxTreeItemId item, int index) {
  if (!item.IsOk()) return;
  // The existing object is changed in place, because SetItemData does not free the one it
  // replaces.
  if (auto* data = static_cast<BookmarkIndexData*>(GetItemData(item))) data->index = index;
  else SetItemData(item, new BookmarkIndexData(index));
}

// A selected item has an image of its own; setting both keeps the check looking the same when the
// selection moves.
void FavoritesTreeCtrl::SetBothImages(wxTreeItemId item, int image) {
  SetItemImage(item, image, wxTreeItemIcon_Normal);
  SetItemImage(item, image, wxTreeItemIcon_Selected);
}

void FavoritesTreeCtrl::SetBookmarkAppearance(wxTreeItemId item, ConfigFile& file, const std::string& section,
                                              int index) {
  if (!item.IsOk()) return;
  EnsureImages();
  const BookmarkAppearance a = GetBookmarkAppearance(file, section);
  // An index of -1 leaves the item's stored number alone. The image set below is the unchecked
  // one, so this call also clears the item's check.
  if (index != -1) SetItemIndex(item, index);
  SetItemText(item, plat::ToWx(a.text));
  SetBothImages(item, a.image);
}

void FavoritesTreeCtrl::FillFromFile(ConfigFile& file) {
  Freeze();
  // Deletes the old items with their index data, so item ids kept from before are no longer valid
  // and all checks are lost.
  DeleteChildren(GetRootItem());
  const int size = BookmarkCount(file);
  EnsureImages();
  // Each item made with its text, icon and index at once (the tree measures an item at every
  // change of its text or image).
  for (int i = 0; i < size; ++i) {
    const BookmarkAppearance a = GetBookmarkAppearance(file, BookmarkSectionName(i));
    AppendItem(GetRootItem(), plat::ToWx(a.text), a.image, a.image, new BookmarkIndexData(i));
  }
  const wxTreeItemId first = GetNextFavoritesItem(wxTreeItemId());
  if (first.IsOk()) {
    SelectItem(first);
    ScrollTo(first);
  }
  Thaw();
}

// The new item has no index and no image yet: ItemIndex gives -1 and SetChecked does nothing until
// SetBookmarkAppearance has filled it.
wxTreeItemId FavoritesTreeCtrl::AppendBookmarkItem() { return AppendItem(GetRootItem(), wxEmptyString); }

// Walks the tree from top to bottom: the first child, else the next sibling, else the next sibling
// of the nearest parent that has one. An invalid item starts the walk, and an invalid result ends
// it.
wxTreeItemId FavoritesTreeCtrl::GetNextFavoritesItem(wxTreeItemId item) const {
  if (!item.IsOk()) {
    wxTreeItemIdValue cookie;
    return GetFirstChild(GetRootItem(), cookie);
  }
  if (ItemHasChildren(item)) {
    wxTreeItemIdValue cookie;
    wxTreeItemId child = GetFirstChild(item, cookie);
    if (child.IsOk()) return child;
  }
  for (wxTreeItemId at = item; at.IsOk() && at != GetRootItem(); at = GetItemParent(at)) {
    wxTreeItemId next = GetNextSibling(at);
    if (next.IsOk()) return next;
  }
  return wxTreeItemId();
}

wxTreeItemId FavoritesTreeCtrl::FindBookmarkItem(int index) const {
  for (wxTreeItemId item = GetNextFavoritesItem(wxTreeItemId()); item.IsOk(); item = GetNextFavoritesItem(item))
    if (ItemIndex(item) == index) return item;
  return wxTreeItemId();
}

bool FavoritesTreeCtrl::IsChecked(wxTreeItemId item) const {
  // The test for a negative number matters: an item without an image has -1, whose lowest bit is
  // set, and would count as checked.
  return item.IsOk() && GetItemImage(item, wxTreeItemIcon_Normal) >= 0 &&
         (GetItemImage(item, wxTreeItemIcon_Normal) & 1);
}

void FavoritesTreeCtrl::SetChecked(wxTreeItemId item, bool checked) {
  if (!item.IsOk()) return;
  const int image = GetItemImage(item, wxTreeItemIcon_Normal);
  if (image < 0) return;
  // Only the lowest bit changes: 46 becomes 47 when checked and 46 again when unchecked, so group
  // and state survive.
  SetBothImages(item, checked ? (image | 1) : (image & ~1));
}

wxPoint FavoritesTreeCtrl::LayoutPoint(const wxPoint& point) const {
  // Right to left, the tree is drawn mirrored while its hit test and its item rectangles stay
  // in the left-to-right layout; a mouse point is mirrored into that layout.
  if (GetLayoutDirection() != wxLayout_RightToLeft) return point;
  // In a client area 200 wide, x 0 becomes 199 and 199 becomes 0.
  return wxPoint(GetClientSize().x - 1 - point.x, point.y);
}

wxTreeItemId FavoritesTreeCtrl::ItemAt(const wxPoint& point, int& flags) const {
  flags = 0;
  return const_cast<FavoritesTreeCtrl*>(this)->HitTest(LayoutPoint(point), flags);
}

bool FavoritesTreeCtrl::InCheckArea(wxTreeItemId item, const wxPoint& point) const {
  int flags = 0;
  const wxPoint at = LayoutPoint(point);
  if (!item.IsOk() || const_cast<FavoritesTreeCtrl*>(this)->HitTest(at, flags) != item ||
      !(flags & wxTREE_HITTEST_ONITEMICON))
    return false;
  // The icon's edge where the item begins: the first point of the row that is on the icon.
  // The check box is the icon's part at that edge (the icons draw it there: the right edge of
  // the picture, which a right-to-left tree shows at the item's beginning).
  int edge = at.x;
  // Steps one pixel at a time along the row until the hit test leaves this item's icon or the
  // window's edge is reached.
  while (edge > 0) {
    int f = 0;
    if (const_cast<FavoritesTreeCtrl*>(this)->HitTest(wxPoint(edge - 1, at.y), f) != item ||
        !(f & wxTREE_HITTEST_ONITEMICON))
      break;
    --edge;
  }
  // With the edge at 10, points 10 to 27 are in the check box and 28 is not.
  return at.x - edge < kBookmarkCheckArea;
}

void FavoritesTreeCtrl::OnLeftDown(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId item = ItemAt(event.GetPosition(), flags);
  // Clicks that hit no row, or another part of one, go to the tree's own handling and open
  // nothing.
  if (!item.IsOk() || !(flags & (wxTREE_HITTEST_ONITEM | wxTREE_HITTEST_ONITEMRIGHT | wxTREE_HITTEST_ONITEMINDENT))) {
    event.Skip();
    return;
  }
  if (InCheckArea(item, event.GetPosition())) {
    // Only the check flips; the selection stays where it is.
    SetChecked(item, !IsChecked(item));
    // Returning without Skip keeps the click from the tree, which would otherwise select the item.
    return;
  }
  event.Skip();
  // Opened after the tree has handled the click (and selected the item).
  CallAfter([this, item] {
    // The tree may have been filled anew meanwhile: only an item that is still there opens.
    for (wxTreeItemId at = GetNextFavoritesItem(wxTreeItemId()); at.IsOk(); at = GetNextFavoritesItem(at))
      if (at == item) {
        // The walk compares ids without using the old one, since its item may have been deleted.
        // At most one call is made, and none if onOpen is not set.
        if (onOpen) onOpen(item);
        return;
      }
  });
}

void FavoritesTreeCtrl::OnRightDown(wxMouseEvent& event) {
  int flags = 0;
  const wxTreeItemId item = ItemAt(event.GetPosition(), flags);
  if (!item.IsOk()) return;
  // Selected first, so the properties callback runs with the clicked item as the current one. The
  // check box area has no special meaning here.
  SelectItem(item);
  if (onProperties) onProperties(item);
}
