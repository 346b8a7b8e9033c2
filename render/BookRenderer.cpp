#include "render/BookRenderer.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <type_traits>
#include <unordered_set>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/browser/MediaFileKind.h"
#include "foundation/browser/PageCommand.h"
#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/SharedTextBuffer.h"
#include "foundation/text/utils.h"
#include "library/BookHeader.h"
#include "library/BookLineReader.h"
#include "library/BookRecord.h"
#include "library/BookTable.h"
#include "library/BookText.h"
#include "library/CombinedBookDefinition.h"
#include "library/CosmeticsOptions.h"
#include "library/LinkFiles.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "render/ActiveContentFilter.h"
#include "render/BookTextFilters.h"
#include "render/LinkEscape.h"
#include "render/PageState.h"
#include "render/ParagraphComments.h"
#include "render/RenderGlobals.h"
#include "render/RenderHost.h"

namespace {

RenderHost* g_Host = nullptr;

// Channels of the book page (joined 3, 2, 1, 4, 0).
constexpr int kChBody = 0;
constexpr int kChContents = 1;
constexpr int kChNotices = 2;
constexpr int kChSource = 3;
constexpr int kChParams = 4;

// A growable byte buffer whose appends are inline: the page writer adds a dozen short pieces
// for every line of a book, and a library call for each piece was most of its time. It has
// the appending members of std::string that the helpers below use.
class PageText {
 public:
  void append(const char* p, std::size_t n) {
    if (n > capacity_ - size_) Grow(n);
    char* to = data_.get() + size_;
    // Most pieces are short: two overlapping fixed-size moves instead of a library call.
    if (n >= 8 && n <= 16) {
      std::memcpy(to, p, 8);
      std::memcpy(to + n - 8, p + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, p, 4);
      std::memcpy(to + n - 4, p + n - 4, 4);
    } else {
      std::memcpy(to, p, n);
    }
    size_ += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  // A piece whose length is known when compiling: copied without a library call.
  template <std::size_t N>
  void put(const char (&literal)[N]) {
    if (N - 1 > capacity_ - size_) Grow(N - 1);
    std::memcpy(data_.get() + size_, literal, N - 1);
    size_ += N - 1;
  }
  void push_back(char c) {
    if (size_ == capacity_) Grow(1);
    data_[size_++] = c;
  }
  PageText& operator+=(std::string_view s) {
    append(s);
    return *this;
  }
  PageText& operator+=(char c) {
    push_back(c);
    return *this;
  }
  // Room for n more bytes, written through the pointer and taken in with Commit.
  char* Reserve(std::size_t n) {
    if (n > capacity_ - size_) Grow(n);
    return data_.get() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - data_.get()); }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear() { size_ = 0; }
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  void Grow(std::size_t n) {
    const std::size_t capacity = std::max(capacity_ * 2, std::max<std::size_t>(size_ + n, 4096));
    std::unique_ptr<char[]> data(new char[capacity]);
    if (size_) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
  }
  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0, capacity_ = 0;
};

// Writes into room reserved in a PageText, with no check per piece (the writer reserves for
// the longest text it can write).
struct RawOut {
  char* at;
  void append(const char* p, std::size_t n) {
    std::memcpy(at, p, n);
    at += n;
  }
  void append(std::string_view s) { append(s.data(), s.size()); }
  void push_back(char c) { *at++ = c; }
};

// Bytes that an attribute value or plain text cannot hold as they are.
constexpr bool IsMarkupByte(char c) { return c == '"' || c == '&' || c == '<' || c == '>'; }

// Text inside a double-quoted attribute.
template <class Out>
void AppendAttr(Out& out, std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p < end) {
    const char* q = p;
    while (q < end && !IsMarkupByte(*q)) ++q;
    out.append(p, static_cast<std::size_t>(q - p));
    if (q == end) break;
    switch (*q) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      default: out += "&gt;"; break;
    }
    p = q + 1;
  }
}

// Plain text (a reader's comment) as HTML.
template <class Out>
void AppendPlainText(Out& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\r':
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += "<BR>";
        break;
      case '\n': out += "<BR>"; break;
      default: out += c;
    }
  }
}

std::string HexColour(COLORREF c) {
  char s[16];
  std::snprintf(s, sizeof s, "#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c));
  return s;
}

bool StartsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

bool IsQuizBook(const BookInfo* book) { return book && StartsWith(book->title, W1255("חידון")); }

// The reference of a heading: its visible text with '"' written as "''" and without '#' and
// '!', so that it can stand in an anchor name and inside a command link.
std::string HeadingReference(std::string_view name) {
  std::string visible;
  if (name.find('<') != std::string_view::npos || name.find('>') != std::string_view::npos)
    HtmlReport::StripTags(visible, name);
  else visible.assign(name);
  std::string out;
  out.reserve(visible.size());
  for (char c : visible) {
    if (c == '"') out += "''";
    else if (c == '#' || c == '!' || c == '\r' || c == '\n') continue;
    else out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  std::size_t lead = 0;
  while (lead < out.size() && out[lead] == ' ') ++lead;
  return out.substr(lead);
}

// Pictures of book text ("../Pics/x.gif" and the like, relative to the pages folder) are
// pointed into the program's pictures folder as the page is written, so that the page file
// needs no second pass.
template <class Out>
void FixPicturePathsInto(Out& out, std::string_view text, const std::string& pics) {
  std::size_t at = 0;
  while (true) {
    std::size_t p = text.find("..", at);
    if (p == std::string_view::npos) break;
    std::string_view rest = text.substr(p);
    std::size_t len = 0;
    for (std::string_view from : {std::string_view("../Pics/"), std::string_view("../pics/"),
                                  std::string_view("..\\Pics\\"), std::string_view("..\\pics\\")})
      if (rest.substr(0, from.size()) == from) len = from.size();
    if (!len) {
      out.append(text.substr(at, p + 2 - at));
      at = p + 2;
      continue;
    }
    out.append(text.substr(at, p - at));
    out += pics;
    at = p + len;
  }
  out.append(text.substr(at));
}

bool HasByte(std::string_view s, char c) { return std::memchr(s.data(), c, s.size()) != nullptr; }

// What a line holds that one of the line filters changes; a filter is run only on a line that
// holds its mark (each leaves any other line as it is).
enum LineMarks : unsigned {
  kMarkMacro = 1,  // '@': a macro call may start here
  kMarkTaam = 2,   // '+' or '\': cantillation codes
  kMarkFont = 4,   // 'T': the cantillation font marks "<TF>" and "</TF>"
  kMarkDot = 8,    // '.': a picture path "../Pics/"
};
struct LineMarkTable {
  unsigned char of[256] = {};
  LineMarkTable() {
    of[static_cast<unsigned char>('@')] = kMarkMacro;
    of[static_cast<unsigned char>('+')] = kMarkTaam;
    of[static_cast<unsigned char>('\\')] = kMarkTaam;
    of[static_cast<unsigned char>('T')] = kMarkFont;
    of[static_cast<unsigned char>('.')] = kMarkDot;
  }
};
const LineMarkTable kLineMarks;

unsigned MarksOf(std::string_view s) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  unsigned m0 = 0, m1 = 0, m2 = 0, m3 = 0;  // four chains, so the loads do not wait on each other
  std::size_t i = 0;
#if defined(__SSE2__)
  // Most lines hold none of the marks: sixteen bytes are passed at once while they hold none,
  // and looked up one by one where one is.
  const __m128i at = _mm_set1_epi8('@'), plus = _mm_set1_epi8('+'), back = _mm_set1_epi8('\\'),
                tee = _mm_set1_epi8('T'), dot = _mm_set1_epi8('.');
  for (; i + 16 <= n; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i any =
        _mm_or_si128(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, at), _mm_cmpeq_epi8(v, plus)),
                                  _mm_or_si128(_mm_cmpeq_epi8(v, back), _mm_cmpeq_epi8(v, tee))),
                     _mm_cmpeq_epi8(v, dot));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(any)); mask; mask &= mask - 1)
      m0 |= kLineMarks.of[p[i + static_cast<std::size_t>(__builtin_ctz(mask))]];
  }
#endif
  for (; i + 4 <= n; i += 4) {
    m0 |= kLineMarks.of[p[i]];
    m1 |= kLineMarks.of[p[i + 1]];
    m2 |= kLineMarks.of[p[i + 2]];
    m3 |= kLineMarks.of[p[i + 3]];
  }
  for (; i < n; ++i) m0 |= kLineMarks.of[p[i]];
  return m0 | m1 | m2 | m3;
}

// Where a text that a LineFormat formats comes from.
enum class TextSource {
  kBookLine,  // a line of book text: its active content is taken, a script may go on from the last line
  kBookName,  // a title or a heading name of the book: the same, on its own
  kRendered,  // HTML the renderer made itself (a rendered link escape): as it stands
};

// How the lines of one book are formatted.
struct LineFormat {
  int vowelMode = 0;
  bool quiz = false;
  // The text is one the program wrote itself in its temporary folder in place of a missing book
  // (the download stub, whose link is a program command): its lines are not filtered.
  bool ownText = false;
  std::vector<std::string> marked;
  std::string pics = ProgramPicsUrl();
  // A site page keeps the book's relative picture paths: the export copies the pictures
  // beside its pages and points the references at the copies.
  bool keepPicturePaths = g_SiteExportMode;
  TaamimFontTags taamimTags{g_TaamimFontName};
  unsigned taamimTagMarks = MarksOf(taamimTags.open) | MarksOf(taamimTags.close);

  // Appends the HTML of a line. The last filter that has work to do writes into out.
  template <class Out>
  void AppendTo(Out& out, std::string_view line, TextSource source = TextSource::kBookLine) const {
    constexpr bool kString = std::is_same_v<Out, std::string>;
    std::string_view s = line;
    if (source != TextSource::kRendered && !(ownText && source == TextSource::kBookLine)) {
      ActiveContentFilter& filter = source == TextSource::kBookLine ? lineFilter_ : nameFilter_;
      if (source == TextSource::kBookName) filter.Reset();
      if (filter.MayChange(s)) {
        scratch_[4].clear();
        filter.AppendFiltered(scratch_[4], s);
        s = scratch_[4];
      }
    }
    // Each filter only takes marks away, or adds those of the text it inserts.
    unsigned marks = MarksOf(s);
    if (marks & kMarkMacro) {
      scratch_[0].clear();
      AppendWithoutMacroCalls(scratch_[0], s);
      s = scratch_[0];
    }
    // Decoding the cantillation codes neither makes nor breaks a "TF>".
    const bool decode = vowelMode == 2 && (marks & kMarkTaam);
    const bool font = vowelMode == 2 && (marks & kMarkFont) && s.find("TF>") != std::string_view::npos;
    if (font) marks |= taamimTagMarks;
    // The quiz filter sees the book's text lines here; its title and heading lines reach it
    // whole, with their marks, where they are written (WriteLine).
    const bool quizLine = quiz && g_Host && source == TextSource::kBookLine;
    const bool extra = quizLine || !marked.empty();
    if (extra) marks |= kMarkDot;
    const bool pictures = marks & kMarkDot;
    if (decode) {
      if constexpr (kString)
        if (!font && !extra && !pictures) return AppendDecodedTaamimCodes(out, s);
      scratch_[1].clear();
      AppendDecodedTaamimCodes(scratch_[1], s);
      s = scratch_[1];
    }
    if (font) {
      if constexpr (kString)
        if (!extra && !pictures) return AppendTaamimFontMarks(out, s, taamimTags);
      scratch_[2].clear();
      AppendTaamimFontMarks(scratch_[2], s, taamimTags);
      s = scratch_[2];
    }
    if (extra) {
      std::string t(s);
      if (quizLine) t = g_Host->FormatQuizBookLine(t);
      if (!marked.empty()) HtmlReport::HighlightWordsInString(t, marked, RGB(255, 255, 0), RGB(0, 0, 0), false, true);
      scratch_[3] = std::move(t);
      s = scratch_[3];
    }
    if (pictures && !keepPicturePaths) FixPicturePathsInto(out, s, pics);
    else out.append(s);
  }
  std::string Format(std::string_view line, TextSource source = TextSource::kBookLine) const {
    std::string out;
    AppendTo(out, line, source);
    return out;
  }
  // A link escape line as HTML: its visible text without active content, then the link the
  // renderer makes of its field.
  std::string RenderEscape(std::string_view line) const {
    nameFilter_.Reset();
    return Format(RenderLinkEscape(nameFilter_.Filtered(line)), TextSource::kRendered);
  }
  // A new text: no script goes on into it.
  void ResetFilters() const {
    lineFilter_.Reset();
    nameFilter_.Reset();
  }

 private:
  mutable std::string scratch_[5];
  mutable ActiveContentFilter lineFilter_, nameFilter_;
};

// The first CR or LF at or after from (n when there is none), eight bytes at a time.
std::size_t FindLineEnd(const char* p, std::size_t from, std::size_t n) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  constexpr std::uint64_t kLf = kOnes * '\n', kCr = kOnes * '\r';
  std::size_t i = from;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    const std::uint64_t a = w ^ kLf, b = w ^ kCr;
    if ((((a - kOnes) & ~a) | ((b - kOnes) & ~b)) & kHighs) break;
    i += 8;
  }
  while (i < n && p[i] != '\n' && p[i] != '\r') ++i;
  return i;
}

// Splits a text into lines: CR LF, LF or a lone CR ends one. A cursor can keep the ends of
// the lines it found, so that a second pass over the same text need not search again.
class LineCursor {
 public:
  explicit LineCursor(std::string_view text) : text_(text) {}
  // Offsets are kept in 32 bits, so only for a text below 4 GB.
  void RecordInto(std::vector<std::uint32_t>* ends) {
    if (text_.size() <= UINT32_MAX) record_ = ends;
  }
  void ReplayFrom(const std::vector<std::uint32_t>* ends) { replay_ = ends; }

  bool Next(std::string_view& line, std::size_t& start) {
    const std::size_t n = text_.size();
    if (pos_ >= n) return false;
    start = pos_;
    const char* base = text_.data();
    std::size_t end;
    if (replay_ && number_ < replay_->size()) end = (*replay_)[number_];
    else end = FindLineEnd(base, pos_, n);
    if (record_) record_->push_back(static_cast<std::uint32_t>(end));
    line = text_.substr(pos_, end - pos_);
    if (end < n) {
      if (base[end] == '\r') {
        ++end;
        if (end < n && base[end] == '\n') ++end;
      } else {
        ++end;
      }
    }
    pos_ = end;
    ++number_;
    return true;
  }
  std::size_t LineNumber() const { return number_; }  // 1-based number of the line read last
  std::size_t Position() const { return pos_; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t number_ = 0;
  std::vector<std::uint32_t>* record_ = nullptr;
  const std::vector<std::uint32_t>* replay_ = nullptr;
};

// A commentary layer of a combined book, cut into sections by headings.
struct LayerSection {
  std::string heading;  // the heading line's name ("" before the first heading)
  std::vector<std::string> lines;
  std::vector<std::int64_t> lineEnds;  // where each line ends, counted from the file's first '$'
  bool used = false;
};
struct Layer {
  std::string label;
  int fileIndex = 0;  // the layer's index in the definition (0 the main text)
  std::vector<LayerSection> sections;
};

// Appends a string literal (its length known at compile time).
template <class Out, std::size_t N>
inline void Put(Out& out, const char (&literal)[N]) {
  if constexpr (std::is_same_v<Out, PageText>) out.put(literal);
  else out.append(literal, N - 1);
}

// HeadingReference into out, without the work for a name that has nothing to change.
void AssignHeadingReference(std::string& out, std::string_view name) {
  bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ';
  for (std::size_t i = 0; plain && i < name.size(); ++i) {
    const char c = name[i];
    plain = !(c == '<' || c == '>' || c == '"' || c == '#' || c == '!' || c == '\r' || c == '\n');
  }
  if (plain) out.assign(name);
  else out = HeadingReference(name);
}

// The name of a heading line as HeadingName gives it, without a copy. Lines from the cursor
// hold no line end, but a descrambled line may.
std::string_view HeadingNameOf(std::string_view line, bool mayHoldLineEnds) {
  if (line.empty()) return {};
  std::size_t start = 1;
  if (start < line.size() && line[start] == ' ') ++start;
  std::string_view rest = line.substr(start);
  if (mayHoldLineEnds && (HasByte(rest, '\r') || HasByte(rest, '\n')))
    rest = rest.substr(0, rest.find_first_of("\r\n"));
  return rest.substr(0, kMaxHeadingName);
}

// Writes the table of contents and the body of a book page. The contents (channel 1) come
// before the body (channel 0) in the page but grow with it, so a page is written either in
// one pass with both kept in the writer's channels, or in two: the contents first, then the
// body straight into the page file (HtmlReport::StreamBodyToPage), where the body of a large
// book is never held or copied again. Both give the same bytes. The line formatter must give
// the same result when it is run twice over a heading (the quiz filter is left to one pass).
class BookPageWriter {
 public:
  enum class Pass { kAll, kContents, kBody };

  BookPageWriter(HtmlReport& report, const BookInfo* book, const LineFormat& format)
      : rep_(report), book_(book), format_(format) {
    siteMode_ = g_SiteExportMode;
    withContents_ = !g_SitePartMode;
  }

  std::int64_t exactFindPosition = -1;  // relative to the first '$' of its file
  int exactFindFile = 0;                // the layer of a combined book that holds it
  std::vector<Layer>* layers = nullptr;

  // Writes what the pass asks for of the lines of the main text.
  void WriteText(std::string_view text, Pass pass) {
    pass_ = pass;
    format_.ResetFilters();
    LineCursor cursor(text);
    // The contents pass keeps the line ends for the body pass over the same text.
    if (pass == Pass::kContents) {
      lineEnds_.clear();
      lineEnds_.reserve(text.size() / 32 + 16);
      cursor.RecordInto(&lineEnds_);
    } else if (pass == Pass::kBody && !lineEnds_.empty()) {
      cursor.ReplayFrom(&lineEnds_);
    }
    std::string_view line;
    std::size_t start = 0;
    std::size_t dollar = pass == Pass::kContents ? std::string_view::npos : text.find('$');
    bool first = true;
    const bool scrambled = book_ && book_->IsScrambled();
    std::string scratch;
    while (cursor.Next(line, start)) {
      if (first) {
        first = false;
        if (BookHeader::IsHeaderLine(line)) continue;
      }
      if (scrambled) {
        scratch.assign(line);
        ScrambleText(scratch, true);
        line = scratch;
      }
      if (pass == Pass::kContents) {
        if (!line.empty() && line[0] != '$')
          if (int level = HeadingLevel(line[0])) {
            shown_.clear();
            format_.AppendTo(shown_, HeadingNameOf(line, scrambled), TextSource::kBookName);
            WriteContentsEntry(shown_, level);
          }
        continue;
      }
      if (exactFindPosition >= 0 && exactFindFile == 0 && !exactWritten_ && dollar != std::string_view::npos &&
          start >= dollar && static_cast<std::int64_t>(cursor.Position() - dollar) > exactFindPosition) {
        Put(out_, "<a name=\"ExactFindPoint\"></a>");
        exactWritten_ = true;
      }
      WriteLine(line, cursor.LineNumber());
      if (out_.size() > kFlushSize) Flush();
    }
    if (pass != Pass::kContents) EndSection();
    Flush();
  }

  // The sections of the layers that matched no heading of the main text.
  void WriteRemainingLayers() {
    if (!layers) return;
    for (Layer& layer : *layers) {
      bool any = false;
      for (LayerSection& s : layer.sections) {
        if (s.used || s.lines.empty()) continue;
        if (!any) {
          out_ += "<div class=\"layer\"><div class=\"layerlabel\">" + ActiveContentFilter().Filtered(layer.label) +
                  "</div>\n";
          any = true;
        }
        if (!s.heading.empty()) out_ += "<b>" + format_.Format(s.heading, TextSource::kBookName) + "</b><BR>\n";
        WriteLayerLines(s, layer.fileIndex);
        s.used = true;
      }
      if (any) Put(out_, "</div>\n");
    }
    Flush();
  }

  void CloseContents() {
    if (contentsOpen_) Put(contents_, "</div>\n<hr>\n");
    Flush();
  }

 private:
  static constexpr std::size_t kFlushSize = 1 << 18;

  void Flush() {
    if (!contents_.empty()) rep_.WriteText(contents_.view(), kChContents);
    contents_.clear();
    if (!out_.empty()) rep_.WriteText(out_.view(), kChBody);
    out_.clear();
  }

  void WriteLine(std::string_view line, std::size_t lineNumber) {
    if (line.empty()) return;
    const char c0 = line[0];
    // The quiz filter keeps its place (question, answer) by the marks of these lines; they come
    // back unchanged and are written as they would be.
    if (format_.quiz && g_Host && (c0 == '$' || HeadingLevel(c0))) g_Host->FormatQuizBookLine(std::string(line));
    if (c0 == '$') {
      Put(out_, "<div class=\"booktitle\">");
      format_.AppendTo(out_, TitleOfLine(line), TextSource::kBookName);
      Put(out_, "</div>\n");
      return;
    }
    if (int level = HeadingLevel(c0)) {
      WriteHeadingLine(line, level);
      return;
    }
    if (c0 == '<' && IsLinkEscapeLine(line)) {
      if (g_LnkMode) {
        char edit[64];
        std::snprintf(edit, sizeof edit, "<a href=\"#LnkEdit%zu!\">## %s </a>", lineNumber, W1255("(ע)").c_str());
        out_ += edit;
      }
      LinkEscapeFields f = ParseLinkEscape(line);
      if (!f.closed) {
        // A broken escape is shown as the text it is; written raw, its "<!--" would hide the
        // rest of the page as a comment.
        Put(out_, "&lt;");
        AppendPlainText(out_, line.substr(1));
        Put(out_, "<BR>\n");
      } else {
        out_ += format_.RenderEscape(line);
      }
      return;
    }
    // The books editor's state line of a section (its caret, whether it was selected) is no
    // text of the book.
    if (c0 == '/' && line.substr(0, 6) == "//<!--") return;
    // Blank lines separate nothing in the page.
    std::size_t lead = 0;
    while (lead < line.size() && (line[lead] == ' ' || line[lead] == '\t')) ++lead;
    if (lead == line.size()) return;
    WriteParagraph(line);
  }

  void WriteHeadingLine(std::string_view line, int level) {
    EndSection();
    const std::string_view name = HeadingNameOf(line, book_ && book_->IsScrambled());
    Level& own = heading_;
    AssignHeadingReference(own.name, name);
    shown_.clear();
    format_.AppendTo(shown_, name, TextSource::kBookName);
    // The reference as it stands in a link and in an anchor name, made once for the heading
    // and for the keys of its paragraphs.
    own.attr.clear();
    AppendAttr(own.attr, own.name);
    own.anchor = own.attr;
    for (char& c : own.anchor)
      if (c == ' ') c = 'B';
    // The key prefix: the open headings from the highest level down, joined by " - ". The
    // levels above this one are as they were; the ones below are now empty.
    Level& here = joined_[level];
    here = joined_[level + 1];
    if (!own.name.empty()) {
      if (!here.name.empty()) {
        Put(here.name, " - ");
        Put(here.attr, " - ");
        Put(here.anchor, "B-B");
      }
      here.name += own.name;
      here.attr += own.attr;
      here.anchor += own.anchor;
    }
    for (int l = level - 1; l >= 1; --l) joined_[l] = here;
    paragraph_ = 0;
    if (layers) sectionHeading_ = name;

    if (withContents_ && pass_ == Pass::kAll) WriteContentsEntry(shown_, level);
    // Markers, anchors and tags: at most 200 bytes besides the texts.
    RawOut w{out_.Reserve(200 + HtmlReport::kTocNameCapacity + own.anchor.size() + own.attr.size() + shown_.size())};
    Put(w, "\n<!--$");
    w.push_back(HeadingMark(level));
    Put(w, "-->\n");
    // The contents entry's anchor (its link is in the contents).
    if (withContents_) HtmlReport::AppendTocAnchor(w, bodyTocNumbers_[level]++, level);
    // Two anchors: the heading's own name, which links and bookmarks made before the full path
    // name (the first heading of that name), and its full path of headings, which names this
    // one heading. The heading's link gives the full path, as its paragraphs' links do.
    Put(w, "<a name=\"");
    w.append(own.anchor);
    Put(w, "\"></a>");
    const bool nested = here.anchor != own.anchor;
    if (nested) {
      Put(w, "<a name=\"");
      w.append(here.anchor);
      Put(w, "\"></a>");
    }
    Put(w, "\t<h");
    w.push_back(static_cast<char>('0' + 6 - level));
    Put(w, " dir=RTL>");
    if (siteMode_) {
      w.append(shown_);
    } else {
      Put(w, "<a href=\"#");
      w.append(here.attr);
      Put(w, "!\">\xA0");
      w.append(shown_);
      Put(w, "</a>");
    }
    Put(w, "</h");
    w.push_back(static_cast<char>('0' + 6 - level));
    Put(w, ">\n");
    out_.Commit(w.at);
    if (!siteMode_ && !here.name.empty()) WriteHeadingComment(here.name, own.name);
  }

  // A heading's comment is kept under its full path. One kept under the heading's own name
  // alone (as comments on headings were once filed) cannot tell its chapter: it is shown under
  // the first heading of that name that has no comment of its own, where a bookmark of the
  // same form leads.
  void WriteHeadingComment(const std::string& path, const std::string& name) {
    const bool firstOfName = path != name && shortNamesSeen_.insert(name).second;
    if (!GlobalCommentSource().Get(path).empty()) {
      WriteComment(path);
      Put(out_, "<BR>\n");
    } else if (firstOfName && !GlobalCommentSource().Get(name).empty()) {
      WriteComment(name);
      Put(out_, "<BR>\n");
    }
  }

  void WriteContentsEntry(std::string_view shown, int level) {
    if (!withContents_) return;
    if (!contentsOpen_) {
      Put(contents_, "<div class=\"contents\">\n");
      contentsOpen_ = true;
    }
    // At most 130 bytes besides the text (the deepest indent is 54).
    RawOut w{contents_.Reserve(130 + HtmlReport::kTocNameCapacity + shown.size())};
    // Verse-level entries (level 1) run on one line under their parent; others get a line each.
    if (level > 1 && lastContentsLevel_ == 1) Put(w, "<BR>\n");
    if (level > 1) {
      for (int i = level; i < 5; ++i) Put(w, "&nbsp;&nbsp;&nbsp;");
    } else {
      Put(w, " ");
    }
    HtmlReport::AppendTocLink(w, shown, level > 1, rep_.GetTocCounter(level, true), level);
    contents_.Commit(w.at);
    lastContentsLevel_ = level;
    if (contents_.size() > kFlushSize) Flush();
  }

  void WriteParagraph(std::string_view line) {
    ++paragraph_;
    char digits[16];
    const auto written = std::to_chars(digits, digits + sizeof digits, paragraph_);
    const std::string_view number(digits, static_cast<std::size_t>(written.ptr - digits));
    // The key: the open headings, then the paragraph's number under the innermost one.
    const Level& prefix = joined_[1];
    const bool prefixed = !prefix.name.empty();
    key_ = prefix.name;
    if (prefixed) key_ += ' ';
    key_ += number;
    // Anchors and the reference link: at most 100 bytes besides the key.
    RawOut w{out_.Reserve(100 + prefix.anchor.size() + prefix.attr.size() + 2 * number.size())};
    Put(w, "<a name=\"");
    w.append(prefix.anchor);
    if (prefixed) w.push_back('B');
    w.append(number);
    Put(w, "\"></a>");
    if (!siteMode_) {
      Put(w, "<span class=\"pr\"><a href=\"#");
      w.append(prefix.attr);
      if (prefixed) w.push_back(' ');
      w.append(number);
      Put(w, "!\">\xB0</a></span>");
    }
    out_.Commit(w.at);
    format_.AppendTo(out_, line);
    if (!siteMode_) WriteComment(key_);
    Put(out_, "<BR>\n");
  }

  void WriteComment(const std::string& key) {
    std::string comment = GlobalCommentSource().Get(key);
    if (comment.empty()) return;
    std::string text = comment, picture;
    std::size_t mark = comment.find('\x03');
    CommentPictureInfo info;
    if (mark != std::string::npos) {
      text = comment.substr(mark + 1);
      if (ParseCommentPicture(std::string_view(comment).substr(0, mark), book_, key, info)) {
        picture = "<img src=\"";
        // A picture on disk is named by its file URL, so that the characters of its folders
        // that mean something in a URL ('#', '%', '?', blanks) stay part of its name.
        AppendAttr(picture, IsLocalPath(info.picturePath) ? ToBrowserUrl(info.picturePath) : info.picturePath);
        picture += "\"";
        if (info.sizeMode == 2) picture += " width=\"" + std::to_string(info.size) + "%\"";
        else picture += " width=\"" + std::to_string(info.size) + "\"";
        picture += " style=\"border:none;\"><BR>";
      }
    }
    Put(out_, "<span class=\"note\"><a href=\"#NOTE0:");
    AppendAttr(out_, key);
    Put(out_, "!\">");
    out_ += picture;
    AppendPlainText(out_, text);
    Put(out_, "</a></span>");
  }

  // After each heading section of the main text: the layers' sections of the same heading.
  void EndSection() {
    if (!layers || sectionHeading_.empty()) return;
    for (Layer& layer : *layers) {
      for (LayerSection& s : layer.sections) {
        if (s.used || s.heading != sectionHeading_) continue;
        s.used = true;
        out_ += "<div class=\"layer\"><div class=\"layerlabel\">" + layer.label + "</div>\n";
        WriteLayerLines(s, layer.fileIndex);
        Put(out_, "</div>\n");
        break;
      }
    }
    sectionHeading_.clear();
  }

  // The lines of a layer's section; the found place of a search hit goes before the line that
  // holds it when the hit lies in this layer.
  void WriteLayerLines(const LayerSection& s, int fileIndex) {
    for (std::size_t k = 0; k < s.lines.size(); ++k) {
      const std::string& line = s.lines[k];
      if (exactFindPosition >= 0 && exactFindFile == fileIndex && fileIndex != 0 && !exactWritten_ &&
          k < s.lineEnds.size() && s.lineEnds[k] > exactFindPosition) {
        Put(out_, "<a name=\"ExactFindPoint\"></a>");
        exactWritten_ = true;
      }
      if (IsLinkEscapeLine(line)) out_ += " " + format_.RenderEscape(line);
      else out_ += format_.Format(line) + "<BR>\n";
    }
  }

  HtmlReport& rep_;
  const BookInfo* book_;
  const LineFormat& format_;
  Pass pass_ = Pass::kAll;
  bool siteMode_ = false;
  bool withContents_ = true;
  PageText out_;       // body text not yet handed to the writer
  PageText contents_;  // contents text not yet handed to the writer
  // A heading reference as it is, as an attribute value, and as an anchor name.
  struct Level {
    std::string name, attr, anchor;
  };
  Level heading_;    // of the heading line being written
  Level joined_[7];  // joined_[l]: the open headings of levels 5 down to l, joined by " - "
  std::string sectionHeading_;
  std::string shown_, key_;
  std::unordered_set<std::string> shortNamesSeen_;
  int paragraph_ = 0;
  bool exactWritten_ = false;
  bool contentsOpen_ = false;
  int lastContentsLevel_ = 0;
  int bodyTocNumbers_[6] = {};
  std::vector<std::uint32_t> lineEnds_;
};

// Reads a layer file into sections.
Layer LoadLayer(const CombinedBookLayer& def, std::string label, int fileIndex) {
  Layer layer;
  layer.label = std::move(label);
  layer.fileIndex = fileIndex;
  std::string data;
  if (!plat::ReadFile(def.path, data)) return layer;
  const std::size_t dollar = data.find('$');
  LineCursor cursor(data);
  std::string_view line;
  std::size_t start;
  bool first = true, afterTitle = false;
  layer.sections.emplace_back();
  while (cursor.Next(line, start)) {
    if (first) {
      first = false;
      if (BookHeader::IsHeaderLine(line)) continue;
    }
    if (line.empty()) continue;
    if (line[0] == '$') {
      afterTitle = true;
      continue;
    }
    if (HeadingLevel(line[0])) {
      layer.sections.emplace_back();
      layer.sections.back().heading = HeadingName(line);
      continue;
    }
    if (IsLinkEscapeLine(line) && !afterTitle) continue;
    if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
    layer.sections.back().lines.emplace_back(line);
    layer.sections.back().lineEnds.push_back(dollar == std::string::npos
                                                 ? -1
                                                 : static_cast<std::int64_t>(start + line.size()) -
                                                       static_cast<std::int64_t>(dollar));
  }
  return layer;
}

void ShowPage(const std::string& page, const char* anchor, const std::string& title, int pane, int tab,
              BookInfo* book) {
  if (g_ExportingBookHtml || !g_Host) return;
  std::string url = page + "#" + (anchor && *anchor ? SpacesToB(anchor) : std::string("EntryPoint"));
  RenderedPageSource source{book ? book->owner : nullptr, book};
  g_Host->Navigate(url, title, pane, tab, &source);
}

int ResolvePane(int pane) {
  if (pane == 0 || pane == 1) return pane;
  return g_Host ? std::clamp(g_Host->ActivePane(), 0, 1) : 0;
}

HtmlReportParams PageParams(const std::string& path, const std::string& title) {
  HtmlReportParams p;
  p.outputPath = path;
  // The title comes from the book: a '<' in it could end the page's title element.
  for (char c : title) {
    if (c == '<') p.title += "&lt;";
    else p.title += c;
  }
  p.linkColor = g_LinkColorText;
  p.activeLinkColor = g_VisitedLinkColorText;
  p.fontFamily = g_PageFontFamily;
  p.frameWidth = 0;
  p.extraStyle =
      ".booktitle {text-align:center; font-size:200%; font-weight:bold; margin:8px;}\n"
      ".pr a {text-decoration:none; color:#a0a0a0; font-size:70%;}\n"
      ".note a {color:#000080; background-color:#fff8c0; text-decoration:none; margin-right:6px;}\n"
      ".layer {border:1px solid #c0c0c0; margin:6px 20px; padding:4px 8px; font-size:90%;}\n"
      ".layerlabel {font-weight:bold; color:#606060;}\n"
      ".contents {font-size:85%;}\n"
      "h5 {display:inline; font-size:80%; margin:0;}\n"
      // Room below the text, so that a contents link to a place near the end can still bring
      // that place to the top of the pane.
      "body {padding-bottom:calc(100vh - 4em);}\n"
      // The targets of contents links are empty anchors inside running text; as inline boxes
      // they have no place of their own and a jump to one lands on the top of its paragraph.
      // A box of no size at the top of its line gives each one the place of its line.
      "a[name] {display:inline-block; vertical-align:top;}\n";
  return p;
}

// A short page for a special book whose builder is not part of this program yet.
bool WriteNoticePage(std::string& shownPath, BookInfo* book, int pane, int tab) {
  const std::string page = BookPanePagePath(ResolvePane(pane));
  HtmlReport rep;
  if (!rep.BeginPage(PageParams(page, book->title))) {
    shownPath.clear();
    return false;
  }
  rep.WriteText("<br><br><center><big>" + W1255("הדף הזה אינו זמין בגרסה זו של התכנית") + "</big></center>\n");
  rep.EndPage(false);
  shownPath = page;
  ShowPage(page, nullptr, book->title, pane, tab, book);
  return true;
}

// The part of a path from its last folder named "books" (letter case ignored) on, without
// that folder; the file name alone for a path outside such a folder.
std::string PathBelowBooks(const std::string& path) {
  std::string p = plat::NormalizeSeparators(path), lower = p;
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  const std::size_t at = lower.rfind("/books/");
  if (at != std::string::npos) return p.substr(at + 7);
  return plat::FileNameOf(p);
}

std::string UndisplayedKey(int uniqueId) { return std::to_string(uniqueId); }

}  // namespace

namespace {

// Whether the failure to write a book's page has been told since the last page that was
// written: a full disk is told once, not at every page that fails after it.
bool g_pageWriteFailureTold = false;

void TellPageWriteFailure() {
  if (g_pageWriteFailureTold) return;
  g_pageWriteFailureTold = true;
  ShowUserMessage(W1255("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"), FailureTitle(),
                  kMsgOk | kMsgIconError);
}

}  // namespace

RenderHost* GlobalRenderHost() { return g_Host; }
void SetRenderHost(RenderHost* host) { g_Host = host; }

void SetBusyCursor(bool busy) {
  if (g_Host) g_Host->SetBusyCursor(busy);
}

std::string BookPanePagePath(int pane) { return MakeTempHtmlPath(pane == 1 ? "BookPane1" : "BookPane0"); }

std::string GetFastBookPath(const BookInfo* book) {
  return plat::JoinPath(g_TempFolder, "FastBook_" + std::to_string(book ? book->uniqueId : 0) + ".html");
}
void GetFastBookPath(std::string& out, const BookInfo* book) { out = GetFastBookPath(book); }

bool OpenSpecialBook(std::string& shownPath, BookInfo* book, const char* anchor, int pane, int tab, int flag) {
  if (!book) return false;
  const int id = book->uniqueId;
  const std::string a = anchor ? anchor : "";
  SpecialPage kind;
  if (id >= 3 && id <= 7) {
    kind = static_cast<SpecialPage>(id);
  } else if (id >= 50 && id <= 59) {
    kind = SpecialPage::kPresentationPanel;
  } else if (IsQuizBook(book)) {
    if (g_PageState.showAllQuizAnswers || g_PageOpenKind == 3 || g_PageOpenKind == 5) return false;
    // Without the quiz subsystem the quiz book is shown as text.
    return g_Host && g_Host->BuildSpecialPage(SpecialPage::kQuiz, book, a, pane, tab, flag);
  } else {
    return false;
  }
  if (kind == SpecialPage::kDiary) {
    // The diary always opens at its start, in the active pane and the current tab.
    if (g_Host && g_Host->BuildSpecialPage(kind, book, "", -1, -1, 0)) return true;
    return WriteNoticePage(shownPath, book, -1, -1);
  }
  if (g_Host && g_Host->BuildSpecialPage(kind, book, a, pane, tab, flag)) return true;
  return WriteNoticePage(shownPath, book, pane, tab);
}

bool RenderBook(std::string& shownPath, BookInfo* book, const char* anchor, int pane, int tab, int flag) {
  shownPath.clear();
  if (!book) {
    ShowUserMessage(W1255("תקלה פנימית - הספר לא נמצא!"), FailureTitle(), kMsgOk | kMsgIconError);
    g_PageState.Reset();
    return false;
  }
  struct ResetAtEnd {
    ~ResetAtEnd() { g_PageState.Reset(); }
  } resetAtEnd;
  if (OpenSpecialBook(shownPath, book, anchor, pane, tab, flag)) return true;

  book = ResolveLinkedBook(book);
  BookRecord* record = book->owner;
  if (!record) {
    ShowUserMessage(W1255("תקלה פנימית - הספר לא נמצא!"), FailureTitle(), kMsgOk | kMsgIconError);
    return false;
  }
  // The path is taken from the record at every rendering.
  std::string path = record->path;
  if (std::string pre = PreprocessBook(book, path); !pre.empty()) path = pre;
  bool html = record->isHtmlBook != 0;
  if (record->kind == BookFileKind::kShellLink || record->kind == BookFileKind::kInternetShortcut) {
    std::string target, shownName;
    if (GlobalResolveLinkFile(path, target, shownName)) {
      // A recording goes to the player when it takes it; otherwise the shortcut is followed.
      if (!g_ExportingBookHtml && g_Host && GetMediaFileKind(target.c_str()) != 0 &&
          g_Host->OpenMediaInPlayer(target)) {
        shownPath = target;
        return true;
      }
      if (record->kind == BookFileKind::kInternetShortcut) {
        // Only web addresses are followed: a shortcut file must not open local files or run
        // script in the page view.
        if (!StartsWith(target, "http://") && !StartsWith(target, "https://")) return false;
        if (!g_ExportingBookHtml && g_Host) g_Host->Navigate(target, book->title, pane, tab, nullptr);
        shownPath = target;
        return true;
      }
      path = target;
      std::string ext = GetFileExtensionLower(path);
      html = ext == "htm" || ext == "html";
    }
  }
  const int paneIndex = ResolvePane(pane);
  if (html) {
    shownPath = path;
    ShowPage(path, anchor, book->title, pane, tab, book);
    return true;
  }

  std::string opened;
  std::FILE* file = GlobalOpenBookFile(path, "rt", &opened);
  if (!file) {
    char msg[1200];
    std::snprintf(msg, sizeof msg, "ERROR: fail to open file %s!", path.c_str());
    ShowUserMessage(msg, FailureTitle(), kMsgOk | kMsgIconError);
    return false;
  }
  std::fseek(file, 0, SEEK_END);
  long fileSize = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  if (fileSize < 0) fileSize = 0;
  char* buffer = GlobalGetTextBuffer(static_cast<std::size_t>(fileSize) + 1000);
  if (!buffer) {
    std::fclose(file);
    return false;
  }
  std::size_t length = std::fread(buffer, 1, static_cast<std::size_t>(fileSize), file);
  std::fclose(file);
  buffer[length] = '\0';
  std::string_view text(buffer, length);

  // The display options; a user book without its own takes the user-book defaults.
  std::string options;
  std::string_view firstLine = text.substr(0, text.find_first_of("\r\n"));
  if (record->isUserBook && firstLine.find("&CosmeticsType=") == std::string_view::npos)
    UserBookDefaultOptions(options);
  else options = GetBookCosmetics(book);
  CosmeticsOptions cosmetics(options);

  // A combined book: the main text is the first layer, the others are its commentaries.
  std::vector<Layer> layers;
  std::string mainText;
  std::string sourcePath = path;
  if (book->IsCombined()) {
    CombinedBookDefinition def;
    if (def.Load(path) && !def.Layers().empty()) {
      sourcePath = def.Layers()[0].path;
      if (!plat::ReadFile(sourcePath, mainText)) {
        char msg[1200];
        std::snprintf(msg, sizeof msg, "ERROR: fail to open file %s!", sourcePath.c_str());
        ShowUserMessage(msg, FailureTitle(), kMsgOk | kMsgIconError);
        return false;
      }
      text = mainText;
      std::vector<std::string> hidden = GetUndisplayedCommentaries(book->uniqueId);
      for (std::size_t i = 1; i < def.Layers().size(); ++i) {
        std::string label;
        GetCombinedFileLabel(label, book, static_cast<int>(i));
        if (label.empty()) label = WithoutExtension(def.Layers()[i].fileName);
        bool shown = std::find(hidden.begin(), hidden.end(), label) == hidden.end();
        if (i - 1 < g_PageState.chosenLayers.size()) shown = g_PageState.chosenLayers[i - 1];
        if (shown) layers.push_back(LoadLayer(def.Layers()[i], label, static_cast<int>(i)));
      }
    }
  }

  LineFormat format;
  format.vowelMode = VowelModeOf(options);
  format.quiz = IsQuizBook(book);
  format.ownText = opened != path && !g_TempFolder.empty() &&
                   plat::FolderOf(plat::NormalizeSeparators(opened)) == plat::NormalizeSeparators(g_TempFolder);
  for (int i = 0; i < std::min(g_MarkedWordCount, kMaxMarkedWords); ++i)
    if (!g_MarkedWordOffsets[i].empty()) format.marked.push_back(g_MarkedWordOffsets[i]);

  GlobalCommentSource().LoadFor(book);

  // An exported page goes into a page file of the export's own: the panes' page files may be
  // on show, and a refresh must not bring an exported page into a tab.
  const std::string page = g_ExportingBookHtml ? MakeTempHtmlPath("ExportedBookPage") : BookPanePagePath(paneIndex);
  HtmlReport rep;
  HtmlReportParams params = PageParams(page, book->title);
  params.protect = false;  // the writer applies g_ProtectPrinting itself
  if (!rep.BeginPage(params)) {
    TellPageWriteFailure();
    return false;
  }
  rep.SetZoom(g_Zoom);

  // A site page names its book relative to the books folder: a published page must not tell
  // where the exporter keeps the library.
  rep.WriteText("\n<!--SOURCE_FILE=" + (g_SiteExportMode ? PathBelowBooks(sourcePath) : sourcePath) + "-->\n",
                kChSource);
  if (!g_SiteExportMode) {
    if (book->hiddenFromIndex == 1) {
      rep.WriteText(
          "<div style=\"color:#c00000; font-size:85%;\">" + W1255("הערה לעורך: ספר זה מוסתר מתוכן המאגר") + "</div>\n",
          kChNotices);
    }
    if (format.quiz) {
      rep.WriteText("<a href=\"#trivia_skip=0!\">" + W1255("חזרה לחידון") + "</a><br>\n", kChNotices);
    }
    if (book->uniqueId > 0) {
      char link[64];
      std::snprintf(link, sizeof link, "<a href=\"#daily_settingB_%05d!\">", book->uniqueId);
      rep.WriteText(std::string(link) + "<img title='" + W1255("הגדר לימוד יומי בספר זה") + "' src='" + format.pics +
                        "daily.gif' style='border:none;' align=right></a>",
                    kChNotices);
    }
  }
  std::string daily = "<!--DAILY_LEARNING_PARAMS=";
  if (cosmetics.GetInt("dai", 0) == 1) daily += "dai=1;";
  if (cosmetics.GetInt("ddc", 0) == 1) daily += "ddc=1;";
  if (cosmetics.Has("dzo")) daily += "dzo=" + std::to_string(cosmetics.GetInt("dzo", 100)) + ";";
  daily += "-->";
  rep.WriteText(daily, kChParams);

  BookPageWriter writer(rep, book, format);
  writer.exactFindPosition = g_PageState.exactFindPosition;
  writer.exactFindFile = g_PageState.exactFindFile;
  if (!layers.empty()) writer.layers = &layers;
  // Unless the quiz filter is at work (it must see each line once), the contents are written
  // first and the body then goes straight into the page.
  const std::string fastPath = GetFastBookPath(book);
  bool streamed = false;
  if (!format.quiz) {
    writer.WriteText(text, BookPageWriter::Pass::kContents);
    writer.CloseContents();
    streamed = rep.StreamBodyToPage();
  }
  rep.WriteText("\n<!--BODY_START-->\n<a name=\"EntryPoint\"></a>", kChBody);
  char bodyStyle[160];
  std::snprintf(bodyStyle, sizeof bodyStyle, "<div dir=\"rtl\" style=\"font-size:%dpx; color:%s;\">",
                std::max(1, g_BaseFontSize * std::clamp(g_Zoom, 10, 2000) / 100), HexColour(g_TextColor1).c_str());
  rep.WriteText(bodyStyle, kChBody);
  if (g_LnkMode) rep.WriteText("\x02", kChBody);
  writer.WriteText(text, format.quiz ? BookPageWriter::Pass::kAll : BookPageWriter::Pass::kBody);
  writer.WriteRemainingLayers();
  if (format.quiz) writer.CloseContents();
  rep.WriteText("</div>\n<!--BODY_END-->\n", kChBody);
  // The copy for the bookmarks, rewritten at every rendering. Both the page and the copy are
  // always made as new files (the writer removes the page first), so the copy can be a
  // second name of the page's file, which costs no copying.
  plat::RemoveFile(fastPath);
  if (!streamed) rep.WriteSnapshot(fastPath);
  const bool written = rep.EndPage(false);
  if (streamed && written) plat::LinkOrCopyFile(page, fastPath);
  // The channel files hold a copy of the whole page; the writer is done with them.
  for (int i = 0; i < kHtmlReportChannelCount; ++i) plat::RemoveFile(rep.ChannelAt(i).tempFileName);
  text = {};
  mainText.clear();
  g_MarkedWordCount = 0;
  if (!written) {
    // A full disk: the page is not shown blank without a word.
    TellPageWriteFailure();
    return false;
  }
  g_pageWriteFailureTold = false;

  shownPath = page;
  const char* target = anchor;
  if ((!target || !*target) && g_PageState.exactFindPosition >= 0) target = "ExactFindPoint";
  ShowPage(page, target, book->title, pane, tab, book);
  return true;
}

void OpenWithChosenCommentaries(BookInfo* book, bool ask, std::int64_t position, int pane) {
  if (!book) return;
  std::string shown;
  if (position >= 0) g_PageState.exactFindPosition = position;
  if (!book->IsCombined()) {
    RenderBook(shown, book, nullptr, pane, -1, 0);
    return;
  }
  if (ask && book->owner) {
    CombinedBookDefinition def;
    if (def.Load(book->owner->path) && def.Layers().size() > 1) {
      std::vector<std::string> names;
      for (std::size_t i = 1; i < def.Layers().size() && names.size() < 255; ++i) {
        std::string label;
        GetCombinedFileLabel(label, book, static_cast<int>(i));
        if (label.empty()) label = WithoutExtension(def.Layers()[i].fileName);
        names.push_back(label);
      }
      std::vector<std::string> hidden = GetUndisplayedCommentaries(book->uniqueId);
      std::vector<bool> checked;
      for (const std::string& n : names) checked.push_back(std::find(hidden.begin(), hidden.end(), n) == hidden.end());
      if (g_Host && !g_Host->RunSelectionListDialog(W1255("בחר פרשנים להצגה"), names, checked)) return;
      std::unique_ptr<bool[]> flags(new bool[checked.size()]);
      for (std::size_t i = 0; i < checked.size(); ++i) flags[i] = checked[i];
      GlobalSetUndisplayedCommentaries(names.data(), flags.get(), static_cast<int>(names.size()), book->uniqueId);
      g_PageState.chosenLayers = checked;
      if (position >= 0) g_PageState.exactFindPosition = position;
    }
  }
  RenderBook(shown, book, nullptr, pane, -1, 0);
}

struct TextHtmlFormatter::Impl {
  LineFormat format;
};

TextHtmlFormatter::TextHtmlFormatter(const BookInfo* book) : impl_(std::make_unique<Impl>()) {
  impl_->format.vowelMode = VowelModeOf(GetBookCosmetics(book));
}

TextHtmlFormatter::~TextHtmlFormatter() = default;

void TextHtmlFormatter::SetBook(const BookInfo* book) { impl_->format.vowelMode = VowelModeOf(GetBookCosmetics(book)); }

void TextHtmlFormatter::Append(std::string& out, std::string_view text) {
  const LineFormat& format = impl_->format;
  // Each text starts as a new one: nothing its filters saw in a text before goes on into it.
  format.ResetFilters();
  LineCursor cursor(text);
  std::string_view line;
  std::size_t start;
  bool firstOut = true;
  while (cursor.Next(line, start)) {
    if (line.empty()) continue;
    if (!firstOut) out.append("<BR>\n", 5);
    firstOut = false;
    if (line[0] == '$' || HeadingLevel(line[0])) {
      out.append("<b>", 3);
      // The cursor's lines hold no line end: a heading's name is a part of its line.
      if (line[0] == '$') format.AppendTo(out, TitleOfLine(line), TextSource::kBookName);
      else format.AppendTo(out, HeadingNameOf(line, false), TextSource::kBookName);
      out.append("</b>", 4);
    } else if (IsLinkEscapeLine(line)) {
      out += format.RenderEscape(line);
    } else {
      format.AppendTo(out, line);
    }
  }
}

void FormatTextAsHtml(std::string& out, std::string_view text, const BookInfo* book, int /*flag*/) {
  out.clear();
  TextHtmlFormatter(book).Append(out, text);
}

void GetCombinedFileLabel(std::string& out, const BookInfo* book, int fileIndex) {
  out.clear();
  if (!book || !book->owner || fileIndex < 0) return;
  CombinedBookDefinition def;
  if (!def.Load(book->owner->path) || static_cast<std::size_t>(fileIndex) >= def.Layers().size()) return;
  const std::string& suffix = def.Layers()[static_cast<std::size_t>(fileIndex)].suffix;
  if (suffix.empty()) return;
  out = suffix.find('(') != std::string::npos ? suffix : "(" + suffix + ")";
}

std::vector<std::string> GetUndisplayedCommentaries(int uniqueId) {
  std::vector<std::string> names;
  const char* stored = g_UserConfig.GetString("UndisplayedCommentaries", UndisplayedKey(uniqueId), "");
  std::string_view s = stored ? stored : "";
  while (!s.empty()) {
    std::size_t bar = s.find('|');
    std::string_view name = s.substr(0, bar);
    if (!name.empty()) names.emplace_back(name);
    if (bar == std::string_view::npos) break;
    s.remove_prefix(bar + 1);
  }
  return names;
}

void GlobalSetUndisplayedCommentaries(const std::string* names, const bool* shown, int count, int uniqueId) {
  BookInfo* book = GlobalFindBookByUniqueId(uniqueId);
  if (!book || count < 0 || (count > 0 && (!names || !shown))) return;
  // The book itself and every combined book whose layers include it.
  std::vector<int> ids{uniqueId};
  for (int i = 0; i < g_BookTable.Count(); ++i) {
    BookRecord& r = g_BookTable[i];
    if (!r.info.IsCombined() || r.info.uniqueId == uniqueId || r.info.uniqueId <= 0) continue;
    CombinedBookDefinition def;
    if (!def.Load(r.path)) continue;
    for (const CombinedBookLayer& layer : def.Layers()) {
      if (ReadBookUniqueId(layer.path) == uniqueId) {
        ids.push_back(r.info.uniqueId);
        break;
      }
    }
  }
  bool changed = false;
  for (int id : ids) {
    std::vector<std::string> list = GetUndisplayedCommentaries(id);
    const std::vector<std::string> before = list;
    for (int i = 0; i < count; ++i) {
      auto it = std::find(list.begin(), list.end(), names[i]);
      if (shown[i]) {
        if (it != list.end()) list.erase(it);
      } else if (it == list.end() && !names[i].empty()) {
        list.push_back(names[i]);
      }
    }
    if (list == before) continue;
    std::string joined;
    for (const std::string& n : list) {
      if (!joined.empty()) joined += '|';
      joined += n;
    }
    g_UserConfig.SetString("UndisplayedCommentaries", UndisplayedKey(id), joined);
    changed = true;
  }
  if (changed && !g_SafeMode && !g_UserConfigPath.empty()) g_UserConfig.Save(g_UserConfigPath);
}
