/*
 * Turns a text table of downloadable books into records, checks them, and packs book files into
 * bundles. LoadFromFolders expands the macros into a second file; LoadTable parses that file,
 * spreads number ranges into page lists, drops records that fail the checks and reads the local
 * values from each remaining book's file. Books and subs are owned by two vectors, and a sub
 * points at its book, so pointers handed out last only until Clear. Loading appends, so a fresh
 * load needs Clear first. One program-wide table is loaded on first use under a mutex and searched
 * by file name.
 */
#include "downloads/DownloadsManagerDbase.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "downloads/DownloadsText.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

DownloadsFolders DownloadsFoldersFromGlobals() {
  DownloadsFolders f;
  f.programFolder = g_ProgramFolder;
  f.tempFolder = g_TempFolder;
  f.tablePath = g_DownloadsTablePath;
  f.resolvedTablePath = g_ResolvedDownloadsTablePath;
  f.pagesFolder = g_DownloadPagesFolder;
  f.backupsFolder = g_DownloadBackupsFolder;
  return f;
}

// ---- Records -------------------------------------------------------------------------------

std::string DownloadsSubRecord::GetBookFilePath() const {
  if (!Book) return FileName;
  std::string folder = plat::NormalizeSeparators(Book->Folder);
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  std::string dir =
      folder.empty() ? Book->ProgramFolder : plat::ResolveCase(plat::JoinPath(Book->ProgramFolder, folder));
  return plat::ResolveCase(plat::JoinPath(dir, FileName));
}

std::string DownloadsSubRecord::GetDisplayName() const {
  if (!Book) return "UNDEFINED MAIN BOOK";
  const std::string& book = Book->BookName;
  if (!book.empty() && !SubName.empty()) return " " + book + " - " + SubName + " ";
  if (!book.empty()) return " " + book + " ";
  if (!SubName.empty()) return " " + SubName + " ";
  return "UNDEFINED BOOK NAME";
}

// 523 gives the letters for 500 followed by HebrewNumber(23); values below 500 go to HebrewNumber
// unchanged.
std::string HebrewNumeralText(int n) {
  if (n < 500) return HebrewNumber(n);
  if (n < 600) return cp1255::W("תק") + HebrewNumber(n - 500);
  if (n < 700) return cp1255::W("תר") + HebrewNumber(n - 600);
  return cp1255::W("תש") + HebrewNumber(n - 700);
}

// All or nothing: the results are written only after all three keys were found, so false leaves
// the arguments as they were. The keys may stand in any order on the first line.
bool ReadDownloadHeaderValues(std::string_view path, int& quantity, int& quality, int& downTime2) {
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  std::string line;
  dltext::ReadFirstLine(f, line);
  std::fclose(f);
  int values[3];
  const char* keys[3] = {"&Quality=", "&Quantity=", "&DownTime2="};
  for (int i = 0; i < 3; ++i) {
    std::size_t at = line.find(keys[i]);
    if (at == std::string::npos) return false;
    values[i] = dltext::ReadNumber(std::string_view(line).substr(at + std::char_traits<char>::length(keys[i])));
  }
  // The array follows keys, with quality first, while the parameters begin with quantity; three
  // ints swapped by mistake would still compile.
  quality = values[0];
  quantity = values[1];
  downTime2 = values[2];
  return true;
}

// ---- The table object ----------------------------------------------------------------------

DownloadsBookRecord* DownloadsManagerDbase::GetBook(int index) const {
  return index >= 0 && index < GetBookCount() ? books_[index].get() : nullptr;
}

DownloadsSubRecord* DownloadsManagerDbase::GetSub(int index) const {
  return index >= 0 && index < GetSubCount() ? subs_[index].get() : nullptr;
}

void DownloadsManagerDbase::Clear() {
  subs_.clear();
  books_.clear();
}

void DownloadsManagerDbase::Report(const std::string& text) const {
  if (sink_) sink_(text);
  else ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError);
}

void DownloadsManagerDbase::RefreshLocalState() {
  for (auto& sub : subs_) {
    if (!sub->Book) continue;
    int quantity = 0, quality = 0, downTime2 = 0;
    if (ReadDownloadHeaderValues(sub->GetBookFilePath(), quantity, quality, downTime2)) {
      sub->LocalQuality = quality;
      sub->LocalQuantity = quantity;
      sub->LocalDownTime2 = downTime2;
    } else {
      // -1 marks a book whose file is missing or lacks the header values; writing it also clears
      // what an earlier refresh had found.
      sub->LocalQuality = -1;
      sub->LocalQuantity = -1;
      sub->LocalDownTime2 = 0;
    }
  }
}

// ---- The macro pass ------------------------------------------------------------------------

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// The trimmed non-empty fields of the text after a keyword and one further character.
std::vector<std::string> KeywordFields(std::string_view line, std::string_view keyword, std::string_view delimiters) {
  std::vector<std::string> out;
  // The character after the keyword is skipped without a look. "MACRO_USE", a tab, "A", a tab and
  // "B" give {"A", "B"}.
  std::size_t skip = keyword.size() + 1;
  if (line.size() <= skip) return out;
  std::vector<std::string> parts;
  SplitString(line.substr(skip), delimiters, parts, INT_MAX);
  for (const std::string& p : parts) {
    std::string t = TrimSpaces(p);
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

}  // namespace

// Works through the lines in order, holding one macro at a time. With parameter X and the stored
// line "TempUrl=X.htm", a use with the argument 12 writes "TempUrl=12.htm"; lines outside a
// definition are copied unchanged.
bool DownloadsManagerDbase::ResolveMacros(std::string_view inputPath, std::string_view outputPath) {
  std::string input;
  if (!plat::ReadFile(inputPath, input)) return false;
  std::string out;
  out.reserve(input.size() + input.size() / 4);
  std::vector<std::string> store;
  std::vector<std::string> params;
  bool defining = false;
  dltext::ForEachLine(input, [&](std::string_view line, std::size_t) {
    if (StartsWith(line, "MACRO_DEF_BEGIN")) {
      // A new definition replaces the last one, so a macro can be used only until the next
      // MACRO_DEF_BEGIN.
      store.clear();
      defining = true;
      params = KeywordFields(line, "MACRO_DEF_BEGIN", "\t ");
      return;
    }
    if (StartsWith(line, "MACRO_DEF_END")) {
      defining = false;
      return;
    }
    if (StartsWith(line, "MACRO_USE")) {
      // The use itself stays in the output as a remark: ParseTable cuts each line at three slashes
      // and so ignores it.
      out += "\n//// ";
      out += line;
      out += '\n';
      std::string_view cut = line.substr(0, std::min(line.find("////"), line.size()));
      std::vector<std::string> args = KeywordFields(cut, "MACRO_USE", "\t");
      for (const std::string& stored : store) {
        std::string text = stored;
        // Replacement is plain text, one parameter after another, so a name must not be part of a
        // later one: with A before AB, the A inside AB would be replaced first. Parameters without
        // an argument stay as written.
        for (std::size_t i = 0; i < params.size() && i < args.size(); ++i) dltext::ReplaceAll(text, params[i], args[i]);
        out += text;
        out += '\n';
      }
      return;
    }
    if (defining) {
      if (static_cast<int>(store.size()) < kMaxMacroLines) store.emplace_back(line);
      return;
    }
    out += line;
    out += '\n';
  });
  // Through a temporary sibling: a reader of the copy never sees half a file.
  return plat::WriteFileAtomic(outputPath, out);
}

// ---- Reading the table ---------------------------------------------------------------------

namespace {

// Blank fields vanish, so positions count only the filled ones: "a| |b" gives {"a", "b"}.
std::vector<std::string> NonEmptyTrimmed(std::string_view value, std::string_view delimiters) {
  std::vector<std::string> parts, out;
  SplitString(value, delimiters, parts, INT_MAX);
  for (const std::string& p : parts) {
    std::string t = TrimSpaces(p);
    if (!t.empty()) out.push_back(std::move(t));
  }
  return out;
}

// The number at the first of "+-0123456789" after pos; false when there is none.
bool NumberAfter(std::string_view text, std::size_t pos, int& value) {
  std::size_t at = text.find_first_of("+-0123456789", pos);
  if (at == std::string_view::npos) return false;
  value = dltext::ReadNumber(text.substr(at));
  return true;
}

std::string Number4(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

void ResolveSubPlaceholders(DownloadsSubRecord& sub) {
  for (std::string* field : {&sub.SubName, &sub.FileName}) {
    // SubName first so that FileName takes the resolved name.
    std::string subName = sub.SubName;
    dltext::ReplaceAll(*field, "<SubName>", subName);
    dltext::ReplaceAll(*field, "<BookId>", Number4(sub.BookId));
    dltext::ReplaceAll(*field, "<Var1>", sub.Var1);
    dltext::ReplaceAll(*field, "<Var2>", sub.Var2);
    dltext::ReplaceAll(*field, "<Var3>", sub.Var3);
  }
}

// The end number stays open here, because the Enum lists that decide it may come later;
// MakePageLists settles it.
int ToValue(std::string_view value) {
  if (value == "auto" || value == "Auto" || value == "AUTO") return DownloadsSubRecord::kAutoTo;
  return dltext::ReadNumber(value);
}

// Single-value keys overwrite, list keys (Enum, Title, RejectedRange and the like) append, so
// repeating them, or setting them in a clone, extends the list. Unknown keys change nothing.
void SetSubKey(DownloadsSubRecord& sub, std::string_view key, std::string_view value) {
  struct TextKey {
    const char* name;
    std::string DownloadsSubRecord::* field;
  };
  static const TextKey kTexts[] = {
      {"SubName", &DownloadsSubRecord::SubName},
      {"WikiKey", &DownloadsSubRecord::WikiKey},
      {"FileName", &DownloadsSubRecord::FileName},
      {"DisplayRavName", &DownloadsSubRecord::DisplayRavName},
      {"FinlizeReplacerScript", &DownloadsSubRecord::FinlizeReplacerScript},
      {"Convertor", &DownloadsSubRecord::Convertor},
      {"Var1", &DownloadsSubRecord::Var1},
      {"Var2", &DownloadsSubRecord::Var2},
      {"Var3", &DownloadsSubRecord::Var3},
      {"TempUrl", &DownloadsSubRecord::TempUrl},
      {"TempHtml", &DownloadsSubRecord::TempHtml},
      {"TempTitle", &DownloadsSubRecord::TempTitle},
      {"TempTitle2", &DownloadsSubRecord::TempTitle2},
      {"TempTitle3", &DownloadsSubRecord::TempTitle3},
  };
  struct IntKey {
    const char* name;
    int DownloadsSubRecord::* field;
  };
  static const IntKey kInts[] = {
      {"BookId", &DownloadsSubRecord::BookId},
      {"Utf8Covertion", &DownloadsSubRecord::Utf8Covertion},
      {"DaatCosmetics", &DownloadsSubRecord::DaatCosmetics},
      {"Numer1From", &DownloadsSubRecord::Numer1From},
      {"Numer2From", &DownloadsSubRecord::Numer2From},
  };
  bool done = false;
  for (const TextKey& k : kTexts)
    if (key == k.name) {
      sub.*k.field = std::string(value);
      done = true;
    }
  for (const IntKey& k : kInts)
    if (!done && key == k.name) {
      sub.*k.field = dltext::ReadNumber(value);
      done = true;
    }
  if (done) {
  } else if (key == "Numer1To") {
    sub.Numer1To = ToValue(value);
  } else if (key == "Numer2To") {
    sub.Numer2To = ToValue(value);
  } else if (key == "Enum1" || key == "Enum2") {
    auto& list = key == "Enum1" ? sub.Enum1 : sub.Enum2;
    for (std::string& f : NonEmptyTrimmed(value, "|")) list.push_back(std::move(f));
  } else if (key == "Title" || key == "Title2" || key == "Title3") {
    auto& list = key == "Title" ? sub.Title : key == "Title2" ? sub.Title2 : sub.Title3;
    for (std::string& f : NonEmptyTrimmed(value, "|")) {
      // Underscores stand for blanks so that a title of several words fits in one table cell,
      // which a blank would split.
      std::replace(f.begin(), f.end(), '_', ' ');
      list.push_back(std::move(f));
    }
  } else if (key == "CopiedAsIsTabs") {
    for (const std::string& f : NonEmptyTrimmed(value, "|")) {
      sub.CopiedAsIsTabs.push_back("<" + f);
      sub.CopiedAsIsTabs.push_back("</" + f);
    }
  } else if (key == "RejectedRange") {
    // The value has the form text, SKIP, number, UNTIL, text, SKIP, number, with the marks in
    // angle brackets; 6 and 7 are the lengths of the marks. If a mark or a number is not found,
    // the whole range is dropped.
    DownloadsRejectedRange r;
    std::size_t skip1 = value.find("<SKIP>");
    std::size_t until = value.find("<UNTIL>");
    if (skip1 != std::string_view::npos && until != std::string_view::npos &&
        NumberAfter(value, skip1 + 6, r.StartSkip)) {
      r.StartText = std::string(value.substr(0, skip1));
      std::size_t endStart = until + 7;
      std::size_t skip2 = value.find("<SKIP>", endStart);
      if (skip2 != std::string_view::npos && NumberAfter(value, skip2 + 6, r.EndSkip)) {
        r.EndText = std::string(value.substr(endStart, skip2 - endStart));
        sub.RejectedRange.push_back(std::move(r));
      }
    }
  } else if (key == "RelevantTextStart" || key == "RelevantTextEnd") {
    // SKIP is optional here: without it the whole value is the text and Skip keeps its default.
    // With the mark but no number after it, the value is dropped.
    DownloadsTextMark m;
    std::size_t skip = value.find("<SKIP>");
    bool ok = true;
    if (skip == std::string_view::npos) {
      m.Text = std::string(value);
    } else {
      m.Text = std::string(value.substr(0, skip));
      ok = NumberAfter(value, skip + 6, m.Skip);
    }
    if (ok) (key == "RelevantTextStart" ? sub.RelevantTextStart : sub.RelevantTextEnd).push_back(std::move(m));
  } else if (key == "DaatTitleSubstring") {
    // Split at the first comma, so the substring may hold commas itself. A label with the REMOVE
    // mark is emptied and sets the Remove flag instead.
    std::size_t comma = value.find(',');
    if (comma != std::string_view::npos) {
      DownloadsTitleRule rule;
      rule.Label = std::string(value.substr(0, comma));
      rule.Substring = std::string(value.substr(comma + 1));
      if (rule.Label.find("<REMOVE>") != std::string::npos) {
        rule.Label.clear();
        rule.Remove = true;
      }
      sub.DaatTitleSubstring.push_back(std::move(rule));
    }
  }
  // Runs after each key, so SubName and FileName take the values known at that moment. BookId and
  // the Var keys must come before the name that uses them, or their earlier values are written in
  // for good.
  ResolveSubPlaceholders(sub);
}

void SetBookKey(DownloadsBookRecord& book, std::string_view key, std::string_view value) {
  if (key == "BookName") book.BookName = std::string(value);
  else if (key == "BookNameEnglish") book.BookNameEnglish = std::string(value);
  else if (key == "Folder") book.Folder = std::string(value);
  else if (key == "HomePage") book.HomePage = std::string(value);
  else if (key == "ExtraHeaderInfo") book.ExtraHeaderInfo = std::string(value);
  else if (key == "MixedBookId") book.MixedBookId = dltext::ReadNumber(value);
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

bool DownloadsManagerDbase::LoadFromFolders() {
  // The result is not consulted: if no new copy could be written, LoadTable reads the resolved
  // file from an earlier run, when there is one.
  ResolveMacros(folders_.tablePath, folders_.resolvedTablePath);
  return LoadTable(folders_.resolvedTablePath);
}

bool DownloadsManagerDbase::LoadTable(std::string_view path) {
  const std::size_t firstSub = subs_.size();
  if (!ParseTable(path)) return false;
  std::vector<std::unique_ptr<DownloadsSubRecord>> kept;
  for (std::size_t i = 0; i < firstSub; ++i) kept.push_back(std::move(subs_[i]));
  for (std::size_t i = firstSub; i < subs_.size(); ++i) {
    std::unique_ptr<DownloadsSubRecord>& sub = subs_[i];
    // Counted before MakePageLists, which builds several strings per page, so a mistyped range
    // costs a message and not the memory.
    if (PageCount(*sub) > DownloadsSubRecord::kMaxPages) {
      char text[8192];
      std::snprintf(text, sizeof text,
                    "ERROR: too many pages in the downloads table (more than %lld), record skipped: %s",
                    DownloadsSubRecord::kMaxPages, sub->GetDisplayName().c_str());
      Report(text);
      if (sub->Book) --sub->Book->SubCount;
      continue;
    }
    // The page lists come first, because IsSafeRecord looks at the addresses they hold.
    const bool plainPageNames = MakePageLists(*sub);
    if (plainPageNames && IsSafeRecord(*sub)) {
      kept.push_back(std::move(sub));
      continue;
    }
    char text[8192];
    std::snprintf(text, sizeof text, "ERROR: unsafe path or address in the downloads table, record skipped: %s",
                  sub->GetDisplayName().c_str());
    Report(text);
    if (sub->Book) --sub->Book->SubCount;
  }
  subs_ = std::move(kept);
  RefreshLocalState();
  return true;
}

bool DownloadsManagerDbase::ParseTable(std::string_view path) {
  std::string content;
  if (!plat::ReadFile(path, content)) return false;
  // block says where a key=value line goes: to the book, the current sub or a clone. current is
  // the sub being filled, previous the one that clones copy.
  enum class Block { kNone, kBook, kSub, kClone };
  Block block = Block::kNone;
  DownloadsBookRecord* book = nullptr;
  DownloadsSubRecord* current = nullptr;
  DownloadsSubRecord* previous = nullptr;
  std::vector<std::string> columns;
  std::vector<std::string> params;
  bool failed = false;
  // Needs a book: [Sub] tests for one, and previous is set only once a book exists. The pointer
  // stays good while subs_ grows, since the records live on the heap.
  auto newSub = [&]() -> DownloadsSubRecord* {
    auto sub = std::make_unique<DownloadsSubRecord>();
    sub->Book = book;
    ++book->SubCount;
    subs_.push_back(std::move(sub));
    return subs_.back().get();
  };
  dltext::ForEachLine(content, [&](std::string_view raw, std::size_t) {
    if (failed) return;
    std::string_view cut = raw.substr(0, std::min(raw.find("///"), raw.size()));
    const std::string line = TrimSpaces(cut);
    if (Contains(line, "[Book]") || Contains(line, "[book]")) {
      auto rec = std::make_unique<DownloadsBookRecord>();
      rec->ProgramFolder = folders_.programFolder;
      books_.push_back(std::move(rec));
      book = books_.back().get();
      // A clone block may not reach back to a sub of the book before.
      current = previous = nullptr;
      block = Block::kBook;
      columns.clear();
      return;
    }
    if (Contains(line, "[Sub]") || Contains(line, "[sub]")) {
      if (!book) {
        Report(
            "ERROR: Missing [Book] definition before the first [SubBook]! on DownloadsManager\\WikiDownloadsTable.txt "
            "file");
        failed = true;
        return;
      }
      current = previous = newSub();
      block = Block::kSub;
      columns.clear();
      return;
    }
    if (Contains(line, "[MultiClonePrevSub]")) {
      if (!previous) {
        Report("ERROR: Missing [Sub] definition before [MultiClonePrevSub]!");
        failed = true;
        return;
      }
      current = nullptr;
      params.clear();
      block = Block::kClone;
      columns.clear();
      return;
    }
    // Between TableBegin and TableEnd each line is a row. Rows build up list columns such as
    // Enum1; in a single-value column the last row wins.
    if (!columns.empty() && !Contains(line, "TableEnd")) {
      if (!current) return;
      std::vector<std::string> cells = NonEmptyTrimmed(line, "| \t");
      for (std::string& c : cells) {
        // The marks are replaced after the split, so they hold the place of an empty cell, which
        // would otherwise pull the following cells one column to the left.
        dltext::ReplaceAll(c, "<BLANK>", " ");
        dltext::ReplaceAll(c, "<EMPTY>", " ");
      }
      for (std::size_t i = 0; i < columns.size(); ++i)
        SetSubKey(*current, columns[i], i < cells.size() ? std::string_view(cells[i]) : std::string_view());
      return;
    }
    // A slash ahead of the first equals sign means no key; slashes behind it belong to the value,
    // so "HomePage=a/b" splits at the equals sign.
    std::size_t mark = line.find_first_of("=/");
    if (mark == std::string::npos || line[mark] == '/') return;
    std::string_view key = std::string_view(line).substr(0, mark);
    std::string_view value = std::string_view(line).substr(mark + 1);
    switch (block) {
      case Block::kNone: break;
      case Block::kBook: SetBookKey(*book, key, value); break;
      case Block::kClone:
        if (key == "Params") {
          params = NonEmptyTrimmed(value, ",\t");
        } else if (key == "Clone") {
          // Clones copy the original sub, not the clone before. Its SubName and FileName are
          // already resolved, so a new Var1 does not change them, while the Temp texts still hold
          // their marks until MakePageLists.
          DownloadsSubRecord* clone = newSub();
          *clone = *previous;
          clone->Book = book;
          std::vector<std::string> fields = NonEmptyTrimmed(value, "\t");
          for (std::size_t i = 0; i < params.size(); ++i)
            SetSubKey(*clone, params[i], i < fields.size() ? std::string_view(fields[i]) : std::string_view());
        }
        break;
      case Block::kSub:
        if (!current) break;
        if (key == "TableBegin") {
          columns = NonEmptyTrimmed(value, "|, \t+");
        } else if (key == "TableEnd") {
          columns.clear();
        } else {
          SetSubKey(*current, key, value);
        }
        break;
    }
  });
  return !failed;
}

// Works out the number of pages without building them, with the same auto rule as MakePageLists.
// Numer1 from 1 to 3 and Numer2 from 2 to auto with five Enum2 values give 3 * 5 = 15. Each span
// is capped at kMaxPages + 1, which still reads as too many and bounds the product.
long long DownloadsManagerDbase::PageCount(const DownloadsSubRecord& sub) {
  const auto span = [](long long from, long long to, std::size_t enumSize) {
    if (to == DownloadsSubRecord::kAutoTo) to = from + static_cast<long long>(enumSize) - 1;
    return to < from ? 0 : std::min(to - from + 1, DownloadsSubRecord::kMaxPages + 1);
  };
  const long long first = span(sub.Numer1From, sub.Numer1To, sub.Enum1.size());
  const long long second = span(sub.Numer2From, sub.Numer2To, sub.Enum2.size());
  return std::min(first * second, DownloadsSubRecord::kMaxPages + 1);
}

bool DownloadsManagerDbase::MakePageLists(DownloadsSubRecord& sub) const {
  bool plainNames = true;
  sub.PageUrls.clear();
  sub.PageFiles.clear();
  // Noted before the loop, since the first page's title makes the lists non-empty. Titles given in
  // the table are kept and only missing lists are made.
  const bool fillTitle[3] = {sub.Title.empty(), sub.Title2.empty(), sub.Title3.empty()};
  std::vector<std::string>* titles[3] = {&sub.Title, &sub.Title2, &sub.Title3};
  // From 5 with three Enum1 entries ends at 7; with none it ends at 4, and the loop makes no
  // pages.
  if (sub.Numer1To == DownloadsSubRecord::kAutoTo)
    sub.Numer1To = sub.Numer1From + static_cast<int>(sub.Enum1.size()) - 1;
  if (sub.Numer2To == DownloadsSubRecord::kAutoTo)
    sub.Numer2To = sub.Numer2From + static_cast<int>(sub.Enum2.size()) - 1;
  const std::string bookName = sub.Book ? sub.Book->BookName : std::string();
  const std::string bookNameEnglish = sub.Book ? sub.Book->BookNameEnglish : std::string();
  // The counters are wider than int because an end at INT_MAX would never be passed by an int.
  for (long long a = sub.Numer1From; a <= sub.Numer1To; ++a) {
    for (long long b = sub.Numer2From; b <= sub.Numer2To; ++b) {
      std::string texts[5] = {sub.TempUrl, sub.TempHtml, sub.TempTitle, sub.TempTitle2, sub.TempTitle3};
      // The order matters: a BookName or SubName put in here may itself hold marks that are
      // replaced further down, such as Numer1.
      for (std::string& t : texts) {
        dltext::ReplaceAll(t, "<NumAlefBet_1>", HebrewNumeralText(static_cast<int>(a)));
        dltext::ReplaceAll(t, "<NumAlefBet_2>", HebrewNumeralText(static_cast<int>(b)));
        dltext::ReplaceAll(t, "<BookName>", bookName);
        dltext::ReplaceAll(t, "<BookNameEnglish>", bookNameEnglish);
        dltext::ReplaceAll(t, "<SubName>", sub.SubName);
        dltext::ReplaceAll(t, "<Numer1>", Number4(static_cast<int>(a)));
        dltext::ReplaceAll(t, "<Numer2>", Number4(static_cast<int>(b)));
        dltext::ReplaceAll(t, "<BookId>", Number4(sub.BookId));
        dltext::ReplaceAll(t, "<Var1>", sub.Var1);
        dltext::ReplaceAll(t, "<Var2>", sub.Var2);
        dltext::ReplaceAll(t, "<Var3>", sub.Var3);
        const long long i1 = a - sub.Numer1From, i2 = b - sub.Numer2From;
        if (i1 >= 0 && i1 < static_cast<long long>(sub.Enum1.size()))
          dltext::ReplaceAll(t, "<NumEnum1>", sub.Enum1[i1]);
        if (i2 >= 0 && i2 < static_cast<long long>(sub.Enum2.size()))
          dltext::ReplaceAll(t, "<NumEnum1>", sub.Enum2[i2]);
      }
      // One such name makes LoadTable drop the whole record; the loop runs on, so PageUrls and
      // PageFiles stay parallel.
      if (!dltext::IsPlainFileName(texts[1])) plainNames = false;
      sub.PageUrls.push_back(texts[0]);
      sub.PageFiles.push_back(plat::JoinPath(folders_.pagesFolder, texts[1]));
      for (int k = 0; k < 3; ++k)
        if (fillTitle[k]) titles[k]->push_back(texts[2 + k]);
    }
  }
  return plainNames;
}

bool DownloadsManagerDbase::IsSafeRecord(const DownloadsSubRecord& sub) const {
  // Has to be the first test, as the next one follows the pointer.
  if (!sub.Book) return false;
  if (!dltext::IsSafeRelativeFolder(sub.Book->Folder)) return false;
  if (!dltext::IsPlainFileName(sub.FileName)) return false;
  // The parts were tested one by one; this tests the joined path, as it will be opened.
  if (!dltext::IsInsideFolder(sub.GetBookFilePath(), folders_.programFolder)) return false;
  for (const std::string& url : sub.PageUrls)
    if (!dltext::IsWebAddress(url)) return false;
  return true;
}

// ---- The table of the whole program ------------------------------------------------------

DownloadsManagerDbase g_DownloadsTable;
// Set only after a successful load, so a failed one is tried again at the next lookup.
bool g_DownloadsTableLoaded = false;

namespace {
std::mutex g_tableMutex;
int g_tableLoads = 0;
}  // namespace

const DownloadsSubRecord* FindDownloadSubByFile(std::string_view bookPath, const DownloadsFolders& folders,
                                                const DownloadsMessageSink& sink) {
  // Only the last part of the path is compared, letter for letter, and the first record with that
  // name wins. The returned pointer is into the shared table and dies with ResetDownloadsTable.
  std::size_t sep = bookPath.find_last_of("/\\");
  if (sep == std::string_view::npos) return nullptr;
  std::string_view name = bookPath.substr(sep + 1);
  const DownloadsSubRecord* found = nullptr;
  std::vector<std::string> messages;
  {
    // Readers of books on several threads may ask at once: one of them loads the table. Its
    // messages are told once the lock is released, since a message box runs events that may
    // open a book again.
    std::lock_guard<std::mutex> lock(g_tableMutex);
    if (!g_DownloadsTableLoaded) {
      // An earlier failed attempt may have left records behind.
      g_DownloadsTable.Clear();
      g_DownloadsTable.SetFolders(folders);
      g_DownloadsTable.SetMessageSink([&messages](const std::string& text) { messages.push_back(text); });
      const bool ok = g_DownloadsTable.LoadFromFolders();
      // The sink refers to the local messages and must not outlive this call.
      g_DownloadsTable.SetMessageSink({});
      if (ok) {
        g_DownloadsTableLoaded = true;
        ++g_tableLoads;
      }
    }
    if (g_DownloadsTableLoaded) {
      for (int i = 0; i < g_DownloadsTable.GetSubCount() && !found; ++i)
        if (g_DownloadsTable.GetSub(i)->FileName == name) found = g_DownloadsTable.GetSub(i);
    }
  }
  for (const std::string& text : messages) {
    if (sink) sink(text);
    else ShowUserMessage(text, FailureTitle(), kMsgOk | kMsgIconError);
  }
  return found;
}

int DownloadsTableLoadCount() {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  return g_tableLoads;
}

void ResetDownloadsTable() {
  std::lock_guard<std::mutex> lock(g_tableMutex);
  g_DownloadsTable.Clear();
  g_DownloadsTableLoaded = false;
  g_tableLoads = 0;
}

// ---- Bundles -------------------------------------------------------------------------------

bool DownloadsManagerDbase::WriteBundle(std::string_view path, bool showErrors, bool allBooks) {
  // The bundle is written beside its place and renamed there at the end, so that a failed
  // write never leaves a partial bundle that looks complete.
  const std::string tmp = plat::TempSiblingPath(path);
  std::FILE* out = plat::OpenFile(tmp, "wb");
  if (!out) {
    if (showErrors) Report(cp1255::W("כשלון בפתיחת הקובץ הנבחר לכתיבה!"));
    return false;
  }
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  // The bundle is the chosen book files joined end to end, with nothing between them.
  for (const auto& sub : subs_) {
    if (!ok) break;
    if (!sub->Marked && !allBooks) continue;
    std::FILE* in = plat::OpenFile(sub->GetBookFilePath(), "rb");
    // A book whose file does not open is left out and does not count as a failure.
    if (!in) continue;
    for (;;) {
      std::size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
      if (n == 0) break;
      if (std::fwrite(buffer.data(), 1, n, out) != n) {
        ok = false;
        break;
      }
    }
    std::fclose(in);
  }
  // Buffered bytes may reach the disk only at the close, so a full disk can show up here. The
  // close also has to come before the rename.
  if (std::fclose(out) != 0) ok = false;
  // A bundle is a new file of its own (an export or a backup): renamed into place without a
  // flush of its own, which would cost as much again as writing it.
  if (ok && !plat::RenameFile(tmp, path)) ok = false;
  if (!ok) {
    // A bundle already at path outlives a failed write, since until the rename only the temporary
    // file is touched.
    plat::RemoveFile(tmp);
    if (showErrors) Report(cp1255::W("כשלון בכתיבת קובץ"));
  }
  return ok;
}
