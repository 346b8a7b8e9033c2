// bench_linkedit: what every keystroke in the link settings window pays. A 20 MB book with a
// link escape in its middle; one style change = the session's load of the line, the composed
// escape, the check that the line is still there, the new text and its atomic replacement.
// The first change also keeps the backup; the measure is of the changes after it. Against cp
// of the same book in the same run, and against cp followed by sync of the copy (the durable
// peer, against which the target counts: at most 2); prints the times and both ratios.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTiming.h"
#include "authoring/LinkEscapeEdit.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"

namespace {

class QuietHost : public PlainToolHost {
 public:
  int Message(std::string_view text, std::string_view, unsigned) override {
    std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    return 1;
  }
};

}  // namespace

int main() {
  const std::string dir = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(dir);
  g_UserDataFolder = dir;
  const std::string book = dir + "/book.txt";
  std::string text;
  const std::string line =
      "\xE1\xF8\xE0\xF9\xE9\xFA \xE1\xF8\xE0 \xE0\xEC\xE4\xE9\xED \xE0\xFA \xE4\xF9\xEE\xE9\xED\r\n";
  int lines = 0;
  while (text.size() < 10u * 1024 * 1024) text += line, ++lines;
  const int escapeLine = lines + 1;
  text += "<!--exaADMHMH-->\xEE\xE9\xEC\xE4\r\n";
  while (text.size() < 20u * 1024 * 1024) text += line;
  plat::WriteFileAtomic(book, text);

  QuietHost host;
  linkedit::LinkEditSession session;
  linkedit::LinkFields fields;
  if (!session.Load(host, book, escapeLine, fields)) return 1;
  fields.style.bold = true;
  session.Write(host, fields, false);  // the backup
  int n = 0;
  const double change = Best(5, [&] {
    fields.style.italic = (++n % 2) != 0;
    if (!session.Write(host, fields, false)) std::fprintf(stderr, "write failed\n");
  });
  const std::string copy = "cp '" + book + "' '" + dir + "/copy.txt'";
  const double cp = Best(5, [&] {
    if (std::system(copy.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
  // The durable peer: the same copy, then flushed to disk (the change flushes its book).
  const double cpSync = Best(5, [&] {
    if (std::system((copy + " && sync '" + dir + "/copy.txt'").c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
  std::printf("one style change on a 20 MB book: %.4f s\ncp of the same book:              %.4f s\nratio: %.2f\n",
              change, cp, change / cp);
  std::printf("cp + sync of the copy:            %.4f s\nratio: %.2f (target <= 2: %s)\n", cpSync, change / cpSync,
              change / cpSync <= 2 ? "met" : "missed");
  return 0;
}
