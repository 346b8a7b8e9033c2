// The HTML page writer. Every generated page (book pages, search results, the dictionary pane,
// calendar and diary pages, service results, lists) is written through an HtmlReport: a page is
// begun, written into five channels (temporary files) in any order, and ended, which joins the
// page head and the channels in the fixed order 3, 2, 1, 4, 0 into the page file. A builder can
// so write a table of contents or a summary into an early channel while it reads its source
// once into channel 0.
//
// Text is Windows-1255 bytes; the page declares that code page and right-to-left direction.
// One writer is used by one thread at a time; writers on different threads share nothing but
// the temporary-name counter (atomic) and the page-look globals they read.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/draw/Color.h"

constexpr int kHtmlReportChannelCount = 5;
constexpr int kHtmlReportMaxSpanLevels = 4096;
constexpr int kHtmlReportTocLevels = 100;

// The fixed text that ends every page (it closes the outer division of the head).
inline constexpr std::string_view kHtmlReportClosingText = "       </div>\n</body>\n</html>\n";

struct HtmlReportChannel {
  // The channel's temporary file while the page is written; null when the channel is closed.
  std::FILE* file = nullptr;
  // spanCounts[level] counts the spans opened at nesting level 1..kHtmlReportMaxSpanLevels.
  std::vector<std::int32_t> spanCounts = std::vector<std::int32_t>(kHtmlReportMaxSpanLevels + 1, 0);
  std::int32_t currentLevel = 0;  // 0: no level open
  std::string tempFileName;
  // Texts that follow the file's text, held in memory until the page is put together
  // (HtmlReport::KeepChannelTexts).
  std::vector<std::string> kept;
};

// The arguments of HtmlReport::BeginPage. An empty text stands for "not given".
struct HtmlReportParams {
  std::string outputPath;  // the page file to write
  std::string title;
  std::string backgroundPicture;  // URL of a picture for the body background
  std::string linkColor;          // "RGB(r,g,b)" or an HTML colour
  std::string activeLinkColor;    // same forms
  std::string fontFamily;
  bool protect = false;         // no context menu, dragging or selection in the page
  std::int32_t instance = 0;    // separates the channel files of writers sharing an output path
  std::int32_t frameWidth = 0;  // pixels of the centred frame around the text; 0 for none
  std::string extraBodyAttributes;
  std::string script;
  std::string extraStyle;
  // The page declares a content security policy: no frame, no object or embed, no script but
  // the page's own script (it carries the run's nonce) and the protection handlers above. The
  // scripts the view runs in the page and adds to it are the browser's, not the page's, and
  // are not held by it. A page whose text is all the program's and that needs handlers of its
  // own in its body (extraBodyAttributes, handlers in its text) turns it off.
  bool contentPolicy = true;
};

// The nonce the pages written in this run give their own scripts: random, made once.
const std::string& PageScriptNonce();
// The policy's meta line for a page with or without a script of its own and the protection
// handlers; empty while turned off for a test.
std::string PageContentPolicy(bool withScript, bool withHandlers);
// For tests that show what the policy stops: with false, pages declare none.
void SetPageContentPolicyEnabledForTesting(bool enabled);

// Finds word in text. Without the wildcard byte in the word it is a plain substring search
// unless skipPoints is set; with skipPoints the text's points (vowel and accent bytes 0xC0-0xD3,
// '+', '\', '&', '#' and digits) inside a match are stepped over and their number is returned
// through *skipped, so that the match spans word.size() + *skipped bytes. Where the word has
// the wildcard any one byte matches. A blank of the word matches a blank or a maqaf (0xCE),
// and a maqaf is never stepped over as a point: it joins two words. Returns the offset of the
// first match or npos (also for an empty word).
std::size_t FindWordInText(std::string_view text, std::string_view word, char wildcard, bool skipPoints, int* skipped);

class HtmlReport {
 public:
  HtmlReport();
  ~HtmlReport();
  HtmlReport(const HtmlReport&) = delete;
  HtmlReport& operator=(const HtmlReport&) = delete;

  // ---- Page ---------------------------------------------------------------------------------
  // Creates the five channel files and builds the head. False when a channel file cannot be
  // created; the writer is then idle.
  bool BeginPage(const HtmlReportParams& params);
  // Writes the head, the channels 3, 2, 1, 4, 0 and the closing text into the page file and
  // leaves the writer idle; with openWithShell the page is then opened in the user's browser.
  // False when no page is open or the page file cannot be created (nothing changes then).
  bool EndPage(bool openWithShell = false);
  // Writes the page so far to path in the same form, leaving every channel open for writing.
  // False while the body is streamed (below): the page file is then the only copy.
  bool WriteSnapshot(std::string_view path);
  // For a page whose channel 0 is far larger than the others (a book's text): ends channels
  // 1 to 4, writes the head, channels 3, 2, 1 and 4 and what channel 0 holds so far into the
  // page file, and from then on sends the text for channel 0 straight into the page file, so
  // that the body is neither kept in a channel file nor copied again. Text for the other
  // channels is left out from then on, GetChannelFile gives null and the channels can no
  // longer be closed, reopened or loaded; EndPage adds the closing text. The page is the
  // same, byte for byte, as without streaming. False when no page is open or the page file
  // cannot be written; the writer then goes on with its channels as before.
  bool StreamBodyToPage();
  bool IsStreamingBody() const { return stream_ != nullptr; }
  // Font sizes of style spans are scaled by percent, clamped to 10..2000 (NaN gives 10).
  void SetZoom(double percent);
  double Zoom() const { return zoom_; }
  bool IsPageOpen() const { return !outputPath_.empty(); }
  const std::string& OutputPath() const { return outputPath_; }
  // "<output path>.HtmlReportTempFile<n>.tmp" with a program-wide number from 100 up; two
  // calls, on any threads, never give the same number.
  void MakeTempFileName(std::string& out) const;

  // The page head built by BeginPage. Builders may still edit it before the page ends: it holds
  // the markers "<!--ADDITIONAL_HEAD-->" and "ADDITIONAL_STYLE{}" for them.
  std::string head;

  // ---- Channels -----------------------------------------------------------------------------
  // The open file of a channel (builders print into it directly), null when closed or when the
  // number lies outside 0..4.
  std::FILE* GetChannelFile(int channel) const;
  // The channel record; the number is clamped to 0..4.
  HtmlReportChannel& ChannelAt(int channel);
  // Closes one channel: its text is left out of the page. Numbers outside 0..4 are ignored.
  void CloseChannel(int channel);
  void CloseAllChannels();
  // Reopens a channel's file for reading and writing at its end; its text is kept and it is
  // part of the page again. Does nothing for a channel that never had a file.
  void ReopenChannelForAppend(int channel);
  // Copies a file over an open channel's file and reopens it for reading and writing at its
  // start. False for a closed channel, a number outside 0..4, or a file that cannot be copied
  // (the channel then keeps its text and stays open at its end).
  bool LoadChannelFrom(std::string_view path, int channel);
  // Adds texts after what an open channel holds, kept in memory and written into the page only
  // when it is put together (EndPage, WriteSnapshot, StreamBodyToPage), so that a large part
  // made in memory is not written into a channel file and read back. Text written to the
  // channel afterwards is kept after them; what a builder prints into the channel's file goes
  // before them. Ignored for a closed channel or a number outside 0..4.
  void KeepChannelTexts(int channel, std::vector<std::string> texts);

  // ---- Writing (channel numbers outside 0..4 are clamped; a closed channel ignores it) -------
  void WriteText(std::string_view text, int channel = 0);
  void Write(std::string_view text, int channel = 0) { WriteText(text, channel); }
  // Writes texts one after the other, as WriteText each; while the body is streamed, those for
  // channel 0 go into the page file straight from where they are, without being copied first.
  void WriteTexts(const std::string_view* texts, std::size_t count, int channel = 0);
  void WriteHeading(std::string_view text, int level, int channel = 0);
  void WriteBreak(int channel = 0);
  void WriteParagraphMark(int channel = 0);
  void WriteAnchor(std::string_view name, int channel = 0);
  void WriteParagraph(std::string_view text, int size, int bold, bool underline, int channel = 0);
  // Into channel 0: a link to "#target", with a title attribute when title is not empty and a
  // colour (and no underline) when colour is not kNoColor. Target and title are escaped.
  void WriteLink(std::string_view text, std::string_view target, std::string_view title = {},
                 COLORREF colour = kNoColor, bool noUnderline = false);

  // ---- Style spans --------------------------------------------------------------------------
  void PushSpanLevel(int channel = 0);
  void PopSpanLevel(int channel = 0);
  void CountOpenSpan(int channel = 0);
  // bold and italic count when they are 1; size is scaled by the zoom; an empty family is none.
  void OpenStyleSpan(int size, int bold, int italic, std::string_view fontFamily, int channel = 0);
  void OpenBackgroundSpan(COLORREF colour, int channel = 0);
  void OpenColorSpan(COLORREF colour, int channel = 0);

  // ---- Numbered contents anchors ------------------------------------------------------------
  // "HtmpReportNum%04d_L%d": the level's counter plus offset (0 when negative), or fixedNumber
  // when it is not -1; with advance the level's counter then grows by one.
  std::string MakeTocAnchorName(std::string& out, int level, bool advance, int offset = 0, int fixedNumber = -1);
  int GetTocCounter(int level, bool advance = false);
  // For levels 0..99: a link to the level's next anchor (with "<BR>" when withBreak) into
  // linkChannel and the anchor itself into anchorChannel.
  void WriteTocEntry(std::string_view text, bool withBreak, int linkChannel, int anchorChannel, int level);
  // The two halves of a contents entry for builders that write the links and the anchors in
  // passes of their own: the link WriteTocEntry writes to the level's anchor number (without
  // touching the counters), and the anchor it writes. Out is std::string or a buffer with the
  // same append(const char*, size).
  template <class Out>
  static void AppendTocLink(Out& out, std::string_view text, bool withBreak, int number, int level) {
    char name[kTocNameCapacity];
    out.append("<a href=\"#", 10);
    out.append(name, FormatTocName(name, number, level));
    out.append("\">", 2);
    out.append(text.data(), text.size());
    out.append("</a>", 4);
    if (withBreak) out.append("<BR>", 4);
  }
  template <class Out>
  static void AppendTocAnchor(Out& out, int number, int level) {
    char name[kTocNameCapacity];
    out.append("<a name=\"", 9);
    out.append(name, FormatTocName(name, number, level));
    out.append("\"></a>", 6);
  }
  // Writes the anchor name "HtmpReportNum%04d_L%d" into name (kTocNameCapacity bytes, no
  // terminating zero) and returns its length.
  static constexpr std::size_t kTocNameCapacity = 48;
  static std::size_t FormatTocName(char* name, int number, int level);

  // ---- Text utilities -----------------------------------------------------------------------
  // The visible text of html (see the .cpp for the rules around Hebrew letters).
  static std::string StripTags(std::string& out, std::string_view html);
  // The same into out only, without the copy that StripTags returns (the search strips the
  // text of every result).
  static void StripTagsInto(std::string& out, std::string_view html);
  // Writes text with every match of the words wrapped in a background span and a colour span.
  // The matches of all words are found in the original text and wrapped in one pass; a match
  // inside a tag is never wrapped. With wholeWordOnly a match next to a Hebrew letter is passed
  // over; with skipPoints points inside words are stepped over.
  void WriteHighlightedWords(std::string_view text, std::span<const std::string> words, COLORREF background,
                             COLORREF textColour, int channel, bool wholeWordOnly, bool skipPoints);
  void WriteHighlightedWord(std::string_view text, std::string_view word, COLORREF background, COLORREF textColour,
                            int channel, bool wholeWordOnly, bool skipPoints);
  // The same wrapping as WriteHighlightedWords, applied to text in place.
  static void HighlightWordsInString(std::string& text, std::span<const std::string> words, COLORREF background,
                                     COLORREF textColour, bool wholeWordOnly, bool skipPoints);

 private:
  // Closes the channels and removes their files.
  void RemoveChannelFiles();
  HtmlReportChannel& Writable(int channel);
  void CloseFile(HtmlReportChannel& ch);
  // Closes the channel's file and lets its kept texts go.
  void DropChannel(HtmlReportChannel& ch);
  // Appends head, channels and closing text to out; closing the channels or only flushing them.
  bool AssemblePage(std::FILE* out, bool closeChannels);

  bool StreamWrite(std::string_view text);
  void EndStream(bool& ok);

  HtmlReportChannel channels_[kHtmlReportChannelCount];
  // While the body is streamed: the page file, whether channel 0 has had text yet (a
  // channel's text is preceded by a line end), and whether every write succeeded.
  std::FILE* stream_ = nullptr;
  bool streamBodyStarted_ = false;
  bool streamOk_ = true;
  double zoom_ = 100.0;
  std::string outputPath_;
  std::int32_t tocCounters_[kHtmlReportTocLevels] = {};
};
