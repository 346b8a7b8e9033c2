#include "bibletools/cantillation/TaamimBooks.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <thread>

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

// Each byte's value as a hex digit, -1 for any other byte.
const std::array<signed char, 256>& HexDigits() {
  static const std::array<signed char, 256> digits = [] {
    std::array<signed char, 256> t;
    t.fill(-1);
    for (int c = '0'; c <= '9'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - '0');
    for (int c = 'a'; c <= 'f'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'a' + 10);
    for (int c = 'A'; c <= 'F'; ++c) t[static_cast<std::size_t>(c)] = static_cast<signed char>(c - 'A' + 10);
    return t;
  }();
  return digits;
}

// One line of a code table into the words; false on a '_' without a number after it. gathered
// is the caller's room for the word being read, empty on the call.
bool ReadTableLine(std::string_view line, bool& opened, std::vector<std::string>& words, std::string& gathered) {
  const std::array<signed char, 256>& hex = HexDigits();
  gathered.clear();
  int previousPlain = 0;  // the previous plain character of this line
  auto endWord = [&] {
    if (!opened) return;
    if (!gathered.empty() && IsHebrewLetter(static_cast<unsigned char>(gathered[0]))) {
      if (words.size() < kTaamimWordTableFill) words.emplace_back(gathered);
      gathered.clear();
    } else if (gathered.size() == 1 && static_cast<unsigned char>(gathered[0]) == kPaseq) {
      // A paseq standing alone belongs to the word before it; the words after it on the line
      // are gathered afresh.
      if (!words.empty()) words.back() += '|';
      gathered.clear();
    }
  };
  const char* const data = line.data();
  const std::size_t size = line.size();
  for (std::size_t i = 0; i < size;) {
    const char c = data[i];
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
    for (int d; i < size && (d = hex[static_cast<unsigned char>(data[i])]) >= 0; ++i, ++digits)
      if (value <= 0xFFFFFF) value = value * 16 + d;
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
    if (c == '|') bar = true;
    else word += c;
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
void VerseTokens(std::string_view text, std::vector<std::string_view>& tokens) {
  tokens.clear();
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
}

std::string FirstLineOf(const std::string& path) {
  std::string data;
  if (!plat::ReadFile(path, data)) return {};
  const std::size_t end = bibletools::LineEndAt(data, 0);
  return end == std::string::npos ? data : data.substr(0, end);
}

// What a book's rebuild reads and makes before anything is written: made apart from the tool's
// window and the library (the all-books run makes several at once).
struct Conversion {
  enum class Failure { kNone, kNoTable, kNoSource, kBadTable } failure = Failure::kNone;
  bool outputExists = false;
  std::string text;
};

Conversion Convert(const std::string& source, int number, const std::string& output, const std::string& title) {
  Conversion c;
  c.outputExists = plat::FileExists(output);
  std::string header = c.outputExists ? FirstLineOf(output) : std::string();
  if (header.empty()) header = "&UniqueId=" + std::to_string(kFirstCantillatedBibleId - 1 + number);
  std::string table, pointed;
  if (!plat::ReadFile(TaamimCodeTablePath(number), table)) {
    c.failure = Conversion::Failure::kNoTable;
    return c;
  }
  if (!plat::ReadFile(source, pointed)) {
    c.failure = Conversion::Failure::kNoSource;
    return c;
  }
  std::vector<std::string> words;
  if (!ReadTaamimCodeTable(table, words)) {
    c.failure = Conversion::Failure::kBadTable;
    return c;
  }
  c.text = ConvertToTaamimBook(header, title, pointed, words);
  return c;
}

// Where a book is rebuilt; the failure to tell for a book that is not a pointed Bible book or
// whose output has no name (then nothing else is set).
enum class TargetFailure { kNone, kNotPointed, kNoName };

TargetFailure Target(const BookInfo& book, std::string& source, int& number, std::string& output) {
  if (book.uniqueId < kFirstPointedBibleId || book.uniqueId > kLastPointedBibleId) return TargetFailure::kNotPointed;
  source = book.owner ? book.owner->path : std::string();
  number = book.uniqueId - (kFirstPointedBibleId - 1);
  output = TaamimTargetPath(source, kFirstCantillatedBibleId - 1 + number);
  return output.empty() ? TargetFailure::kNoName : TargetFailure::kNone;
}

bool TellTarget(ToolHost& host, TargetFailure failure) {
  if (failure == TargetFailure::kNotPointed) host.Tell(cp1255::W("בצוע פעולה זו ניתן רק על אחד מספרי התנך המנוקד!"));
  if (failure == TargetFailure::kNoName) host.Tell("Invalid name!");
  return failure == TargetFailure::kNone;
}

// Writes one book's conversion. With a batch, its backup and output are staged there, to be
// put in place with the other books' after one flush to disk for all.
bool Place(ToolHost& host, const std::string& output, Conversion c, plat::DurableBatch* batch,
           std::vector<std::string>* staged) {
  switch (c.failure) {
    case Conversion::Failure::kNone: break;
    case Conversion::Failure::kNoTable:
      host.Tell("ERROR: fail to read taamim file from TaamimCodesDontDelete!");
      return false;
    case Conversion::Failure::kNoSource: host.Tell("ERROR: fail to open original file!"); return false;
    case Conversion::Failure::kBadTable: host.Tell("FATAL ERROR: invalid format"); return false;
  }
  const std::string& text = c.text;
  const bool outputExists = c.outputExists;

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

bool BuildOne(ToolHost& host, BookInfo& book) {
  std::string source, output;
  int number = 0;
  if (!TellTarget(host, Target(book, source, number, output))) return false;
  return Place(host, output, Convert(source, number, output, book.title), nullptr, nullptr);
}

// The conversions of the all-books run, made by a few workers in the books' order while the
// run writes the ones made already; Take waits for a book's. A run that stops early leaves
// the books after it unmade.
class Conversions {
 public:
  struct Job {
    std::string source, output, title;
    int number = 0;
  };
  explicit Conversions(std::vector<Job> jobs) : jobs_(std::move(jobs)), done_(jobs_.size()), made_(jobs_.size()) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t workers = std::min<std::size_t>({jobs_.size(), cores, 8});
    for (std::size_t w = 0; w < workers; ++w) workers_.emplace_back([this] { Work(); });
  }
  ~Conversions() {
    stop_ = true;
    for (std::thread& t : workers_) t.join();
  }
  Conversions(const Conversions&) = delete;
  Conversions& operator=(const Conversions&) = delete;

  Conversion Take(std::size_t i) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [&] { return done_[i] != 0; });
    return std::move(made_[i]);
  }

 private:
  void Work() {
    for (std::size_t i; !stop_ && (i = next_++) < jobs_.size();) {
      const Job& job = jobs_[i];
      Conversion c = job.output.empty() ? Conversion{} : Convert(job.source, job.number, job.output, job.title);
      std::lock_guard<std::mutex> lock(mutex_);
      made_[i] = std::move(c);
      done_[i] = 1;
      ready_.notify_all();
    }
  }

  std::vector<Job> jobs_;
  std::vector<char> done_;
  std::vector<Conversion> made_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::condition_variable ready_;
  std::vector<std::thread> workers_;
};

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
  // About one word in every 60 bytes of a table.
  words.reserve(std::min<std::size_t>(table.size() / 48, kTaamimWordTableFill));
  bool opened = false;
  bool ok = true;
  std::string gathered;
  bibletools::ForEachLine(table, [&](std::string_view line) {
    if (ok) ok = ReadTableLine(line, opened, words, gathered);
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
  std::vector<std::string_view> tokens;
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
    VerseTokens(text, tokens);
    for (std::string_view token : tokens) {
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
      // Where each book goes is looked up here, in the library; the books are read and
      // converted by the workers.
      std::vector<BookInfo*> books;
      std::vector<TargetFailure> failures;
      std::vector<std::string> outputs;
      std::vector<Conversions::Job> jobs;
      for (int id = kFirstPointedBibleId; id <= kLastPointedBibleId; ++id) {
        BookInfo* each = GlobalFindBookByUniqueId(id);
        if (!each) continue;
        Conversions::Job job;
        failures.push_back(Target(*each, job.source, job.number, job.output));
        // A book without a target is not converted.
        if (failures.back() != TargetFailure::kNone) job = Conversions::Job{};
        job.title = each->title;
        outputs.push_back(job.output);
        books.push_back(each);
        jobs.push_back(std::move(job));
      }
      Conversions conversions(std::move(jobs));
      for (std::size_t i = 0; i < books.size(); ++i) {
        BookInfo* each = books[i];
        g_BuildingAllTaamimBooks = true;
        const std::string saved = title.get ? title.get() : std::string();
        if (title.set) title.set("creating book " + each->title);
        Conversion made = conversions.Take(i);
        if (TellTarget(host, failures[i])) Place(host, outputs[i], std::move(made), &batch, &staged);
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
