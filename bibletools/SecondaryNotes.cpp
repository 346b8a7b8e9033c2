/*
 * Merges a file of keyed notes into a copy of a book by walking both in step. The book's lines are
 * split and their brace keys collected; for each key one note is drawn from a reader that moves
 * forward through the secondary text. Keys are compared only to report disagreement, so the
 * pairing rests on order. The result is gathered in memory and written to the work file at the
 * end.
 */
#include "bibletools/SecondaryNotes.h"

#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/text/utils.h"
#include "platform/Files.h"

namespace {
// The closing '}' of a key stands less than this many bytes after its '{'.
constexpr std::size_t kMaxKeySpan = 101;
}  // namespace

int CollectBracedNotes(std::string_view line, std::vector<std::string>& keys) {
  keys.clear();
  // The search resumes behind the closing brace, so "{a{b}" gives the single key "a{b", and "{}"
  // gives an empty one.
  for (std::size_t open = line.find('{'); open != std::string_view::npos; open = line.find('{', open)) {
    const std::size_t close = line.find('}', open + 1);
    if (close == std::string_view::npos) break;
    keys.push_back(TrimSpaces(line.substr(open + 1, close - open - 1)));
    open = close + 1;
  }
  return static_cast<int>(keys.size());
}

bool NextSecondaryNote(SecondaryNoteReader& r, SecondaryNote& note) {
  if (r.ended || r.pos >= r.text.size()) {
    r.ended = true;
    return false;
  }
  const std::size_t open = r.text.find('{', r.pos);
  const std::size_t close = open == std::string_view::npos ? open : r.text.find('}', open + 1);
  // With the limit of 101, at most 99 bytes can stand between the braces. A longer key ends the
  // reading for good.
  if (close == std::string_view::npos || close - open >= kMaxKeySpan) {
    r.ended = true;
    return false;
  }
  note.key = TrimSpaces(r.text.substr(open + 1, close - open - 1));
  std::size_t start = r.text.find_first_not_of(" \t\r\n", close + 1);
  if (start == std::string_view::npos) start = r.text.size();
  const std::size_t next = r.text.find('{', start);
  if (next == std::string_view::npos) {
    note.text = std::string(r.text.substr(start));
    r.pos = r.text.size();
  } else {
    note.text = std::string(r.text.substr(start, next - start));
    // The position is left on the next '{', where the following call starts: "{a} x {b} y" gives
    // "x " first and then "y".
    r.pos = next;
  }
  return true;
}

bool MergeSecondaryNotes(ToolHost& host, const std::string& bookPath, const std::string& secondaryPath) {
  const std::string workPath = ScratchPath("DI7Temp.txt");
  std::FILE* work = workPath.empty() ? nullptr : plat::OpenFile(workPath, "wb");
  if (!work) {
    host.Tell("ERROR: fail to create temporary file!");
    return false;
  }
  std::string book;
  if (!plat::ReadFile(bookPath, book)) {
    std::fclose(work);
    host.Tell("ERROR: fail to open input file!");
    return false;
  }
  std::string secondary;
  if (!plat::ReadFile(secondaryPath, secondary) || secondary.empty()) {
    std::fclose(work);
    host.Tell("ERROR: invalid secondary input file!");
    return false;
  }

  // The reader holds a view, so secondary must stay alive and unchanged during the merge.
  SecondaryNoteReader reader{secondary};
  int totalMain = 0, totalSecondary = 0, errors = 0, extra = 0;
  std::string out;
  std::vector<std::string> keys;
  SecondaryNote note;
  bool first = true;
  for (const std::string& line : bibletools::SplitLines(book)) {
    out += line + "\n";
    // The book's first line is copied without looking for keys in it.
    if (first) {
      first = false;
      continue;
    }
    totalMain += CollectBracedNotes(line, keys);
    if (keys.empty()) continue;
    out += "\n{{ ";
    for (const std::string& key : keys) {
      if (!NextSecondaryNote(reader, note)) continue;
      ++totalSecondary;
      ReplaceAll(note.text, "<BR>", " ");
      for (char& c : note.text)
        if (c == '\n' || c == '\r') c = ' ';
      if (note.key == key) out += "{" + note.key + "} " + note.text + "  ";
      else {
        // The wrong note is used up all the same, so one differing key gives one error and the
        // later pairs stay in step.
        ++errors;
        out += "\n\n====== ERROR ======= (required: " + key + ")\n{" + note.key + "} " + note.text + "\n\n";
      }
    }
    out += " }}\n";
  }
  while (NextSecondaryNote(reader, note)) ++extra;
  totalSecondary += extra;
  if (errors || extra) {
    char summary[160];
    std::snprintf(summary, sizeof summary,
                  "\n\n*********** ERRORS = %d  (TotalMain=%d  Total2=%d  extra=%d)***********\n", errors, totalMain,
                  totalSecondary, extra);
    out += summary;
  }
  out = TextModeBytes(out);
  bool written = std::fwrite(out.data(), 1, out.size(), work) == out.size();
  // fclose stands first in the condition so that the file is closed even after a short write, and
  // a failed flush counts as a failure.
  written = std::fclose(work) == 0 && written;
  if (!written) {
    host.Tell("ERROR: fail to create temporary file!");
    return false;
  }
  host.OpenWithDesktop(workPath);
  return true;
}
