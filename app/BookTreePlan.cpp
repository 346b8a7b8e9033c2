/*
 * Turns the book table into a flat list of tree nodes that point at their parents by index. One
 * pass over the table makes folder nodes on demand and a book node for a record that is not
 * hidden, with a path map and a same-folder shortcut to find the parent. If user books turned up,
 * a second stage moves their branch to the end and renumbers the parents. A separate function
 * works out a folder's mark from its children's.
 */
#include "app/BookTreePlan.h"

#include <map>

#include "library/LibrarySettings.h"
#include "platform/CodePage.h"

const std::string& MyBooksTreeTitle() {
  static const std::string kTitle = cp1255::W("הספרים שלי");
  return kTitle;
}

namespace {

// The folders between "Books/" and the file name of a pathFromBooks.
std::vector<std::string> FolderParts(const std::string& pathFromBooks) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // Runs one step past the end so that the last part is closed too; doubled separators give no
  // empty part.
  for (std::size_t i = 0; i <= pathFromBooks.size(); ++i) {
    if (i == pathFromBooks.size() || pathFromBooks[i] == '/' || pathFromBooks[i] == '\\') {
      if (i > start) parts.push_back(pathFromBooks.substr(start, i - start));
      start = i + 1;
    }
  }
  // The first part is the Books folder itself, the last the file name.
  if (parts.size() < 2) return {};
  // "Books/A/B/x.txt" gives A and B; "Books/x.txt" gives an empty list, so its book becomes a root
  // item.
  return std::vector<std::string>(parts.begin() + 1, parts.end() - 1);
}

// A pathFromBooks up to its last separator: the same for two paths whose folder parts are the same.
std::string_view FolderOf(const std::string& pathFromBooks) {
  // The view points into the caller's string, so it holds only while that string is unchanged.
  const std::size_t end = pathFromBooks.find_last_of("/\\");
  return end == std::string::npos ? std::string_view() : std::string_view(pathFromBooks).substr(0, end);
}

}  // namespace

std::vector<BookTreeNode> BuildBookTreePlan(BookTable& table) {
  std::vector<BookTreeNode> nodes;
  nodes.reserve(static_cast<std::size_t>(table.Count()) + 64);
  std::map<std::string, int> folderNodes;  // folder path below Books -> node
  int myBooksNode = -1;
  // The books of one folder come one after another: the folder of the book before, and its node.
  std::string_view lastFolder;
  int lastFolderNode = -1;
  bool haveLastFolder = false;
  for (int i = 0; i < table.Count(); ++i) {
    BookRecord& rec = table[i];
    if (rec.info.hiddenFromIndex == 1) continue;
    int parent = -1;
    if (rec.isUserBook) {
      if (myBooksNode < 0) {
        BookTreeNode n;
        n.text = MyBooksTreeTitle();
        nodes.push_back(n);
        myBooksNode = static_cast<int>(nodes.size()) - 1;
      }
      parent = myBooksNode;
    } else if (const std::string_view folder = FolderOf(rec.pathFromBooks); haveLastFolder && folder == lastFolder) {
      parent = lastFolderNode;
    } else {
      std::string key;
      for (const std::string& part : FolderParts(rec.pathFromBooks)) {
        // The key grows with the depth ("/A", then "/A/B"), which keeps folders of the same name
        // under different parents apart.
        key += "/" + part;
        auto it = folderNodes.find(key);
        if (it == folderNodes.end()) {
          BookTreeNode n;
          n.parent = parent;
          n.text = FolderDisplayName(part);
          n.image = parent < 0 ? kTreeKindTopFolder : kTreeKindFolder;
          nodes.push_back(n);
          it = folderNodes.emplace(key, static_cast<int>(nodes.size()) - 1).first;
        }
        parent = it->second;
      }
      // Still a view into this record's path: the table must not change during the pass.
      lastFolder = folder;
      lastFolderNode = parent;
      haveLastFolder = true;
    }
    BookTreeNode b;
    b.parent = parent;
    b.text = rec.info.displayName.empty() ? rec.info.title : rec.info.displayName;
    if (b.text.empty()) b.text = rec.fileName;
    b.itemData = MakeBookItemData(i, 0);
    b.image = kTreeKindBook;
    b.tableIndex = i;
    nodes.push_back(b);
  }
  // The user's books come after the library's folders, whatever the table order.
  if (myBooksNode >= 0) {
    std::vector<BookTreeNode> library, mine;
    std::vector<int> newIndex(nodes.size(), -1);
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      // One level is enough as a test, since user books hang directly below this node.
      bool isMine = static_cast<int>(k) == myBooksNode || nodes[k].parent == myBooksNode;
      if (!isMine) {
        newIndex[k] = static_cast<int>(library.size());
        library.push_back(nodes[k]);
      }
    }
    for (std::size_t k = 0; k < nodes.size(); ++k) {
      bool isMine = static_cast<int>(k) == myBooksNode || nodes[k].parent == myBooksNode;
      if (isMine) {
        // The library part is complete by now, so its size is the offset of the user's branch.
        // Nodes F, f1, My, m1, G, g1 get the new indices 0, 1, 4, 5, 2, 3.
        newIndex[k] = static_cast<int>(library.size() + mine.size());
        mine.push_back(nodes[k]);
      }
    }
    for (auto& n : mine) library.push_back(n);
    // Parents still carry the old numbering here; in that example the parent of g1 goes from 4 to
    // 2.
    for (auto& n : library)
      if (n.parent >= 0) n.parent = newIndex[static_cast<std::size_t>(n.parent)];
    nodes = std::move(library);
  }
  return nodes;
}

// A partly checked child clears both flags, so the mark passes up through the levels.
int CombinedCheckState(const std::vector<int>& childStates) {
  if (childStates.empty()) return kTreeUnchecked;
  bool all1 = true, all0 = true;
  for (int s : childStates) {
    if (s != kTreeChecked) all1 = false;
    if (s != kTreeUnchecked) all0 = false;
  }
  if (all1) return kTreeChecked;
  if (all0) return kTreeUnchecked;
  return kTreePartlyChecked;
}
