/*
 * Turns the program's arguments into flags and a process id. Arguments are cut into words at
 * blanks and tabs, lowercased and compared with a fixed set; an unknown word is passed over in
 * silence.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <string_view>

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

CommandLineWords ParseCommandLineWords(const std::vector<std::string>& arguments) {
  CommandLineWords w;
  constexpr std::string_view kMaint = "maint_process=";
  for (const std::string& arg : arguments) {
    // An argument may itself hold several words ("safe maint_process=12").
    std::size_t i = 0;
    while (i < arg.size()) {
      while (i < arg.size() && (arg[i] == ' ' || arg[i] == '\t')) ++i;
      std::size_t j = i;
      while (j < arg.size() && arg[j] != ' ' && arg[j] != '\t') ++j;
      std::string word = Lower(std::string_view(arg).substr(i, j - i));
      i = j;
      // Trailing blanks leave an empty word.
      if (word.empty()) continue;
      if (word == "logo") w.logo = true;
      else if (word == "debug") w.debug = true;
      else if (word == "direct") w.direct = true;
      else if (word == "safe") w.safe = true;
      else if (word == "catch") w.catchWord = true;
      else if (word == "uninst_under_371") w.uninstUnder371 = true;
      else if (word == "uninst_older") w.uninstOlder = true;
      else if (word.compare(0, kMaint.size(), kMaint) == 0) {
        const char* digits = word.c_str() + kMaint.size();
        char* end = nullptr;
        long pid = std::strtol(digits, &end, 10);
        // The whole rest must be a number: "maint_process=12" gives 12, while "maint_process=12x"
        // or an empty rest leaves the field as it was. An overflowing number comes back from
        // strtol as the largest long, which the upper bound turns away.
        if (end != digits && *end == 0 && pid > 0 && pid < 0x7FFFFFFF) w.maintProcess = static_cast<int>(pid);
      }
    }
  }
  return w;
}
