/*
 * Turns one slide's content and options into the single temporary page that a panel's pane shows.
 * ShowPresentationSlidePage gathers a request from the host and the playback, WriteSlidePage
 * writes the page, and the host then navigates to it. Content is tried as a picture, then as an
 * HTML file, and is otherwise written as marked-up text. A fade can come from the bare word in the
 * content, which adds a transition to the head, or from "fadein=" in the options, which adds a
 * script started by the body's onload. The picture reader is the one changeable state kept between
 * calls.
 */
#include "media/PresentationSlide.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "foundation/messages/UserMessage.h"
#include "foundation/pages/HtmlReport.h"
#include "foundation/text/utils.h"
#include "library/BookTable.h"
#include "media/PresentationEvent.h"
#include "media/PresentationPlayback.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace {

// Made on first use, so a reader can be installed even while other files' globals are being set
// up. It starts empty, and an empty std::function tests as false, which is how
// BuildPictureSlideHtml sees that there is no reader.
PictureSizeReader& Reader() {
  static PictureSizeReader reader;
  return reader;
}

// The search resumes at the cut, so characters before it are not looked at again. The text to
// erase must not be empty: an empty match removes nothing and the loop would not end.
void EraseAll(std::string& text, std::string_view what) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) text.erase(at, what.size());
}

// The name a picture or HTML slide gives: no ';', CR or LF, trimmed.
std::string SlideFileName(std::string content) {
  std::string name;
  // The characters are dropped and do not end the name: "a.jpg;" gives "a.jpg", but "a.jpg;b"
  // gives "a.jpgb".
  for (char c : content)
    if (c != ';' && c != '\r' && c != '\n') name += c;
  return TrimSpaces(name);
}

// Reads the number behind the first occurrence of the key. atof stops at the first character that
// cannot belong to a number and the cast drops the fraction, so "fadein=1500.7;" gives 1500. A key
// with no number behind it gives 0; the fallback is for an absent key alone.
int ValueAfter(std::string_view text, std::string_view key, int missing) {
  const std::size_t at = text.find(key);
  if (at == std::string_view::npos) return missing;
  const std::string rest(text.substr(at + key.size()));
  return static_cast<int>(std::atof(rest.c_str()));
}

// Durations are in milliseconds. FadeIn takes 100 steps, so 1000 means one step each 10 ms.
// FadeInOut counts ticks of 50 ms: 1000, 700 and 500 become 20, 14 and 10 ticks, with full opacity
// from tick 20 to 34 and zero at tick 44. This text is used as it stands, not as a format, so a
// percent sign in it would not be doubled.
const char kFadeScript[] =
    "function FadeIn(duration, id) {\n"
    "  var e = document.getElementById(id); if (!e) return;\n"
    "  var alpha = 0; var step = duration / 100;\n"
    "  function tick() { e.style.opacity = alpha / 100; if (alpha < 100) { alpha++; setTimeout(tick, step); } }\n"
    "  tick();\n"
    "}\n"
    "function FadeInOut(d1, d2, d3, id) {\n"
    "  var e = document.getElementById(id); if (!e) return;\n"
    "  var t1 = d1 / 50, t2 = d2 / 50, t3 = d3 / 50, c = 0;\n"
    "  function tick() {\n"
    "    var alpha;\n"
    "    if (c < t1) alpha = c * 100 / t1; else if (c <= t1 + t2) alpha = 100;\n"
    "    else alpha = 100 - (c - (t1 + t2)) * 100 / t3;\n"
    "    if (alpha < 0) alpha = 0;\n"
    "    e.style.opacity = alpha / 100;\n"
    "    if (c < t1 + t2 + t3) { c++; setTimeout(tick, 50); }\n"
    "  }\n"
    "  tick();\n"
    "}\n";

// A printf format taking the picture's width, height, width and height again, so a literal percent
// sign added here must be doubled. It repeats in the browser the fit that BuildPictureSlideHtml
// makes, with the window's present size and a margin of 50, and gives up when there is no picture
// or no room.
const char kFitScript[] =
    "function min(a, b) { return a < b ? a : b; }\n"
    "function max(a, b) { return a > b ? a : b; }\n"
    "function LocateBmp() {\n"
    "  var pic = document.getElementById('pic'); var tab = document.getElementById('tab');\n"
    "  if (!pic) return;\n"
    "  var scrw = document.body.clientWidth - 50; var scrh = document.body.clientHeight - 50;\n"
    "  if (scrw <= 0 || scrh <= 0) return;\n"
    "  var ratio1 = %d / %d; var ratio2 = scrw / scrh; var w1, h1;\n"
    "  if (ratio1 > ratio2) { w1 = min(%d, scrw); h1 = w1 / ratio1; }\n"
    "  else { h1 = min(%d, scrh); w1 = h1 * ratio1; }\n"
    "  pic.width = w1; pic.height = h1;\n"
    "}\n";

// The page-enter transition, and the same 3-second fade of the body in CSS so that it also
// applies where the meta is not known and with scripts off.
const char kPageEnterHead[] =
    " <script></script>\n<meta http-equiv=\"Page-Enter\" content=\"blendTrans(Duration=3.0)\">\n"
    "<style>body { animation: slideEnter 3s; } @keyframes slideEnter { from { opacity: 0; } to { opacity: 1; } "
    "}</style>\n";

HtmlReportParams SlidePageParams(const std::string& path) {
  HtmlReportParams p;
  p.outputPath = path;
  p.title = cp1255::W("תוכן המאגר");
  p.protect = true;
  p.linkColor = "blue";
  p.activeLinkColor = "purple";
  return p;
}

}  // namespace

void SetPictureSizeReader(PictureSizeReader reader) { Reader() = std::move(reader); }

// Only the part behind the last separator is searched, so a folder that itself contains "TempHtm"
// keeps its name: "/TempHtm/TempHtml0.htm" becomes "/TempHtm/PresetationTempl0.htm". A file name
// without "TempHtm" comes back unchanged.
std::string SlidePagePathFor(std::string_view tempHtmlPath) {
  std::string path(tempHtmlPath);
  const std::size_t slash = path.find_last_of("/\\");
  const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t at = path.find("TempHtm", from);
  if (at != std::string::npos) path.replace(at, 7, "PresetationTemp");
  return path;
}

std::string SlidePagePath() { return SlidePagePathFor(GlobalMakeTempHtmlPath()); }

// The extension may stand anywhere in the content, so a sentence that mentions ".jpg" matches too;
// WriteSlidePage still requires a plain file name. Only all-lower and all-upper spellings are
// known: ".Jpg" does not match.
bool IsPictureSlide(std::string_view content) {
  for (const char* ext : {".bmp", ".jpg", ".png", ".gif", ".BMP", ".JPG", ".PNG", ".GIF"})
    if (content.find(ext) != std::string_view::npos) return true;
  return false;
}

bool IsHtmlSlide(std::string_view content) {
  return content.find(".html") != std::string_view::npos || content.find(".HTML") != std::string_view::npos;
}

// The name is joined to the presentation's files folder, so anything that could lead out of that
// folder is refused. A NUL is refused as well, because a C file call would end the name there and
// open something other than what was checked.
bool IsPlainSlideFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find_first_of("/\\:") == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

int SlideFontSize(std::string_view content, std::string_view options, bool secondPaneHasEvents) {
  const int n = CountChar(content, ';');
  int size;
  if (!secondPaneHasEvents) size = n > 10 ? 24 : 36;
  else size = n <= 4 ? 36 : (n <= 6 ? 24 : 20);
  // Integer percent of the size chosen above: 36 with "zoom=50" gives 18. A "zoom=" without a
  // number gives 0.
  if (options.find("zoom=") != std::string_view::npos) size = size * ValueAfter(options, "zoom=", 100) / 100;
  return size;
}

std::string MarkupSlideText(std::string_view content, int size) {
  // The rows below hold views into these three strings, so the strings must live as long as the
  // table. A size of 36 gives 72, 54 and 25 pixels, the last cut down from 25.2.
  const std::string big = StringPrintf("<span style='font-size:%d;'>", size * 200 / 100);
  const std::string large = StringPrintf("<span style='font-size:%d;'>", size * 150 / 100);
  const std::string small = StringPrintf("<span style='font-size:%d;'>", size * 70 / 100);
  // The first matching row wins, so a longer run must stand before its shorter ones. With "[["
  // ahead of "[[[", the text "[[[x" would open a bold tag and leave a stray "[" instead of opening
  // the coloured span.
  const std::pair<std::string_view, std::string_view> rows[] = {
      {"<<", "<center>"},
      {">>", "</center>"},
      {"* ", "<li>"},
      {";", "<br>"},
      {"(_", "<u>"},
      {"_)", "</u>"},
      {"[[[[[[[[", "<span style='color:#222222;'>"},
      {"[[[[[[[", "<span style='color:#666666;'>"},
      {"[[[[[[", "<span style='color:#999999;'>"},
      {"[[[[[", "<span style='color:#cccccc;'>"},
      {"[[[[", "<span style='color:#FF003B;'>"},
      {"[[[", "<span style='color:#4660A3;'>"},
      {"[[", "<b>"},
      {"((((", big},
      {"(((", large},
      {"((", small},
      {"))))", "</span>"},
      {")))", "</span>"},
      {"))", "</span>"},
      {"}}}}", "</span>&nbsp;"},
      {"}}}", "</span>&nbsp;"},
      {"}}", "</span>&nbsp;"},
      {"]]]]]]]]", "</span>"},
      {"]]]]]]]", "</span>"},
      {"]]]]]]", "</span>"},
      {"]]]]]", "</span>"},
      {"]]]]", "</span>"},
      {"]]]", "</span>"},
      {"]]", "</b>"},
      {"(", "<small><small>("},
      {"[", "<small>["},
      {")", ")</small></small>"},
      {"]", "]</small>"},
      {"{{{{", "<span style='background-color:RGB(196,196,200);'> &nbsp;"},
      {"{{{", "<span style='background-color:RGB(200,217,255);'> &nbsp;"},
      {"{{", "<span style='background-color:RGB(255,255,100);'> &nbsp;"},
      {"{", "<small><small>{"},
      {"}", "}</small></small>"},
  };
  std::string out;
  out.reserve(content.size() * 2);
  std::size_t i = 0;
  while (i < content.size()) {
    bool taken = false;
    for (const auto& [text, replacement] : rows) {
      // compare clamps the length at the end of the content, so a row longer than what is left
      // does not match. Replacements go to the output and are not scanned again, which keeps the
      // tags they hold from being escaped.
      if (content.compare(i, text.size(), text) == 0) {
        out += replacement;
        i += text.size();
        taken = true;
        break;
      }
    }
    if (taken) continue;
    const char c = content[i++];
    if (c == '&') out += "&amp;";
    else if (c == '<') out += "&lt;";
    else if (c == '>') out += "&gt;";
    else out += c;
  }
  return out;
}

// Without "fadeout=" the page only fades in and "show=" has no effect. With it, the page stays
// fully visible for the "show=" time, 700 when absent, before fading out. The body gets the id
// that the script looks up.
void BuildFadeScript(std::string_view text, std::string& attribute, std::string& script) {
  const int fadeIn = ValueAfter(text, "fadein=", 0);
  const bool hasFadeOut = text.find("fadeout=") != std::string_view::npos;
  const int fadeOut = ValueAfter(text, "fadeout=", 0);
  const int show = ValueAfter(text, "show=", 700);
  script = kFadeScript;
  if (!hasFadeOut) attribute = StringPrintf(" id=\"body\"  onload=\"FadeIn(%d,'body'); \"", fadeIn);
  else attribute = StringPrintf(" id=\"body\"  onload=\"FadeInOut(%d,%d,%d,'body'); \"", fadeIn, show, fadeOut);
}

// A handler is taken up to the next double quote, so the handlers themselves may use only single
// quotes. The rest of b's attributes is left behind, its id too, which is why id='body' is written
// here for the fade script to find. "LocateBmp();" and "FadeIn(500,'body'); " join as
// "LocateBmp();; FadeIn(500,'body'); ".
std::string MergeOnloadHandlers(const std::string& a, const std::string& b) {
  static const std::string kOnload = "onload=\"";
  const std::size_t atA = a.find(kOnload);
  const std::size_t atB = b.find(kOnload);
  if (atA == std::string::npos || atB == std::string::npos) return a;
  const std::size_t endA = a.find('"', atA + kOnload.size());
  const std::size_t endB = b.find('"', atB + kOnload.size());
  if (endA == std::string::npos || endB == std::string::npos) return a;
  const std::string hA = a.substr(atA + kOnload.size(), endA - atA - kOnload.size());
  const std::string hB = b.substr(atB + kOnload.size(), endB - atB - kOnload.size());
  std::string out = a;
  out.replace(atA, endA + 1 - atA, "id='body' onload=\"" + hA + "; " + hB + "\"");
  return out;
}

std::string SlidePictureUrl(const std::string& path) {
  std::string url = "file://";
  for (char c : path) {
    if (c == '\\') c = '/';
    switch (c) {
      case '%': url += "%25"; break;
      case '#': url += "%23"; break;
      case '?': url += "%3F"; break;
      case '\'': url += "%27"; break;
      case ' ': url += "%20"; break;
      default: url += c;
    }
  }
  return url;
}

std::string BuildPictureSlideHtml(int width, int height, const std::string& path, std::string& bodyAttributes,
                                  std::string& script) {
  const int w = width - 85;
  const int h = height - 85;
  int pw = 0, ph = 0;
  // A reader that fails may have set one of the sizes already, so both go back to 0 and the
  // picture takes the unsized form at the end.
  if (Reader() && !Reader()(path, pw, ph)) pw = ph = 0;
  const std::string src = SlidePictureUrl(path);
  // The check on the pane also keeps the ratios below from dividing by zero or going negative when
  // the pane is smaller than the 85 pixels of margin.
  if (pw > 0 && ph > 0 && w > 0 && h > 0) {
    const double r = static_cast<double>(pw) / ph;
    const double rs = static_cast<double>(w) / h;
    int W, H;
    // The side that meets the pane's edge first is limited and the other follows from the ratio; a
    // picture smaller than the pane is not enlarged. With 800 x 600 free, 1600 x 800 becomes 800 x
    // 400, and 400 x 800 becomes 300 x 600.
    if (r > rs) {
      W = pw < w ? pw : w;
      H = static_cast<int>(W / r);
    } else {
      H = ph < h ? ph : h;
      W = static_cast<int>(H * r);
    }
    script = StringPrintf(kFitScript, pw, ph, pw, ph);
    bodyAttributes = " onresize=\"LocateBmp();\"  onload=\"LocateBmp();\" ";
    return StringPrintf(
        "<center><table name='tab' id='tab' width=100%% height=100%% style='margin:0; padding:0; ' "
        "><tbody><tr><td>  "
        "<center><div><img id='pic' name='pic' src='%s' width=%d height=%d></div></center> "
        "</td></tr></tbody></table></center>",
        src.c_str(), W, H);
  }
  return StringPrintf("<img src='%s' width=100%%> ", src.c_str());
}

// No script of the page runs (no source and no inline script is allowed); 'unsafe-eval' only
// lets the program's own calls into the view evaluate their text, which no page script can reach.
const char kSlideContentPolicy[] =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'unsafe-eval'; "
    "frame-src 'none'; connect-src 'none'; object-src 'none'; img-src file: data:; style-src file: "
    "'unsafe-inline'; font-src file:\">\n";

SlidePageResult WriteSlidePage(const SlidePageRequest& rq) {
  std::string content = rq.content;
  std::string script, bodyAttributes, headAddition;
  bool picture = false;
  // Tested before the words are erased. They must be gone before the file name is taken:
  // "pic.jpg;fadein" has to end up as "pic.jpg".
  if (content.find("fadein") != std::string::npos) headAddition = kPageEnterHead;
  EraseAll(content, "fadein");
  EraseAll(content, "fadeout");

  std::string body;
  if (IsPictureSlide(content)) {
    const std::string name = SlideFileName(content);
    if (IsPlainSlideFileName(name)) {
      const std::string path = plat::JoinPath(rq.filesFolder, name);
      body = BuildPictureSlideHtml(rq.paneWidth, rq.paneHeight, path, bodyAttributes, script);
      picture = true;
    }
  }
  if (!picture && IsHtmlSlide(content)) {
    const std::string name = SlideFileName(content);
    if (IsPlainSlideFileName(name)) {
      std::string text;
      // Read before anything is written, so a missing file leaves the page alone. An HTML slide
      // returns from here, so the options, the fade and the script switch do not touch it.
      if (!plat::ReadFile(plat::JoinPath(rq.filesFolder, name), text)) return SlidePageResult::kHtmlMissing;
      // The policy has to come first, because a policy given in a meta element does not cover what
      // stands before it.
      if (!plat::WriteFileAtomic(rq.pagePath, kSlideContentPolicy + text)) return SlidePageResult::kWriteFailed;
      return SlidePageResult::kHtmlCopied;
    }
  }

  const std::size_t fade = rq.options.find("fadein=");
  if (fade != std::string::npos) {
    std::string attribute, fadeScript;
    // The view starts at "fadein=", so a "show=" or "fadeout=" standing earlier in the options is
    // not seen.
    BuildFadeScript(std::string_view(rq.options).substr(fade), attribute, fadeScript);
    // An HTML parser keeps the first of two attributes with the same name, so a second onload
    // would be dropped and the fade would not start.
    if (bodyAttributes.find("onload=") != std::string::npos && attribute.find("onload=") != std::string::npos)
      bodyAttributes = MergeOnloadHandlers(bodyAttributes, attribute);
    else bodyAttributes += attribute;
    script += fadeScript;
  }
  // A picture keeps the size already written into its tag, so it still fits the pane without the
  // script; it just does not follow later resizing.
  if (!rq.javascript) {
    bodyAttributes.clear();
    script.clear();
  }

  HtmlReportParams params = SlidePageParams(rq.pagePath);
  params.extraBodyAttributes = bodyAttributes;
  params.script = script;
  // The slide show's fading and picture placing are handlers in the body and scripts added to
  // the head; the folder the slides are written to issues no command.
  params.contentPolicy = false;
  HtmlReport report;
  if (!report.BeginPage(params)) return SlidePageResult::kWriteFailed;
  // The head addition goes into the head itself: the page writer turns its script argument into
  // one script element, where a meta or style would not take effect.
  if (!headAddition.empty()) {
    const std::size_t at = report.head.find("<!--ADDITIONAL_HEAD-->");
    if (at != std::string::npos) report.head.insert(at, headAddition);
  }
  if (picture) {
    report.Write(body);
  } else {
    const int n = CountChar(content, ';');
    const int size = SlideFontSize(content, rq.options, rq.secondPaneHasEvents);
    report.Write("<table width=80% height=95% style='margin-left:32; margin-right:48;'><tbody><tr><td>");
    if (n == 0) report.Write("<center>");
    // The slide text goes in as an argument, so percent signs in it are not read as format codes.
    report.Write(StringPrintf("<div style='font-size:%d;'> %s </td></tr></tbody></table>", size,
                              MarkupSlideText(content, size).c_str()));
    if (n == 0) report.Write("</center>");
  }
  return report.EndPage(false) ? SlidePageResult::kWritten : SlidePageResult::kWriteFailed;
}

bool WriteEmptyPanelPage(const std::string& pagePath) {
  HtmlReport report;
  if (!report.BeginPage(SlidePageParams(pagePath))) return false;
  report.Write(" ");
  return report.EndPage(false);
}

std::string SlideWriteFailureText() { return cp1255::W("\nהתכנית נכשלה בכתיבה לקובץ זמני! הפעולה לא הושלמה\n\n"); }
std::string SlideWriteFailureCaption() { return cp1255::W("לומרית - כשלון ביצוע"); }

void ShowPresentationSlidePage(PresentationHost& host, int panel, int bookId, const std::string& content,
                               const std::string& options) {
  // The tab comes forward before the book is looked up, so the pane changes even when the book is
  // not found and nothing is written.
  host.ActivateBookTabInPane(panel, bookId);
  if (!GlobalFindBookByUniqueId(bookId)) return;
  SlidePageRequest rq;
  rq.content = content;
  rq.options = options;
  rq.filesFolder = PresentationPlayback::Instance().FilesFolder();
  // The same file serves whichever panel is shown, so each slide written replaces the one before.
  rq.pagePath = SlidePagePath();
  host.GetMainPaneClientSize(rq.paneWidth, rq.paneHeight);
  rq.secondPaneHasEvents = PresentationPlayback::Instance().Model(1).eventCount > 0;
  rq.javascript = g_EnableJavascriptOnPresentation;
  const SlidePageResult result = WriteSlidePage(rq);
  if (result == SlidePageResult::kWriteFailed) {
    ShowUserMessage(SlideWriteFailureText(), SlideWriteFailureCaption(), kMsgOk | kMsgRightToLeft);
    return;
  }
  // A missing HTML file leaves the page as it was, and that page is shown.
  host.NavigateSlidePage(panel, bookId, rq.pagePath);
}
