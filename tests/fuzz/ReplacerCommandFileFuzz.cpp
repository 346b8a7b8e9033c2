// Replacer's command-file reader: any bytes give a command table within its limits, whose words
// are lower-case letters and digits and whose arguments carry no line ends and no trailing
// blanks; "exit" can only be the last command. Also: a configuration key survives its protected
// spelling unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "replacer/ReplacerCommandScript.h"
#include "replacer/ReplacerConfigFile.h"
#include "replacer/ReplacerSession.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

using namespace replacer;

class Host : public CommandHost {
 public:
  void HideWindow() override {}
  bool ShowWindow() override { return false; }
  void CloseWindow() override {}
};

using fuzz::Check;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  static ReplacerSession session;
  static Host host;
  ReplacerCommandScript script(session, host);
  script.ReadCommandText(text);
  Check(g_CommandCount == static_cast<int>(g_Commands.size()));
  Check(g_CommandCount <= kMaxCommands);
  for (int i = 0; i < g_CommandCount; ++i) {
    const CommandEntry& e = g_Commands[static_cast<std::size_t>(i)];
    Check(!e.word.empty());
    for (char c : e.word) Check((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'));
    Check(e.argument.find_first_of("\r\n") == std::string::npos);
    Check(e.argument.size() <= kMaxCommandLineLength);
    Check(e.argument.empty() || static_cast<unsigned char>(e.argument.back()) >= '!');
    if (e.word == "exit") Check(i == g_CommandCount - 1);
  }
  std::string key(text.substr(0, 256));
  Check(replacer::ConfigFile::UnprotectKey(replacer::ConfigFile::ProtectKey(key)) == key);
  Check(replacer::ConfigFile::ProtectKey(key).find('*') == std::string::npos);
  return 0;
}
