// The RTF reader: any bytes read without crashing or reading outside them; what it reads is
// written back and reads again to the same text, and the rich-text model and its page take it.
// Inputs are cut at 16 KB so that each finishes quickly.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"
#include "replacer/rich/RtfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace replacer;
  const std::string_view in(reinterpret_cast<const char*>(data), size < 16384 ? size : 16384);
  RichRunsDocument doc;
  if (!ReadRtf(in, doc)) {
    fuzz::Check(doc.Length() == 0);
    return 0;
  }
  RichRunsDocument back;
  fuzz::Check(ReadRtf(WriteRtf(doc), back));
  std::string expected;
  for (char c : doc.PlainText())
    if (c != '\r') expected += c;
  fuzz::Check(back.PlainText() == expected);
  RichTextModel model;
  model.Analyze(&doc);
  fuzz::Check(model.CharacterCount() == doc.Length());
  std::string page;
  RichConvertSettings settings;
  model.EmitHtml(page, true, 0, INT_MAX, true, true, &settings);
  fuzz::Check(page.size() >= 14 && page.compare(page.size() - 14, 14, "</body></html>") == 0);
  return 0;
}
