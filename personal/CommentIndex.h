// The hash index of the comment store: 1,000 buckets, each a doubly linked list of nodes that
// name a key and the slot of its pair. A key's bucket is the sum of its bytes modulo 1000; a
// new node goes to the end of its list, and a look-up takes the first node with an equal key.
#pragma once

#include <string>
#include <string_view>

struct CommentIndexNode {
  std::string key;
  CommentIndexNode* next = nullptr;
  CommentIndexNode* previous = nullptr;
  int slot = -1;
};

class CommentIndex {
 public:
  static constexpr int kBuckets = 1000;

  CommentIndex() = default;
  ~CommentIndex() { Clear(); }
  CommentIndex(const CommentIndex&) = delete;
  CommentIndex& operator=(const CommentIndex&) = delete;

  static int Hash(std::string_view key);
  // Appends a node for the key (without looking for one that is there already).
  CommentIndexNode* Add(std::string_view key);
  CommentIndexNode* Find(std::string_view key) const;
  // Frees every node.
  void Clear();

 private:
  CommentIndexNode* heads_[kBuckets] = {};
  CommentIndexNode* tails_[kBuckets] = {};
};
