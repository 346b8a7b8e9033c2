// The file of a user's own book as the books editor reads and writes it, and the file
// operations of its saves: the temporary " (##).txt" file, the numbered backups and the
// recovery of a save that was cut short.
//
// A user book is Windows-1255 text with CR LF line ends:
//   lines before the first heading   kept byte for byte (a "&key=value" header line among them)
//   "# title" / "@ title" / "~ title" a heading of level 0, 1 or 2, then an empty line
//   "//<!-- loc=N,selected -->"       the section's caret (-1: never edited) and whether it was
//                                    the selected title; any "//" line of a section is only
//                                    searched for "loc=" and "select"
//   the body                         book HTML (RichEditHtml's dialect), then an empty line
// In memory a body's line breaks are "\r\n", as the rich-text bridge gives them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct EditorSection {
  std::string title;
  std::string text;        // book HTML, line breaks "\r\n"
  int caret = -1;          // -1: never edited
  std::uint8_t level = 0;  // 0, 1 or 2: headings '#', '@', '~'
};

// '#', '@' or '~'; -1 for a character that starts no heading.
char EditorHeadingMark(int level);
int EditorHeadingLevel(char mark);

struct UserBookContent {
  // The bytes before the first heading line, line ends included, as the file had them.
  std::string preamble;
  std::vector<EditorSection> sections;
  // The section marked "selected"; -1 for none.
  int selected = -1;
};

// Reads a book file's bytes (any line length, any number of sections).
UserBookContent ParseUserBook(std::string_view bytes);
// The file's bytes: the preamble, then every section; selected marks one section (-1: none).
std::string FormatUserBook(const UserBookContent& book, int selected);

// What a new book holds: "\r\n\r\n@ פרק א\r\n".
std::string NewUserBookText();

// Leading CR and LF dropped; trailing ones dropped, and "\r\n\r\n" put back when there were two
// or more; then runs of blanks become one, and blank or empty lines between paragraphs collapse
// to a single empty line.
std::string NormalizeSectionText(std::string text);

// "…/0000_x.txt" -> "…/0000_x (##).txt": the last '.' becomes " (##)."; "" when there is none.
std::string MakeSaveTempPath(std::string_view path);

// The smallest and largest number among the files of a folder whose names begin with a digit
// (the number the name begins with); false when there is none.
bool FindNumberedFiles(std::string_view folder, int& minNumber, int& maxNumber);

// The backup folder's name for a book file: its file name without the final ".txt" (the whole
// name when it has none). Empty for a path without a folder.
std::string BackupKeyOf(std::string_view bookPath);

// Keeps the last `keep` versions of a book file under backupRoot/<key>/<n>.txt.
class UserBookBackups {
 public:
  // backupRoot: "<user data>/UserBackups".
  explicit UserBookBackups(std::string backupRoot) : root_(std::move(backupRoot)) {}
  // Copies the file into its backup folder as the next number and deletes the number that
  // falls out of the last `keep`. keep 0: nothing, true. False when the copy failed.
  bool Backup(const std::string& bookPath, int keep);
  const std::string& Root() const { return root_; }

 private:
  std::string root_;
  std::string key_;  // the book of the previous call
  int next_ = 0;
  int oldest_ = 0;
};

// The outcome of writing a book's sections through its temporary file.
enum class UserBookSaveResult {
  kSaved,
  kNoTempName,   // the path has no '.': "- 3"
  kWriteFailed,  // the temporary file could not be made, written or renamed: "- 2"
};

// Writes bytes to MakeSaveTempPath(path), checking every write and the close, backs up the
// old file (backups may be null) and renames the temporary file over the book. After a failure
// the book is as it was and the temporary file is gone.
UserBookSaveResult WriteUserBookFile(const std::string& path, std::string_view bytes, UserBookBackups* backups,
                                     int keepBackups);

// Recovery of a save cut short between writing " (##).txt" and the rename. For a left-over
// file: when the book file exists, the left-over file is moved aside to " (##) %08x.txt"
// (stamp) and *interrupted is set; otherwise it takes the book's name. True when it moved.
bool RecoverLeftOverSave(const std::string& leftOverPath, unsigned stamp, bool* interrupted);

// Set when a recovery found both a book and its left-over save; the main window clears it
// and tells the user once.
extern bool g_EditorSaveInterrupted;
