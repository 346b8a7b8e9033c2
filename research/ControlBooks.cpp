/*
 * Turns one book file into scrambled books, byte by byte in Windows-1255, where one byte is one
 * letter. Each method reads its input whole, breaks it into lines and words, builds the result in
 * memory and writes it in one go. CreateControlBooks checks the source once and then runs the
 * chosen method for each file, handing one random generator on from book to book: the books of a
 * run continue one sequence, and a new run starts it again. Methods 2 and 3 pass through an
 * intermediate file beside the target and delete it afterwards.
 */
#include "research/ControlBooks.h"

#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Files.h"
#include "research/SkipResearchService.h"

namespace {

constexpr std::size_t kMaxLine = 64998;
constexpr std::size_t kMaxWords = 10000;

bool IsLetter(char c) { return cp1255::IsHebrewLetter(static_cast<unsigned char>(c)); }

// The lines of a text, each without its line end ("\n" or "\r\n"); a longer line is read as
// several lines, as the book readers do.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The comparison is strict, so a line of exactly 64,998 bytes stays whole, while one of
    // 130,000 becomes pieces of 64,998, 64,998 and 4.
    while (line.size() > kMaxLine) {
      lines.push_back(line.substr(0, kMaxLine));
      line.erase(0, kMaxLine);
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

// A word is an unbroken run of Hebrew letters. Whatever lies between the runs is dropped, and
// words after the 10,000th of a line are left out.
std::vector<std::string> Words(const std::string& line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size() && words.size() < kMaxWords) {
    while (i < line.size() && !IsLetter(line[i])) ++i;
    const std::size_t from = i;
    while (i < line.size() && IsLetter(line[i])) ++i;
    if (i > from) words.push_back(line.substr(from, i - from));
  }
  return words;
}

bool Read(const std::string& path, std::string& text) { return plat::ReadFile(path, text); }

// A target written whole through a temporary file.
bool Write(const std::string& path, const std::string& text) { return plat::WriteFileAtomic(path, text); }

}  // namespace

// strchr also finds the string's closing zero, so a line that begins with a zero byte counts as a
// mark line too.
bool IsControlMarkLine(const std::string& line) { return line.empty() || std::strchr("&$#@!~^/", line[0]) != nullptr; }

bool ShuffleWordsInLines(const std::string& source, const std::string& target, ControlBookRandom& random) {
  std::string text;
  if (!Read(source, text)) return false;
  std::string out;
  out.reserve(text.size());
  for (const std::string& line : Lines(text)) {
    if (IsControlMarkLine(line)) {
      out += line + "\r\n";
      continue;
    }
    const std::vector<std::string> words = Words(line);
    // A line without a single Hebrew letter leaves nothing in the target, not even an empty line.
    if (words.empty()) continue;
    std::vector<bool> written(words.size(), false);
    for (std::size_t k = 0; k < words.size(); ++k) {
      std::size_t w;
      // Draws again until an unused word comes up. Next() reaches 32,767 and a line has at most
      // 10,000 words, so every index can be drawn and the loop can end; raising kMaxWords above
      // 32,768 would break that.
      do {
        w = static_cast<std::size_t>(random.Next()) % words.size();
      } while (written[w]);
      written[w] = true;
      if (k) out += ' ';
      out += words[w];
    }
    out += ":\r\n";
  }
  return Write(target, out);
}

bool ExtractHebrewLetters(const std::string& source, const std::string& target) {
  std::string text;
  if (!Read(source, text)) return false;
  std::string out;
  for (const std::string& line : Lines(text))
    if (!IsControlMarkLine(line))
      for (char c : line)
        if (IsLetter(c)) out += c;
  return Write(target, out);
}

bool ShuffleAllLetters(const std::string& source, const std::string& target, ControlBookRandom& random) {
  const std::string temp = target + ".tmp";
  if (!ExtractHebrewLetters(source, temp)) return false;
  std::string letters;
  const bool read = Read(temp, letters);
  // Removed before the result of the read is looked at, so the intermediate file goes in either
  // case.
  plat::RemoveFile(temp);
  if (!read) return false;
  // Fisher-Yates: every order of the letters is equally likely, so no trace of the source's
  // order is left.
  for (std::size_t i = letters.size(); i > 1; --i)
    std::swap(letters[i - 1], letters[random.Below(static_cast<std::uint32_t>(i))]);
  std::string out;
  // Two bytes of line end for each 80 letters make size / 40, and the 2 covers a last short line:
  // 200 letters give lines of 80, 80 and 40.
  out.reserve(letters.size() + letters.size() / 40 + 2);
  for (std::size_t at = 0; at < letters.size(); at += 80) out += letters.substr(at, 80) + "\r\n";
  return Write(target, out);
}

bool ExtractWordsInSevens(const std::string& source, const std::string& target) {
  std::string text;
  if (!Read(source, text)) return false;
  std::string out;
  std::size_t n = 0;
  for (const std::string& line : Lines(text)) {
    if (IsControlMarkLine(line)) continue;
    for (const std::string& word : Words(line)) {
      // The count runs on across the source's lines, so a group may span two of them. Breaks come
      // before words 1, 8, 15 and so on, which makes the first line of the output empty.
      if (n++ % 7 == 0) out += "\r\n";
      out += word + " ";
    }
  }
  out += "\r\n";
  return Write(target, out);
}

bool ShuffleSevenWordGroups(const std::string& source, const std::string& target, ControlBookRandom& random) {
  const std::string temp = target + ".7.tmp";
  if (!ExtractWordsInSevens(source, temp)) return false;
  // Each group of seven is now a line of its own, so the line shuffle keeps its words together;
  // the empty first line passes through as a mark line.
  const bool ok = ShuffleWordsInLines(temp, target, random);
  plat::RemoveFile(temp);
  return ok;
}

std::string ControlBookName(const std::string& folder, const std::string& name, int number, int method) {
  char tail[64];
  std::snprintf(tail, sizeof tail, "_%03d_", number);
  return folder + "/" + name + "_" + cp1255::W("ערבול") + tail + cp1255::W("שיטה") + "_" + std::to_string(method) +
         ".txt";
}

bool IsControlBookName(const std::string& fileName) {
  return fileName.find(cp1255::W("ערבול")) != std::string::npos &&
         fileName.find(cp1255::W("שיטה")) != std::string::npos;
}

bool CreateControlBooks(const std::string& source, const std::string& name, const std::string& folder, int method,
                        int count, std::string* error, const std::function<void(const std::string&)>& progress) {
  std::string why;
  if (!IsResearchableBookFile(source, &why)) {
    if (error) *error = "The source book " + source + " " + why;
    return false;
  }
  ControlBookRandom random;
  for (int k = 1; k <= count; ++k) {
    const std::string target = ControlBookName(folder, name, k, method);
    if (progress) progress(target.substr(target.find_last_of('/') + 1));
    // Stays false for a method outside 1 to 3, which therefore ends in the same error as a failed
    // write.
    bool ok = false;
    if (method == 1) ok = ShuffleWordsInLines(source, target, random);
    else if (method == 2) ok = ShuffleAllLetters(source, target, random);
    else if (method == 3) ok = ShuffleSevenWordGroups(source, target, random);
    if (!ok) {
      if (error) *error = "The control book " + target + " could not be written";
      return false;
    }
  }
  return true;
}

int ClearControlBooks(const std::string& folder) {
  int removed = 0;
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    if (e.isFolder || e.name.empty() || e.name[0] == '_' || !IsControlBookName(e.name)) continue;
    if (plat::RemoveFile(folder + "/" + e.name)) ++removed;
  }
  return removed;
}

bool CopyOriginalBook(const std::string& source, const std::string& name, const std::string& folder) {
  if (source.empty()) return false;
  const std::string target = folder + "/" + name + ".txt";
  // An existing copy is left untouched, and the caller gets false just as for a failed read or
  // write.
  if (plat::PathExists(target)) return false;
  std::string data;
  return plat::ReadFile(source, data) && plat::WriteFileAtomic(target, data);
}
