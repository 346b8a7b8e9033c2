/*
 * Turns RTF bytes into a list of formatted Windows-1255 runs, and a run source back into RTF.
 * ReadRtf drives RtfReader, which walks the bytes once, keeps the formatting of the open groups on
 * a stack and gathers characters in a pending buffer, passed to RichRunsDocument::Append when the
 * format changes or a group closes. Font and colour numbers are resolved at each character, so
 * both tables must stand before the text that uses them. WriteRtf cuts the source into spans of
 * one format and builds the body first, because that fills the font and colour tables written
 * ahead of it.
 */
#include "replacer/rich/RtfDocument.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/CodePage.h"
#include "platform/WesternCodePage.h"

namespace replacer {

// ---- The document ---------------------------------------------------------------------------

void RichRunsDocument::Append(std::string_view text, const RichFormat& format) {
  // Empty text is refused so that no run has length zero; starts_ then rises strictly, which the
  // search in RunAt relies on.
  if (text.empty()) return;
  if (!runs_.empty() && runs_.back().format.SameRun(format)) {
    runs_.back().text += text;
  } else {
    // The new run starts where the text has ended so far, so length_ may grow only after this.
    // Appending 5, 4 and 3 characters in three formats gives starts_ 0, 5, 9 and length_ 12.
    starts_.push_back(length_);
    runs_.push_back(RichRun{std::string(text), format});
  }
  length_ += static_cast<long>(text.size());
}

void RichRunsDocument::Clear() {
  runs_.clear();
  starts_.clear();
  length_ = 0;
}

std::string RichRunsDocument::PlainText() const {
  std::string out;
  out.reserve(static_cast<std::size_t>(length_));
  for (const RichRun& r : runs_) out += r.text;
  return out;
}

std::size_t RichRunsDocument::RunAt(long pos) const {
  if (pos < 0 || pos >= length_) return runs_.size();
  // upper_bound gives the first run that starts after pos, and the one before it holds pos: with
  // starts 0, 5, 9, position 5 finds index 2 and returns 1. The first start is 0, so the
  // subtraction cannot go below the first run.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), pos);
  return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

// Collects the range run by run. A range that passes the end gives what there is; a negative pos,
// or a len of zero or less, gives an empty string.
std::string RichRunsDocument::Text(long pos, long len) {
  std::string out;
  if (pos < 0 || len <= 0) return out;
  for (std::size_t r = RunAt(pos); r < runs_.size() && len > 0; ++r) {
    // Only the first run can be entered in its middle; for later ones the difference is negative
    // and the offset becomes 0.
    const long offset = std::max(0L, pos - starts_[r]);
    const long take = std::min<long>(len, static_cast<long>(runs_[r].text.size()) - offset);
    out.append(runs_[r].text, static_cast<std::size_t>(offset), static_cast<std::size_t>(take));
    len -= take;
  }
  return out;
}

bool RichRunsDocument::IsUniform(long pos, long len) {
  const std::size_t r = RunAt(pos);
  if (r >= runs_.size()) return true;
  const long runEnd = starts_[r] + static_cast<long>(runs_[r].text.size());
  // A range that passes the end of the text is still uniform when it starts in the last run, since
  // nothing follows that could differ.
  return pos + len <= runEnd || runEnd >= length_;
}

RichFormat RichRunsDocument::FormatAt(long pos) {
  const std::size_t r = RunAt(pos);
  return r < runs_.size() ? runs_[r].format : RichFormat{};
}

// ---- The reader -------------------------------------------------------------------------------

namespace {

// Destinations whose text is not part of the document.
bool IsSkippedDestination(const std::string& word) {
  // Matched whole and by case. fldinst is listed but fldrslt is not, so a field contributes its
  // result and not its instruction.
  static const char* const kWords[] = {"pict",
                                       "info",
                                       "stylesheet",
                                       "header",
                                       "footer",
                                       "headerl",
                                       "headerr",
                                       "headerf",
                                       "footerl",
                                       "footerr",
                                       "footerf",
                                       "footnote",
                                       "object",
                                       "objdata",
                                       "listtable",
                                       "listoverridetable",
                                       "rsidtbl",
                                       "themedata",
                                       "colorschememapping",
                                       "latentstyles",
                                       "datastore",
                                       "xmlnstbl",
                                       "generator",
                                       "filetbl",
                                       "revtbl",
                                       "fldinst",
                                       "annotation",
                                       "atnid",
                                       "atnauthor",
                                       "bkmkstart",
                                       "bkmkend",
                                       "userprops",
                                       "docvar",
                                       "private",
                                       "pgdsctbl",
                                       "shp",
                                       "shpinst",
                                       "nonshppict",
                                       "mmathPr",
                                       "xe",
                                       "tc",
                                       "template",
                                       "comment",
                                       "title",
                                       "subject",
                                       "author",
                                       "operator",
                                       "keywords",
                                       "doccomm"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

// Both 0 and -1 fail the "> 0" test in DocumentCodePage, which then falls back on ansiCodePage_.
int CodePageOfCharset(int charset) {
  switch (charset) {
    case 177: return 1255;  // Hebrew
    case 0: return 1252;    // ANSI
    case 1: return 0;       // default: the document's code page
    default: return -1;     // not known here: the document's code page
  }
}

struct FontEntry {
  std::string face;
  int codePage = 0;
};

// The formatting in force within one group. Run copies it at '{' and restores it at '}', so a
// change of font, colour or destination ends with the group that made it.
struct State {
  RichFormat format;
  // -1 until \deff or \f sets it.
  int font = -1;
  int colorIndex = 0;
  int uc = 1;
  int destination = 0;  // 0 text, 1 skipped, 2 font table, 3 colour table
};

class RtfReader {
 public:
  RtfReader(std::string_view in, RichRunsDocument& out) : in_(in), out_(out) {}

  // Braces move the state stack, a backslash goes to ControlWord and the rest is text for
  // Character. Success comes only at the '}' that closes the first group.
  bool Run() {
    if (in_.substr(0, 5) != "{\\rtf") return false;
    std::vector<State> stack;
    State st;
    st.format.height = 240;  // \fs24: the format's default
    st.format.face = {};
    int depth = 0;
    bool started = false;
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '{') {
        ++pos_;
        // The outermost brace has no outer state to return to and pushes nothing, so the stack
        // holds one entry fewer than depth.
        if (started) stack.push_back(st);
        started = true;
        ++depth;
        // "{\*\word": an ignorable destination, skipped unless the word is known.
        if (in_.compare(pos_, 2, "\\*") == 0) {
          pos_ += 2;
          std::size_t save = pos_;
          std::string word = PeekWord();
          pos_ = save;
          // Groups nested inside inherit destination 1, and the closing '}' brings back the outer
          // value.
          if (word != "fldrslt") st.destination = 1;
        }
      } else if (c == '}') {
        ++pos_;
        FlushText(st);
        // Stores an entry whose name lacks the closing ';'. After a ';' no entry is open and the
        // call does nothing.
        if (st.destination == 2) EndFontEntry();
        --depth;
        if (depth < 0) return false;
        if (depth == 0) {
          // The document ends here; what follows is ignored.
          FlushText(st);
          return true;
        }
        if (stack.empty()) return false;
        const int wasDestination = st.destination;
        st = stack.back();
        stack.pop_back();
        if (wasDestination == 2 && st.destination != 2) EndFontEntry();
      } else if (c == '\\') {
        ++pos_;
        if (!ControlWord(st)) return false;
      } else if (c == '\r' || c == '\n') {
        ++pos_;
      } else {
        ++pos_;
        if (skip_ > 0) {
          --skip_;
          continue;
        }
        Character(st, static_cast<unsigned char>(c));
      }
    }
    return false;  // cut short: the groups never closed
  }

 private:
  std::string PeekWord() {
    if (pos_ >= in_.size() || in_[pos_] != '\\') return {};
    std::size_t i = pos_ + 1;
    std::string w;
    while (i < in_.size() && std::isalpha(static_cast<unsigned char>(in_[i]))) w += in_[i++];
    return w;
  }

  // The code page for bytes from 0x80 up: that of the current font if its character set names one,
  // otherwise the document's.
  int DocumentCodePage(const State& st) const {
    if (st.font >= 0) {
      auto it = fonts_.find(st.font);
      if (it != fonts_.end() && it->second.codePage > 0) return it->second.codePage;
    }
    return ansiCodePage_;
  }

  // Routes a byte by destination: names gather in the font table, ';' closes an entry of either
  // table, and only destination 0 gets as far as the text.
  void Character(State& st, unsigned char byte) {
    if (st.destination == 1) return;
    if (st.destination == 2) {
      if (byte == ';') EndFontEntry();
      else fontName_ += static_cast<char>(byte);
      return;
    }
    if (st.destination == 3) {
      if (byte == ';') {
        // The position in colors_ is the number that \cf uses. In "\colortbl
        // ;\red255\green0\blue0;" the first ';' has no components and stores 0 as entry 0, the
        // second stores red as entry 1.
        colors_.push_back(colorSet_ ? RGB(red_, green_, blue_) : 0);
        red_ = green_ = blue_ = 0;
        colorSet_ = false;
      }
      return;
    }
    if (byte < 0x80) {
      Unicode(st, byte);
      return;
    }
    const int cp = DocumentCodePage(st);
    if (cp == 1252) Unicode(st, cp1252::ToCodePoint(byte));
    else Unicode(st, cp1255::ToCodePoint(byte));
  }

  void Unicode(State& st, char32_t cp) {
    if (st.destination != 0) return;
    const RichFormat f = Effective(st);
    // pending_ holds text of a single format, so a different one first sends out what was
    // gathered.
    if (!pending_.empty() && !pendingFormat_.SameRun(f)) FlushText(st);
    if (pending_.empty()) pendingFormat_ = f;
    const int b = cp1255::FromCodePoint(cp);
    pending_ += b < 0 ? '?' : static_cast<char>(b);
  }

  // Resolves the font number and colour index. An unlisted font takes the face of the default
  // font, or an empty one if that is unlisted too; an index of 0 or outside the table gives black.
  RichFormat Effective(const State& st) const {
    RichFormat f = st.format;
    auto it = fonts_.find(st.font);
    f.face = it != fonts_.end() ? it->second.face : (fonts_.count(defaultFont_) ? fonts_.at(defaultFont_).face : "");
    f.color = st.colorIndex > 0 && st.colorIndex < static_cast<int>(colors_.size())
                  ? colors_[static_cast<std::size_t>(st.colorIndex)]
                  : 0;
    return f;
  }

  void FlushText(const State&) {
    if (pending_.empty()) return;
    out_.Append(pending_, pendingFormat_);
    pending_.clear();
  }

  // Stores the open font entry and clears the fields for the next. It is called at ';', at '}' and
  // at a new \f, so it may run again with nothing open. The first entry for a number wins, and a
  // name without a number is dropped.
  void EndFontEntry() {
    if (fontIndex_ < 0 && fontName_.empty()) return;
    std::string name = fontName_;
    while (!name.empty() && (name.back() == ' ' || name.back() == ';')) name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(0, 1);
    if (fontIndex_ >= 0 && !fonts_.count(fontIndex_))
      fonts_[fontIndex_] = FontEntry{name, CodePageOfCharset(fontCharset_)};
    fontIndex_ = -1;
    fontCharset_ = 1;
    fontName_.clear();
  }

  // A control word or symbol after a backslash; false for binary data that runs past the end.
  bool ControlWord(State& st) {
    if (pos_ >= in_.size()) return true;
    const char c = in_[pos_];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++pos_;
      if (c == '\'') {
        if (pos_ + 2 > in_.size()) return true;
        const std::string hex(in_.substr(pos_, 2));
        pos_ += 2;
        char* endp = nullptr;
        const long v = std::strtol(hex.c_str(), &endp, 16);
        // The two digits are consumed before this test, so that an escape counts as one fallback
        // character and leaves no digits behind as text.
        if (skip_ > 0) {
          --skip_;
          return true;
        }
        // If strtol stopped early, the pair is not hexadecimal and gives no character.
        if (endp && *endp == 0) Character(st, static_cast<unsigned char>(v));
        return true;
      }
      if (skip_ > 0) {
        --skip_;
        return true;
      }
      // Symbols not listed here give no text.
      if (c == '\\' || c == '{' || c == '}') Character(st, static_cast<unsigned char>(c));
      else if (c == '~') Unicode(st, 0xA0);
      else if (c == '_') Unicode(st, '-');
      else if (c == '\r' || c == '\n') Unicode(st, '\n');  // "\" at a line end is \par
      return true;
    }
    std::string word;
    while (pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) && word.size() < 32)
      word += in_[pos_++];
    bool hasParam = false;
    long param = 0;
    bool negative = false;
    if (pos_ < in_.size() && in_[pos_] == '-') {
      negative = true;
      ++pos_;
    }
    std::string digits;
    while (pos_ < in_.size() && std::isdigit(static_cast<unsigned char>(in_[pos_])) && digits.size() < 10)
      digits += in_[pos_++];
    if (!digits.empty()) {
      hasParam = true;
      param = std::strtol(digits.c_str(), nullptr, 10);
      if (negative) param = -param;
    }
    // One blank belongs to the word as its delimiter; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;
    if (word == "bin") {
      const long n = hasParam ? param : 0;
      // Comparing with the bytes left, instead of adding to pos_ first, keeps a huge count from
      // wrapping round.
      if (n < 0 || static_cast<std::size_t>(n) > in_.size() - pos_) return false;
      pos_ += static_cast<std::size_t>(n);
      return true;
    }
    // A whole control word counts as one fallback character and is not carried out.
    if (skip_ > 0) {
      --skip_;
      return true;
    }
    Word(st, word, hasParam, param);
    return true;
  }

  // The order of the tests matters: words that open a destination come first, then document
  // settings, then the words of the two tables. The returns for destinations 2 and 3 keep a \f
  // inside the font table from changing the text's font. Unknown words have no effect.
  void Word(State& st, const std::string& w, bool hasParam, long param) {
    if (w == "fonttbl") {
      st.destination = 2;
      fontIndex_ = -1;
      fontName_.clear();
      return;
    }
    if (w == "colortbl") {
      st.destination = 3;
      colors_.clear();
      return;
    }
    if (IsSkippedDestination(w)) {
      st.destination = 1;
      return;
    }
    if (w == "ansicpg" && hasParam) {
      ansiCodePage_ = static_cast<int>(param);
      return;
    }
    if (w == "deff" && hasParam) {
      defaultFont_ = static_cast<int>(param);
      // Gives the current group the default font, so text without \f uses it; a font chosen
      // earlier is kept.
      if (st.font < 0) st.font = defaultFont_;
      return;
    }
    if (st.destination == 2) {
      if (w == "f" && hasParam) {
        // A new number closes the entry before it, which matters when that one had no ';'.
        EndFontEntry();
        fontIndex_ = static_cast<int>(param);
      } else if (w == "fcharset" && hasParam) fontCharset_ = static_cast<int>(param);
      return;
    }
    if (st.destination == 3) {
      if (w == "red") {
        red_ = static_cast<int>(param);
        colorSet_ = true;
      } else if (w == "green") {
        green_ = static_cast<int>(param);
        colorSet_ = true;
      } else if (w == "blue") {
        blue_ = static_cast<int>(param);
        colorSet_ = true;
      }
      return;
    }
    // A missing number means on: \b and \b1 set bold, \b0 clears it.
    const bool on = !hasParam || param != 0;
    auto change = [&](auto apply) { apply(st); };
    // In the \fs case below, the word counts half points and height counts twentieths of a point,
    // hence the factor 10: \fs24 gives 240. The clamp keeps the product within an int.
    if (w == "b") change([&](State& s) { s.format.bold = on; });
    else if (w == "i") change([&](State& s) { s.format.italic = on; });
    else if (w == "ul") change([&](State& s) { s.format.underline = on; });
    else if (w == "ulnone") change([&](State& s) { s.format.underline = false; });
    else if (w == "strike") change([&](State& s) { s.format.strike = on; });
    else if (w == "fs" && hasParam)
      change([&](State& s) { s.format.height = static_cast<int>(std::clamp(param, 1L, 100000L)) * 10; });
    else if (w == "f" && hasParam) change([&](State& s) { s.font = static_cast<int>(param); });
    else if (w == "cf" && hasParam) change([&](State& s) { s.colorIndex = static_cast<int>(param); });
    else if (w == "plain")
      change([&](State& s) {
        // Only character formatting is reset; uc and destination stay as they were.
        s.format.bold = s.format.italic = s.format.underline = s.format.strike = false;
        s.format.height = 240;
        s.font = defaultFont_;
        s.colorIndex = 0;
      });
    else if (w == "uc" && hasParam) st.uc = static_cast<int>(std::clamp(param, 0L, 10L));
    else if (w == "u" && hasParam) {
      // The parameter is a signed 16-bit number, so code units above 32,767 arrive negative:
      // -10179 + 65536 = 55357, which is 0xD83D.
      long v = param < 0 ? param + 65536 : param;
      if (v >= 0xD800 && v < 0xDC00) {
        highSurrogate_ = static_cast<char32_t>(v);
      } else if (v >= 0xDC00 && v < 0xE000 && highSurrogate_) {
        // Joins the two halves of a pair: 0xD83D gives 0x3D << 10 = 0xF400, 0xDE00 adds 0x200, and
        // with 0x10000 the code point is 0x1F600. The pair thus makes one character, not two.
        Unicode(st, 0x10000 + ((highSurrogate_ - 0xD800) << 10) + (static_cast<char32_t>(v) - 0xDC00));
        highSurrogate_ = 0;
      } else {
        Unicode(st, static_cast<char32_t>(v));
      }
      skip_ = st.uc;
    } else if (w == "par" || w == "line" || w == "sect" || w == "page") Unicode(st, '\n');
    else if (w == "tab") Unicode(st, '\t');
    else if (w == "emdash") Unicode(st, 0x2014);
    else if (w == "endash") Unicode(st, 0x2013);
    else if (w == "lquote") Unicode(st, 0x2018);
    else if (w == "rquote") Unicode(st, 0x2019);
    else if (w == "ldblquote") Unicode(st, 0x201C);
    else if (w == "rdblquote") Unicode(st, 0x201D);
    else if (w == "bullet") Unicode(st, 0x2022);
  }

  // A view only: the bytes must outlive the reader.
  std::string_view in_;
  RichRunsDocument& out_;
  std::size_t pos_ = 0;
  int skip_ = 0;
  int ansiCodePage_ = 1252;
  int defaultFont_ = 0;
  std::map<int, FontEntry> fonts_;
  // An index of -1 means no numbered entry is open; character set 1 leaves the code page to the
  // document.
  int fontIndex_ = -1, fontCharset_ = 1;
  std::string fontName_;
  std::vector<COLORREF> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  // Tells an entry with components, even all zero, from an empty one.
  bool colorSet_ = false;
  char32_t highSurrogate_ = 0;
  // Text already in Windows-1255, all of it in pendingFormat_.
  std::string pending_;
  RichFormat pendingFormat_;
};

}  // namespace

// Reads into a separate document and moves it over only on success, so text gathered before an
// error does not reach the caller.
bool ReadRtf(std::string_view bytes, RichRunsDocument& out) {
  out.Clear();
  RichRunsDocument doc;
  RtfReader reader(bytes, doc);
  if (!reader.Run()) return false;
  out = std::move(doc);
  return true;
}

// ---- The writer -------------------------------------------------------------------------------

std::string WriteRtf(RichRunSource& source) {
  const long n = source.Length();
  // The runs: one format query a character is enough for the texts that are pasted here.
  struct Span {
    long pos, len;
    RichFormat format;
  };
  std::vector<Span> spans;
  for (long p = 0; p < n;) {
    // A span grows while the format matches that of its first character.
    const RichFormat f = source.FormatAt(p);
    long q = p + 1;
    while (q < n && source.FormatAt(q).SameRun(f)) ++q;
    spans.push_back(Span{p, q - p, f});
    p = q;
  }
  std::vector<std::string> fonts;
  std::vector<COLORREF> colors;
  // The position at which a face is first met becomes its \f number in the table written below.
  auto fontIndex = [&](const std::string& face) {
    auto it = std::find(fonts.begin(), fonts.end(), face);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(face);
    return static_cast<int>(fonts.size()) - 1;
  };
  auto colorIndex = [&](COLORREF c) {
    if (c == 0) return 0;  // entry 0: automatic, black
    auto it = std::find(colors.begin(), colors.end(), c);
    if (it != colors.end()) return static_cast<int>(it - colors.begin()) + 1;
    colors.push_back(c);
    // Numbers start at 1 because entry 0 is taken: the first new colour makes the size 1 and
    // returns 1.
    return static_cast<int>(colors.size());
  };
  // Registered before any span so that Arial is \f0, the font that \deff0 names.
  fontIndex("Arial");
  std::string body;
  char buf[200];
  for (const Span& s : spans) {
    const int f = fontIndex(s.format.face.empty() ? std::string("Arial") : s.format.face);
    // \plain clears what the span before switched on, so only attributes that are on need a word.
    // A height of 240 gives \fs24, and one below 10 is raised to \fs1.
    std::snprintf(buf, sizeof buf, "\\plain\\f%d\\fs%d\\cf%d", f, std::max(1, s.format.height / 10),
                  colorIndex(s.format.color));
    body += buf;
    if (s.format.bold) body += "\\b";
    if (s.format.italic) body += "\\i";
    if (s.format.underline) body += "\\ul";
    if (s.format.strike) body += "\\strike";
    // Ends the last control word; without it the text "5" after \cf1 would read as \cf15.
    body += ' ';
    // '\r' is left out, since the '\n' alone makes the \par and a CR LF pair must not give two
    // breaks.
    for (unsigned char c : source.Text(s.pos, s.len)) {
      if (c == '\\' || c == '{' || c == '}') {
        body += '\\';
        body += static_cast<char>(c);
      } else if (c == '\n') {
        body += "\\par\r\n";
      } else if (c == '\r') {
      } else if (c == '\t') {
        body += "\\tab ";
      } else if (c >= 0x80 || c < 0x20) {
        // The byte is written in code page 1255, as the header declares: 0xE0 becomes \'e0. c is
        // unsigned, so the value stays at two digits.
        std::snprintf(buf, sizeof buf, "\\'%02x", c);
        body += buf;
      } else {
        body += static_cast<char>(c);
      }
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1255\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    std::snprintf(buf, sizeof buf, "{\\f%d\\fcharset177 ", static_cast<int>(i));
    out += buf;
    // These four characters would end the entry early or upset the groups, so they are left out of
    // the name.
    for (char c : fonts[i])
      if (c != ';' && c != '{' && c != '}' && c != '\\') out += c;
    out += ";}";
  }
  // The lone ';' is entry 0, which keeps the numbers from colorIndex in step with the table.
  out += "}\r\n{\\colortbl ;";
  for (COLORREF c : colors) {
    std::snprintf(buf, sizeof buf, "\\red%d\\green%d\\blue%d;", GetRValue(c), GetGValue(c), GetBValue(c));
    out += buf;
  }
  // \rtlpar sets the paragraphs right to left. It is a paragraph property, so the \plain at the
  // head of each span leaves it in force.
  out += "}\r\n\\rtlpar ";
  out += body;
  out += "}\r\n";
  return out;
}

}  // namespace replacer
