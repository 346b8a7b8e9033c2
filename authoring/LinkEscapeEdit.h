// Editing one link escape line of a book file: finding the line, loading its fields, composing
// the escape from the editor's fields, and writing it back (or removing the link and joining
// its visible text to the lines around it). Lines are counted as the renderer counts them when
// it numbers its edit links: CR LF, LF and a lone CR each end a line, and lines are read whole.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class ToolHost;

// The line loaded into the link settings window: the book file, its 1-based line number,
// whether a line is loaded, and whether the window is flashing.
struct LinkTarget {
  std::string path;
  int line = 0;
  bool loaded = false;
  bool flash = false;
};
extern LinkTarget g_LinkTarget;
// The escape letter written with the escape: that of the line loaded last ('a' at first).
extern char g_LinkEscapeLetter;

namespace linkedit {

inline constexpr std::size_t kMaxFieldText = 99999;  // each of the window's three texts

// Where a line lies in a file's bytes: [begin, end) its text, [end, next) its line end.
struct LineSpan {
  bool found = false;
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};
LineSpan FindLine(std::string_view bytes, int number);

// The eight style boxes.
struct LinkStyle {
  bool bold = false, underline = false, italic = false, small = false, big = false;
  bool red = false, green = false, blue = false;
  long Flags() const;
  static LinkStyle FromFlags(long flags);
  bool operator==(const LinkStyle&) const = default;
};

// The fields of one escape as the window edits them.
struct LinkFields {
  char letter = 'a';
  LinkStyle style;
  std::string link;
  std::string tooltip;
  std::string basicText;
};

// "<!--ex", the letter, the field "%d|%s|%s" (encoded when asked), "-->" and the basic text.
std::string ComposeLinkEscape(const LinkFields& fields, bool encoded);

// Loading line `number` of a file's bytes. On failure `message` holds the text to show.
struct LoadResult {
  std::string message;
  LinkFields fields;
  std::string line;  // the line as it stands in the file, without its line end
  bool ok() const { return message.empty(); }
};
LoadResult LoadEscapeLine(std::string_view bytes, int number);
inline constexpr std::string_view kFileNotFound = "File not found!!!";
inline constexpr std::string_view kLineNotFound = "Line not found!!!";
inline constexpr std::string_view kTooShort = "ERROR: invalid format - escap sequence is too short!";
inline constexpr std::string_view kBadFormat = "bad format!!!";
inline constexpr std::string_view kReadFailed = "ERROR: fail to read file!";
inline constexpr std::string_view kWriteFailed = "ERROR: fail to writed file!";
inline constexpr std::string_view kLineChanged =
    "The line changed in the file since it was loaded: nothing was written. Load the line again.";
inline constexpr std::string_view kBarInLink = "A link cannot hold the character '|'.";

// The file's bytes with line `number` replaced. Without removeLink the line becomes the encoded
// escape and CR LF. With it the line becomes the basic text with no line end (it joins the next
// line), and with the letter 'a' the line before loses its line end too (CR LF, LF or CR; never
// a text byte). Nothing when the line is not in the file.
std::optional<std::string> SaveLine(std::string_view bytes, int number, std::string_view encoded,
                                    std::string_view basicText, bool removeLink, char letter);

// A link may not hold '|': it would end the link inside the field.
inline bool LinkTextAllowed(std::string_view link) { return link.find('|') == std::string_view::npos; }

// The loaded line of g_LinkTarget and its writes: each write first checks that the line at the
// loaded number is still the one loaded or written last, the first write after a load keeps a
// backup of the book, and every write replaces the book atomically.
class LinkEditSession {
 public:
  // Loads line `number` of a file into g_LinkTarget (loaded only on success); the message of a
  // failure is shown through the host. The fields loaded are in `fields` on success.
  bool Load(ToolHost& host, const std::string& path, int number, LinkFields& fields);
  // Writes the escape composed from the fields in place of the loaded line (or removes the
  // link); false when nothing was written (no line loaded, the line changed, a failure).
  // After removeLink the line is no longer loaded.
  bool Write(ToolHost& host, const LinkFields& fields, bool removeLink);
  void Unload() { g_LinkTarget.loaded = false; }

 private:
  std::string m_line;
  bool m_backedUp = false;
};

}  // namespace linkedit
