// The reader's paragraph comments of one book: (key, text) pairs in the order they were read or
// added, a hash index on the keys, and the book's comment file ("Book<id>.txt" in the user-data
// folder), which every change with saving rewrites whole through a temporary file. The main
// window holds one and installs it as the renderer's comment source.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "personal/CommentIndex.h"
#include "render/ParagraphComments.h"

class UserComments : public ParagraphCommentSource {
 public:
  UserComments() = default;

  // Makes the file at path the current one. The path that is current already is not read
  // again (every change is saved when it is made). A missing file gives an empty store whose
  // first save creates it. Always true.
  bool Load(std::string_view path);
  // No pairs; and no current file when one was set.
  void Clear();
  // Rewrites the current file from the pairs (nothing when none is current). A failure is shown
  // ("ERROR: fail to save user comment file <path>!"), leaves the file as it was and keeps the
  // pairs; the result says whether the file was written.
  bool Save();
  // The text of a key, or a shared empty text.
  const std::string& Text(std::string_view key) const;
  // Stores the text of a key (replacing the first pair of the key, or adding one) and saves
  // when asked.
  bool Set(std::string_view key, std::string_view text, bool save);

  int Count() const { return static_cast<int>(keys_.size()); }
  const std::string& FileName() const { return fileName_; }
  // The whole file as Save writes it.
  std::string Serialize() const;

  // ParagraphCommentSource: the book's "Book<id>.txt" (null or no user-data folder: none).
  void LoadFor(const BookInfo* book) override;
  std::string Get(std::string_view key) const override { return Text(key); }

 private:
  std::vector<std::string> keys_, texts_;
  CommentIndex index_;
  std::string fileName_;
};
