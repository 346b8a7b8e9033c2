// What the renderer reads of the reader's paragraph comments: the comment file of a book
// ("Book<id>.txt" in the user-data folder, a line per comment, see CommentRecordCodec.h), and the picture part a
// comment may begin with (parameters "hp=1; sz=..; tp=..; me=..;", the byte 0x03, then the text).
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct BookInfo;

// The comments of one book as the renderer asks for them. The main window's comment store
// implements it; BookCommentFile is the reader the renderer uses when none is installed.
class ParagraphCommentSource {
 public:
  virtual ~ParagraphCommentSource() = default;
  // Loads the comments of the book (null: none).
  virtual void LoadFor(const BookInfo* book) = 0;
  // The comment of a paragraph key, empty when there is none.
  virtual std::string Get(std::string_view key) const = 0;
};

class BookCommentFile : public ParagraphCommentSource {
 public:
  // "<user-data folder>/Book<id>.txt".
  static std::string PathFor(int uniqueId);
  // Reads a comment file; a missing file gives no comments (true).
  bool Load(std::string_view path);
  void LoadFor(const BookInfo* book) override;
  std::string Get(std::string_view key) const override;
  int Count() const { return static_cast<int>(keys_.size()); }

 private:
  std::vector<std::string> keys_, texts_;
  std::unordered_map<std::string, int> index_;  // first slot of each key
};

// The comment source the renderer uses: the installed one, or its own file reader.
ParagraphCommentSource& GlobalCommentSource();
// Installs the main window's store (null restores the renderer's own reader).
void SetCommentSource(ParagraphCommentSource* source);

struct CommentPictureInfo {
  bool hasPicture = false;
  std::string picturePath;
  std::string type = "bmp";
  int size = 100;    // 10..5000
  int sizeMode = 1;  // 0 pixels, 1 actual size (size holds the width), 2 percent
};

// Reads the picture parameters of a comment; true when they describe a picture.
bool ParseCommentPicture(std::string_view text, const BookInfo* book, std::string_view key, CommentPictureInfo& info);
// "<g_CommentPicsFolder>/CommentPic_%05d_<cleaned key>_%d.<type>": the key keeps Hebrew
// letters and digits, blanks and '_' become '_', everything else is dropped; path separators
// and dots are dropped from the type.
std::string MakeCommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type, int number);
// The number a key's picture file carries (1..99999, from the whole key): two keys that clean
// to the same text still get different files. Files named with 0 come from older installations.
int CommentPictureNumber(std::string_view key);
// Where a key's picture of this type is written: the name with the key's number.
std::string CommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type);
// Where it is read: that name, or the older name with 0 when only that one exists.
std::string FindCommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type);

// The display options of a user book whose first line gives none.
void UserBookDefaultOptions(std::string& out);
