/*
 * Builds one HTML page at a time. BeginPage formats the head in memory and opens a set of
 * channels, each a temporary file next to the output plus texts kept in memory; it has to succeed
 * before body text is accepted. The writing methods end in WriteText or WriteTexts, and EndPage
 * joins head, channels and closing text into the output file. StreamBodyToPage may switch in
 * between: what was collected moves into the page and later text for channel 0 goes straight to
 * it. Span levels are tracked per channel and contents numbers per page, while matching and tag
 * stripping work on windows-1255 bytes.
 */
#include "foundation/pages/HtmlReport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <memory>
#include <random>

#include "foundation/config/AppGlobals.h"
#include "foundation/draw/DrawUtils.h"
#include "foundation/text/utils.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Process.h"

namespace {

// A page is always written as a new file: another name that a shown page still has (a history
// copy) keeps what it showed.
std::FILE* CreatePageFile(std::string_view path) {
  // Opening with "wb" alone would empty the very file that the other name shares. Removing this
  // name first leaves that data untouched.
  plat::RemoveFile(path);
  return plat::OpenFile(path, "wb");
}

// Every CopyBlock has this size, and the copy functions read up to this many bytes into one, so a
// smaller buffer must not be passed to them.
constexpr std::size_t kCopyBlock = 1000000;
constexpr int kChannelBuffer = 1 << 16;

// Shared by the reports of the whole process, so two of them never draw the same number while it
// does not wrap. Relaxed order is enough because nothing but the number itself is passed on.
std::atomic<int> g_tempFileCounter{100};

// Read each time a policy text is made. While it is false a page's script element still carries
// its nonce, which has no effect without a policy.
std::atomic<bool> g_contentPolicy{true};

// The SHA-256 (base64) of "return false", the text of every protection handler of the body.
constexpr const char kReturnFalseHash[] = "'sha256-GZIcz60Uwd6wT3vaYke/atSr53TehbYAPepOa3d03Vw='";

// A COLORREF as the six hexadecimal digits of HTML, red first.
unsigned HtmlRgb(COLORREF c) {
  // A COLORREF keeps red in its lowest byte, so the ends have to be swapped: RGB(255,128,0) is
  // 0x0080FF as a number and becomes 0xFF8000 here.
  return (static_cast<unsigned>(GetRValue(c)) << 16) | (static_cast<unsigned>(GetGValue(c)) << 8) |
         static_cast<unsigned>(GetBValue(c));
}

std::string HashColour(COLORREF c) { return StringPrintf("#%02x%02x%02x", GetRValue(c), GetGValue(c), GetBValue(c)); }

// Text that goes into a double- or single-quoted attribute value.
std::string EscapeAttribute(std::string_view s) {
  // Expects raw text. An entity that is already there is escaped once more, "&amp;" becoming
  // "&amp;amp;". Bytes of Hebrew letters pass unchanged.
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      default: out += c;
    }
  }
  return out;
}

// "RGB(r,g,b)" becomes "#rrggbb"; any other colour text stays as it is.
std::string HtmlLinkColour(const std::string& c) {
  int r, g, b;
  char close = 0;
  // The closing bracket is read as a fourth value because sscanf does not report whether a literal
  // at the end of the format matched. "RGB(0,0,255)" gives four values and "#0000ff";
  // "RGB(0,0,255" gives three and is returned unchanged.
  if (std::sscanf(c.c_str(), "RGB(%d,%d,%d%c", &r, &g, &b, &close) == 4 && close == ')')
    return StringPrintf("#%06x", HtmlRgb(RGB(r, g, b)));
  return c;
}

// Each search starts again at the front, so an occurrence that forms when its surroundings close
// up is removed as well. The text to remove must not be empty: it would be found at 0 for ever.
void RemoveAll(std::string& s, std::string_view what) {
  std::size_t p;
  while ((p = s.find(what)) != std::string::npos) s.erase(p, what.size());
}

// The copies' block: left as it is given, so that only what a copy reads into it is touched.
using CopyBlock = std::unique_ptr<char[]>;
CopyBlock NewCopyBlock() { return std::make_unique_for_overwrite<char[]>(kCopyBlock); }

bool CopyStream(std::FILE* in, std::FILE* out, CopyBlock& block) {
  std::size_t n;
  while ((n = std::fread(block.get(), 1, kCopyBlock, in)) > 0)
    if (std::fwrite(block.get(), 1, n, out) != n) return false;
  // fread returns 0 both at the end and on an error, so the error flag decides. An input with
  // nothing left counts as copied.
  return !std::ferror(in);
}

// Appends the file's bytes to out, preceded by one line end when it is not empty; *wrote
// (when given) tells whether it had any.
bool AppendChannelFile(const std::string& name, std::FILE* out, CopyBlock& block, bool* wrote = nullptr) {
  if (wrote) *wrote = false;
  std::FILE* in = plat::OpenFile(name, "rb");
  if (!in) return true;  // a channel whose file vanished contributes nothing
  bool ok = true;
  // The first block is read before anything is written, so an empty file adds nothing, not even
  // the line end.
  std::size_t n = std::fread(block.get(), 1, kCopyBlock, in);
  if (n > 0) {
    if (wrote) *wrote = true;
    ok = std::fputc('\n', out) != EOF && std::fwrite(block.get(), 1, n, out) == n && CopyStream(in, out, block);
  }
  std::fclose(in);
  return ok;
}

// A channel's text into out: its file, then the texts it keeps in memory; a channel that has
// text is preceded by a line end. *wrote tells whether it had any.
bool AppendChannel(const HtmlReportChannel& ch, std::FILE* out, CopyBlock& block, bool* wrote) {
  // Here wrote must point to a flag, unlike in AppendChannelFile, because the loop below reads it
  // to learn whether the line end is already out.
  bool ok = AppendChannelFile(ch.tempFileName, out, block, wrote);
  for (const std::string& text : ch.kept) {
    if (text.empty()) continue;
    if (!*wrote) {
      *wrote = true;
      // The write stands before "&& ok" so that it happens even after an earlier failure, while
      // the failure is still remembered.
      ok = std::fputc('\n', out) != EOF && ok;
    }
    ok = std::fwrite(text.data(), 1, text.size(), out) == text.size() && ok;
  }
  return ok;
}

// The windows-1255 code of the maqaf, the Hebrew hyphen.
constexpr unsigned char kMaqaf = 0xCE;

// Points inside words: vowel and accent bytes and the marks the books write between letters.
// The maqaf lies in the same byte range but joins two words: it is a word separator, never a
// point.
bool IsPoint(unsigned char c) {
  // Digits and the listed signs count as points too, so a search that skips points finds "abc" in
  // "a1bc" as a match of four bytes.
  return (cp1255::IsNiqqud(c) && c != kMaqaf) || c == '+' || c == '\\' || c == '&' || c == '#' ||
         (c >= '0' && c <= '9');
}

bool IsHebrew(unsigned char c) { return cp1255::IsHebrewLetter(c); }

// A stretch of the searched text in bytes. The length includes points skipped inside the word, so
// it can exceed the length of the word itself.
struct Match {
  std::size_t pos;
  std::size_t len;
};

// The matches of one word that qualify: not inside a tag (when the text holds markup), and with
// wholeWordOnly not joined to a Hebrew letter. stopBeforeLast: the search stops when one
// character or less remains, as the one-word writer has always done.
void CollectMatches(std::string_view text, std::string_view word, bool wholeWordOnly, bool skipPoints,
                    bool stopBeforeLast, std::vector<Match>& out) {
  if (word.empty()) return;
  // Text without a '<' has no tags to avoid, and a lone '>' in it must not suppress matches.
  const bool tagRule = text.find('<') != std::string_view::npos;
  std::size_t pos = 0;
  // With stopBeforeLast the word "b" is found once in "bb": after the match at 0 a single
  // character remains and the loop ends. Without it both are found.
  while (pos < text.size() && (!stopBeforeLast || text.size() - pos > 1)) {
    int skipped = 0;
    std::size_t r = FindWordInText(text.substr(pos), word, '*', skipPoints, &skipped);
    if (r == std::string_view::npos) break;
    // The search ran on the text from pos onward, so its result is turned back into an offset of
    // the whole text.
    std::size_t m = pos + r, len = word.size() + static_cast<std::size_t>(skipped), end = m + len;
    if (tagRule) {
      // When the next bracket after the match is a '>', the match lies inside a tag. In "<a b=1>b"
      // the "b" at 3 is followed by the '>' at 6, so the search goes on at 7 and finds the one in
      // the text.
      std::size_t d = text.find_first_of("<>", end);
      if (d != std::string_view::npos && text[d] == '>') {
        pos = d + 1;
        continue;
      }
    }
    if (wholeWordOnly) {
      // Taken from the whole text and not from the part after pos, so a letter just before the
      // place where the search resumed still counts.
      unsigned char before = m > 0 ? static_cast<unsigned char>(text[m - 1]) : 0;
      // With skipPoints a point before the match belongs to a preceding letter and joins the two
      // as that letter would.
      bool bad = m > 0 && (IsHebrew(before) || (skipPoints && IsPoint(before)));
      std::size_t a = end;
      // Points after the match belong to its last letter. They are passed over to see whether
      // another letter follows, but do not become part of the match.
      if (skipPoints)
        while (a < text.size() && IsPoint(static_cast<unsigned char>(text[a]))) ++a;
      if (a < text.size() && IsHebrew(static_cast<unsigned char>(text[a]))) bad = true;
      if (bad) {
        // Goes on one byte after the start and not at the end, since a match that qualifies may
        // begin inside the rejected one.
        pos = m + 1;
        continue;
      }
    }
    out.push_back({m, len});
    pos = end;
  }
}

// The matches of all words, leftmost first (the longest where two start together), none
// overlapping another.
std::vector<Match> MatchesOfWords(std::string_view text, std::span<const std::string> words, bool wholeWordOnly,
                                  bool skipPoints, bool stopBeforeLast) {
  std::vector<Match> all;
  for (const std::string& w : words) CollectMatches(text, w, wholeWordOnly, skipPoints, stopBeforeLast, all);
  // The sweep below keeps the first of those that collide, so this order is what makes the
  // leftmost and then the longest win.
  std::sort(all.begin(), all.end(),
            [](const Match& a, const Match& b) { return a.pos != b.pos ? a.pos < b.pos : a.len > b.len; });
  std::vector<Match> kept;
  std::size_t end = 0;
  for (const Match& m : all) {
    // For matches of position and length (2,5), (2,3), (4,4) and (7,2) the first is kept and sets
    // end to 7; the next two start before 7 and are dropped, and the last starts at 7 and is kept.
    if (!kept.empty() && m.pos < end) continue;
    kept.push_back(m);
    end = m.pos + m.len;
  }
  return kept;
}

// Hands the text to sink piece by piece, in order, with each match between two opening and two
// closing span tags. The matches must be sorted and must not overlap, or the length of the text
// between them would wrap below zero. Pieces may be empty. These spans close themselves and are
// not entered in a channel's span counts.
template <class Sink>
void WrapMatches(std::string_view text, const std::vector<Match>& matches, COLORREF background, COLORREF textColour,
                 Sink&& sink) {
  const std::string open = StringPrintf("<span style=\"background-color:#%06X;\"><span style=\"color:#%06X;\">",
                                        HtmlRgb(background), HtmlRgb(textColour));
  std::size_t at = 0;
  for (const Match& m : matches) {
    sink(text.substr(at, m.pos - at));
    sink(open);
    sink(text.substr(m.pos, m.len));
    sink("</span></span>");
    at = m.pos + m.len;
  }
  // The rest after the last match, or the whole text when there was none.
  sink(text.substr(at));
}

}  // namespace

// ---- Matching ---------------------------------------------------------------------------------

std::size_t FindWordInText(std::string_view text, std::string_view word, char wildcard, bool skipPoints, int* skipped) {
  // Set before any return, so the caller reads 0 after a failed search and after the plain one.
  if (skipped) *skipped = 0;
  if (text.data() == nullptr || word.empty() || word.size() > text.size()) {
    // With skipPoints a match is never shorter than the word either.
    return std::string_view::npos;
  }
  const bool hasWildcard = word.find(wildcard) != std::string_view::npos;
  // Words with a wildcard are limited to 256 bytes; a longer one is reported as not found.
  if (hasWildcard && word.size() > 256) return std::string_view::npos;
  // A blank of the word matches a blank or a maqaf of the text.
  const bool hasBlank = word.find(' ') != std::string_view::npos;
  // Without wildcard, blank or points each byte has to match itself, and the library's search does
  // that.
  if (!skipPoints && !hasWildcard && !hasBlank) return text.find(word);
  // The relation has one direction: a blank in the word accepts a maqaf in the text, but a maqaf
  // in the word accepts no blank.
  auto allowed = [&](std::size_t k, char c) {
    return word[k] == c || (hasWildcard && word[k] == wildcard) ||
           (word[k] == ' ' && static_cast<unsigned char>(c) == kMaqaf);
  };
  for (std::size_t s = 0; s + word.size() <= text.size(); ++s) {
    // No point is skipped ahead of the first character, so a match starts on a byte that the word
    // itself asks for.
    if (!allowed(0, text[s])) continue;
    std::size_t i = s + 1;
    int count = 0;
    bool ok = true;
    for (std::size_t k = 1; k < word.size(); ++k, ++i) {
      if (skipPoints) {
        // A point is passed over unless it is the very byte the word wants next, so a word written
        // with its own points or digits still matches. For "ab" in "a1b" the '1' is skipped, the
        // result is 0 with skipped 1, and the match covers three bytes. A wildcard does not stop
        // the skipping: it matches the next byte that is not a point.
        while (i < text.size() && IsPoint(static_cast<unsigned char>(text[i])) && !(word[k] == text[i])) {
          ++i;
          ++count;
        }
      }
      if (i >= text.size() || !allowed(k, text[i])) {
        ok = false;
        break;
      }
    }
    if (ok) {
      if (skipped) *skipped = count;
      return s;
    }
  }
  return std::string_view::npos;
}

// ---- Page -----------------------------------------------------------------------------------

const std::string& PageScriptNonce() {
  // Made at the first call and then fixed for the life of the process, so the policy and the
  // script element of a page agree without passing it along. The language lets one thread run the
  // initialisation while others wait for it.
  static const std::string nonce = [] {
    std::random_device device;
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 8; ++i) {
      const unsigned v = device();
      // Four hexadecimal digits from each of eight draws, 32 characters in all.
      for (int k = 0; k < 4; ++k) out += kDigits[(v >> (k * 4)) & 0xF];
    }
    return out;
  }();
  return nonce;
}

// Returns a whole line for the head, or nothing while the policy is switched off. The flags must
// tell what the page really contains: a script or handler that is not announced here is blocked by
// the browser.
std::string PageContentPolicy(bool withScript, bool withHandlers) {
  if (!g_contentPolicy.load(std::memory_order_relaxed)) return "";
  // Evaluation stays allowed: only a script already running can call it, and the view's own
  // calls into the page go through it.
  std::string scripts = "'unsafe-eval'";
  if (withScript) scripts += " 'nonce-" + PageScriptNonce() + "'";
  // Browsers apply a hash to handler attributes only together with 'unsafe-hashes'. It covers the
  // exact text, so a handler written even with one more blank would no longer run.
  if (withHandlers) scripts += std::string(" 'unsafe-hashes' ") + kReturnFalseHash;
  return "\t<meta http-equiv=\"Content-Security-Policy\" content=\"script-src " + scripts +
         "; object-src 'none'; frame-src 'none'; child-src 'none'\">\n";
}

// Affects pages begun after the call; a head that is already formatted keeps its policy.
void SetPageContentPolicyEnabledForTesting(bool enabled) { g_contentPolicy = enabled; }

HtmlReport::HtmlReport() = default;

HtmlReport::~HtmlReport() {
  // A page still open is finished and written, not thrown away. When no page is open this returns
  // at once.
  EndPage(false);
  CloseAllChannels();
}

// Takes the result so far in ok and only ever lowers it. The flags go back to their initial state
// for the next page.
void HtmlReport::EndStream(bool& ok) {
  // The close stands before "&& ok" so that the file is closed even after a failure. Its result
  // matters because the last buffered bytes are written at this point.
  if (stream_) ok = std::fclose(stream_) == 0 && ok;
  stream_ = nullptr;
  streamBodyStarted_ = false;
  streamOk_ = true;
}

// The file's name and the kept texts stay, so the channel can be copied into the page or opened
// again.
void HtmlReport::CloseFile(HtmlReportChannel& ch) {
  if (ch.file) {
    std::fclose(ch.file);
    ch.file = nullptr;
  }
}

// Forgets the texts in memory too. The file stays on disk under the remembered name, for
// RemoveChannelFiles to delete.
void HtmlReport::DropChannel(HtmlReportChannel& ch) {
  CloseFile(ch);
  ch.kept.clear();
}

bool HtmlReport::BeginPage(const HtmlReportParams& p) {
  // The largest value stands for a page without a frame; it is replaced below once a frame width
  // is known.
  std::atomic_ref<std::int32_t>(g_PageFrameWidth).store(2147483647, std::memory_order_relaxed);
  // A page left in the middle of streaming is closed as it is, without the closing text, and its
  // result is ignored.
  if (stream_) {
    bool dropped = false;
    EndStream(dropped);
  }
  CloseAllChannels();
  // Stays empty until all channels are open, so after a failed start EndPage and StreamBodyToPage
  // refuse to work.
  outputPath_.clear();

  const std::string linkColour = HtmlLinkColour(p.linkColor);
  const std::string activeLinkColour = HtmlLinkColour(p.activeLinkColor);

  std::fill(std::begin(tocCounters_), std::end(tocCounters_), 0);
  if (p.outputPath.empty()) return false;
  plat::RemoveFile(p.outputPath);
  for (int i = 0; i < kHtmlReportChannelCount; ++i) {
    HtmlReportChannel& ch = channels_[i];
    // Channel 2 of instance 5 for "out.htm" gets "out.htm.HtmlReportTempFile2_c5". The instance
    // number keeps reports apart that write to the same output at once.
    ch.tempFileName = StringPrintf("%s.HtmlReportTempFile%d_c%d", p.outputPath.c_str(), i, p.instance);
    ch.currentLevel = 0;
    ch.file = plat::OpenFile(ch.tempFileName, "wb");
    if (!ch.file) {
      CloseAllChannels();
      return false;
    }
    // The buffer has to be set right after opening, before any other operation on the stream.
    std::setvbuf(ch.file, nullptr, _IOFBF, kChannelBuffer);
  }
  outputPath_ = p.outputPath;
  zoom_ = 100.0;

  // The page-look settings, read once.
  const COLORREF bk = g_BkColor;
  const COLORREF hrColour = g_HrLineColor;
  const int hrOpacity = g_HrLineOpacity;
  const std::int32_t limit = g_LimitBookWidth;

  std::int32_t frame = 0;
  // With a limit of 800, a requested width of 1000 gives 800, and 0 (no wish) gives 800 as well.
  // Without a limit 600 stays 600. A negative width means no frame even when a limit is set.
  if (limit > 0 && p.frameWidth > 0) frame = std::min(limit, p.frameWidth);
  else if (p.frameWidth > 0) frame = p.frameWidth;
  else if (p.frameWidth == 0 && limit > 0) frame = limit;
  if (g_SiteExportMode) frame = 0;
  if (frame != 0) std::atomic_ref<std::int32_t>(g_PageFrameWidth).store(frame, std::memory_order_relaxed);

  const std::string pageColour = HashColour(bk);
  const std::string frameColour = HashColour(GlobalBlendColors(bk, RGB(205, 228, 255), 30));
  // With a frame the window around it takes the blended colour and the frame shows the page
  // colour; without one the body itself is the page.
  const std::string bodyColour = frame ? frameColour : pageColour;
  const std::string borderColour = pageColour;

  std::string bodyFontRule, bodyStyle;
  if (!p.fontFamily.empty()) {
    // The family goes unescaped into the style sheet but escaped into the attribute, where a quote
    // would end the value.
    bodyFontRule = StringPrintf("font-family:%s; ", p.fontFamily.c_str());
    bodyStyle = StringPrintf("font-family: %s;", EscapeAttribute(p.fontFamily).c_str());
  }
  // The mean of the three parts decides whether the background is dark: RGB(0,0,255) gives 85 and
  // white text, RGB(255,255,0) gives 170 and keeps the default.
  if ((GetRValue(bk) + GetGValue(bk) + GetBValue(bk)) / 3 < 128) bodyStyle += "color:#ffffff;";

  // The handlers must read exactly "return false", the text whose hash the policy admits.
  std::string bodyAttributes;
  if (p.protect)
    bodyAttributes = " oncontextmenu='return false'   ondragstart='return false' onselectstart='return false' ";
  else if (g_ProtectPrinting) bodyAttributes = " oncontextmenu='return false'  ";
  // Inserted as given, so the caller has to supply finished attributes. While the policy applies,
  // a handler with any other text in here does not run.
  if (!p.extraBodyAttributes.empty()) bodyAttributes += " " + p.extraBodyAttributes;

  // The exported site's pages are joined to heads and scripts of the site's own and are shown
  // by other browsers: they declare none.
  const bool withPolicy = p.contentPolicy && !g_SiteExportMode;
  std::string script;
  if (!p.script.empty()) {
    script = p.script;
    if (script.find("<script") == std::string::npos) script += "\n";
    // The script may arrive with or without its tags. They are taken off so that one element,
    // bearing the nonce, can be put around the whole.
    RemoveAll(script, "<script>");
    RemoveAll(script, "</script>");
    // A script made of nothing but tags is empty by now; it gets no element, and the policy below
    // then announces no nonce.
    if (!script.empty()) {
      const std::string commonScript;  // the program has no script common to every page
      const std::string nonce = withPolicy ? " nonce=\"" + PageScriptNonce() + "\"" : std::string();
      script = "<script" + nonce + ">\n" + script + "\n\n" + commonScript + "\n\n" + "\n</script>";
    }
  }
  // The second condition has to cover the same cases as the handler attributes above, or the
  // browser would block them.
  const std::string policy = withPolicy ? PageContentPolicy(!script.empty(), p.protect || g_ProtectPrinting) : "";

  const COLORREF hr = BlendColors(bk, hrColour, hrOpacity);
  const std::string hrText = StringPrintf("RGB(%d,%d,%d)", GetRValue(hr), GetGValue(hr), GetBValue(hr));

  std::string frameAttribute, centring;
  if (frame) {
    // The width expression serves the engines that know it; the max-width with auto margins
    // after it gives the same centred frame in standard CSS.
    frameAttribute = StringPrintf(
        "style='padding:16px;  background-color:%s; border-style:solid; border-width:1; "
        "border-color:white; "
        "text-align:right; width:expression((((document.body.clientWidth-20) < %d) ? "
        "(document.body.clientWidth-20) "
        ": %d)); max-width:%dpx; margin-left:auto; margin-right:auto;'",
        pageColour.c_str(), frame, frame, frame);
    centring = "<center>";
  }

  // The eight %s are filled in this order: policy, border colour, body colour, font rule, rule
  // colour, extra style, script, title. A literal percent sign has to be doubled. Extra style and
  // title go in as given.
  static const char kHeadStart[] =
      "<html>\n"
      "\n"
      "<head>\n"
      "\t<meta http-equiv=Content-Type content=\"text/html; charset=windows-1255\">\n"
      "%s"
      "\t<!--ADDITIONAL_HEAD-->\n"
      "</head>\n"
      "<style body-\"text/css\">\n"
      "body{border-width: 1px;border-style:solid;border-color: %s; background-color: %s; %s}\n"
      "hr{height:2; color:%s;}\n"
      "%s\n"
      ".shadow {-ms-box-shadow\t:     3px 3px 15px 1px #999999; box-shadow:         3px 3px 15px 1px #999999;}\n"
      ".round {-ms-border-radius:10px;        -ms-border-top-right-radius:10px; border-radius:10px; }\n"
      ".grad {\tbackground-image: -ms-linear-gradient(top, #FFFFFF 0%%, #00A3EF 100%%);   background-image: "
      "linear-gradient(to bottom, #FFFFFF 0%%, #00A3EF 100%%); }\n"
      "ADDITIONAL_STYLE{}\n"
      "</style>\n"
      "\n"
      "%s\n"
      "\n"
      "<title>%s</title>\n"
      "\n";
  head = StringPrintf(kHeadStart, policy.c_str(), borderColour.c_str(), bodyColour.c_str(), bodyFontRule.c_str(),
                      hrText.c_str(), p.extraStyle.c_str(), script.c_str(), p.title.c_str());
  // Both forms leave the body, the two div elements and, with a frame, the center element open;
  // the channels' text follows inside them.
  if (!p.backgroundPicture.empty()) {
    head += StringPrintf(
        "<body lang=EN-US link=\"%s\" vlink=\"%s\" alink=\"%s\" "
        "style=\"tab-interval:36.0pt;background-image: "
        "url(%s); %s\" %s>\n"
        "       %s<div class=Section1 dir=LTR %s> <div class=Section2 dir=RTL %s>\n",
        linkColour.c_str(), linkColour.c_str(), activeLinkColour.c_str(), p.backgroundPicture.c_str(),
        bodyStyle.c_str(), bodyAttributes.c_str(), centring.c_str(), frameAttribute.c_str(), "");
  } else {
    head += StringPrintf(
        "<body lang=EN-US link=\"%s\" vlink=\"%s\" alink=\"%s\" style=\"tab-interval:36.0pt; %s\" "
        "%s>\n"
        "       %s <div class=Section1 dir=LTR %s> <div class=Section2 dir=RTL %s>\n",
        linkColour.c_str(), linkColour.c_str(), activeLinkColour.c_str(), bodyStyle.c_str(), bodyAttributes.c_str(),
        centring.c_str(), frameAttribute.c_str(), "");
  }

  if (g_IsiloMode) {
    // Looks for the odd opening of the style element in kHeadStart, so a change to that text has
    // to be made here too. Styles in attributes stay.
    std::size_t a = head.find("<style body-");
    if (a != std::string::npos) {
      std::size_t b = head.find("</style>", a);
      // The 8 is the length of "</style>", so the closing tag goes as well.
      if (b != std::string::npos) head.erase(a, b + 8 - a);
    }
  }
  return true;
}

// Writes head, open channels and closing text to out. With closeChannels the channels are used up;
// without it they stay open with their texts, and writing can go on.
bool HtmlReport::AssemblePage(std::FILE* out, bool closeChannels) {
  CopyBlock block = NewCopyBlock();
  bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  // The order in which channels appear in the page. Channel 0 comes last, and StreamBodyToPage
  // repeats the same order.
  static const int kOrder[kHtmlReportChannelCount] = {3, 2, 1, 4, 0};
  for (int i : kOrder) {
    HtmlReportChannel& ch = channels_[i];
    if (!ch.file) continue;
    // AppendChannel reads the file through a second handle, which sees only what has left the
    // first one's buffer. Closing or flushing must therefore come first.
    if (closeChannels) CloseFile(ch);
    else std::fflush(ch.file);
    bool wrote = false;
    ok = AppendChannel(ch, out, block, &wrote) && ok;
    if (closeChannels) ch.kept.clear();
  }
  ok = std::fwrite(kHtmlReportClosingText.data(), 1, kHtmlReportClosingText.size(), out) ==
           kHtmlReportClosingText.size() &&
       ok;
  return ok;
}

// Needs a page that has begun and is not yet streaming. On failure the report is back to
// collecting in channels.
bool HtmlReport::StreamBodyToPage() {
  if (outputPath_.empty() || stream_) return false;
  std::FILE* out = CreatePageFile(outputPath_);
  if (!out) return false;
  std::setvbuf(out, nullptr, _IOFBF, kChannelBuffer);
  CopyBlock block = NewCopyBlock();
  bool ok = std::fwrite(head.data(), 1, head.size(), out) == head.size();
  static const int kOrder[kHtmlReportChannelCount] = {3, 2, 1, 4, 0};
  // Channel 0 is copied last, so later text continues right behind it. If it already had text its
  // line end is out and StreamWrite must not add another.
  bool bodyStarted = false;
  for (int i : kOrder) {
    HtmlReportChannel& ch = channels_[i];
    if (!ch.file) continue;
    CloseFile(ch);
    bool wrote = false;
    ok = AppendChannel(ch, out, block, &wrote) && ok;
    if (i == 0) bodyStarted = wrote;
  }
  if (!ok) {
    std::fclose(out);
    // A half-written page is not left behind. The kept texts are still in place, since they are
    // cleared only after success.
    plat::RemoveFile(outputPath_);
    // Back to the channels, each reopened at its end.
    for (int i = 0; i < kHtmlReportChannelCount; ++i) ReopenChannelForAppend(i);
    return false;
  }
  // These texts are in the page now; keeping them would hold the memory to no purpose.
  for (HtmlReportChannel& ch : channels_) ch.kept.clear();
  stream_ = out;
  streamBodyStarted_ = bodyStarted;
  streamOk_ = true;
  return true;
}

// Requires an open stream. The first text that is not empty gets the line end a channel would have
// had, and a failed write is remembered until the stream ends, so EndPage reports it.
bool HtmlReport::StreamWrite(std::string_view text) {
  if (text.empty()) return streamOk_;
  if (!streamBodyStarted_) {
    streamBodyStarted_ = true;
    if (std::fputc('\n', stream_) == EOF) streamOk_ = false;
  }
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) streamOk_ = false;
  return streamOk_;
}

bool HtmlReport::EndPage(bool openWithShell) {
  if (outputPath_.empty()) return false;
  if (stream_) {
    const std::string_view closing = kHtmlReportClosingText;
    // After a failed write the closing text is left out; the page counts as failed anyway.
    bool ok = streamOk_ && std::fwrite(closing.data(), 1, closing.size(), stream_) == closing.size();
    EndStream(ok);
    // Their contents moved into the page when streaming began, so they go whatever the result.
    RemoveChannelFiles();
    if (ok && openWithShell) plat::OpenDocument(outputPath_);
    outputPath_.clear();
    return ok;
  }
  std::FILE* out = CreatePageFile(outputPath_);
  // The path and the channels are still there, so EndPage may be called again; the destructor does
  // so too.
  if (!out) return false;
  bool ok = AssemblePage(out, true);
  ok = std::fclose(out) == 0 && ok;
  // The channels are in the page now; their files would only pile up in the folder.
  if (ok) RemoveChannelFiles();
  if (ok && openWithShell) plat::OpenDocument(outputPath_);
  outputPath_.clear();
  return ok;
}

// The files are closed first because an open file cannot be removed on every platform.
void HtmlReport::RemoveChannelFiles() {
  CloseAllChannels();
  for (const HtmlReportChannel& ch : channels_)
    if (!ch.tempFileName.empty()) plat::RemoveFile(ch.tempFileName);
}

// Writes the page as it stands to another file while the report goes on. This is refused while
// streaming, because the body is then no longer in the channels.
bool HtmlReport::WriteSnapshot(std::string_view path) {
  if (path.empty() || stream_) return false;
  std::FILE* out = CreatePageFile(path);
  if (!out) return false;
  bool ok = AssemblePage(out, false);
  return std::fclose(out) == 0 && ok;
}

void HtmlReport::SetZoom(double percent) {
  // A NaN compares false with everything and would pass through clamp unchanged, so it is replaced
  // first.
  if (std::isnan(percent)) percent = 10.0;
  zoom_ = std::clamp(percent, 10.0, 2000.0);
}

void HtmlReport::MakeTempFileName(std::string& out) const {
  int n = g_tempFileCounter.fetch_add(1, std::memory_order_relaxed);
  // Gives for example "out.htm.HtmlReportTempFile100.tmp". The name is merely formed; no file is
  // created.
  out = StringPrintf("%s.HtmlReportTempFile%d.tmp", outputPath_.c_str(), n);
}

// ---- Channels ---------------------------------------------------------------------------------

std::FILE* HtmlReport::GetChannelFile(int channel) const {
  // A number out of range gives null here, whereas the writing methods bring it into range through
  // ChannelAt.
  if (channel < 0 || channel >= kHtmlReportChannelCount) return nullptr;
  return channels_[channel].file;
}

HtmlReportChannel& HtmlReport::ChannelAt(int channel) {
  // -1 leads to channel 0 and a number past the end to the last channel, so the reference is
  // always valid.
  return channels_[std::clamp(channel, 0, kHtmlReportChannelCount - 1)];
}

HtmlReportChannel& HtmlReport::Writable(int channel) { return ChannelAt(channel); }

// Takes the channel out of the page: assembling passes over a channel without an open file, even
// though the file is still on disk.
void HtmlReport::CloseChannel(int channel) {
  if (channel < 0 || channel >= kHtmlReportChannelCount) return;
  DropChannel(channels_[channel]);
}

void HtmlReport::CloseAllChannels() {
  for (HtmlReportChannel& ch : channels_) DropChannel(ch);
}

// Takes over texts without writing them to the file. In the page they follow everything the
// channel's file holds. For a closed channel they are dropped.
void HtmlReport::KeepChannelTexts(int channel, std::vector<std::string> texts) {
  if (channel < 0 || channel >= kHtmlReportChannelCount || !channels_[channel].file) return;
  std::vector<std::string>& kept = channels_[channel].kept;
  if (kept.empty()) kept = std::move(texts);
  else
    for (std::string& text : texts) kept.push_back(std::move(text));
}

void HtmlReport::ReopenChannelForAppend(int channel) {
  if (channel < 0 || channel >= kHtmlReportChannelCount || stream_) return;
  HtmlReportChannel& ch = channels_[channel];
  if (ch.tempFileName.empty()) return;
  CloseFile(ch);
  // "r+b" keeps the contents but fails for a missing file, which "w+b" then creates empty.
  ch.file = plat::OpenFile(ch.tempFileName, "r+b");
  if (!ch.file) ch.file = plat::OpenFile(ch.tempFileName, "w+b");
  if (ch.file) {
    std::setvbuf(ch.file, nullptr, _IOFBF, kChannelBuffer);
    // "r+b" starts at the front, where new text would overwrite the old.
    std::fseek(ch.file, 0, SEEK_END);
  }
}

bool HtmlReport::LoadChannelFrom(std::string_view path, int channel) {
  if (channel < 0 || channel >= kHtmlReportChannelCount) return false;
  HtmlReportChannel& ch = channels_[channel];
  if (!ch.file) return false;
  // The source is opened before the channel is touched, so a missing file leaves the channel as it
  // was.
  std::FILE* in = plat::OpenFile(path, "rb");
  if (!in) return false;
  CloseFile(ch);
  ch.kept.clear();
  std::FILE* out = plat::OpenFile(ch.tempFileName, "wb");
  bool ok = false;
  if (out) {
    CopyBlock block = NewCopyBlock();
    ok = CopyStream(in, out, block);
    ok = std::fclose(out) == 0 && ok;
  }
  std::fclose(in);
  ch.file = plat::OpenFile(ch.tempFileName, "r+b");
  if (!ch.file) return false;
  std::setvbuf(ch.file, nullptr, _IOFBF, kChannelBuffer);
  if (!ok) std::fseek(ch.file, 0, SEEK_END);
  return ok;
}

// ---- Writing ----------------------------------------------------------------------------------

void HtmlReport::WriteText(std::string_view text, int channel) {
  if (stream_) {
    // While streaming, text for the other channels is dropped, since their place in the page has
    // passed. Negative numbers count as channel 0, as in ChannelAt.
    if (channel <= 0) StreamWrite(text);
    return;
  }
  HtmlReportChannel& ch = Writable(channel);
  if (!ch.file || text.empty()) return;
  // Kept texts follow the file in the page. Once there are any, new text has to go behind the last
  // of them, or it would appear before text written earlier.
  if (ch.kept.empty()) std::fwrite(text.data(), 1, text.size(), ch.file);
  else ch.kept.back().append(text);
}

void HtmlReport::WriteTexts(const std::string_view* texts, std::size_t count, int channel) {
  if (!stream_ || channel > 0) {
    for (std::size_t i = 0; i < count; ++i) WriteText(texts[i], channel);
    return;
  }
  // Empty texts at the front are passed over, so a call with nothing but empty ones does not start
  // the body with a stray line end.
  std::size_t first = 0;
  while (first < count && texts[first].empty()) ++first;
  if (first == count) return;
  if (!streamBodyStarted_) {
    streamBodyStarted_ = true;
    if (std::fputc('\n', stream_) == EOF) streamOk_ = false;
  }
  if (!plat::WriteOpenFileParts(stream_, texts + first, count - first)) streamOk_ = false;
}

void HtmlReport::WriteHeading(std::string_view text, int level, int channel) {
  WriteText(StringPrintf("\t<h%d dir=RTL>", level), channel);
  WriteText(text, channel);
  WriteText(StringPrintf("</h%d>\n", level), channel);
}

void HtmlReport::WriteBreak(int channel) { WriteText("<BR>\n", channel); }

void HtmlReport::WriteParagraphMark(int channel) { WriteText("<P>\n", channel); }

void HtmlReport::WriteAnchor(std::string_view name, int channel) {
  // WriteLink escapes its target in the same way, so a name and a target given alike meet in the
  // page.
  WriteText("<a name=\"", channel);
  WriteText(EscapeAttribute(name), channel);
  WriteText("\"></a>", channel);
}

void HtmlReport::WriteParagraph(std::string_view text, int size, int bold, bool underline, int channel) {
  // A level of its own lets PopSpanLevel close just the span opened here.
  PushSpanLevel(channel);
  WriteText("<P>\n", channel);
  OpenStyleSpan(size, bold, 0, {}, channel);
  if (underline) WriteText("<U>", channel);
  WriteText(text, channel);
  WriteText("<BR>", channel);
  // The underline closes inside the span that holds it.
  if (underline) WriteText("</U>", channel);
  PopSpanLevel(channel);
}

void HtmlReport::WriteLink(std::string_view text, std::string_view target, std::string_view title, COLORREF colour,
                           bool noUnderline) {
  std::string colourAttribute;
  // Without a colour the link takes those of the body tag, and noUnderline has no effect.
  if (colour != kNoColor)
    colourAttribute = noUnderline ? StringPrintf(" style=\"color:#%06x; text-decoration:none\" ", HtmlRgb(colour))
                                  : StringPrintf(" style=\"color:#%06x\" ", HtmlRgb(colour));
  std::string out = "<a href=\"#" + EscapeAttribute(target) + "\"" + colourAttribute;
  if (!title.empty()) {
    // The colour attribute ends in a blank; without it one is needed between href and title.
    if (colourAttribute.empty()) out += ' ';
    out += "title=\"" + EscapeAttribute(title) + "\"";
  }
  out += '>';
  // The visible text is not escaped and may contain markup.
  out.append(text);
  out += "</a>";
  WriteText(out, 0);
}

// ---- Style spans ------------------------------------------------------------------------------

void HtmlReport::PushSpanLevel(int channel) {
  HtmlReportChannel& ch = Writable(channel);
  // At the deepest level nothing changes, which keeps the index below within spanCounts.
  if (ch.currentLevel >= kHtmlReportMaxSpanLevels) return;
  ++ch.currentLevel;
  ch.spanCounts[static_cast<std::size_t>(ch.currentLevel)] = 0;
}

void HtmlReport::PopSpanLevel(int channel) {
  HtmlReportChannel& ch = Writable(channel);
  if (ch.currentLevel <= 0) return;
  std::int32_t& count = ch.spanCounts[static_cast<std::size_t>(ch.currentLevel)];
  // One closing tag for each span counted at this level: the background and colour spans of a
  // highlighted word give two.
  for (std::int32_t i = 0; i < count; ++i) WriteText("</span>", channel);
  count = 0;
  --ch.currentLevel;
}

void HtmlReport::CountOpenSpan(int channel) {
  HtmlReportChannel& ch = Writable(channel);
  // Level 0 keeps no count, so a span opened there is not closed by PopSpanLevel.
  if (ch.currentLevel <= 0) return;
  ++ch.spanCounts[static_cast<std::size_t>(ch.currentLevel)];
}

void HtmlReport::OpenStyleSpan(int size, int bold, int italic, std::string_view fontFamily, int channel) {
  std::string s = "<span style=\"";
  if (bold == 1) s += "font-weight:bold; ";
  if (italic == 1) s += "font-style:italic; ";
  // A size of 12 at 150 percent gives 18. The fraction is cut off, so 3 at 10 percent gives 0, and
  // the span then names no size.
  int scaled = static_cast<int>(size * zoom_ / 100.0);
  if (scaled != 0) s += StringPrintf("font-size:%dpx; ", scaled);
  if (!fontFamily.empty()) s += "font-family:" + EscapeAttribute(fontFamily);
  s += "\">\n";
  WriteText(s, channel);
  CountOpenSpan(channel);
}

void HtmlReport::OpenBackgroundSpan(COLORREF colour, int channel) {
  WriteText(StringPrintf("<span style=\"background-color:#%06X;\">", HtmlRgb(colour)), channel);
  CountOpenSpan(channel);
}

void HtmlReport::OpenColorSpan(COLORREF colour, int channel) {
  WriteText(StringPrintf("<span style=\"color:#%06X;\">", HtmlRgb(colour)), channel);
  CountOpenSpan(channel);
}

// ---- Numbered contents anchors ------------------------------------------------------------------

std::string HtmlReport::MakeTocAnchorName(std::string& out, int level, bool advance, int offset, int fixedNumber) {
  const bool known = level >= 0 && level < kHtmlReportTocLevels;
  // With the counter at 7, level 2 and offset -1 the name is "HtmpReportNum0006_L2". A level out
  // of range counts from 0.
  int number = (known ? tocCounters_[level] : 0) + offset;
  if (number < 0) number = 0;
  // Any value but -1 replaces the counted number; the counter still advances when asked to.
  if (fixedNumber != -1) number = fixedNumber;
  if (advance && known) ++tocCounters_[level];
  out = StringPrintf("HtmpReportNum%04d_L%d", number, level);
  return out;
}

int HtmlReport::GetTocCounter(int level, bool advance) {
  if (level < 0 || level >= kHtmlReportTocLevels) return 0;
  int value = tocCounters_[level];
  if (advance) ++tocCounters_[level];
  return value;
}

void HtmlReport::WriteTocEntry(std::string_view text, bool withBreak, int linkChannel, int anchorChannel, int level) {
  if (level < 0 || level >= kHtmlReportTocLevels) return;
  // One number serves both the link and the anchor, which is what ties them together; the counter
  // moves on once.
  const int number = tocCounters_[level]++;
  std::string out;
  AppendTocLink(out, text, withBreak, number, level);
  WriteText(out, linkChannel);
  out.clear();
  AppendTocAnchor(out, number, level);
  WriteText(out, anchorChannel);
}

// Fills name, which must have room for kTocNameCapacity characters, and returns the length. The
// quick paths add no terminating zero, so callers must use the length. The spelling has to match
// MakeTocAnchorName.
std::size_t HtmlReport::FormatTocName(char* name, int number, int level) {
  // Without printf: a book page has one per heading.
  if (number < 0 || level < 0) {
    const int n = std::snprintf(name, kTocNameCapacity, "HtmpReportNum%04d_L%d", number, level);
    // snprintf returns the length it would have needed, so this is cut to what fits before the
    // terminating zero.
    return n < 0 ? 0 : std::min(static_cast<std::size_t>(n), kTocNameCapacity - 1);
  }
  std::memcpy(name, "HtmpReportNum", 13);
  if (number < 10000 && level < 10) {  // the usual case: four digits and a one-digit level
    // The two digits of each number from 00 to 99, at twice its value.
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    // 1234 at level 2 copies the pairs 12 and 34: 13 + 4 + 2 + 1 = 20 characters,
    // "HtmpReportNum1234_L2".
    std::memcpy(name + 13, kPairs + 2 * (number / 100), 2);
    std::memcpy(name + 15, kPairs + 2 * (number % 100), 2);
    name[17] = '_';
    name[18] = 'L';
    name[19] = static_cast<char>('0' + level);
    return 20;
  }
  char* w = name + 13;
  char digits[12];
  int d = 0;
  // Digits come out last first and are reversed below; at least four are made, so a small number
  // is padded with zeros. 12345 at level 12 gives "HtmpReportNum12345_L12".
  for (unsigned v = static_cast<unsigned>(number); v || d < 4; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d) *w++ = digits[--d];
  *w++ = '_';
  *w++ = 'L';
  // d is back at 0 after the copy above. The minimum of one digit writes level 0 as "0".
  for (unsigned v = static_cast<unsigned>(level); v || d < 1; v /= 10) digits[d++] = static_cast<char>('0' + v % 10);
  while (d) *w++ = digits[--d];
  return static_cast<std::size_t>(w - name);
}

// ---- Text utilities -----------------------------------------------------------------------------

// A '<' opens a tag unless a Hebrew letter follows it, and a '>' closes one unless a Hebrew
// letter stands just before it: books write "<" and ">" next to Hebrew words as text. Text up
// to a first '>' that comes before any '<' is the tail of a cut tag and is dropped.
std::string HtmlReport::StripTags(std::string& out, std::string_view html) {
  // The result is in out as well as in the returned copy; StripTagsInto saves that copy.
  StripTagsInto(out, html);
  return out;
}

void HtmlReport::StripTagsInto(std::string& out, std::string_view html) {
  // A '<' opens a tag unless a Hebrew letter follows it; a '>' closes one unless a Hebrew letter
  // stands before it. Text between tags is copied in runs (the search passes every result's
  // text through here); a text without either is copied whole.
  const std::size_t gt = html.find('>'), lt = html.find('<');
  if (gt == std::string_view::npos && lt == std::string_view::npos) {
    out.assign(html);
    return;
  }
  // html must not point into out, whose contents are gone from here on.
  out.clear();
  out.reserve(html.size());
  const char* p = html.data();
  const std::size_t n = html.size();
  std::size_t i = 0;
  // The tail of a cut tag: "b>text" gives "text".
  if (gt != std::string_view::npos && (lt == std::string_view::npos || gt < lt)) i = gt + 1;
  auto hebrewAt = [&](std::size_t k) { return k < n && IsHebrew(static_cast<unsigned char>(p[k])); };
  bool inTag = false;
  while (i < n) {
    if (!inTag) {
      std::size_t j = i;
      while (j < n && p[j] != '<' && p[j] != '>') ++j;
      out.append(p + i, j - i);
      if (j >= n) break;
      if (p[j] == '<') {
        if (hebrewAt(j + 1)) out += '<';
        else inTag = true;
      } else if (j > 0 && hebrewAt(j - 1)) {
        out += '>';
      }
      i = j + 1;
    } else {
      std::size_t j = i;
      while (j < n && !(p[j] == '>' && !(j > 0 && hebrewAt(j - 1)))) ++j;
      // A tag that is never closed swallows the rest of the text.
      if (j >= n) break;
      inTag = false;
      i = j + 1;
    }
  }
}

void HtmlReport::WriteHighlightedWords(std::string_view text, std::span<const std::string> words, COLORREF background,
                                       COLORREF textColour, int channel, bool wholeWordOnly, bool skipPoints) {
  if (words.size() == 1) {
    // A single word takes the path with counted spans and the earlier stop of the search, so its
    // output can differ from that of several words.
    WriteHighlightedWord(text, words[0], background, textColour, channel, wholeWordOnly, skipPoints);
    return;
  }
  std::vector<Match> matches = MatchesOfWords(text, words, wholeWordOnly, skipPoints, false);
  WrapMatches(text, matches, background, textColour, [&](std::string_view s) { WriteText(s, channel); });
}

void HtmlReport::WriteHighlightedWord(std::string_view text, std::string_view word, COLORREF background,
                                      COLORREF textColour, int channel, bool wholeWordOnly, bool skipPoints) {
  std::vector<Match> matches;
  CollectMatches(text, word, wholeWordOnly, skipPoints, true, matches);
  std::size_t at = 0;
  for (const Match& m : matches) {
    WriteText(text.substr(at, m.pos - at), channel);
    // The level holds exactly the two spans opened next, so PopSpanLevel closes them and leaves
    // outer spans open.
    PushSpanLevel(channel);
    OpenBackgroundSpan(background, channel);
    OpenColorSpan(textColour, channel);
    WriteText(text.substr(m.pos, m.len), channel);
    PopSpanLevel(channel);
    at = m.pos + m.len;
  }
  WriteText(text.substr(at), channel);
}

void HtmlReport::HighlightWordsInString(std::string& text, std::span<const std::string> words, COLORREF background,
                                        COLORREF textColour, bool wholeWordOnly, bool skipPoints) {
  std::vector<Match> matches = MatchesOfWords(text, words, wholeWordOnly, skipPoints, false);
  // Without a match the text is left as it is and nothing is allocated for a result.
  if (matches.empty()) return;
  std::string out;
  // An estimate of the markup added per match; the string still grows if it is too small.
  out.reserve(text.size() + matches.size() * 80);
  WrapMatches(text, matches, background, textColour, [&](std::string_view s) { out.append(s); });
  // The pieces handed to out are views into text, so it can be replaced only after the last one
  // has been copied.
  text = std::move(out);
}
