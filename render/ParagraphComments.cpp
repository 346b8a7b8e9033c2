/*
 * Gives the renderer a book's paragraph comments and finds the picture that a comment may carry.
 * LoadFor picks the file from the book's id and Load fills the key and text lists together with an
 * index into them, which Get searches; so a book must be loaded before its comments are asked for.
 * ParseCommentPicture reads the parameters and gets the file name through FindCommentPicturePath,
 * which relies on the number that CommentPictureNumber derives from the key.
 */
#include "render/ParagraphComments.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "library/BookInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/CommentRecordCodec.h"
#include "render/RenderGlobals.h"

std::string BookCommentFile::PathFor(int uniqueId) {
  return plat::JoinPath(g_UserDataFolder, "Book" + std::to_string(uniqueId) + ".txt");
}

bool BookCommentFile::Load(std::string_view path) {
  // The old comments go first, so a failed read leaves none rather than those of the previous
  // book.
  keys_.clear();
  texts_.clear();
  index_.clear();
  std::string data;
  if (path.empty() || !plat::ReadFile(path, data)) return !plat::FileExists(path);
  commentfile::ReadRecords(data, [this](std::string_view key, std::string&& text) {
    // Count() is still the slot that this record is about to take, so the index must be filled
    // before keys_ grows. emplace keeps an existing entry: when a key occurs twice both records
    // are stored, but Get returns the first.
    index_.emplace(std::string(key), Count());
    keys_.emplace_back(key);
    texts_.push_back(std::move(text));
  });
  return true;
}

void BookCommentFile::LoadFor(const BookInfo* book) {
  if (!book || book->uniqueId <= 0 || g_UserDataFolder.empty()) {
    // The empty path clears the comments of the book loaded before.
    Load({});
    return;
  }
  Load(PathFor(book->uniqueId));
}

std::string BookCommentFile::Get(std::string_view key) const {
  if (index_.empty()) return {};
  auto it = index_.find(std::string(key));
  return it == index_.end() ? std::string() : texts_[static_cast<std::size_t>(it->second)];
}

namespace {
// Not owned: the installed source must outlive its use here, or be replaced through
// SetCommentSource first.
ParagraphCommentSource* g_InstalledCommentSource = nullptr;
}

ParagraphCommentSource& GlobalCommentSource() {
  static BookCommentFile own;
  return g_InstalledCommentSource ? *g_InstalledCommentSource : own;
}

void SetCommentSource(ParagraphCommentSource* source) { g_InstalledCommentSource = source; }

namespace {
// A missing key gives the default, but a key with no digit right after it gives 0. For "sz=-5" the
// result is 0, which ParseCommentPicture then raises to 10.
int NumberAfter(std::string_view text, std::string_view key, int defaultValue) {
  std::size_t p = text.find(key);
  if (p == std::string_view::npos) return defaultValue;
  p += key.size();
  long v = 0;
  bool any = false;
  for (; p < text.size() && text[p] >= '0' && text[p] <= '9'; ++p) {
    any = true;
    if (v < 1000000) v = v * 10 + (text[p] - '0');
  }
  return any ? static_cast<int>(v) : 0;
}
}  // namespace

bool ParseCommentPicture(std::string_view text, const BookInfo* book, std::string_view key, CommentPictureInfo& info) {
  // Without a picture only these two fields are set; the others keep what the caller had in them.
  info.hasPicture = false;
  info.size = 100;
  if (text.find("hp=1") == std::string_view::npos) return false;
  info.hasPicture = true;
  info.type = "bmp";
  std::size_t tp = text.find("tp=");
  if (tp != std::string_view::npos) {
    std::size_t semi = text.find(';', tp + 3);
    // The type counts only when a ';' ends it; otherwise "bmp" stays.
    if (semi != std::string_view::npos) info.type = std::string(text.substr(tp + 3, semi - tp - 3));
  }
  if (text.find("sz=") != std::string_view::npos) info.size = std::clamp(NumberAfter(text, "sz=", 100), 10, 5000);
  info.sizeMode = NumberAfter(text, "me=", 1);
  info.picturePath = FindCommentPicturePath(book, key, info.type);
  return true;
}

int CommentPictureNumber(std::string_view key) {
  // FNV-1a over the whole key, folded into 1..99999 (0 is the number of the older names).
  std::uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  return static_cast<int>(h % 99999u) + 1;
}

std::string MakeCommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type, int number) {
  std::string cleaned;
  for (unsigned char c : key) {
    // In Windows-1255 the bytes 0xE0 to 0xFA are the letters alef to tav. Latin letters are
    // dropped, so "a 1" and "b 1" both clean to "_1" and only the number in the name tells them
    // apart.
    if ((c >= 0xE0 && c <= 0xFA) || (c >= '0' && c <= '9')) cleaned += static_cast<char>(c);
    else if (c == ' ' || c == '_') cleaned += '_';
  }
  // The type names a file extension: nothing that could reach another folder.
  std::string safeType;
  for (char c : type)
    if (c != '/' && c != '\\' && c != '.' && c != '\0') safeType += c;
  char name[64];
  std::snprintf(name, sizeof name, "CommentPic_%05d_", book ? book->uniqueId : 0);
  return plat::JoinPath(g_CommentPicsFolder, name + cleaned + "_" + std::to_string(number) + "." + safeType);
}

std::string CommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type) {
  return MakeCommentPicturePath(book, key, type, CommentPictureNumber(key));
}

std::string FindCommentPicturePath(const BookInfo* book, std::string_view key, std::string_view type) {
  std::string path = CommentPicturePath(book, key, type);
  if (plat::FileExists(path)) return path;
  std::string older = MakeCommentPicturePath(book, key, type, 0);
  // When neither file exists the result is the current name, the one CommentPicturePath gives for
  // writing.
  return plat::FileExists(older) ? older : path;
}

void UserBookDefaultOptions(std::string& out) {
  out =
      "#rep=(=<span style='font-size:75%;'>(^^)=)</span>^^[=<span style='font-size:85%;'>[^^]=]</span>#rnft=2"
      "#is2=14#is3=18#is4=24#ip2=&nbsp;&nbsp;&nbsp;#ip3=<br>_nbsp;_nbsp;_nbsp;_nbsp;#ip4=<BR>#ix3=<BR>#pr2=<br>"
      "#pr3=<br><hr><br>#pr4=<br><hr><br>#irfb3=1#irfb4=1#irfb5=1#rlp={#rls=}#rnp={#rns=}#";
}
