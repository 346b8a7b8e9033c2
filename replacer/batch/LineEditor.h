// The line editor's model: a text file shown one line at a time, the line as it was read above
// the same line as edited. With the first token protected (the text up to the first blank or
// TAB, that separator included) only the rest of the line can be edited. Lines of any length
// and files of any number of lines are held whole, so saving writes back every line as it was
// unless it was edited; lines are written with CR LF.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace replacer {

// The file's bytes as read; the lines as read (views into them) and as edited (views into them
// or into the edited lines' own texts); the index of the line shown (-1 for none).
extern std::string g_EditFileText;
extern std::vector<std::string_view> g_EditOriginalLines;
extern std::vector<std::string_view> g_EditLines;
extern int g_EditLineCount;
extern int g_EditCurrentLine;

class LineEditor {
 public:
  // The file, set before Start.
  std::string path;
  // The dialog's values: the line number (from 1), the find text, the protect flag, the line as
  // read, the editable text and the protected token.
  std::string lineNumber = "1";
  std::string findText;
  bool protect = true;
  std::string originalText;
  std::string editText;
  std::string token;

  // Loads the file and shows the line of the number.
  void Start();
  // "LineEditor        <path>       (<n> lines)".
  std::string Caption() const;

  // False when the file cannot be read (no lines then).
  bool LoadLines(std::string_view file);
  void ShowLine(int index);
  // The token up to and with the first blank or TAB, and the rest; the whole text is the token
  // when it holds neither.
  static void SplitFirstToken(std::string_view text, std::string& first, std::string& rest);
  // The editable text changed.
  void OnLineTextChanged();
  // Finds the text from the line after the one of the number; "TEXT NOT FOUND" when no line
  // holds it.
  void OnFind();
  void OnGoToLine();
  void OnNextLine();
  void OnPreviousLine();
  // The spin's change: zero or less the next line, more the previous one.
  void OnSpin(int delta);
  void OnProtectChanged();
  // Writes every line; "ERROR: fail to save file!" when the file cannot be written.
  bool OnSave();
  // Every line and CR LF, through a temporary file.
  bool WriteLines(std::string_view file) const;

 private:
  int Number() const;
  void SetLine(int index, std::string text);
  // The file was there but could not be read: saving would put an empty file in its place.
  bool unreadable_ = false;
  // The texts of the lines that were edited, by index.
  std::unordered_map<int, std::string> edited_;
};

}  // namespace replacer
