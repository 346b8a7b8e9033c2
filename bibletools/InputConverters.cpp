/*
 * Turns prepared text files into new texts, with pure string functions for the conversion and tool
 * functions around them for the files. SplitNumberedText walks the lines with a small state that
 * says whether a numbered item is open, and sends lines to one or both outputs.
 * MergeCommentaryTexts parses two texts into items and joins those that match. The tools create
 * their outputs first, then read the inputs, convert, write, close and open the results; a failure
 * on the way closes what was opened, shows a message and returns false.
 */
#include "bibletools/InputConverters.h"

#include <cstdio>

#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "bibletools/CommentaryInput.h"
#include "bibletools/ToolLines.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/config/ProgramPaths.h"
#include "foundation/text/HebrewNumber.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

constexpr std::size_t kMostItemMarkChars = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The length of a run of one to three characters of the kind followed by '.', or 0.
template <typename Pred>
std::size_t ItemMark(const std::string& text, Pred kind) {
  // Counting may run to 4, one past the limit, which marks the run as too long: "12. x" gives 2,
  // while "1234." stops at 4 and gives 0. A run that reaches the end of the text has no dot after
  // it and gives 0 too.
  std::size_t n = 0;
  while (n < text.size() && n <= kMostItemMarkChars && kind(text[n])) ++n;
  return n >= 1 && n <= kMostItemMarkChars && n < text.size() && text[n] == '.' ? n : 0;
}

// Opens an output for writing; the caller shows its message on failure.
std::FILE* CreateOutput(const std::string& path) { return path.empty() ? nullptr : plat::OpenFile(path, "wb"); }

std::string FailedOutputMessage(const std::string& path) { return "ERROR: fail to open output file " + path + " !"; }

}  // namespace

SplitResult SplitNumberedText(const std::string& input) {
  SplitResult out;
  // True while a numbered item is open. A digit mark opens it; a heading or a letter item closes
  // it.
  bool answerMode = false;
  // Counts the non-empty lines written to the current paragraph of the numbered output, so that
  // "<p>" goes between lines and not before the first.
  int itemLines = 0;
  const std::string tripleAlef = cp1255::W("אאא");
  for (const std::string& withEnd : bibletools::SplitLines(input, true)) {
    std::size_t start = withEnd.find_first_not_of(" \t");
    // A line of blanks alone, without a line end, becomes empty text.
    if (start == std::string::npos) start = withEnd.size();
    std::string text = withEnd.substr(start);
    const char first = text.empty() ? '\0' : text[0];
    // Both this and the letter test look at the line before a digit mark is cut from it, so "5.
    // ~x" is an item and not a heading.
    const bool heading = first == '~' || first == '@' || first == '#' || first == '^';
    const bool letterItem =
        ItemMark(text, [](char c) { return bibletools::IsHebrewLetter(static_cast<unsigned char>(c)); }) != 0;
    const std::size_t digits = ItemMark(text, IsDigit);
    if (digits) {
      answerMode = true;
      // "12. first" followed by "second" comes out as "12: first<p>second", with an empty line
      // before it.
      out.numbered += "\n\n" + text.substr(0, digits) + ": ";
      std::size_t after = digits + 1;
      // One blank after the dot belongs to the mark; further blanks stay in the text.
      if (after < text.size() && text[after] == ' ') ++after;
      text.erase(0, after);
      itemLines = 0;
    }
    if (heading || letterItem) {
      itemLines = 0;
      answerMode = false;
    }
    // This line closes an open item, by the reset just above, but is itself written to neither
    // output.
    if (letterItem && bibletools::StartsWith(text, tripleAlef)) continue;
    if (!answerMode) {
      // The running text keeps the line as it came, its line end as a text-mode write gives it.
      const std::size_t end = bibletools::LineEndAt(text, 0);
      out.running += end == std::string::npos ? text : text.substr(0, end) + "\n";
      // A heading goes on to the numbered output as well; other running text stops here.
      if (!heading) continue;
    }
    const std::size_t end = bibletools::LineEndAt(text, 0);
    if (end != std::string::npos) text.erase(end);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    // Empty lines inside an item leave no "<p>". They are not counted either, so after a line with
    // just "12." the next text follows "12: " directly.
    if (text.empty()) continue;
    if (itemLines > 0) out.numbered += "<p>";
    if (heading) out.numbered += "\n\n";
    ++itemLines;
    out.numbered += text;
  }
  out.numbered += "\n\n";
  // Both texts are built with bare "\n" and converted once at the end; the files are opened in
  // binary mode, so nothing changes the line ends again.
  out.running = TextModeBytes(out.running);
  out.numbered = TextModeBytes(out.numbered);
  return out;
}

std::string MergeCommentaryTexts(std::string commentary, std::string questions, const std::string& bookName) {
  // The two texts are taken by value because this call changes them in place, and it has to come
  // before the parsing that reads them.
  ProtectParenthesisText(commentary);
  ProtectParenthesisText(questions);
  const std::vector<CommentaryItem> items = ParseCommentaryInput(commentary);
  const std::vector<CommentaryItem> asked = ParseCommentaryInput(questions);
  std::string out = "$ " + bookName + " - " + cp1255::W("טרזו''ן") + "\n\n";
  const std::string chapterWord = cp1255::W(" פרק-");
  const std::string questionsHead = cp1255::W("<i><b>השאלות: </b> ");
  // Starting from 0, the first item of chapter 1 already counts as a change and gets its chapter
  // heading.
  int lastChapter = 0;
  for (const CommentaryItem& item : items) {
    const CommentaryItem* question = nullptr;
    // The first question with the same chapter and number wins; later duplicates are ignored. The
    // loop runs over the commentary items, so a question without a matching item does not reach
    // the output.
    for (const CommentaryItem& q : asked)
      if (q.chapter == item.chapter && q.number == item.number) {
        question = &q;
        break;
      }
    // The heading depends on the item just before, so items that return to an earlier chapter get
    // that chapter's heading again.
    if (item.chapter != lastChapter) out += "~ " + bookName + chapterWord + HebrewNumber(item.chapter) + "\n\n";
    lastChapter = item.chapter;
    if (question) out += "\n\n";
    out += "! {" + HebrewNumber(item.number) + "}\n";
    if (question && !question->label.empty()) out += question->label + " ";
    // The question stands in italics before the commentary and in the same paragraph block, parted
    // from it by "<p>". Its label, if there is one, stays outside the italics.
    if (question) out += questionsHead + question->text + "</i> <p>";
    if (!item.label.empty()) out += item.label + " ";
    out += item.text + "\n";
  }
  return TextModeBytes(out);
}

bool SplitNumberedInput(ToolHost& host) {
  // Creating an output also empties the one of the previous run, so when the input cannot be read
  // the old results are already gone.
  const std::string path1 = ScratchPath("Output1.txt"), path2 = ScratchPath("Output2.txt");
  std::FILE* out1 = CreateOutput(path1);
  if (!out1) {
    host.Tell(FailedOutputMessage(path1));
    return false;
  }
  std::FILE* out2 = CreateOutput(path2);
  if (!out2) {
    std::fclose(out1);
    host.Tell(FailedOutputMessage(path2));
    return false;
  }
  std::string input;
  if (!plat::ReadFile(plat::JoinPath(g_UserDataFolder, "input.txt"), input)) {
    std::fclose(out1);
    std::fclose(out2);
    host.Tell("ERORR: fail to open intpu file!");
    return false;
  }
  const SplitResult result = SplitNumberedText(input);
  bool ok = std::fwrite(result.running.data(), 1, result.running.size(), out1) == result.running.size();
  // "&& ok" stands last here and in the closing lines below, so the write or close is carried out
  // even after an earlier failure.
  ok = std::fwrite(result.numbered.data(), 1, result.numbered.size(), out2) == result.numbered.size() && ok;
  // The result of closing counts too, since buffered bytes may reach the disk only then.
  ok = std::fclose(out1) == 0 && ok;
  ok = std::fclose(out2) == 0 && ok;
  if (!ok) {
    host.Tell("ERROR: fail to write output files " + path1 + ", " + path2 + " !");
    return false;
  }
  host.OpenWithDesktop(path1);
  host.OpenWithDesktop(path2);
  return true;
}

bool MergeCommentaryInputs(ToolHost& host, const std::string& bookTitle) {
  const std::string outPath = ScratchPath("Output.txt");
  std::FILE* out = CreateOutput(outPath);
  if (!out) {
    host.Tell(FailedOutputMessage(outPath));
    return false;
  }
  std::string commentary, questions;
  if (!plat::ReadFile(plat::JoinPath(g_UserDataFolder, "input.txt"), commentary)) {
    std::fclose(out);
    host.Tell("ERORR: fail to open intpu file!");
    return false;
  }
  // An input that was read but is empty is refused with a message of its own; the same goes for
  // the questions.
  if (commentary.empty()) {
    std::fclose(out);
    host.Tell("ERROR: fail to read input!");
    return false;
  }
  if (!plat::ReadFile(plat::JoinPath(g_UserDataFolder, "input2.txt"), questions)) {
    std::fclose(out);
    host.Tell("ERORR: fail to open intput2 file!");
    return false;
  }
  if (questions.empty()) {
    std::fclose(out);
    host.Tell("ERROR: fail to read input2!");
    return false;
  }
  const std::string text = MergeCommentaryTexts(std::move(commentary), std::move(questions), bookTitle);
  bool ok = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Closed before the desktop opens it, so the other program finds the complete file.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    host.Tell("ERROR: fail to write output file " + outPath + " !");
    return false;
  }
  host.OpenWithDesktop(outPath);
  return true;
}
