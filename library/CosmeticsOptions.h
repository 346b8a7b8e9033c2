// A book's display options: the CosmeticsType text, '#'-separated items "#key=value#".
// A whole text "=N" stands for the options of the book whose UniqueId is N.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct BookInfo;

class CosmeticsOptions {
 public:
  struct Item {
    std::string key;
    std::string value;
  };

  CosmeticsOptions() = default;
  explicit CosmeticsOptions(std::string_view text);

  // The text names another book's options ("=N"); N, or 0 when it does not.
  static int ReferencedBookId(std::string_view text);

  const std::vector<Item>& Items() const { return items_; }
  // The first item with the key (ASCII letter case ignored); empty when missing.
  bool Has(std::string_view key) const;
  std::string Get(std::string_view key) const;
  // The value read as a decimal number; the default when missing or not a number.
  int GetInt(std::string_view key, int defaultValue) const;

 private:
  std::vector<Item> items_;
};

// The vowel-point mode of an options text: the number after "#nik=", 0 when absent.
int VowelModeOf(std::string_view cosmetics);

// At most this many "=N" references are followed; a longer chain (or a cycle) resolves to
// an empty text.
inline constexpr int kMaxCosmeticsHops = 4;

// The book's display options text with "=N" references followed through the book table;
// empty when a reference cannot be resolved, and for a null book.
std::string GetBookCosmetics(const BookInfo* book);
void GlobalGetBookCosmetics(std::string& out, const BookInfo* book);
