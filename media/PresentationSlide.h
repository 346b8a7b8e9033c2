// Slide pages: a presentation's text, picture and HTML slides, and the empty page of a panel
// book (50 to 59), written into the one slide page file beside the main window's temporary page.
// Slides come from presentations made by anyone (a package's files), so their text is escaped
// while the markup is applied, file contents must be plain names inside the presentation's files
// folder, and an HTML slide is shown under a policy that runs nothing and loads nothing remote.
#pragma once

#include <functional>
#include <string>
#include <string_view>

class PresentationHost;

// The picture's pixel size; false (and 0 x 0) when it cannot be read. The user interface installs
// the reader (through the toolkit's image handlers); without one every picture reads as missing.
using PictureSizeReader = std::function<bool(const std::string& path, int& width, int& height)>;
void SetPictureSizeReader(PictureSizeReader reader);

// The slide page file: the main window's temporary page path with "TempHtm" replaced by
// "PresetationTemp" ("PresetationTempl0.htm" beside "TempHtml0.htm").
std::string SlidePagePath();
std::string SlidePagePathFor(std::string_view tempHtmlPath);

// The content as a picture (true) when it names a .bmp, .jpg, .png or .gif file.
bool IsPictureSlide(std::string_view content);
bool IsHtmlSlide(std::string_view content);
// A file name a slide may show: no folder separator, no drive, not "." or "..".
bool IsPlainSlideFileName(std::string_view name);

// The slide text's font size: by the number of ';' in the content and whether the second pane
// has events, scaled by the options' "zoom=" percent.
int SlideFontSize(std::string_view content, std::string_view options, bool secondPaneHasEvents);
// The content rewritten by the slide markup in one pass from left to right; every character the
// markup does not take is written with '&', '<' and '>' escaped.
std::string MarkupSlideText(std::string_view content, int fontSize);

// The fade: text starts at "fadein="; the body attribute and the fade script.
void BuildFadeScript(std::string_view text, std::string& attribute, std::string& script);
// Joins the onload handlers of a and b into a's onload attribute; a unchanged when either has none.
std::string MergeOnloadHandlers(const std::string& a, const std::string& b);
// The picture page's body for a pane of width x height; sets the body attributes and the
// fitting script when the picture's size is known.
std::string BuildPictureSlideHtml(int width, int height, const std::string& path, std::string& bodyAttributes,
                                  std::string& script);
// The src of a picture: a file URL of the path as the page holds it, with '%', '#', '?', '\''
// and blanks percent-encoded.
std::string SlidePictureUrl(const std::string& path);
// The policy placed before an HTML slide's own text.
extern const char kSlideContentPolicy[];

struct SlidePageRequest {
  std::string content;
  std::string options;
  std::string filesFolder;
  std::string pagePath;
  int paneWidth = 0;
  int paneHeight = 0;
  bool secondPaneHasEvents = false;
  bool javascript = true;
};

enum class SlidePageResult {
  kWritten,      // a text or picture page
  kHtmlCopied,   // an HTML slide became the page
  kHtmlMissing,  // the HTML file could not be read: the page is as it was
  kWriteFailed,  // the page could not be written
};

SlidePageResult WriteSlidePage(const SlidePageRequest& request);
// The empty page of a panel book: one blank in the body. False when it cannot be written.
bool WriteEmptyPanelPage(const std::string& pagePath);

// The text and caption of the message shown when a slide page cannot be written.
std::string SlideWriteFailureText();
std::string SlideWriteFailureCaption();

// The slide of a panel book shown in the panel's pane: the book's tab brought forward, the page
// written and shown. Nothing more for a book the library does not have; a page that cannot be
// written shows the failure message and the pane keeps its page.
void ShowPresentationSlidePage(PresentationHost& host, int panel, int bookId, const std::string& content,
                               const std::string& options);
