// What the book tree stores for each item, kept as plain values so that the core can hand
// them around without the tree control: the item ids of the tree (a null id and the root
// sentinel), and the 32-bit item data that names a book by its table index and block index.
#pragma once

#include <cstdint>

// A tree item as a plain id. The user interface maps its own item handles onto these.
using BookTreeItem = std::uintptr_t;
// No item.
inline constexpr BookTreeItem kNoTreeItem = 0;
// The tree's root: the parent of a record that hangs under no folder item.
inline constexpr BookTreeItem kTreeRootItem = ~static_cast<BookTreeItem>(0xFFFF);

// Tree items whose image index is this or more are special items (tools, the welcome page),
// never library items.
inline constexpr int g_BookImageCount = 11;

// Item data: the table index in the low 16 bits (negative, bit 15 set, for an item that is
// not a book) and the block index in the high 16 bits.
inline constexpr std::int32_t kNotABookItemData = -1;

inline std::int32_t MakeBookItemData(int tableIndex, int blockIndex) {
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(blockIndex & 0xFFFF) << 16) |
                                   (static_cast<std::uint32_t>(tableIndex) & 0x7FFF));
}
inline bool IsBookItemData(std::int32_t data) { return static_cast<std::int16_t>(data & 0xFFFF) >= 0; }
inline int ItemDataTableIndex(std::int32_t data) { return static_cast<std::int16_t>(data & 0xFFFF); }
inline int ItemDataBlockIndex(std::int32_t data) {
  return static_cast<int>((static_cast<std::uint32_t>(data) >> 16) & 0xFFFF);
}

// Image index of a tree item: bits 0-1 the check state, bits 2-3 the kind.
inline constexpr int kTreeUnchecked = 0;
inline constexpr int kTreeChecked = 1;
inline constexpr int kTreePartlyChecked = 3;
inline constexpr int kTreeKindTopFolder = 0;
inline constexpr int kTreeKindFolder = 4;
inline constexpr int kTreeKindBook = 8;
inline int TreeCheckState(int image) { return image & 3; }
inline int TreeItemKind(int image) { return image & 12; }
