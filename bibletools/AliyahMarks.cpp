/*
 * Turns a comma-separated table of reading starts into labels placed in a copy of a book.
 * MergeOlim checks the book and loads the table; ReadAliyahTable picks out the book's section and
 * notes its irregularities; LabelAliyahStarts then counts chapters and verses through the book's
 * lines and matches them with the starts. Problems found in the table go to the log and do not
 * stop the run. The log file is created before the book is read, so a later failure has a place to
 * be recorded.
 */
#include "bibletools/AliyahMarks.h"

#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookLineReader.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Both the number that follows the seventh aliyah and the index of its name in AliyahNames.
constexpr int kMaftir = 8;
constexpr int kMaftirLetterValue = 40;  // the letter that names maftir in the table
constexpr std::size_t kMaxFields = 8;
// A line is labelled only when its text (without the line end) has at least this many bytes.
constexpr std::size_t kShortestLabelledLine = 9;

// Indexed by aliyah number, hence the empty entry 0.
const std::vector<std::string>& AliyahNames() {
  static const std::vector<std::string> names = {
      "",
      cp1255::W("ראשון"),
      cp1255::W("שני"),
      cp1255::W("שלישי"),
      cp1255::W("רביעי"),
      cp1255::W("חמישי"),
      cp1255::W("שישי"),
      cp1255::W("שביעי"),
      cp1255::W("מפטיר"),
  };
  return names;
}

const std::vector<std::string>& TorahBookNames() {
  static const std::vector<std::string> names = {cp1255::W("בראשית"), cp1255::W("שמות"), cp1255::W("ויקרא"),
                                                 cp1255::W("במדבר"), cp1255::W("דברים")};
  return names;
}

bool IsTorahBookName(const std::string& name) {
  for (const std::string& n : TorahBookNames())
    if (n == name) return true;
  return false;
}

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  const char* cursor = line.c_str();
  std::string token;
  while (fields.size() < kMaxFields && NextToken(cursor, token, ",\r\n", "", "")) fields.push_back(token);
  return fields;
}

// A single bold element whose only closing bold tag is at its very end; LabelAliyahStarts relies
// on that to strip an earlier label.
std::string LabelHtml(const std::string& label) {
  return "<b><small><small style='background-color:#7694DA; color:white;'>&nbsp" + label +
         "&nbsp</small></small>&nbsp</b>";
}

}  // namespace

std::string ReadAliyahTable(const std::vector<std::string>& tableLines, const std::string& bookTitle,
                            std::vector<AliyahStart>& starts) {
  starts.clear();
  std::string log;
  bool inSection = false;
  int previousAliyah = 0;
  int previousPosition = 0;
  for (const std::string& line : tableLines) {
    const std::vector<std::string> fields = Fields(line);
    if (fields.empty()) continue;
    // Tested ahead of the section, so short lines of books listed earlier are logged too.
    if (fields.size() < 4) {
      log += "ERROR: token is uncomplete: " + line + "\n";
      continue;
    }
    // A line whose first field is none of the five names belongs to the section already open; the
    // name of another book ends it.
    if (IsTorahBookName(fields[0])) {
      if (fields[0] != bookTitle) {
        if (inSection) break;
        continue;
      }
      inSection = true;
    }
    if (!inSection) continue;

    int aliyah = GematriaOfWord(fields[1], true);
    if (aliyah == kMaftirLetterValue) aliyah = kMaftir;
    else if (aliyah < 1 || aliyah > 7) {
      log += "ERROR (Invalid Ole number):\t " + line + "\n\n";
      previousAliyah = 0;
      continue;
    }
    // The numbers run from 1 to 8 and start again: after 3 comes 4, after 8 comes 8 % 8 + 1 = 1.
    // Zero means there is nothing to compare with, at the start or after an invalid number. A gap
    // is only logged; the line is still used.
    if (previousAliyah != 0 && aliyah != previousAliyah % 8 + 1)
      log += "ERROR (Missing Ole before):\t " + line + "\n\n";
    previousAliyah = aliyah;

    AliyahStart start;
    start.label = AliyahNames()[static_cast<std::size_t>(aliyah)];
    start.chapter = GematriaOfWord(fields[2], true);
    start.verse = GematriaOfWord(fields[3], true);
    // Chapter and verse as one comparable number: 11:30 gives 11030 and 12:5 gives 12005. This
    // needs verses below 1000. Equal positions pass.
    const int position = start.chapter * 1000 + start.verse;
    if (position < previousPosition) log += "ERROR (Bad Psukim Order):\t " + line + "\n\n";
    previousPosition = position;

    const std::string& verseField = fields[3];
    // What follows the first blank after the verse number is a remark, added to the label behind "
    // - ".
    std::size_t at = verseField.find_first_not_of(' ');
    if (at != std::string::npos) {
      const std::size_t blank = verseField.find(' ', at);
      if (blank != std::string::npos && blank + 1 < verseField.size())
        start.label += " - " + verseField.substr(blank + 1);
    }
    // Dropped only here, after the checks, so that the next line is still compared with it.
    if (aliyah != 1) starts.push_back(std::move(start));
  }
  return log;
}

std::vector<std::string> LabelAliyahStarts(const std::vector<std::string>& bookLines,
                                           const std::vector<AliyahStart>& starts) {
  std::vector<std::string> out;
  out.reserve(bookLines.size());
  // A '~' line opens a chapter and a '!' line a verse, so the position is counted, not read from
  // the text; each chapter restarts the verses at 0.
  int chapter = 0, verse = 0;
  for (const std::string& line : bookLines) {
    const char first = line.empty() ? '\0' : line[0];
    if (first == '~') {
      ++chapter;
      verse = 0;
      out.push_back(line);
      continue;
    }
    if (first == '!') {
      ++verse;
      out.push_back(line);
      continue;
    }
    if (line.size() < kShortestLabelledLine) {
      out.push_back(line);
      continue;
    }
    const AliyahStart* found = nullptr;
    for (const AliyahStart& s : starts)
      if (s.chapter == chapter && s.verse == verse) {
        found = &s;
        break;
      }
    std::string text = line;
    // A label of an earlier run: the bold part before the first "</b>".
    const std::size_t close = text.find("</b>");
    // Done whether or not a start is found, so an old label also goes where the table no longer
    // has one.
    if (close != std::string::npos) {
      const std::size_t open = text.find("<b>");
      if (open != std::string::npos && open < close) text.erase(0, close + 4);
    }
    if (found) text = LabelHtml(found->label) + text;
    out.push_back(std::move(text));
  }
  return out;
}

bool MergeOlim(ToolHost& host, const BookInfo* book) {
  if (!book) return false;
  if (book->mixedDisplay != 0 || book->vowelMode == 0 || !IsTorahBookName(book->title)) {
    host.Tell(
        cp1255::W("ניתן לשלב עליות מקובץ 'עולים' רק לקבצים המנוקדים בראשית,שמות,ויקרא,במדבר,דברים, ולא בתצוגה משולבת"));
    return false;
  }
  const std::string tablePath = plat::ResolveCase(plat::JoinPath(g_ProgramFolder, "tables/olim.txt"));
  std::vector<std::string> tableLines;
  if (!bibletools::ReadFileLines(tablePath, tableLines)) {
    host.Tell("ERROR: missing file 'olim.txt' on BasePath (Runtime files) folder!");
    return false;
  }
  const std::string logPath = ScratchPath("olim.log");
  if (logPath.empty() || !WriteWorkFile(logPath, "")) {
    host.Tell("ERROR: fail to create file 'olim.log'!");
    return false;
  }
  std::vector<AliyahStart> starts;
  std::string log = ReadAliyahTable(tableLines, book->title, starts);

  const std::string bookPath = book->owner ? book->owner->path : std::string();
  std::vector<std::string> bookLines;
  BookLineReader reader;
  if (bookPath.empty() || !reader.Open(bookPath)) {
    host.Tell("ERROR: fail to open tora source file!");
    // The table's findings are written together with the failure; until now the log on disk is
    // empty.
    log += "ERROR: fail to open input file " + bookPath + "!";
    WriteWorkFile(logPath, TextModeBytes(log));
    return false;
  }
  std::string line;
  while (reader.ReadLine(line, static_cast<std::size_t>(-1))) bookLines.push_back(line);
  reader.Close();

  const std::string resultPath = ScratchPath("TempOlimFile.txt");
  if (resultPath.empty() || !WriteWorkFile(resultPath, JoinTextLines(LabelAliyahStarts(bookLines, starts)))) {
    host.Tell("ERROR: fail to open TempOlimFile output file!");
    log += "ERROR: fail to open TempOlimFile output file " + resultPath + "!";
    WriteWorkFile(logPath, TextModeBytes(log));
    return false;
  }
  if (!WriteWorkFile(logPath, TextModeBytes(log))) {
    host.Tell("ERROR: fail to create file 'olim.log'!");
    return false;
  }
  // Reached only when both files are written; the log is opened even if it is empty.
  host.OpenWithDesktop(logPath);
  host.OpenWithDesktop(resultPath);
  return true;
}
