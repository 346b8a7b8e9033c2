/*
 * Holds a text file as one block of bytes plus two parallel lists of views, the lines as read and
 * as edited, and moves one line at a time between them and the dialog's fields. Start loads the
 * file and shows a line; edits go through OnLineTextChanged into SetLine, and OnSave joins the
 * edited list again. The lists, count and current index are globals, so two LineEditor objects
 * would share them.
 */
#include "replacer/batch/LineEditor.h"

#include <cstdlib>

#include "foundation/messages/UserMessage.h"
#include "platform/Files.h"
#include "replacer/ReplacerSession.h"

namespace replacer {

std::string g_EditFileText;
std::vector<std::string_view> g_EditOriginalLines;
std::vector<std::string_view> g_EditLines;
int g_EditLineCount = 0;
int g_EditCurrentLine = -1;

void LineEditor::Start() {
  // A missing file leaves the flag false, so it can be saved as a new, empty file; a file that
  // exists but fails to load blocks saving.
  unreadable_ = !LoadLines(path) && plat::PathExists(path);
  g_EditCurrentLine = -1;
  ShowLine(Number() - 1);
}

std::string LineEditor::Caption() const {
  return "LineEditor        " + path + "       (" + std::to_string(g_EditLineCount) + " lines)";
}

bool LineEditor::LoadLines(std::string_view file) {
  g_EditOriginalLines.clear();
  g_EditLines.clear();
  edited_.clear();
  g_EditLineCount = 0;
  g_EditCurrentLine = -1;
  if (ReadWholeFile(file, g_EditFileText) != ReadResult::kOk) return false;
  const std::string_view data = g_EditFileText;
  std::size_t pos = 0;
  // "a\r\nb\n" gives "a" and "b": a final line break adds no empty line.
  while (pos < data.size()) {
    std::size_t end = data.find('\n', pos);
    if (end == std::string_view::npos) end = data.size();
    std::size_t stop = end;
    // The test against pos keeps an empty line from looking at the byte before its own start.
    if (stop > pos && data[stop - 1] == '\r') --stop;
    g_EditOriginalLines.push_back(data.substr(pos, stop - pos));
    pos = end + 1;
  }
  g_EditLines = g_EditOriginalLines;
  g_EditLineCount = static_cast<int>(g_EditLines.size());
  return true;
}

// Map elements stay in place when the map grows, so views of other edited lines remain valid; this
// line's view is renewed because its text was replaced.
void LineEditor::SetLine(int index, std::string text) {
  std::string& kept = edited_[index];
  kept = std::move(text);
  g_EditLines[static_cast<std::size_t>(index)] = kept;
}

void LineEditor::ShowLine(int index) {
  originalText.clear();
  editText.clear();
  if (index < 0 || index >= g_EditLineCount) {
    g_EditCurrentLine = -1;
    token.clear();
    return;
  }
  originalText.assign(g_EditOriginalLines[index]);
  if (protect) {
    SplitFirstToken(g_EditLines[index], token, editText);
  } else {
    editText.assign(g_EditLines[index]);
    token.clear();
  }
  g_EditCurrentLine = index;
}

void LineEditor::SplitFirstToken(std::string_view text, std::string& first, std::string& rest) {
  std::size_t gap = text.find_first_of(" \t");
  if (gap == std::string_view::npos) {
    first.assign(text);
    rest.clear();
    return;
  }
  // "ab cd" splits into "ab " and "cd", so joining the two gives the line back.
  first.assign(text.substr(0, gap + 1));
  rest.assign(text.substr(gap + 1));
}

void LineEditor::OnLineTextChanged() {
  if (g_EditCurrentLine < 0 || g_EditCurrentLine >= g_EditLineCount) return;
  if (!protect) {
    SetLine(g_EditCurrentLine, editText);
    return;
  }
  std::string first, rest;
  // The token comes from the line as read, not from the dialog's field.
  SplitFirstToken(g_EditOriginalLines[g_EditCurrentLine], first, rest);
  SetLine(g_EditCurrentLine, first + editText);
}

int LineEditor::Number() const { return std::atoi(lineNumber.c_str()); }

void LineEditor::OnFind() {
  int n = Number();
  if (n < 0) n = 0;
  if (n >= g_EditLineCount || findText.empty()) return;
  // The number counts from 1, so used as an index it is already the following line; repeated finds
  // move on and do not wrap.
  for (int k = n; k < g_EditLineCount; ++k) {
    if (g_EditLines[k].find(findText) != std::string_view::npos) {
      lineNumber = std::to_string(k + 1);
      OnGoToLine();
      return;
    }
  }
  ShowUserMessage("TEXT NOT FOUND");
}

void LineEditor::OnGoToLine() { ShowLine(Number() - 1); }

void LineEditor::OnNextLine() {
  int n = Number();
  if (n >= g_EditLineCount) return;
  lineNumber = std::to_string(n + 1);
  ShowLine(n);
}

void LineEditor::OnPreviousLine() {
  int n = Number();
  if (n <= 1) return;
  lineNumber = std::to_string(n - 1);
  ShowLine(n - 2);
}

void LineEditor::OnSpin(int delta) {
  if (delta <= 0) OnNextLine();
  else OnPreviousLine();
}

void LineEditor::OnProtectChanged() {
  if (g_EditCurrentLine >= 0) ShowLine(g_EditCurrentLine);
}

bool LineEditor::WriteLines(std::string_view file) const {
  std::size_t size = 0;
  for (std::string_view l : g_EditLines) size += l.size() + 2;
  std::string data;
  data.reserve(size);
  for (std::string_view l : g_EditLines) {
    data += l;
    data += "\r\n";
  }
  return WriteWholeFile(file, data);
}

bool LineEditor::OnSave() {
  // The flag is tested first, so WriteLines is not reached for an unreadable file.
  if (!unreadable_ && WriteLines(path)) return true;
  ShowUserMessage("ERROR: fail to save file!");
  return false;
}

}  // namespace replacer
