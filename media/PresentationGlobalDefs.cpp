#include "media/PresentationGlobalDefs.h"

#include <cstdlib>

namespace {
constexpr std::string_view kEnd = "_END;";

std::string EntryHead(int bookId, std::string_view parameter) {
  return "BookId:" + std::to_string(bookId) + "_Par:" + std::string(parameter) + "=";
}
}  // namespace

std::string GetGlobalDefParam(std::string_view text, int bookId, std::string_view parameter) {
  const std::string head = EntryHead(bookId, parameter);
  // The head ends in "<parameter>=", and a book id is preceded by "BookId:" and followed by
  // "_Par:": book 1 never matches the entry of book 12.
  const std::size_t at = text.find(head);
  if (at == std::string_view::npos) return {};
  const std::size_t begin = at + head.size();
  const std::size_t end = text.find(kEnd, begin);
  if (end == std::string_view::npos) return {};
  return std::string(text.substr(begin, end - begin));
}

int GetGlobalDefInt(std::string_view text, int bookId, std::string_view parameter, int defaultValue) {
  const std::string value = GetGlobalDefParam(text, bookId, parameter);
  return value.empty() ? defaultValue : std::atoi(value.c_str());
}

void SetGlobalDefParam(std::string& text, int bookId, std::string_view parameter, std::string_view value) {
  const std::string head = EntryHead(bookId, parameter);
  const std::size_t at = text.find(head);
  if (at != std::string::npos) {
    const std::size_t begin = at + head.size();
    const std::size_t end = text.find(kEnd, begin);
    if (end != std::string::npos) {
      text.replace(begin, end - begin, value);
      return;
    }
    // An entry without its "_END;" is a cut-off tail (no whole entry can follow it): the new
    // entry takes its place, so that reading finds it.
    text.erase(at);
  }
  text += head;
  text += value;
  text += kEnd;
}
