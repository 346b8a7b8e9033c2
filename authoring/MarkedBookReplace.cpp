/*
 * Rewrites the text of marked books, one at a time. RunMarkedBookWalk calls an action for each
 * book and asks for Escape after it, and ReplaceInMarkedBook does the replacement in one book: it
 * applies the pairs in memory, writes a scratch file and splits the headings there when asked. The
 * book itself is touched only in the last step, so an earlier failure leaves it as it was.
 */
#include "authoring/MarkedBookReplace.h"

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/text/utils.h"
#include "library/BookInfo.h"
#include "library/BookRecord.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

std::string UnescapeReplaceText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A backslash before another character, or at the end, stays. It has no escape of its own: two
    // backslashes and an n give one backslash and a line feed.
    if (text[i] == '\\' && i + 1 < text.size()) {
      const char next = text[i + 1];
      if (next == 'n' || next == 'r' || next == 't') {
        out += next == 'n' ? '\n' : next == 'r' ? '\r' : '\t';
        ++i;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

void ApplyReplacePairs(std::string& text, const std::array<ReplacePair, 9>& pairs) {
  for (const ReplacePair& pair : pairs) {
    const std::string find = UnescapeReplaceText(pair.find);
    if (find.empty()) continue;
    // Each pair works on the result of those before it: with a to b and then b to c, an a ends as
    // c.
    ReplaceAll(text, find, UnescapeReplaceText(pair.replace));
  }
}

std::vector<std::string> SplitMishnaHeadings(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) {
    const std::size_t brace = line.find('{');
    // The size test comes first, so line[0] is not read on an empty line. With '{' at offset 10
    // and two blanks before it, cut goes from 10 to 8: bytes 0 to 7 are the heading, and the rest
    // starts at byte 10.
    if (line.size() > 24 && line[0] == '~' && brace != std::string::npos) {
      std::size_t cut = brace;
      while (cut > 1 && line[cut - 1] == ' ') --cut;
      out.push_back(line.substr(0, cut));
      out.emplace_back();
      out.push_back(line.substr(brace));
    } else {
      out.push_back(line);
    }
  }
  return out;
}

bool SplitMishnaHeadingsFile(ToolHost& host, const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadBookTextLines(path, lines)) {
    host.Tell("ERROR: fail to read " + path + "!");
    return false;
  }
  const std::string temp = ScratchPath("tempfile.txt");
  if (temp.empty() || !WriteWorkFile(temp, JoinTextLines(SplitMishnaHeadings(lines)))) {
    host.Tell("ERROR: fail to write 'tempfile.txt' !");
    return false;
  }
  return plat::CopyFile(temp, path, true);
}

bool IsWalkedMarkedBook(const MarkedBookState& s, int bookImageCount) {
  // The default image -1 is no bar by itself, since -1 & 3 is 3 and -1 is below the count;
  // hasTreeItem must be tested too.
  return s.hasTreeItem && (s.treeImage & 3) != 0 && s.treeImage < bookImageCount && s.holdsBook && s.checked &&
         !s.htmlBook;
}

bool IsPreventedOnCode(const BookInfo& book) {
  static const std::string talmud = cp1255::W("תלמוד בבלי");
  return book.mixedDisplay == 0 && book.title.find(talmud) != std::string::npos;
}

std::string PreventedMessage(const BookInfo& book) { return book.title + "- Prevented on code"; }

bool RunMarkedBookWalk(ToolHost& host, const std::vector<BookRecord*>& books,
                       const std::function<void(BookRecord&)>& action, const std::function<bool()>& escapePressed) {
  for (BookRecord* book : books) {
    if (!book) continue;
    action(*book);
    // Escape held after the last book also gives false, though the whole list has been done by
    // then.
    const bool escape = (escapePressed && escapePressed()) || host.EscapeHeld();
    if (escape) {
      host.Tell(cp1255::W("הפעולה הופסקה לבקשת המשתמש"));
      return false;
    }
  }
  return true;
}

std::string GlobalReplaceTempPath() { return ScratchPath("di7ReplaceTemp.txt"); }

bool ReplaceInMarkedBook(ToolHost& host, const BookRecord& book, const GlobalReplaceOptions& options) {
  // No and Cancel act alike: both leave this book out.
  if (options.promptEveryBook && host.Message(book.info.title, cp1255::W("האם להחליף טקסט בספר"),
                                              kMsgYesNoCancel | kMsgIconQuestion | kMsgRightToLeft) != kIdYes)
    return false;
  std::string bytes;
  if (!plat::ReadFile(book.path, bytes)) {
    host.Tell("ERROR: fail to open intpu file " + book.path + "!");
    return false;
  }
  const std::string temp = GlobalReplaceTempPath();
  std::string text = TextModeRead(bytes);
  bytes.clear();
  ApplyReplacePairs(text, options.pairs);
  if (temp.empty() || !WriteWorkFile(temp, TextModeBytes(text))) {
    host.Tell("ERROR: fail to open output file " + temp + "!");
    return false;
  }
  if (options.splitMishnaHeadings) SplitMishnaHeadingsFile(host, temp);
  // Showing the result takes the place of replacing the book, hence false.
  if (options.tempReplaceAndShow) {
    host.OpenWithDesktop(temp);
    return false;
  }
  // The book is never replaced without a copy of what it held.
  return BookRewrite::Backup(host, book.path) && BookRewrite::ReplaceBook(host, temp, book.path);
}
