/*
 * Converts a comment picture between its stored parameters, the editor's size list and the file on
 * disk. Parse loads the state from the parameter text, CommentPictureSizeEntry picks the list
 * entry to show, and BuildCommentPictureParams turns the chosen entry back into text. Import and
 * Create put a file in place first and change hasPicture only once that file exists. The book and
 * key given at construction decide which file belongs to the comment.
 */
#include "personal/CommentPictures.h"

#include <cstdio>

#include "platform/Files.h"
#include "render/ParagraphComments.h"

// Entries are addressed by index, so order matters: entry 0 is the actual size and entry 5 must
// stay 500 pixels. Labels of modes 0 and 2 are printf formats taking one int, with "%%" for a
// literal percent sign.
const CommentPictureSize CommentPictureSizes[kCommentPictureSizeCount] = {
    {"גודל מקורי - אם אפשרי", 0, 1},          {" רוחב %d פיקסלים - אם אפשרי", 100, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 200, 0},  {" רוחב %d פיקסלים - אם אפשרי", 300, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 400, 0},  {" רוחב %d פיקסלים - אם אפשרי", 500, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 600, 0},  {" רוחב %d פיקסלים - אם אפשרי", 700, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 800, 0},  {" רוחב %d פיקסלים - אם אפשרי", 900, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 1000, 0}, {" רוחב %d פיקסלים - אם אפשרי", 1500, 0},
    {" רוחב %d פיקסלים - אם אפשרי", 2000, 0}, {" רוחב %d%% מהרוחב האפשרי", 10, 2},
    {" רוחב %d%% מהרוחב האפשרי", 20, 2},      {" רוחב %d%% מהרוחב האפשרי", 30, 2},
    {" רוחב %d%% מהרוחב האפשרי", 40, 2},      {" רוחב %d%% מהרוחב האפשרי", 50, 2},
    {" רוחב %d%% מהרוחב האפשרי", 60, 2},      {" רוחב %d%% מהרוחב האפשרי", 70, 2},
    {" רוחב %d%% מהרוחב האפשרי", 80, 2},      {" רוחב %d%% מהרוחב האפשרי", 90, 2},
    {" רוחב %d%% מהרוחב האפשרי", 100, 2},
};

namespace {
constexpr int kPixels500Entry = 5;
constexpr int kActualSizeEntry = 0;
}  // namespace

std::string CommentPictureSizeLabelUtf8(int entry) {
  if (entry < 0 || entry >= kCommentPictureSizeCount) return {};
  const CommentPictureSize& s = CommentPictureSizes[entry];
  // The actual-size label has no place for a value and is returned without formatting.
  if (s.mode == 1) return s.labelUtf8;
  char buf[128];
  std::snprintf(buf, sizeof buf, s.labelUtf8, s.value);
  return buf;
}

int CommentPictureSizeEntry(bool hasPicture, int size, int mode) {
  if (!hasPicture) return 0;
  int found = 0;
  for (int i = 0; i < kCommentPictureSizeCount; ++i) {
    const CommentPictureSize& s = CommentPictureSizes[i];
    // Mode 1 ignores the size, since a stored actual-size picture carries its measured width
    // there. Size 500 with mode 0 gives entry 5.
    if (mode == 1 ? s.mode == 1 : (s.value == size && s.mode == mode)) found = i;
  }
  return found;
}

std::string BuildCommentPictureParams(bool hasPicture, int& entry, std::string_view type, int measuredWidth) {
  if (!hasPicture || entry < 0 || entry >= kCommentPictureSizeCount) return {};
  int size = CommentPictureSizes[entry].value;
  if (CommentPictureSizes[entry].mode == 1) {
    // A measured width of 640 is stored as size 640 with mode 1. A width of 5000 switches entry to
    // 5, so size 500 goes out with mode 0, and the caller's selection has to follow.
    if (measuredWidth > 10 && measuredWidth < 4000) {
      size = measuredWidth;
    } else {
      size = 500;
      entry = kPixels500Entry;
    }
  }
  std::string params = "hp=1; sz=" + std::to_string(size) + "; tp=" + std::string(type) +
                       "; me=" + std::to_string(CommentPictureSizes[entry].mode) + ";";
  // The type bmp is left unwritten: "hp=1; sz=100; tp=bmp; me=1;" becomes "hp=1; sz=100; me=1;".
  for (std::size_t p; (p = params.find(" tp=bmp;")) != std::string::npos;) params.erase(p, 8);
  return params;
}

bool IsCommentPictureType(std::string_view type) {
  return type == "bmp" || type == "jpg" || type == "jpeg" || type == "gif" || type == "png";
}

std::string LowerExtension(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  std::size_t dot = path.rfind('.');
  // A dot before the last separator belongs to a folder: "a.b/pic" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string ext(path.substr(dot + 1));
  for (char& c : ext)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return ext;
}

void CommentPictureState::Parse(std::string_view params) {
  // The defaults are set first, so text that does not parse leaves no picture instead of the
  // previous comment's values.
  type = "bmp";
  hasPicture = false;
  size = 100;
  sizeMode = 1;
  CommentPictureInfo info;
  if (ParseCommentPicture(params, book_, key_, info)) {
    hasPicture = true;
    type = info.type;
    size = info.size;
    sizeMode = info.sizeMode;
  }
}

std::string CommentPictureState::PicturePath() const { return FindCommentPicturePath(book_, key_, type); }

CommentPictureState::Result CommentPictureState::Import(std::string_view source) {
  if (source.empty()) return Result::kNothing;
  std::string ext = LowerExtension(source);
  // Only picture types: the file is later opened with the desktop's application for its type.
  if (!IsCommentPictureType(ext)) return Result::kUnsupported;
  std::string target = CommentPicturePath(book_, key_, ext);
  // A failed copy returns before the state is touched, so the editor keeps the picture it had.
  if (!plat::CopyFile(source, target, true) || !plat::FileExists(target)) return Result::kImportFailed;
  hasPicture = true;
  type = ext;
  size = 100;
  caretToEnd = true;
  return Result::kDone;
}

bool CommentPictureState::AcceptsDrop(std::string_view path) { return IsCommentPictureType(LowerExtension(path)); }

CommentPictureState::Result CommentPictureState::Create(std::string_view programFolder, bool replace) {
  // Set before PicturePath, which looks the file up by the current type.
  type = "bmp";
  std::string existing = PicturePath();
  std::string target = existing;
  // Without replace, a bitmap that is already there is adopted as it is and nothing is copied.
  if (replace || !plat::FileExists(existing)) {
    target = CommentPicturePath(book_, key_, type);
    plat::CopyFile(plat::JoinPath(plat::JoinPath(programFolder, "pics"), "DefaultCommentPicture.bmp"), target, true);
  }
  if (!plat::FileExists(target)) return Result::kCreateFailed;
  hasPicture = true;
  size = 90;
  caretToEnd = true;
  return Result::kDone;
}

void CommentPictureState::Remove() {
  type = "bmp";
  hasPicture = false;
  caretToEnd = true;
}
