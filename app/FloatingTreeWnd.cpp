/*
 * Builds a panel holding a second tree with the same items as a source tree, and reports the
 * user's choices as items of that source. The constructor fills the tree once through
 * CopyChildren, which stores the source item in the copy's item data and the copy in m_copies, so
 * both directions can be looked up. A click reaches OnSelChanged and Return or a double click the
 * activation handler; both end in Choose, which translates the copy and calls m_onChoose. The copy
 * is not updated afterwards, so the stored ids hold only while the source tree keeps its items.
 */
#include "app/FloatingTreeWnd.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace {

// A copied item remembers the main tree's item it stands for.
class SourceItemData : public wxTreeItemData {
 public:
  explicit SourceItemData(wxTreeItemId source) : source_(source) {}
  wxTreeItemId source_;
};

}  // namespace

FloatingTreeWnd::FloatingTreeWnd(wxWindow* parent, const wxTreeCtrl& source, std::function<void(wxTreeItemId)> onChoose)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxSize(300, 520), wxBORDER_SIMPLE | wxTAB_TRAVERSAL),
      m_onChoose(std::move(onChoose)) {
  SetBackgroundColour(wxColour(226, 231, 238));
  // The title strip: the name at the right, the close button at the left.
  auto* strip = new wxBoxSizer(wxHORIZONTAL);
  auto* close =
      new wxButton(this, wxID_CLOSE, wxString::FromUTF8("סגור"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  // The button only reports the press; closing the panel is left to whoever set onCloseClicked.
  close->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    if (onCloseClicked) onCloseClicked();
  });
  auto* title = new wxStaticText(this, wxID_ANY, wxString::FromUTF8("עץ הספרים"));
  title->SetFont(title->GetFont().Bold());
  strip->Add(close, 0, wxALIGN_CENTER_VERTICAL | wxALL, 2);
  strip->AddStretchSpacer();
  strip->Add(title, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
  m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_NONE);
  m_tree->SetLayoutDirection(wxLayout_RightToLeft);
  // The images are the main tree's own list (a tree does not own a list it is given).
  m_tree->SetImageList(source.GetImageList());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(strip, 0, wxEXPAND);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);

  // Freeze holds back repainting while a large tree is copied, and the event handlers are bound
  // only after the copying.
  m_filling = true;
  m_tree->Freeze();
  wxTreeItemId root = m_tree->AddRoot("");
  if (source.GetRootItem().IsOk()) CopyChildren(source, source.GetRootItem(), root);
  m_tree->Thaw();
  m_filling = false;
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &FloatingTreeWnd::OnSelChanged, this);
  // Moving through the tree with the keys only selects; Return (or a double click) chooses.
  m_tree->Bind(wxEVT_TREE_KEY_DOWN, [this](wxTreeEvent& event) {
    event.Skip();
    m_keyMove = true;
  });
  m_tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, [this](wxTreeEvent& event) {
    event.Skip();
    Choose(event.GetItem());
  });
}

// The callback runs before the base class destroys the child windows, so the tree and the maps
// still exist while the owner is told.
FloatingTreeWnd::~FloatingTreeWnd() {
  if (onClosed) onClosed();
}

// Walks one level and calls itself for each folder. The children are added before Expand, because
// an item without children has nothing to open.
void FloatingTreeWnd::CopyChildren(const wxTreeCtrl& source, wxTreeItemId from, wxTreeItemId to) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = source.GetFirstChild(from, cookie); c.IsOk(); c = source.GetNextChild(from, cookie)) {
    const int image = source.GetItemImage(c);
    // The same image serves the normal and the selected state. The tree owns the SourceItemData
    // and deletes it with the item.
    wxTreeItemId copy = m_tree->AppendItem(to, source.GetItemText(c), image, image, new SourceItemData(c));
    m_copies[c.GetID()] = copy;
    if (source.ItemHasChildren(c)) {
      CopyChildren(source, c, copy);
      if (source.IsExpanded(c)) m_tree->Expand(copy);
    }
  }
}

wxTreeItemId FloatingTreeWnd::CopyOf(wxTreeItemId source) const {
  auto it = m_copies.find(source.GetID());
  return it == m_copies.end() ? wxTreeItemId() : it->second;
}

// An invalid id, or an item without data such as the hidden root, gives an invalid id.
wxTreeItemId FloatingTreeWnd::SourceOf(wxTreeItemId copy) const {
  if (!copy.IsOk()) return {};
  auto* d = static_cast<SourceItemData*>(m_tree->GetItemData(copy));
  return d ? d->source_ : wxTreeItemId();
}

// The key flag is used up by one selection change, so the next click chooses again.
void FloatingTreeWnd::OnSelChanged(wxTreeEvent& event) {
  event.Skip();
  const bool byKeys = m_keyMove;
  m_keyMove = false;
  if (!m_filling && !byKeys) Choose(event.GetItem());
}

// An item without a source is ignored.
void FloatingTreeWnd::Choose(wxTreeItemId item) {
  if (!m_onChoose) return;
  wxTreeItemId source = SourceOf(item);
  if (source.IsOk()) m_onChoose(source);
}
