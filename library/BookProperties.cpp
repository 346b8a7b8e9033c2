/*
 * Gathers what a book's header line and its BooksConfig.txt section say of it, either as rows for
 * a table or as parameters to copy to other books. Both paths read the header line afresh from the
 * book file and find the section by the book's unique id written in decimal. Descrambled text is
 * made for showing, while the copying path carries the stored text on from CopyableBookParameters
 * to CopyBookParameters, so a scrambled value arrives scrambled.
 */
#include "library/BookProperties.h"

#include <cstdio>

#include "foundation/config/ConfigFile.h"
#include "foundation/text/utils.h"
#include "library/BookHeader.h"
#include "library/BookInfo.h"
#include "library/BookLibrary.h"
#include "library/BookRecord.h"
#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace {

// A header line is looked for in this many bytes at most.
constexpr std::size_t kMaxHeaderBytes = 65536;

// A default BookHeader stands for each failure here (no owner record, no path, not a text book,
// file not opened, first line not a header), so the callers need no error branch.
BookHeader ReadHeaderLine(const BookInfo& book) {
  if (!book.owner || book.owner->path.empty() || book.owner->kind != BookFileKind::kText) return {};
  std::FILE* f = plat::OpenFile(book.owner->path, "rb");
  if (!f) return {};
  std::string line;
  // The result of fgetc stays an int so that EOF differs from the byte 0xFF. The loop ends at the
  // LF without storing it, and a CR before it stays in the line.
  int c;
  while (line.size() < kMaxHeaderBytes && (c = std::fgetc(f)) != EOF && c != '\n') line += static_cast<char>(c);
  std::fclose(f);
  if (!BookHeader::IsHeaderLine(line)) return {};
  return BookHeader::Parse(line);
}

// The first BooksConfig.txt entry of the key in the book's section, or null.
const char* StoredValue(ConfigFile& booksConfig, const BookInfo& book, std::string_view key) {
  if (book.uniqueId < 1) return nullptr;
  return booksConfig.GetString(std::to_string(book.uniqueId), key);
}

BookPropertyRow Row(std::string name, std::string headerValue) {
  BookPropertyRow row;
  row.name = std::move(name);
  row.headerValue = std::move(headerValue);
  return row;
}

}  // namespace

std::string ReadBooksConfigValue(std::string_view stored) {
  // The descrambling works in place, hence the copy: the caller's stored text stays as it was.
  std::string value(stored);
  if (value.find(kScrambleMarker) != std::string::npos) ScrambleText(value, true);
  return value;
}

std::vector<BookPropertyRow> ReadBookProperties(const BookInfo& book, ConfigFile& booksConfig) {
  std::vector<BookPropertyRow> rows;
  rows.push_back(Row("File", book.owner ? book.owner->path : std::string()));
  rows.push_back(Row("UniqueId", std::to_string(book.uniqueId)));
  rows.push_back(Row("Title", book.title));
  // findRow starts behind the fixed rows, so a header pair named "Title" gets a row of its own
  // instead of being taken for row 2.
  constexpr std::size_t kFixedRows = 3;
  auto findRow = [&](std::string_view key) -> BookPropertyRow* {
    for (std::size_t i = kFixedRows; i < rows.size(); ++i)
      if (plat::EqualNoCase(rows[i].name, key)) return &rows[i];
    return nullptr;
  };
  // The header line's pairs; the id is the UniqueId row above, and the first pair of a key
  // is the one that counts.
  const BookHeader header = ReadHeaderLine(book);
  for (const BookHeader::Pair& pair : header.Pairs())
    if (!plat::EqualNoCase(pair.key, "UniqueId") && !findRow(pair.key)) rows.push_back(Row(pair.key, pair.value));
  // BooksConfig.txt beside them, and its keys that the header line lacks.
  if (book.uniqueId >= 1) {
    const std::string section = std::to_string(book.uniqueId);
    const int si = booksConfig.SectionIndex(section);
    if (const ConfigSection* s = si >= 0 ? booksConfig.SectionAt(si) : nullptr) {
      for (const ConfigEntry& e : s->entries) {
        if (e.key.empty()) continue;
        BookPropertyRow* row = findRow(e.key);
        if (!row) {
          rows.push_back(Row(e.key, {}));
          // Taken after push_back, since growing the vector may move the rows and leave older
          // pointers dangling.
          row = &rows.back();
        }
        // The flag also marks a key as seen. With "Key=a" and then "KEY=b" the row keeps "a",
        // because findRow ignores letter case; an empty first value blocks later ones just the
        // same.
        if (row->inBooksConfig) continue;  // the first entry of a key counts
        row->booksConfigValue = ReadBooksConfigValue(e.value);
        row->inBooksConfig = true;
      }
    }
  }
  return rows;
}

std::vector<BookParameter> CopyableBookParameters(const BookInfo& source, ConfigFile& booksConfig) {
  std::vector<BookParameter> out;
  const BookHeader header = ReadHeaderLine(source);
  for (const char* key : kBookParameterKeys) {
    BookParameter p;
    p.key = key;
    // A null pointer means that there is no entry. An entry with an empty text is still an entry
    // and wins over the header line.
    if (const char* stored = StoredValue(booksConfig, source, key)) {
      p.value = stored;
    } else if (header.Has(key)) {
      p.value = header.Get(key);
    } else {
      continue;
    }
    p.shownValue = ReadBooksConfigValue(p.value);
    p.copyByDefault = !plat::EqualNoCase(p.key, "DisplayName") && !plat::EqualNoCase(p.key, "MixedDisplay");
    out.push_back(std::move(p));
  }
  return out;
}

int CopyBookParameters(const std::vector<BookParameter>& parameters, const BookInfo& source,
                       const std::vector<BookInfo*>& targets, ConfigFile& booksConfig) {
  if (parameters.empty()) return 0;
  int given = 0;
  for (BookInfo* target : targets) {
    if (!target || target == &source || target->uniqueId < 1) continue;
    const std::string section = std::to_string(target->uniqueId);
    for (const BookParameter& p : parameters) booksConfig.SetString(section, p.key, p.value);
    // Counts the targets written to, not the values: of the source, a book with id 0 and one other
    // book, the result is 1.
    ++given;
  }
  return given;
}
