/*
 * Keeps a book's comment pairs in two parallel vectors, with an index that maps a key to its slot,
 * the position in both. LoadFor turns a book into a path and Load fills the store from that file;
 * Text and Set then go through the index, and Save writes Serialize's result back. Slots stay
 * valid because pairs are appended or cleared all together, not removed singly.
 */
#include "personal/UserComments.h"

#include "foundation/messages/UserMessage.h"
#include "library/BookInfo.h"
#include "platform/Files.h"
#include "render/CommentRecordCodec.h"
#include "render/RenderGlobals.h"

namespace {
const std::string kEmpty;
}

bool UserComments::Load(std::string_view path) {
  if (!fileName_.empty() && path == fileName_) return true;
  Clear();
  fileName_.assign(path);
  std::string data;
  if (path.empty() || !plat::ReadFile(path, data)) return true;
  commentfile::ReadRecords(data, [this](std::string_view key, std::string&& text) {
    // Count() does not yet include the pair being read, so the slot is its future position: with
    // two pairs held, the third gets slot 2. Pushing the key first would put the slot one too
    // high.
    index_.Add(key)->slot = Count();
    keys_.emplace_back(key);
    texts_.push_back(std::move(text));
  });
  return true;
}

void UserComments::Clear() {
  keys_.clear();
  texts_.clear();
  index_.Clear();
  fileName_.clear();
}

std::string UserComments::Serialize() const {
  std::size_t size = commentfile::kMarkerLine.size() + 2;
  for (std::size_t i = 0; i < keys_.size(); ++i) size += keys_[i].size() + texts_[i].size() + 3;
  std::string out;
  out.reserve(size + size / 16);
  commentfile::AppendHeader(out);
  for (std::size_t i = 0; i < keys_.size(); ++i) commentfile::AppendRecord(out, keys_[i], texts_[i]);
  return out;
}

bool UserComments::Save() {
  if (fileName_.empty()) return false;
  if (plat::WriteFileAtomic(fileName_, Serialize())) return true;
  ShowUserMessage("ERROR: fail to save user comment file " + fileName_ + "!", FailureTitle(), kMsgOk | kMsgIconError);
  return false;
}

const std::string& UserComments::Text(std::string_view key) const {
  if (key.empty()) return kEmpty;
  const CommentIndexNode* node = index_.Find(key);
  if (!node || node->slot < 0 || node->slot >= Count()) return kEmpty;
  return texts_[static_cast<std::size_t>(node->slot)];
}

bool UserComments::Set(std::string_view key, std::string_view text, bool save) {
  if (CommentIndexNode* node = index_.Find(key)) {
    if (node->slot < 0 || node->slot >= Count()) return false;
    texts_[static_cast<std::size_t>(node->slot)].assign(text);
  } else {
    index_.Add(key)->slot = Count();
    keys_.emplace_back(key);
    texts_.emplace_back(text);
  }
  // The result of Save is not passed on: true means that the pair is held in memory.
  if (save) Save();
  return true;
}

void UserComments::LoadFor(const BookInfo* book) {
  if (!book || book->uniqueId <= 0 || g_UserDataFolder.empty()) {
    Clear();
    return;
  }
  Load(BookCommentFile::PathFor(book->uniqueId));
}
