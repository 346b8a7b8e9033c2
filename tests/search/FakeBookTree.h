// A book tree without a tree control for the search's tests: folders and book items with their
// images and item data, the check marks set as the main window sets them (the item and its
// descendants, then the marks of the folders above), and the program's book table filled with
// records that hang in it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "library/BookTable.h"
#include "search/BookTreeAccess.h"

class FakeBookTree : public BookTreeAccess {
 public:
  struct Node {
    BookTreeItem parent = kNoTreeItem;  // 0 (the root) for a top item
    std::vector<BookTreeItem> children;
    std::string text;
    int image = kTreeKindTopFolder;
    std::int32_t data = kNotABookItemData;
  };

  FakeBookTree() {
    g_BookTable.Clear();
    nodes_.push_back(std::make_unique<Node>());  // the root
  }
  ~FakeBookTree() override { g_BookTable.Clear(); }

  // Items are handles 1, 2, ... in the order they are made; the root is kRoot.
  static constexpr BookTreeItem kRoot = 1;

  BookTreeItem AddFolder(BookTreeItem parent, const std::string& text) {
    const int kind = parent == kRoot ? kTreeKindTopFolder : kTreeKindFolder;
    return AddNode(parent, text, kind, kNotABookItemData);
  }
  // A special item (tools, the welcome page): its image is beyond the library's.
  BookTreeItem AddSpecial(BookTreeItem parent, const std::string& text) {
    return AddNode(parent, text, g_BookImageCount + 1, kNotABookItemData);
  }
  // A record of the table and its book item under a folder (kRoot: a record of no folder).
  BookRecord& AddBook(BookTreeItem folder, int uniqueId, const std::string& text = {}) {
    BookRecord r;
    r.info.uniqueId = uniqueId;
    r.info.title = text.empty() ? "book" + std::to_string(uniqueId) : text;
    r.fileName = r.info.title + ".txt";
    r.path = "/lib/Books/" + r.fileName;
    r.isTextBook = 1;
    r.isPlainFile = 1;
    BookRecord* rec = g_BookTable.Append(r);
    const BookTreeItem item =
        AddNode(folder, rec->info.title, kTreeKindBook, MakeBookItemData(rec->info.tableIndex, 0));
    rec->info.treeItem = item;
    rec->parentItem = folder == kRoot ? kTreeRootItem : folder;
    return *rec;
  }

  Node& At(BookTreeItem item) { return *nodes_[item - 1]; }
  int State(BookTreeItem item) const { return TreeCheckState(nodes_[item - 1]->image); }
  // The ids of the checked books of the table, in table order.
  std::vector<int> CheckedIds() const {
    std::vector<int> ids;
    for (int i = 0; i < g_BookTable.Count(); ++i)
      if (IsTreeItemChecked(*this, g_BookTable[i].info.treeItem)) ids.push_back(g_BookTable[i].info.uniqueId);
    return ids;
  }

  // TreeAccess
  BookTreeItem FirstRoot() const override { return FirstChild(kRoot); }
  BookTreeItem FirstChild(BookTreeItem item) const override {
    const Node* n = Find(item);
    return n && !n->children.empty() ? n->children.front() : kNoTreeItem;
  }
  BookTreeItem NextSibling(BookTreeItem item) const override {
    const Node* n = Find(item);
    const Node* p = n ? Find(n->parent) : nullptr;
    if (!p) return kNoTreeItem;
    for (std::size_t i = 0; i + 1 < p->children.size(); ++i)
      if (p->children[i] == item) return p->children[i + 1];
    return kNoTreeItem;
  }
  BookTreeItem Parent(BookTreeItem item) const override {
    const Node* n = Find(item);
    return n ? n->parent : kNoTreeItem;
  }
  std::int32_t ItemData(BookTreeItem item) const override {
    const Node* n = Find(item);
    return n ? n->data : kNotABookItemData;
  }
  int ItemImage(BookTreeItem item) const override {
    const Node* n = Find(item);
    return n && item != kRoot ? n->image : -1;
  }
  std::string ItemText(BookTreeItem item) const override {
    const Node* n = Find(item);
    return n ? n->text : std::string();
  }
  bool IsRoot(BookTreeItem item) const override { return item == kRoot || item == kTreeRootItem; }

  // BookTreeAccess
  void SetTreeCheck(bool checked, BookTreeItem item) override {
    ++setCalls;
    if (item == kNoTreeItem || item == kTreeRootItem) item = kRoot;
    if (!Find(item)) return;
    SetRecursive(checked, item);
    if (item == kRoot) return;
    for (BookTreeItem p = At(item).parent; p != kRoot && p != kNoTreeItem; p = At(p).parent) {
      Node& folder = At(p);
      if (folder.image >= g_BookImageCount) break;
      bool any = false, all = true;
      for (BookTreeItem c : folder.children) {
        const int image = At(c).image;
        if (image >= g_BookImageCount) continue;
        const int s = TreeCheckState(image);
        any = any || s != kTreeUnchecked;
        all = all && s == kTreeChecked;
      }
      const int state = folder.children.empty() || !any ? kTreeUnchecked : all ? kTreeChecked : kTreePartlyChecked;
      folder.image = (folder.image & ~3) | state;
    }
  }

  int setCalls = 0;

 private:
  const Node* Find(BookTreeItem item) const {
    return item >= 1 && item <= nodes_.size() ? nodes_[item - 1].get() : nullptr;
  }
  BookTreeItem AddNode(BookTreeItem parent, const std::string& text, int image, std::int32_t data) {
    auto n = std::make_unique<Node>();
    n->parent = parent;
    n->text = text;
    n->image = image;
    n->data = data;
    nodes_.push_back(std::move(n));
    const BookTreeItem item = nodes_.size();
    At(parent).children.push_back(item);
    return item;
  }
  void SetRecursive(bool checked, BookTreeItem item) {
    Node& n = At(item);
    if (item != kRoot && n.image >= 0 && n.image < g_BookImageCount)
      n.image = (n.image & ~3) | (checked ? kTreeChecked : kTreeUnchecked);
    for (BookTreeItem c : n.children) SetRecursive(checked, c);
  }

  std::vector<std::unique_ptr<Node>> nodes_;
};
