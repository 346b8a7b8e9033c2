// Takes from book text what could act on its own or issue program commands once the text is in
// a page of the program's: <script> elements, event-handler attributes ("on...="), "javascript:"
// and other scripting addresses, and link targets that are in-page commands (ending in '!' or
// holding "#HtmpReportNum"). The HTML that books use for display (tags, styles, ordinary links
// and anchors, pictures) stays. The renderer runs it over raw book lines only; the links it
// writes itself never pass through it.
//
// It works a line at a time, as the book is read; a <script> element left open on one line
// goes on over the following lines until its end tag. A tag that does not end on its line is
// written as text ("&lt;"), since the renderer may put markup of its own between the lines,
// inside what the browser would read as the tag. Attribute values are written back quoted, with
// '<', '>' and '"' as character references, so that no tag hides inside one.
#pragma once

#include <string>
#include <string_view>

class ActiveContentFilter {
 public:
  // Appends the line, filtered, to out.
  void AppendFiltered(std::string& out, std::string_view line);
  std::string Filtered(std::string_view line) {
    std::string out;
    AppendFiltered(out, line);
    return out;
  }
  // Whether a <script> element is still open (its lines are dropped until it ends).
  bool InScript() const { return m_inScript; }
  void Reset() { m_inScript = false; }

  // Whether an attribute value (as written, character references undone here) is an address
  // that runs script or a program command.
  static bool IsActiveAddress(std::string_view value);
  // Whether the line may hold something the filter changes: '<' or an open script.
  bool MayChange(std::string_view line) const {
    return m_inScript || line.find('<') != std::string_view::npos;
  }

 private:
  bool m_inScript = false;
};
