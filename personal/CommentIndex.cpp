/*
 * Keeps a head and a tail for each bucket in step, so Add appends without walking the list and
 * Find meets the oldest equal key first.
 */
#include "personal/CommentIndex.h"

int CommentIndex::Hash(std::string_view key) {
  unsigned sum = 0;
  // Unsigned bytes keep the sum from going negative; "ab" gives 97 + 98 = 195.
  for (unsigned char c : key) sum += c;
  return static_cast<int>(sum % kBuckets);
}

CommentIndexNode* CommentIndex::Add(std::string_view key) {
  const int bucket = Hash(key);
  auto* node = new CommentIndexNode;
  node->key.assign(key);
  node->previous = tails_[bucket];
  if (tails_[bucket]) tails_[bucket]->next = node;
  else heads_[bucket] = node;
  tails_[bucket] = node;
  return node;
}

CommentIndexNode* CommentIndex::Find(std::string_view key) const {
  for (CommentIndexNode* node = heads_[Hash(key)]; node; node = node->next)
    if (node->key == key) return node;
  return nullptr;
}

void CommentIndex::Clear() {
  for (int b = 0; b < kBuckets; ++b) {
    for (CommentIndexNode* node = heads_[b]; node;) {
      // Read before the delete, which ends the node's life.
      CommentIndexNode* next = node->next;
      delete node;
      node = next;
    }
    heads_[b] = tails_[b] = nullptr;
  }
}
