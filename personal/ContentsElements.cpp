#include "personal/ContentsElements.h"

#include "library/BookInfo.h"
#include "platform/CodePage.h"

namespace {

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
}

}  // namespace

std::string GetBookDisplayTitle(const BookInfo* book, bool preferDisplayName) {
  if (!book) return "???";
  std::string text = preferDisplayName && !book->displayName.empty() ? book->displayName : book->title;
  static const std::string taamim = cp1255::W("(ט)"), withTaamim = cp1255::W("עם טעמים");
  static const std::string mixedMark = cp1255::W("(מ)"), mixed = cp1255::W("תצוגה משולבת");
  static const std::string mixedNote = cp1255::W("(תצוגה משולבת)");
  ReplaceAll(text, taamim, withTaamim);
  ReplaceAll(text, mixedMark, mixed);
  if (book->mixedDisplay != 0 && text.find(mixed) == std::string::npos) text += mixedNote;
  return text;
}
