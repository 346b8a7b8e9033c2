// The HTML improver over arbitrary pages and scripts: the input's first byte chooses the pass
// and output settings, the rest is the page, up to two zero bytes, and then the script. The
// load, the improvement with its script and the output run to their end on every input.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "authoring/HtmlImprover.h"
#include "authoring/ToolHost.h"
#include "platform/Files.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

class QuietHost : public ToolHost {
 public:
  int Message(std::string_view, std::string_view, unsigned) override { return 1; }
  bool CtrlHeld() override { return false; }
  bool ShiftHeld() override { return false; }
  bool AltHeld() override { return false; }
  bool EscapeHeld() override { return false; }
  bool CapsLockOn() override { return false; }
  bool OpenWithDesktop(const std::string&) override { return false; }
};

const std::string& Folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/di7_fuzz_improver_XXXXXX";
    const char* made = mkdtemp(pattern);
    return std::string(made ? made : "/tmp");
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QuietHost host;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const unsigned flags = size ? data[0] : 0;
  std::string page = size ? bytes.substr(1) : std::string();
  std::string script;
  if (std::size_t cut = page.find(std::string("\0\0", 2)); cut != std::string::npos) {
    script = page.substr(cut + 2);
    page.resize(cut);
  }
  const std::string input = Folder() + "/input.txt", output = Folder() + "/output.txt";
  if (!plat::WriteFileAtomic(input, page)) return 0;

  HtmlImprover imp(host);
  HtmlImproverSettings& s = imp.settings;
  s.m_balance_every_paragraph = flags & 1;
  s.m_copy_color_to_start_paragraph = flags & 2;
  s.m_copy_attrib_around_inside_sogars = flags & 4;
  s.m_copy_identical_attrib_around_inside_bold = flags & 8;
  s.m_set_start_to_bold = s.m_set_start_to_sup = flags & 16;
  s.m_zoom = s.m_tooltip = flags & 32;
  s.m_enable_reject_fonts = flags & 64;
  s.m_rejected_fonts = "arial;david";
  s.m_show_range = flags & 128;
  s.m_show_from = "1";
  s.m_show_until = "+2";
  s.m_marked_group = "3";
  s.m_bold_begin = "~";
  s.m_bold_end = "\\n";
  s.markId = {"group:3", "12.5", "color:#000000;", "font-family:david;", "40", "", "", ""};
  s.markBegin[0] = "@";
  imp.readScript = [&](std::string& text) {
    text = script;
    return !script.empty();
  };
  ReleaseImproverRecords();
  imp.LoadInput(input, true);
  imp.WriteOutput(input, output, flags & 1);
  imp.StatisticsText();
  ReleaseImproverRecords();
  return 0;
}
