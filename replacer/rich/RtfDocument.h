// Rich text format (RTF) in and out of a document of formatted runs.
//
// The reader takes what word processors write: groups, \rtf1 and \ansicpg, \fonttbl with
// \fcharset, \colortbl, \f, \fs, \b, \i, \ul and \ulnone, \cf, \plain, \par, \line, \tab, \'xx,
// \u with \uc, the common symbol words, and skips ignorable destinations (\*, \pict, \info,
// \stylesheet, ...) and \bin data. Text comes out as Windows-1255 ('?' for a character the
// code page lacks); 8-bit text of a document in code page 1252 (or a font with a Western
// character set) is decoded through that table. The writer writes the same subset.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "foundation/text/RichRuns.h"

namespace replacer {

struct RichRun {
  std::string text;  // Windows-1255, line breaks "\n"
  RichFormat format;
};

// A formatted text held in memory as runs.
class RichRunsDocument : public RichRunSource {
 public:
  // Appends text in a format (joined to the last run when the format is the same).
  void Append(std::string_view text, const RichFormat& format);
  void Clear();
  const std::vector<RichRun>& Runs() const { return runs_; }
  // The whole text.
  std::string PlainText() const;

  long Length() override { return length_; }
  std::string Text(long pos, long len) override;
  bool IsUniform(long pos, long len) override;
  RichFormat FormatAt(long pos) override;

 private:
  // The run holding pos (runs_.size() when pos is beyond the text).
  std::size_t RunAt(long pos) const;
  std::vector<RichRun> runs_;
  std::vector<long> starts_;
  long length_ = 0;
};

// Reads an RTF file's bytes; false (out left empty) for a file that is not RTF, is cut short,
// has unbalanced groups or binary data running past its end.
bool ReadRtf(std::string_view bytes, RichRunsDocument& out);
// The text of a source as RTF (code page 1255, the fonts with the Hebrew character set).
std::string WriteRtf(RichRunSource& source);

}  // namespace replacer
