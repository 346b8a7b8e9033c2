#include "bibletools/cantillation/TaamimBooks.h"

#include <algorithm>
#include <cstdio>

#include "authoring/BookRewrite.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "platform/CodePage.h"
#include "platform/DurableBatch.h"
#include "platform/Files.h"
#include "render/BookTextFilters.h"

bool g_BuildingAllTaamimBooks = false;

namespace {

constexpr unsigned char kMeteg = 0xCD, kPaseq = 0xD0;

using bibletools::IsHebrewLetter;

// The six symbols of a mark number, as TaamCodeToSymbols writes them, without a string of
// their own (the tables hold some hundred thousand marks).
void AppendTaamSymbols(std::string& out, int code) {
  if (code == 0) return;
  char six[6];
  for (int bit = 0; bit < 6; ++bit) six[bit] = (code >> bit) & 1 ? '+' : '\\';
  out.append(six, 6);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One line of a code table into the words; false on a '_' without a number after it.
bool ReadTableLine(std::string_view line, bool& opened, std::vector<std::string>& words) {
  std::string gathered;
  int previousPlain = 0;  // the previous plain character of this line
  auto endWord = [&] {
    if (!opened) return;
    if (!gathered.empty() && IsHebrewLetter(static_cast<unsigned char>(gathered[0]))) {
      if (words.size() < kTaamimWordTableFill) words.push_back(std::move(gathered));
      gathered.clear();
    } else if (gathered.size() == 1 && static_cast<unsigned char>(gathered[0]) == kPaseq) {
      // A paseq standing alone belongs to the word before it; the words after it on the line
      // are gathered afresh.
      if (!words.empty()) words.back() += '|';
      gathered.clear();
    }
  };
  for (std::size_t i = 0; i < line.size();) {
    const char c = line[i];
    if (c == ' ' || c == '\t') {
      endWord();
      ++i;
      continue;
    }
    if (c != '_') {
      ++i;
      continue;
    }
    ++i;
    int value = 0, digits = 0;
    while (i < line.size() && HexDigit(line[i]) >= 0) {
      if (value <= 0xFFFFFF) value = value * 16 + HexDigit(line[i]);
      ++i;
      ++digits;
    }
    if (digits == 0) return false;
    if (value >= 0x05D0 && value <= 0x05EA) {
      gathered += static_cast<char>(value - 0x4F0);
    } else if (value == 0x05C3) {
      gathered += ':';
    } else if (value == 0x05BE) {
      gathered += '-';
    } else if (value >= 0x05B0 && value <= 0x05C2) {
      gathered += static_cast<char>(value - 0x4F0);
    } else if ((value == 0x05C4 || value == 0x05C5) || (value >= 0x0591 && value <= 0x05AF)) {
      AppendTaamSymbols(gathered, TaamCodeToUnicode(value, true));
    } else if (value >= 0x01 && value <= 0xFE) {
      if (previousPlain == '<' && value == 'v') opened = true;
      previousPlain = value;
      if (value != '/') endWord();
    }
  }
  return true;  // the word still gathered at the line end is dropped
}

// FormatTaamimWord appending to out (the rebuild writes some hundred thousand words).
void AppendTaamimWord(std::string& out, std::string_view in) {
  bool bar = false;
  std::size_t end = in.size();
  // The word without its bars, then without a trailing ':' and '-'.
  thread_local std::string word;
  word.clear();
  for (char c : in) {
    if (c == '|')
      bar = true;
    else
      word += c;
  }
  if (word == ":" || word == "-") {
    out += word;
    return;
  }
  end = word.size();
  const bool colon = end > 0 && word[end - 1] == ':';
  if (colon) --end;
  const bool dash = end > 0 && word[end - 1] == '-';
  if (dash) --end;
  const std::string_view body(word.data(), end);
  const bool unpointed = !HasNonLetterChars(body);  // moving a meteg changes no character
  if (unpointed) out += '(';
  // Every meteg goes past the points and symbols after it, to the end of its letter's group.
  int pending = 0;
  for (char c : body) {
    if (static_cast<unsigned char>(c) == kMeteg) {
      ++pending;
      continue;
    }
    if (pending && IsHebrewLetter(static_cast<unsigned char>(c))) {
      out.append(static_cast<std::size_t>(pending), static_cast<char>(kMeteg));
      pending = 0;
    }
    out += c;
  }
  out.append(static_cast<std::size_t>(pending), static_cast<char>(kMeteg));
  if (unpointed) out += ')';
  if (dash) out += '-';
  if (bar) out += " |";
  if (colon) out += ':';
}

bool IsTaamimVerseLineStart(unsigned char c) { return IsHebrewLetter(c) || c == '(' || c == '<'; }

// The verse text's tokens: cut at blanks, every ':' a token of its own.
std::vector<std::string_view> VerseTokens(std::string_view text) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  auto flush = [&](std::size_t end) {
    if (end > start) tokens.push_back(text.substr(start, end - start));
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ' ') {
      flush(i);
      start = i + 1;
    } else if (text[i] == ':') {
      flush(i);
      tokens.push_back(text.substr(i, 1));
      start = i + 1;
    }
  }
  flush(text.size());
  return tokens;
}

std::string FirstLineOf(const std::string& path) {
  std::string data;
  if (!plat::ReadFile(path, data)) return {};
  const std::size_t end = bibletools::LineEndAt(data, 0);
  return end == std::string::npos ? data : data.substr(0, end);
}

// Builds one book. With a batch, its backup and output are staged there, to be put in place
// with the other books' after one flush to disk for all.
bool BuildOne(ToolHost& host, BookInfo& book, plat::DurableBatch* batch = nullptr,
              std::vector<std::string>* staged = nullptr) {
  if (book.uniqueId < kFirstPointedBibleId || book.uniqueId > kLastPointedBibleId) {
    host.Tell(cp1255::W("בצוע פעולה זו ניתן רק על אחד מספרי התנך המנוקד!"));
    return false;
  }
  const std::string source = book.owner ? book.owner->path : std::string();
  const int number = book.uniqueId - (kFirstPointedBibleId - 1);
  const std::string output = TaamimTargetPath(source, kFirstCantillatedBibleId - 1 + number);
  if (output.empty()) {
    host.Tell("Invalid name!");
    return false;
  }
  const bool outputExists = plat::FileExists(output);
  std::string header = outputExists ? FirstLineOf(output) : std::string();
  if (header.empty()) header = "&UniqueId=" + std::to_string(kFirstCantillatedBibleId - 1 + number);

  std::string table, pointed;
  if (!plat::ReadFile(TaamimCodeTablePath(number), table)) {
    host.Tell("ERROR: fail to read taamim file from TaamimCodesDontDelete!");
    return false;
  }
  if (!plat::ReadFile(source, pointed)) {
    host.Tell("ERROR: fail to open original file!");
    return false;
  }
  std::vector<std::string> words;
  if (!ReadTaamimCodeTable(table, words)) {
    host.Tell("FATAL ERROR: invalid format");
    return false;
  }
  const std::string text = ConvertToTaamimBook(header, book.title, pointed, words);

  // An earlier output is kept in the backups before it is replaced; the new one is written
  // beside it and renamed over it, so that a failure leaves the earlier one as it was.
  const std::string tmp = output + ".new";
  if (batch) {
    batch->NewGroup();
    if (outputExists && !BookRewrite::StageBackup(host, *batch, output)) return false;
    if (!batch->StageAs(output, tmp, text)) {
      host.Tell("ERROR: fail to write output file!");
      return false;
    }
    if (staged) staged->push_back(plat::NormalizeSeparators(output));
    return true;
  }
  if (outputExists && !BookRewrite::Backup(host, output)) return false;
  std::FILE* f = plat::OpenFile(tmp, "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok || !plat::ReplaceFile(tmp, output)) {
    if (f) plat::RemoveFile(tmp);
    host.Tell("ERROR: fail to write output file!");
    return false;
  }
  return true;
}

}  // namespace

std::string HebrewLettersOnly(std::string_view text) {
  std::string out;
  for (char c : text)
    if (IsHebrewLetter(static_cast<unsigned char>(c))) out += c;
  return out;
}

bool SameHebrewLetters(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  for (;;) {
    while (i < a.size() && !IsHebrewLetter(static_cast<unsigned char>(a[i]))) ++i;
    while (j < b.size() && !IsHebrewLetter(static_cast<unsigned char>(b[j]))) ++j;
    if (i == a.size() || j == b.size()) return i == a.size() && j == b.size();
    if (a[i++] != b[j++]) return false;
  }
}

bool HasNonLetterChars(std::string_view text) {
  for (char c : text)
    if (!IsHebrewLetter(static_cast<unsigned char>(c)) && c != ':' && c != '-' && c != '(' && c != ')') return true;
  return false;
}

std::string FormatTaamimWord(std::string_view in) {
  std::string out;
  AppendTaamimWord(out, in);
  return out;
}

bool ReadTaamimCodeTable(std::string_view table, std::vector<std::string>& words) {
  words.clear();
  bool opened = false;
  bool ok = true;
  bibletools::ForEachLine(table, [&](std::string_view line) {
    if (ok) ok = ReadTableLine(line, opened, words);
  });
  return ok;
}

std::string ConvertToTaamimBook(std::string_view header, std::string_view title, std::string_view pointedBook,
                                const std::vector<std::string>& words) {
  std::string out;
  out.reserve(pointedBook.size() * 2);
  out.append(header).append("\r\n$ ").append(title).append("\r\n\r\n");
  std::size_t next = 0;
  bool verseEnded = true;
  bibletools::ForEachLine(pointedBook, [&](std::string_view line) {
    if (line.empty() || line.find("&UniqueId=") != std::string_view::npos || line[0] == '$') return;
    const unsigned char first = static_cast<unsigned char>(line[0]);
    if (!IsTaamimVerseLineStart(first)) {
      out.append(first == '!' ? "\r\n" : "\r\n\r\n").append(line).append("\r\n");
      return;
    }
    std::string_view text = line;
    if (first == '<') {
      const std::size_t close = line.rfind('>');
      if (close != std::string_view::npos) {
        out.append(line.substr(0, close + 1));
        text = line.substr(close + 1);
      }
    }
    for (std::string_view token : VerseTokens(text)) {
      if (token == ":") continue;
      // Past the table's end a word meets an empty table word (and shows red).
      static const std::string kNone;
      const std::string& tableWord = next < words.size() ? words[next] : kNone;
      if (next < kTaamimWordTableSize) ++next;
      const bool agree =
          SameHebrewLetters(token, tableWord) && HasNonLetterChars(token) == HasNonLetterChars(tableWord);
      if (!agree) out += "<span style='color:red;'>";
      if (verseEnded) {
        out += "<TF>";
        verseEnded = false;
      }
      const std::size_t at = out.size();
      AppendTaamimWord(out, tableWord);
      const std::string_view form = std::string_view(out).substr(at);
      if (form.find(':') != std::string_view::npos) {
        out += "</TF>";
        verseEnded = true;
      } else if (form.find('-') == std::string_view::npos) {
        out += ' ';
      }
      if (!agree) out += "</span>";
    }
    // A verse without sof pasuq still ends with its line: its font mark is closed, so that it
    // runs into no heading and the next verse opens its own.
    if (!verseEnded) {
      while (!out.empty() && out.back() == ' ') out.pop_back();
      out += "</TF>";
      verseEnded = true;
    }
  });
  out += "\r\n";
  return out;
}

std::string TaamimOutputPath(std::string_view sourcePath) {
  const std::size_t at = sourcePath.rfind('_');
  if (at == std::string_view::npos) return {};
  std::string out(sourcePath);
  out.insert(at, 1, '_');
  return out;
}

std::string TaamimTargetPath(std::string_view sourcePath, int cantillatedId) {
  // The library's own book of the id is rebuilt where it stands, so that no second book of the
  // id appears beside the pointed one.
  if (const BookInfo* own = GlobalFindBookByUniqueId(cantillatedId); own && own->owner && !own->owner->path.empty())
    return own->owner->path;
  return TaamimOutputPath(sourcePath);
}

std::string TaamimCodeTablePath(int bookNumber) {
  char name[16];
  std::snprintf(name, sizeof name, "%02d.txt", bookNumber);
  return plat::JoinPath(plat::JoinPath(g_ProgramFolder, "TaamimCodesDontDelete"), name);
}

bool BuildTaamimBooks(ToolHost& host, BookInfo* book, const TaamimTitleHook& title) {
  if (!book) return false;
  if (host.CtrlHeld() && !g_BuildingAllTaamimBooks) {
    const int answer = host.Message(cp1255::W("האם לבנות את כל הספרים ?"), cp1255::W("מה לעשות"),
                                    kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft);
    if (answer == kIdYes) {
      plat::DurableBatch batch;
      std::vector<std::string> staged;
      for (int id = kFirstPointedBibleId; id <= kLastPointedBibleId; ++id) {
        BookInfo* each = GlobalFindBookByUniqueId(id);
        if (!each) continue;
        g_BuildingAllTaamimBooks = true;
        const std::string saved = title.get ? title.get() : std::string();
        if (title.set) title.set("creating book " + each->title);
        BuildOne(host, *each, &batch, &staged);
        if (title.set) title.set(saved);
        const bool stop = host.CtrlHeld();
        g_BuildingAllTaamimBooks = false;
        if (stop) {
          host.Tell("Breaked");
          break;
        }
      }
      // The books are put in place together; one that is not keeps its earlier output.
      if (batch.Commit(plat::DurableBatch::OnFailedRename::kGoOn)) return !staged.empty();
      host.Tell("ERROR: fail to write output file!");
      const std::vector<std::string>& missed = batch.NotPlaced();
      return std::any_of(staged.begin(), staged.end(), [&](const std::string& output) {
        return std::find(missed.begin(), missed.end(), output) == missed.end();
      });
    }
  }
  return BuildOne(host, *book);
}
