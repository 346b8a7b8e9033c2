// The one sanitiser for HTML that comes from outside (book lines and titles, downloaded pages,
// imported bundles) before it ends up in a page of the program's, whose links the main window
// runs as commands. It keeps only what books use for display and takes out everything else:
//
// - elements: text formatting (b i u s strike em strong small big sub sup tt code pre q cite
//   font center nobr mark ins del abbr dfn kbd samp var wbr bdi bdo ruby rt rp and the cantillation
//   font tag TF), spans and blocks (span div p br hr blockquote address), headings h1-h6, lists
//   (ul ol li dl dt dd), tables (table caption colgroup col thead tbody tfoot tr th td), pictures
//   (img), links and anchors (a), and the frame of a page (html head title body main section
//   article header footer nav aside figure figcaption), which shows nothing of its own. The tags
//   of any other element are taken out and its text stays; script, style and template go with
//   their content;
// - attributes: those of display (id name class title dir lang align valign width height color
//   bgcolor face size border cellpadding cellspacing colspan rowspan nowrap span start type value
//   clear noshade hspace vspace alt summary abbr headers scope datetime), a style without
//   addresses, imports or escapes, an href (on a) that is an anchor or an address of a page or a
//   book (relative, file:, http:, https:, mailto:) and no in-page command (it ends in '!' or holds
//   "#HtmpReportNum"), and a src (on img) that is a relative or file: picture or "data:image/".
//
// Comments stay (the renderer's link escapes are comments), and are looked into: text inside
// one can be outside it for the browser. A tag that does not end in the text given is written as
// text ("&lt;"): the renderer gives one line at a time and may write markup of its own between
// lines, inside what the browser would read as that tag. A script, style or template element
// left open goes on over the following texts until its end tag. What is taken out may join the
// text around it into a new tag ("<<b>script>"), so the text is gone over again until nothing
// changes.
#pragma once

#include <string>
#include <string_view>

class HtmlSanitizer {
 public:
  enum class Values {
    kQuoted,     // every kept value written back in '"', with '<', '>' and '"' as references
    kAsWritten,  // kept attributes as they were written, but a value holding '<' written quoted
  };
  explicit HtmlSanitizer(Values values = Values::kQuoted) : m_values(values) {}

  void Append(std::string& out, std::string_view text);
  std::string Sanitized(std::string_view text) {
    std::string out;
    Append(out, text);
    return out;
  }
  // Whether an element whose content is dropped (a script...) is still open.
  bool InDroppedElement() const { return !m_open.empty(); }
  void Reset() { m_open.clear(); }
  // Whether the text may hold something the sanitiser changes: '<' or an open dropped element.
  // A bare "<P>" passes as it stands (a search result's text starts with one), so a '<' of one
  // does not count.
  bool MayChange(std::string_view text) const {
    if (!m_open.empty()) return true;
    for (std::size_t lt = text.find('<'); lt != std::string_view::npos; lt = text.find('<', lt + 3))
      if (text.compare(lt, 3, "<P>") != 0) return true;
    return false;
  }

  // Whether a link address (as written, character references undone here) is one a book may
  // keep: an anchor, a relative address or one of file:, http:, https: or mailto:, and no
  // in-page command.
  static bool IsAllowedLink(std::string_view value);
  // Whether a picture address is one a book may keep: relative, file: or data:image/.
  static bool IsAllowedPicture(std::string_view value);
  // Whether an address runs script or a program command (kept for callers that only need to
  // know that).
  static bool IsActiveAddress(std::string_view value);

  // For tests that show a fault is caught here: with false, every text passes unchanged.
  static void SetEnabledForTesting(bool enabled);

 private:
  std::string Pass(std::string_view text, std::string& open) const;

  Values m_values;
  std::string m_open;  // the name (lower case) of the dropped element left open, or empty
};

// The whole text, sanitised, its kept attributes as written.
std::string SanitizeOutsideHtml(std::string_view text);
