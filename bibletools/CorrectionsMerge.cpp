/*
 * Brings corrected links into a book by position: the first link line of the corrections file goes
 * to the first one of the book, and so on. MergeCorrectionsFile demands equal counts before
 * pairing, since one extra line would shift the pairs after it. ApplyCorrection rewrites one line
 * in memory and tells whether to go on. The book is replaced last, once the new text has reached
 * the work file whole and the old book has been copied.
 */
#include "bibletools/CorrectionsMerge.h"

#include <cstdio>
#include <vector>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/LinkEscape.h"

using bibletools::StartsWith;

namespace {

// The cast keeps the low 32 bits of the time, so the text has eight digits and fits the buffer.
std::string Hex8(std::time_t t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%08x", static_cast<unsigned>(t));
  return buf;
}

// The work file's text replaces the book: a sibling of the book filled, then renamed over it.
bool ReplaceWithText(const std::string& bookPath, const std::string& text) {
  return plat::WriteFileAtomic(bookPath, text);
}

}  // namespace

bool IsCorrectionLinkLine(std::string_view line) {
  if (!StartsWith(line, "<!--exc")) return false;
  const std::size_t brace = line.find('{');
  return brace != std::string_view::npos && line.find('-', brace) == std::string_view::npos;
}

bool ApplyCorrection(ToolHost& host, std::string& bookLine, const std::string& correction) {
  const std::size_t bookBrace = bookLine.find('{');
  const std::size_t corrBrace = correction.find('{');
  if (bookBrace == std::string::npos || corrBrace == std::string::npos) {
    host.Tell("ERROR: Missing correction or main {} signs " + bookLine + " " + correction + "!");
    return false;
  }
  // A key runs from the '{' to the end of its line, so text after the '}' takes part in the
  // comparison too.
  const std::string bookKey = bookLine.substr(bookBrace), corrKey = correction.substr(corrBrace);
  if (bookKey != corrKey) {
    host.Tell("ERROR: Correction key of " + bookLine + " " + correction + " not match '" + bookKey + "' != '" +
              corrKey + "'!");
    return true;
  }
  // The payload starts at 7, the length of "<!--exc"; an end mark found before that would make the
  // length below wrap round.
  const std::size_t close = correction.find("-->");
  if (close == std::string::npos || close < 7) return false;
  const std::string decoded = LinkEscapeTranscode(std::string_view(correction).substr(7, close - 7), true);
  const std::size_t hash = decoded.find('#');
  if (hash == std::string::npos) return false;
  const std::size_t bar = decoded.find('|', hash + 1);
  if (bar == std::string::npos) return false;
  std::string target = decoded.substr(hash + 1, bar - hash - 1);
  const std::size_t end = target.find('}');
  if (end == std::string::npos) return true;
  target.resize(end);
  // The target "בראשית פרק-ב-{ג}" was cut before its '}', turns into "בראשית ב-{ג" here and ends
  // as the key "{בראשית ב-ג}". Because of its '-', IsCorrectionLinkLine does not take the new line
  // for a link line again.
  ReplaceAll(target, cp1255::W(" פרק-"), " ");
  std::string key;
  for (char c : target)
    if (c != '{' && c != '}') key += c;
  bookLine = correction.substr(0, corrBrace) + "{" + key + "}";
  return true;
}

bool MergeCorrectionsFile(ToolHost& host, const std::string& bookPath, const std::string& correctionsPath) {
  std::string correctionsText;
  if (!plat::ReadFile(correctionsPath, correctionsText)) {
    host.Tell("ERROR: fail to open corrections file!");
    return false;
  }
  // Every link line of the corrections file is kept, however many there are.
  std::vector<std::string> corrections;
  for (std::string& line : bibletools::SplitLines(correctionsText))
    if (IsCorrectionLinkLine(line)) corrections.push_back(std::move(line));

  const std::string workPath = correctionsPath + ".cor.txt";
  std::FILE* work = plat::OpenFile(workPath, "wb");
  if (!work) {
    host.Tell("ERROR: fail to create output file " + workPath + "!");
    return false;
  }
  std::string bookText;
  if (!plat::ReadFile(bookPath, bookText)) {
    std::fclose(work);
    host.Tell("ERROR: fail to open main file!");
    return false;
  }
  std::vector<std::string> lines = bibletools::SplitLines(bookText);
  std::size_t linkLines = 0;
  for (const std::string& line : lines) linkLines += IsCorrectionLinkLine(line) ? 1 : 0;
  if (linkLines != corrections.size()) {
    std::fclose(work);
    plat::RemoveFile(workPath);
    host.Tell("Correction size " + std::to_string(corrections.size()) + " not match with main need correction size " +
              std::to_string(linkLines));
    return false;
  }

  std::string out;
  std::size_t next = 0;
  for (std::string& line : lines) {
    // The index moves on at link lines alone, and the equal counts checked above keep it inside
    // the list.
    if (IsCorrectionLinkLine(line) && !ApplyCorrection(host, line, corrections[next++])) {
      // What was merged so far stays in the work file for the editor to look at.
      std::fwrite(out.data(), 1, out.size(), work);
      std::fclose(work);
      host.Tell("Operation failed!");
      return false;
    }
    out += line;
    out += "\r\n";
  }
  bool written = std::fwrite(out.data(), 1, out.size(), work) == out.size();
  // Buffered bytes can fail as late as fclose, so both results count. fclose stands first in the
  // condition so that the file is closed even after a short write.
  written = std::fclose(work) == 0 && written;

  bool replaced = false;
  const std::string backup = correctionsPath + ".bak_" + Hex8(plat::WallTime()) + ".txt";
  // The backup comes before the replacement, so a failed copy leaves the book untouched.
  if (!plat::CopyFile(bookPath, backup, false)) {
    host.Tell("ERROR: fail to create backup file, operation not executed!");
  } else if (!written || !ReplaceWithText(bookPath, out)) {
    // The book keeps its old text; the backup stays.
    host.Tell("Operation failed!");
  } else {
    replaced = true;
  }
  plat::RemoveFile(workPath);
  return replaced;
}
