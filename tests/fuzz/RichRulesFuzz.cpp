// The conversion rules: arbitrary rule lines applied to an arbitrary formatted text never
// crash, never read outside the arrays and keep every attribute array as long as the text.
// Input: rule lines separated by line feeds, a zero byte, then the text, whose bytes also
// choose its formats. Sizes are capped so that each input finishes quickly.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "foundation/messages/UserMessage.h"
#include "replacer/rich/RichConvertSettings.h"
#include "replacer/rich/RichTextModel.h"
#include "replacer/rich/RtfDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace replacer;
  static bool quiet = [] {
    SetUserMessageHandler([](std::string_view, std::string_view, unsigned) { return 1; });
    return true;
  }();
  (void)quiet;
  const std::string_view in(reinterpret_cast<const char*>(data), size < 8192 ? size : 8192);
  const std::size_t zero = in.find('\0');
  const std::string_view rules = in.substr(0, zero);
  const std::string_view text = zero == std::string_view::npos ? std::string_view() : in.substr(zero + 1);
  RichConvertSettings settings;
  std::size_t start = 0;
  while (start <= rules.size() && settings.RuleCount() < 16) {
    const std::size_t end = rules.find('\n', start);
    settings.AddRule(rules.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  RichRunsDocument doc;
  for (std::size_t i = 0; i < text.size(); i += 4) {
    const std::string_view run = text.substr(i, 4);
    RichFormat f;
    const unsigned char c = static_cast<unsigned char>(run[0]);
    f.bold = c & 1;
    f.italic = c & 2;
    f.height = 100 + (c % 7) * 20;
    f.color = (c >> 4) * 0x111111u;
    f.face = (c & 8) ? "David" : "Arial";
    doc.Append(run, f);
  }
  RichTextModel model;
  model.Analyze(&doc);
  ByteArray copy;
  ByteArray attrs[kAttrCount];
  copy.Assign(model.Text().Data(), model.Text().Length());
  for (int k = 0; k < kAttrCount; ++k) attrs[k].Assign(model.Attribute(k).Data(), model.Attribute(k).Length());
  model.ApplyConvertSettings(copy, attrs, &settings);
  for (int k = 0; k < kAttrCount; ++k) fuzz::Check(attrs[k].Length() == copy.Length());
  std::string page;
  model.EmitHtml(page, false, 0, INT_MAX, false, false, &settings);
  fuzz::Check(page.size() >= 14);
  return 0;
}
