// The favourites tree (control 1079): a flat, right-to-left list with one item per bookmark of
// the current file. An item's data is its bookmark's index; its image is group x 10 + state x 2
// + check, from the 80 icons of 39 x 16 pixels. A click in the icon's check area (the 18 pixels
// at the edge where items begin) flips the check; any other click on an item opens it, also
// when it is selected already; a right click opens its properties. Labels are never edited.
#pragma once

#include <wx/imaglist.h>
#include <wx/treectrl.h>

#include <functional>
#include <string>
#include <string_view>

#include "foundation/config/ConfigFile.h"

class FavoritesTreeCtrl : public wxTreeCtrl {
 public:
  static constexpr int kId = 1079;

  FavoritesTreeCtrl(wxWindow* parent, int id = kId, const wxPoint& pos = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

  // What a click on an item does (set by the owner).
  std::function<void(wxTreeItemId)> onOpen;
  std::function<void(wxTreeItemId)> onProperties;

  // The image list, built on first use from "pics/BOOKMARKS" of the program folder.
  void EnsureImages();
  // The image list of the 80 icons from a program folder, made on the first call; it lives for
  // the process.
  static wxImageList* BookmarkImages(std::string_view programFolder);
  // Makes such a list (the caller owns it): a file that cannot be read gets a blank placeholder
  // in its slot, so that every other icon keeps its index. loaded receives the icons read.
  static wxImageList* MakeBookmarkImages(std::string_view programFolder, int* loaded);

  // The item's bookmark index (-1 without one).
  int ItemIndex(wxTreeItemId item) const;
  void SetItemIndex(wxTreeItemId item, int index);
  // The item's text and icon from the section (the check cleared); the index unless it is -1.
  void SetBookmarkAppearance(wxTreeItemId item, ConfigFile& file, const std::string& section, int index);
  // Every bookmark of the file as an item, in order, the first one selected and in view.
  void FillFromFile(ConfigFile& file);
  // A new item at the end, with an empty text.
  wxTreeItemId AppendBookmarkItem();
  // The first item whose index is the one given (null when none).
  wxTreeItemId FindBookmarkItem(int index) const;
  // The next item in pre-order; null after the last (the first item for a null one).
  wxTreeItemId GetNextFavoritesItem(wxTreeItemId item) const;

  bool IsChecked(wxTreeItemId item) const;
  void SetChecked(wxTreeItemId item, bool checked);
  // The image of both the normal and the selected state.
  void SetBothImages(wxTreeItemId item, int image);

  // Whether a point (client coordinates, as the mouse gives them) lies in the check area of
  // the item's icon.
  bool InCheckArea(wxTreeItemId item, const wxPoint& point) const;
  // The item under a mouse point, with the hit-test flags.
  wxTreeItemId ItemAt(const wxPoint& point, int& flags) const;
  // A mouse point in the layout that the hit test and the item rectangles use.
  wxPoint LayoutPoint(const wxPoint& point) const;

 private:
  void OnLeftDown(wxMouseEvent& event);
  void OnRightDown(wxMouseEvent& event);
};
