/*
 * Splits a book's display options, a text of key=value items separated by '#', and looks values up
 * in them. A book's text may instead be '=' and another book's unique id; GetBookCosmetics follows
 * such references through the book table until it reaches a text that is none. The parsing class
 * does not follow them itself, so references have to be resolved before the items are read.
 */
#include "library/CosmeticsOptions.h"

#include "library/BookHeader.h"
#include "library/BookInfo.h"
#include "library/BookTable.h"
#include "platform/AsciiCase.h"

namespace {

std::string_view Trimmed(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
    t.remove_suffix(1);
  return t;
}

}  // namespace

CosmeticsOptions::CosmeticsOptions(std::string_view text) {
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('#', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view item = text.substr(pos, end - pos);
    std::size_t eq = item.find('=');
    // Items without '=' or with an empty key are dropped, such as the empty one before a leading
    // '#'. The first '=' splits, so "a=b=c" gives key "a" and value "b=c".
    if (eq != std::string_view::npos && eq > 0)
      items_.push_back({std::string(item.substr(0, eq)), std::string(item.substr(eq + 1))});
    pos = end + 1;
  }
}

int CosmeticsOptions::ReferencedBookId(std::string_view text) {
  text = Trimmed(text);
  if (text.empty() || text[0] != '=') return 0;
  int id = ParseDecimal(text.substr(1), 0);
  return id > 0 ? id : 0;
}

bool CosmeticsOptions::Has(std::string_view key) const {
  for (const Item& i : items_)
    if (plat::EqualNoCase(i.key, key)) return true;
  return false;
}

std::string CosmeticsOptions::Get(std::string_view key) const {
  // Repeated keys are all kept in items_, and the first one wins.
  for (const Item& i : items_)
    if (plat::EqualNoCase(i.key, key)) return i.value;
  return {};
}

int CosmeticsOptions::GetInt(std::string_view key, int defaultValue) const {
  for (const Item& i : items_)
    if (plat::EqualNoCase(i.key, key)) return ParseDecimal(i.value, defaultValue);
  return defaultValue;
}

int VowelModeOf(std::string_view cosmetics) {
  std::size_t p = cosmetics.find("#nik=");
  if (p == std::string_view::npos) {
    // An options text may start with its first item, without the leading '#'.
    if (cosmetics.substr(0, 4) != "nik=") return 0;
    return ParseDecimal(cosmetics.substr(4), 0);
  }
  // Unlike Get, this search respects letter case; 5 is the length of "#nik=".
  return ParseDecimal(cosmetics.substr(p + 5), 0);
}

std::string GetBookCosmetics(const BookInfo* book) {
  if (!book) return {};
  const std::string* text = &book->cosmeticsType;
  // The hop limit ends chains that loop, such as two books naming each other: they give an empty
  // text. A chain of exactly kMaxCosmeticsHops references still resolves if it ends in plain
  // options.
  for (int hops = 0;; ++hops) {
    bool isReference = !Trimmed(*text).empty() && Trimmed(*text)[0] == '=';
    if (!isReference) return *text;
    if (hops == kMaxCosmeticsHops) return {};
    int id = CosmeticsOptions::ReferencedBookId(*text);
    const BookInfo* next = id > 0 ? GlobalFindBookByUniqueId(id) : nullptr;
    if (!next) return {};
    text = &next->cosmeticsType;
  }
}

void GlobalGetBookCosmetics(std::string& out, const BookInfo* book) { out = GetBookCosmetics(book); }
