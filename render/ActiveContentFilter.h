// The renderer's use of the sanitiser of outside HTML (foundation/text/HtmlSanitizer.h) over raw
// book lines and names: one line at a time, as the book is read, its kept values written back
// quoted. The links the renderer writes itself never pass through it.
#pragma once

#include <string>
#include <string_view>

#include "foundation/text/HtmlSanitizer.h"

class ActiveContentFilter {
 public:
  // Appends the line, filtered, to out.
  void AppendFiltered(std::string& out, std::string_view line) { m_sanitizer.Append(out, line); }
  std::string Filtered(std::string_view line) { return m_sanitizer.Sanitized(line); }
  // Whether a script (or another element dropped with its content) is still open: its lines
  // are dropped until it ends.
  bool InScript() const { return m_sanitizer.InDroppedElement(); }
  void Reset() { m_sanitizer.Reset(); }

  static bool IsActiveAddress(std::string_view value) { return HtmlSanitizer::IsActiveAddress(value); }
  // Whether the line may hold something the filter changes: '<' or an open script.
  bool MayChange(std::string_view line) const { return m_sanitizer.MayChange(line); }

 private:
  HtmlSanitizer m_sanitizer{HtmlSanitizer::Values::kQuoted};
};
