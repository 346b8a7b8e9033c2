// The floating tree panel: a small window over the main window with a copy of the book tree,
// so that the library stays within reach while the right panel (and the tree in it) is hidden.
// Choosing a book in it hands the main tree's item of that book to the owner, which opens the
// book as a click in the main tree does.
#pragma once

#include <wx/frame.h>
#include <wx/treectrl.h>

#include <functional>
#include <map>

class FloatingTreeWnd : public wxFrame {
 public:
  // Copies source's items (texts, images, which folders are open). onChoose gets the source
  // item of an item the user selects.
  FloatingTreeWnd(wxWindow* parent, const wxTreeCtrl& source, std::function<void(wxTreeItemId)> onChoose);
  ~FloatingTreeWnd() override;

  wxTreeCtrl* Tree() const { return m_tree; }
  // The copy of a source item (an invalid id for none), and the source of a copied item.
  wxTreeItemId CopyOf(wxTreeItemId source) const;
  wxTreeItemId SourceOf(wxTreeItemId copy) const;

  // Told when the window goes away (closed by the user or by the owner).
  std::function<void()> onClosed;

 private:
  void CopyChildren(const wxTreeCtrl& source, wxTreeItemId from, wxTreeItemId to);
  void OnSelChanged(wxTreeEvent& event);

  wxTreeCtrl* m_tree = nullptr;
  std::function<void(wxTreeItemId)> m_onChoose;
  std::map<void*, wxTreeItemId> m_copies;  // source item -> copy
  bool m_filling = false;
};
