// The main window's search panel (the search line, its options and buttons, "ALL" and "NONE"
// over the tree), the book tree as the search's scope, and the checked books. The logic is the
// search core's (search/); this file binds it to the controls and the tree control.
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Di7Dlg.h"
#include "app/Di7DlgNavigationUi.h"
#include "app/MainServices.h"
#include "app/SearchBoxUi.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramSettings.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/WxText.h"
#include "search/BookSelection.h"
#include "search/BookTreeAccess.h"
#include "search/CheckedBooks.h"
#include "search/SearchScope.h"

namespace {

wxTreeItemId ToWxItem(BookTreeItem item) { return wxTreeItemId(reinterpret_cast<void*>(item)); }
BookTreeItem FromWxItem(wxTreeItemId item) {
  return item.IsOk() ? reinterpret_cast<BookTreeItem>(item.GetID()) : kNoTreeItem;
}

// The image of a tree item holds a check box at its start and the folder or page after it.
constexpr int kCheckBoxWidth = 13;
// The tree's room between an item's icon and its text.
constexpr int kIconTextGap = 3;

const char* const kSkipDuplicateTip =
    "כאשר מסמנים לחיפוש ספר לא מנוקד וגם מסמנים את אותו ספר מנוקד - החיפוש יתבצע רק בספר המנוקד";

// The mode's name on the mode button; a mode out of range (a damaged history file) leaves the
// caption as it is.
void ShowModeCaption(wxButton* button, int mode) {
  if (mode >= 0 && mode < kSearchModeCount) button->SetLabel(plat::ToWx(g_SearchModeNames[mode]));
}

}  // namespace

// The book tree control as the search core sees it.
class MainBookTreeAccess : public BookTreeAccess {
 public:
  explicit MainBookTreeAccess(CDi7Dlg& dlg) : m_dlg(dlg) {}

  BookTreeItem FirstRoot() const override {
    wxTreeCtrl* t = Tree();
    if (!t || !t->GetRootItem().IsOk()) return kNoTreeItem;
    wxTreeItemIdValue cookie;
    return FromWxItem(t->GetFirstChild(t->GetRootItem(), cookie));
  }
  BookTreeItem FirstChild(BookTreeItem item) const override {
    wxTreeCtrl* t = Tree();
    if (!t || item == kNoTreeItem) return kNoTreeItem;
    wxTreeItemIdValue cookie;
    return FromWxItem(t->GetFirstChild(Wx(item), cookie));
  }
  BookTreeItem NextSibling(BookTreeItem item) const override {
    wxTreeCtrl* t = Tree();
    return t && item != kNoTreeItem && !IsRoot(item) ? FromWxItem(t->GetNextSibling(Wx(item))) : kNoTreeItem;
  }
  BookTreeItem Parent(BookTreeItem item) const override {
    wxTreeCtrl* t = Tree();
    return t && item != kNoTreeItem && !IsRoot(item) ? FromWxItem(t->GetItemParent(Wx(item))) : kNoTreeItem;
  }
  std::int32_t ItemData(BookTreeItem item) const override {
    return item == kNoTreeItem || IsRoot(item) ? kNotABookItemData : m_dlg.GetTreeItemData(Wx(item));
  }
  int ItemImage(BookTreeItem item) const override {
    return item == kNoTreeItem || IsRoot(item) ? -1 : m_dlg.GetTreeItemImage(Wx(item));
  }
  std::string ItemText(BookTreeItem item) const override {
    wxTreeCtrl* t = Tree();
    return t && item != kNoTreeItem && !IsRoot(item) ? plat::FromWx(t->GetItemText(Wx(item))) : std::string();
  }
  bool IsRoot(BookTreeItem item) const override {
    wxTreeCtrl* t = Tree();
    return item == kTreeRootItem || (t && ToWxItem(item) == t->GetRootItem());
  }
  void SetTreeCheck(bool checked, BookTreeItem item) override {
    m_dlg.SetTreeCheck(checked, item == kNoTreeItem || IsRoot(item) ? wxTreeItemId() : ToWxItem(item));
  }

 private:
  wxTreeCtrl* Tree() const { return m_dlg.BookTree(); }
  wxTreeItemId Wx(BookTreeItem item) const { return item == kTreeRootItem ? Tree()->GetRootItem() : ToWxItem(item); }
  CDi7Dlg& m_dlg;
};

struct CDi7Dlg::SearchPanel {
  explicit SearchPanel(CDi7Dlg& dlg) : tree(dlg) {}
  ~SearchPanel() {
    if (MainBookTree() == &tree) SetMainBookTree(nullptr);
  }
  MainBookTreeAccess tree;
  wxComboBox* line = nullptr;
  wxTextCtrl* text = nullptr;  // hidden
  wxCheckBox* wholeWord = nullptr;
  wxCheckBox* ktivHaser = nullptr;
  wxCheckBox* mergeOverlapped = nullptr;
  wxCheckBox* skipDuplicate = nullptr;
  wxButton* mode = nullptr;
  std::vector<wxWindow*> bar;  // in their order from the right
  wxButton* checkAll = nullptr;
  wxButton* checkNone = nullptr;
};

void CDi7Dlg::SearchPanelDeleter::operator()(SearchPanel* panel) const { delete panel; }

void CDi7Dlg::CreateSearchPanel() {
  if (m_search) return;
  m_search.reset(new SearchPanel(*this));
  SearchPanel& s = *m_search;
  SetMainBookTree(&s.tree);
  auto rtl = [](wxWindow* w) {
    w->SetLayoutDirection(wxLayout_RightToLeft);
    return w;
  };
  s.line = new wxComboBox(this, kSearchLineId, wxEmptyString, wxDefaultPosition, wxSize(280, -1));
  rtl(s.line);
  plat::SetDropDownRightToLeft(*s.line);
  s.text = new wxTextCtrl(this, kSearchTextId, wxEmptyString);
  s.text->SetMaxLength(kMaxSearchTextLength);
  s.text->Hide();
  s.mode = new wxButton(this, kSearchModeButtonId, wxEmptyString, wxDefaultPosition, wxSize(120, -1));
  s.bar = {s.line, s.mode};
  const struct {
    int id;
    const char* label;
    void (SearchBoxUi::*handler)();
  } buttons[] = {
      {kFindButtonId, "Find", &SearchBoxUi::OnFind},
      {kNextButtonId, "Next", &SearchBoxUi::OnNext},
      {kPrevButtonId, "Prev", &SearchBoxUi::OnPrev},
      {kMarkButtonId, "Mark", &SearchBoxUi::OnMark},
      {kClearEditButtonId, "ClearEdit", &SearchBoxUi::OnClearEdit},
      {kSelectBookWizardButtonId, "SelectBookWizard", &SearchBoxUi::OnSelectBookWizard},
  };
  for (const auto& b : buttons) {
    auto* button = new wxButton(this, b.id, b.label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    button->Bind(wxEVT_BUTTON, [this, handler = b.handler](wxCommandEvent&) { (SearchBox().*handler)(); });
    s.bar.push_back(button);
  }
  m_searchBox->Bind();
  s.wholeWord = new wxCheckBox(this, kWholeWordId, "Whole\nworld");
  s.ktivHaser = new wxCheckBox(this, kKtivHaserId, "Ktiv\nHaser");
  s.mergeOverlapped = new wxCheckBox(this, kMergeOverlappedId, wxString::FromUTF8("אחד תוצאות קרובות"));
  s.skipDuplicate = new wxCheckBox(this, kSkipDuplicateId, wxString::FromUTF8("המנע מחיפוש כפול"));
  rtl(s.mergeOverlapped);
  rtl(s.skipDuplicate);
  s.skipDuplicate->SetToolTip(wxString::FromUTF8(kSkipDuplicateTip));
  s.skipDuplicate->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { OnSkipDuplicateSearch(); });
  for (wxWindow* w : {static_cast<wxWindow*>(s.wholeWord), static_cast<wxWindow*>(s.ktivHaser),
                      static_cast<wxWindow*>(s.mergeOverlapped), static_cast<wxWindow*>(s.skipDuplicate)})
    s.bar.push_back(w);
  // Hidden buttons of the developer's panel.
  auto* orButton = new wxButton(this, kOrButtonId, "OR");
  // The cross-reference report of the shown book, as command 29102 runs it.
  orButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCommand(29102); });
  orButton->Hide();
  auto* debug = new wxButton(this, kDebugButtonId, "Debug");
  debug->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ToggleSettingsPanel(); });
  debug->Hide();
  // The one-off blank marker: hidden and disabled, never shown.
  auto* markBlanks = new wxButton(this, kMarkBlanksButtonId, "Open library");
  markBlanks->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { MarkBlanksInInputFile(); });
  markBlanks->Disable();
  markBlanks->Hide();

  s.checkAll = new wxButton(this, kCheckAllBooksId, "ALL", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  s.checkNone = new wxButton(this, kCheckNoBooksId, "NONE", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  s.checkAll->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCheckAllBooks(); });
  s.checkNone->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCheckNoBooks(); });

  // A press on an item's check box toggles it and goes no further: it neither selects the
  // item nor opens the book, nor starts a drag (bound last, so it comes before the drag's).
  auto onPress = [this](wxMouseEvent& event) {
    if (!ToggleTreeCheckAt(event.GetPosition())) event.Skip();
  };
  m_tree->Bind(wxEVT_LEFT_DOWN, onPress);
  m_tree->Bind(wxEVT_LEFT_DCLICK, onPress);

  m_searchInputs.mergeOverlapped = g_MergeOverlappedResults;
  m_searchInputs.skipDuplicate = g_SkipDuplicateSearch;
  ShowSearchInputs();
}

SearchInputs& CDi7Dlg::TakeSearchInputs() {
  SearchInputs& in = m_searchInputs;
  TakeSearchSettings(in);
  if (m_search) {
    SearchPanel& s = *m_search;
    in.text = plat::FromWx(s.text->GetValue());
    if (in.text.size() > kMaxSearchTextLength) in.text.resize(kMaxSearchTextLength);
    in.wholeWord = s.wholeWord->GetValue();
    in.ktivHaser = s.ktivHaser->GetValue();
    in.mergeOverlapped = s.mergeOverlapped->GetValue();
    in.skipDuplicate = s.skipDuplicate->GetValue();
  }
  g_MergeOverlappedResults = in.mergeOverlapped;
  g_SkipDuplicateSearch = in.skipDuplicate;
  return in;
}

void CDi7Dlg::ShowSearchInputs() {
  if (!m_search) return;
  SearchPanel& s = *m_search;
  const SearchInputs& in = m_searchInputs;
  s.text->ChangeValue(plat::ToWx(in.text));
  s.wholeWord->SetValue(in.wholeWord);
  s.ktivHaser->SetValue(in.ktivHaser);
  s.mergeOverlapped->SetValue(in.mergeOverlapped);
  s.skipDuplicate->SetValue(in.skipDuplicate);
  ShowModeCaption(s.mode, in.mode);
}

void CDi7Dlg::UpdateSearchModeButton() {
  g_UserActivitySeen = true;
  if (m_search) ShowModeCaption(m_search->mode, m_searchInputs.mode);
}

void CDi7Dlg::OnSkipDuplicateSearch() { TakeSearchInputs(); }

bool CDi7Dlg::ParseSearchText() {
  SearchInputs& in = TakeSearchInputs();
  const bool ok = ::ParseSearchText(in);
  // The parse turned the '+' of the text into blanks.
  if (m_search) m_search->text->ChangeValue(plat::ToWx(in.text));
  return ok;
}

void CDi7Dlg::ExpandKtivHaser(const std::string& word) { ::ExpandKtivHaser(word); }

// ---- The scope -----------------------------------------------------------------------------

BookTreeAccess& CDi7Dlg::BookTreeView() {
  if (!m_search) CreateSearchPanel();
  return m_search->tree;
}

bool CDi7Dlg::IsTreeItemChecked(wxTreeItemId item) const {
  return m_search && item.IsOk() && ::IsTreeItemChecked(m_search->tree, FromWxItem(item));
}

wxTreeItemId CDi7Dlg::GetNextBookTreeItem(wxTreeItemId item) const {
  if (!m_search || !item.IsOk()) return wxTreeItemId();
  BookTreeItem next = GetNextTreeItem(m_search->tree, FromWxItem(item));
  return next == kNoTreeItem ? wxTreeItemId() : ToWxItem(next);
}

std::string CDi7Dlg::GetTreeItemPath(wxTreeItemId item) const {
  return m_search && item.IsOk() ? ::GetTreeItemPath(m_search->tree, FromWxItem(item)) : std::string();
}

bool CDi7Dlg::AreAllBooksChecked() const { return m_search && ::AreAllBooksChecked(m_search->tree); }

void CDi7Dlg::OnCheckAllBooks() { CheckAllBooks(BookTreeView(), true); }
void CDi7Dlg::OnCheckNoBooks() { CheckAllBooks(BookTreeView(), false); }

BookInfo* CDi7Dlg::GetPairedEdition(BookInfo* book) const { return ::GetPairedEdition(book); }

bool CDi7Dlg::IsSkippedDuplicateEdition(wxTreeItemId bookItem) const {
  return m_search && bookItem.IsOk() && ::IsSkippedDuplicateEdition(m_search->tree, FromWxItem(bookItem));
}

std::vector<BookInfo*> CDi7Dlg::GetCheckedBookList() const {
  return m_search ? ::GetCheckedBookList(m_search->tree) : std::vector<BookInfo*>{};
}

std::string CDi7Dlg::EncodeBookSelection() const {
  return m_search ? ::EncodeBookSelection(m_search->tree, wxGetKeyState(WXK_SHIFT)) : std::string();
}

void CDi7Dlg::DecodeBookSelection(const std::string& selection, bool check, bool resetFirst) {
  ::DecodeBookSelection(BookTreeView(), selection, check, resetFirst);
}

int CDi7Dlg::CountCheckedBookFiles() const { return m_search ? ::CountCheckedBookFiles(m_search->tree) : 0; }

int CDi7Dlg::ApplyTextConvertToCheckedBooks() {
  return ::ApplyTextConvertToCheckedBooks(BookTreeView(), m_textConvert);
}

int CDi7Dlg::UndoTextConvertOnCheckedBooks() { return ::UndoTextConvertOnCheckedBooks(BookTreeView(), m_textConvert); }

bool CDi7Dlg::ToggleTreeCheckAt(wxPoint point) {
  if (!m_tree) return false;
  int flags = 0;
  wxTreeItemId item = m_tree->HitTest(point, flags);
  if (!item.IsOk() || !(flags & wxTREE_HITTEST_ONITEMICON)) return false;
  const int image = m_tree->GetItemImage(item);
  if (image < 0 || image >= g_BookImageCount) return false;
  // The icon stands just before the item's text (in the tree's logical, left-to-right
  // coordinates, which a right-to-left tree mirrors on the screen). Its bitmap is drawn
  // unmirrored, the check box at the bitmap's left: in a right-to-left tree that is the end of
  // the icon next to the text, in a left-to-right one the end away from it.
  wxRect text;
  if (!m_tree->GetBoundingRect(item, text, true)) return false;
  const int iconWidth = m_treeImages ? m_treeImages->GetSize().x : 28;
  const int iconRight = text.x - kIconTextGap;
  const bool mirrored = m_tree->GetLayoutDirection() == wxLayout_RightToLeft;
  const int boxLeft = mirrored ? iconRight - kCheckBoxWidth : iconRight - iconWidth;
  const bool onBox = point.x >= boxLeft - 1 && point.x <= boxLeft + kCheckBoxWidth + 1;
  if (!onBox) return false;
  // A fully checked item is cleared; an unchecked or partly checked one is checked.
  SetTreeCheck(TreeCheckState(image) != kTreeChecked, item);
  g_UserActivitySeen = true;
  return true;
}

// ---- Layout --------------------------------------------------------------------------------

int CDi7Dlg::LayoutSearchBar(int top) {
  if (!m_search) return 0;
  const int margin = 6, gap = 6;
  const int right = GetClientSize().x - margin;
  const int left = margin;
  int x = right, y = top, rowHeight = 0;
  for (wxWindow* w : m_search->bar) {
    wxSize size = w->GetBestSize();
    if (w == m_search->line) size.x = std::max(160, std::min(320, GetClientSize().x / 6));
    if (w == m_search->mode) size.x = std::max(size.x, 110);
    size.y = std::max(size.y, 28);
    if (x - size.x < left && x != right) {
      // The next row.
      x = right;
      y += rowHeight + 4;
      rowHeight = 0;
    }
    rowHeight = std::max(rowHeight, size.y);
    w->SetSize(x - size.x, y, size.x, size.y);
    x -= size.x + gap;
  }
  return y + rowHeight - top + 4;
}

int CDi7Dlg::PlaceScopeButtons(int x, int top, int width) {
  if (!m_search) return top;
  wxButton* all = m_search->checkAll;
  wxButton* none = m_search->checkNone;
  const bool shown = m_tree->IsShown();
  all->Show(shown);
  none->Show(shown);
  if (!shown) return top;
  const wxSize a = all->GetBestSize(), n = none->GetBestSize();
  const int h = std::max({a.y, n.y, 26});
  // Right to left over the tree: "ALL" at the right edge, "NONE" beside it.
  const int right = x + width;
  all->SetSize(right - a.x - 4, top, a.x + 4, h);
  none->SetSize(right - a.x - 4 - 6 - n.x - 4, top, n.x + 4, h);
  return top + h + 4;
}
