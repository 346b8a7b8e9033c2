// The floating tree panel: a small window floating over the main window's panes with a copy of
// the book tree, so that the library stays within reach while the right panel (and the tree in
// it) is hidden. It is a child of the main window, not a window of its own: the main window
// runs modally, and a modal window lets no other top-level window of the program take input.
// Clicking an item (or Return on it) hands the main tree's item to the owner, which opens the
// book as a click in the main tree does; moving through the tree with the keys only selects.
#pragma once

#include <wx/panel.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>

class FloatingTreeWnd : public wxPanel {
 public:
  // Copies source's items (texts, images, which folders are open). onChoose gets the source
  // item of an item the user selects.
  FloatingTreeWnd(wxWindow* parent, const wxTreeCtrl& source, std::function<void(wxTreeItemId)> onChoose);
  ~FloatingTreeWnd() override;

  wxTreeCtrl* Tree() const { return m_tree; }
  // The copy of a source item (an invalid id for none), and the source of a copied item.
  wxTreeItemId CopyOf(wxTreeItemId source) const;
  wxTreeItemId SourceOf(wxTreeItemId copy) const;

  // Told when the window goes away.
  std::function<void()> onClosed;
  // The close button in its title strip was pressed.
  std::function<void()> onCloseClicked;

 private:
  void CopyChildren(const wxTreeCtrl& source, wxTreeItemId from, wxTreeItemId to);
  void OnSelChanged(wxTreeEvent& event);
  void Choose(wxTreeItemId item);

  wxTreeCtrl* m_tree = nullptr;
  std::function<void(wxTreeItemId)> m_onChoose;
  std::map<void*, wxTreeItemId> m_copies;  // source item -> copy
  bool m_filling = false;
  bool m_keyMove = false;  // the next selection change comes from the keyboard
};
