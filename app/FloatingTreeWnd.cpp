#include "app/FloatingTreeWnd.h"

#include <wx/sizer.h>

#include <utility>

namespace {

// A copied item remembers the main tree's item it stands for.
class SourceItemData : public wxTreeItemData {
 public:
  explicit SourceItemData(wxTreeItemId source) : source_(source) {}
  wxTreeItemId source_;
};

}  // namespace

FloatingTreeWnd::FloatingTreeWnd(wxWindow* parent, const wxTreeCtrl& source,
                                 std::function<void(wxTreeItemId)> onChoose)
    : wxFrame(parent, wxID_ANY, wxString::FromUTF8("עץ הספרים"), wxDefaultPosition, wxSize(300, 520),
              wxCAPTION | wxCLOSE_BOX | wxRESIZE_BORDER | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT |
                  wxFRAME_NO_TASKBAR),
      m_onChoose(std::move(onChoose)) {
  m_tree = new wxTreeCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxTR_HAS_BUTTONS | wxTR_HIDE_ROOT | wxTR_LINES_AT_ROOT | wxTR_SINGLE | wxBORDER_NONE);
  m_tree->SetLayoutDirection(wxLayout_RightToLeft);
  // The images are the main tree's own list (a tree does not own a list it is given).
  m_tree->SetImageList(source.GetImageList());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(m_tree, 1, wxEXPAND);
  SetSizer(sizer);

  m_filling = true;
  m_tree->Freeze();
  wxTreeItemId root = m_tree->AddRoot("");
  if (source.GetRootItem().IsOk()) CopyChildren(source, source.GetRootItem(), root);
  m_tree->Thaw();
  m_filling = false;
  m_tree->Bind(wxEVT_TREE_SEL_CHANGED, &FloatingTreeWnd::OnSelChanged, this);
}

FloatingTreeWnd::~FloatingTreeWnd() {
  if (onClosed) onClosed();
}

void FloatingTreeWnd::CopyChildren(const wxTreeCtrl& source, wxTreeItemId from, wxTreeItemId to) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = source.GetFirstChild(from, cookie); c.IsOk(); c = source.GetNextChild(from, cookie)) {
    const int image = source.GetItemImage(c);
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

wxTreeItemId FloatingTreeWnd::SourceOf(wxTreeItemId copy) const {
  if (!copy.IsOk()) return {};
  auto* d = static_cast<SourceItemData*>(m_tree->GetItemData(copy));
  return d ? d->source_ : wxTreeItemId();
}

void FloatingTreeWnd::OnSelChanged(wxTreeEvent& event) {
  event.Skip();
  if (m_filling || !m_onChoose) return;
  wxTreeItemId source = SourceOf(event.GetItem());
  if (source.IsOk()) m_onChoose(source);
}
