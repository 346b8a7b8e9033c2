// The picture of a paragraph comment as the comment editor handles it: the size list, the
// parameter text stored before the comment ("hp=1; sz=..; tp=..; me=..;" and 0x03), and the
// picture commands (import, a dropped file, create from the default picture, remove), which
// change the editor's picture state and tell what happened.
#pragma once

#include <string>
#include <string_view>

struct BookInfo;

struct CommentPictureSize {
  const char* labelUtf8;  // a format with the value's place (%d), or a plain text
  int value;
  int mode;  // 0 pixels, 1 actual size, 2 percent
};

inline constexpr int kCommentPictureSizeCount = 23;
extern const CommentPictureSize CommentPictureSizes[kCommentPictureSizeCount];

// The label of an entry of the size list (UTF-8, for the list).
std::string CommentPictureSizeLabelUtf8(int entry);
// The entry that shows a parsed picture: the actual-size one for mode 1, else the last one of
// equal value and mode; entry 0 when nothing matches or there is no picture.
int CommentPictureSizeEntry(bool hasPicture, int size, int mode);

// The parameter text of a picture ("" without one or without an entry). For the actual-size
// entry the picture's measured width is the size when it is 11..3999 pixels; otherwise the
// entry becomes the 500-pixel one (entry is changed) and the size 500.
std::string BuildCommentPictureParams(bool hasPicture, int& entry, std::string_view type, int measuredWidth);

// The file types a comment picture may have (lower case, without the dot).
bool IsCommentPictureType(std::string_view type);
// A path's extension in lower case, without the dot ("" when it has none).
std::string LowerExtension(std::string_view path);

// The picture state of the open comment editor and its commands.
class CommentPictureState {
 public:
  enum class Result {
    kDone,
    kNothing,       // an empty path, or a dropped file that is not a picture
    kUnsupported,   // "פורמט קובץ תמונה זה אינו נתמך"
    kImportFailed,  // "אירעה תקלה ביבוא הקובץ!"
    kCreateFailed,  // "יצירת התמונה נכשלה מסיבה כלשהי!"
  };

  CommentPictureState(const BookInfo* book, std::string key) : book_(book), key_(std::move(key)) {}

  // Takes the picture part of a stored comment (the text before 0x03).
  void Parse(std::string_view params);

  bool hasPicture = false;
  std::string type = "bmp";
  int size = 100;
  int sizeMode = 1;
  bool caretToEnd = false;  // the editor puts the caret at the end of the text

  // The file the picture is read from for the current type ("" when no path can be made).
  std::string PicturePath() const;
  // Copies source into the comment's picture file and adopts it.
  Result Import(std::string_view source);
  // Whether a dropped file is taken at all (a picture type).
  static bool AcceptsDrop(std::string_view path);
  // Copies the default picture (programFolder/pics/DefaultCommentPicture.bmp) into the
  // comment's bitmap file; an existing file stays unless replace. Adopts it at size 90.
  Result Create(std::string_view programFolder, bool replace);
  // The comment loses its picture; the file stays on disk.
  void Remove();

 private:
  const BookInfo* book_;
  std::string key_;
};
