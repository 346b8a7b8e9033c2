// A files-list run against GNU sed on the same work, in the same run.
//
// 1,000 files of 20 KB each are cut from a text made of the Tanakh corpus (Windows-1255, CR
// LF). A script of ten plain replacements of frequent words runs over them as a files list
// (each file backed up into Backups, its result written through a temporary file and a
// rename, all flushed to disk together), and `sed -i.bak` applies the same ten substitutions
// to a copy of the same files; the durable peer is the same `sed` followed by `sync` of the
// files it wrote (sed flushes nothing). Both ratios are printed; the target is against the
// durable peer. Then the line editor's load of a 300,000-line file
// against reading the same file whole.
//
// bench_fileslist [corpus folder]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "../BenchTiming.h"
#include "platform/Files.h"
#include "replacer/ReplacerFolders.h"
#include "replacer/ReplacerSession.h"
#include "replacer/batch/BatchRunHost.h"
#include "replacer/batch/FilesListRun.h"
#include "replacer/batch/LineEditor.h"
#include "replacer/engine/ScriptAction.h"

using namespace replacer;

namespace {

constexpr int kFiles = 1000;
constexpr std::size_t kFileSize = 20 * 1024;

std::string CorpusText(const std::string& corpus) {
  std::string text;
  for (const auto& e : plat::ListFolder(plat::JoinPath(corpus, "*.txt"))) {
    std::string data;
    if (!plat::ReadFile(plat::JoinPath(corpus, e.name), data)) continue;
    // Plain bytes are enough here: every byte of 0x80 and above stands for itself in both runs.
    for (char c : data) {
      if (c == '\r') continue;
      if (c == '\n') text += '\r';
      text += c;
    }
  }
  return text;
}

// The ten most frequent words of three bytes or more (blanks around them).
std::vector<std::string> FrequentWords(const std::string& text) {
  std::map<std::string, int> count;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find_first_of(" \r\n", pos);
    if (end == std::string::npos) end = text.size();
    std::string w = text.substr(pos, end - pos);
    bool plain = w.size() >= 3 && w.find_first_of("/\\&.*[]^$") == std::string::npos;
    if (plain) ++count[w];
    pos = end + 1;
  }
  std::vector<std::pair<int, std::string>> byCount;
  for (auto& [w, n] : count) byCount.emplace_back(n, w);
  std::sort(byCount.rbegin(), byCount.rend());
  std::vector<std::string> words;
  for (std::size_t i = 0; i < byCount.size() && words.size() < 10; ++i) words.push_back(byCount[i].second);
  return words;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string corpus = argc > 1 ? argv[1] : std::string(DI7_SOURCE_DIR) + "/samples/corpus/tanakh";
  std::string text = CorpusText(corpus);
  if (text.size() < kFileSize * 2) {
    std::fprintf(stderr, "no corpus in %s\n", corpus.c_str());
    return 1;
  }
  const std::vector<std::string> words = FrequentWords(text);
  const std::string work = plat::MakePrivateFolder(plat::SystemTempFolder(), "bench-fileslist-");
  const std::string mine = plat::JoinPath(work, "replacer"), peer = plat::JoinPath(work, "sed");
  plat::MakeFolders(mine);
  plat::MakeFolders(peer);
  std::string list;
  for (int i = 0; i < kFiles; ++i) {
    std::size_t at = (static_cast<std::size_t>(i) * 7919) % (text.size() - kFileSize);
    std::string data = text.substr(at, kFileSize);
    char name[32];
    std::snprintf(name, sizeof name, "f%04d.txt", i);
    plat::WriteFileAtomic(plat::JoinPath(mine, name), data);
    plat::WriteFileAtomic(plat::JoinPath(peer, name), data);
    list += plat::JoinPath(mine, name) + "\r\n";
  }
  std::string sedScript;
  for (const std::string& w : words) sedScript += "s/" + w + "/" + w + "X/g\n";
  plat::WriteFileAtomic(plat::JoinPath(work, "script.sed"), sedScript);

  InitReplacerFolders(plat::JoinPath(work, "program"), plat::JoinPath(work, "user"));
  ReplacerSession session;
  g_QuietMode = true;
  for (const std::string& w : words) {
    ScriptAction a;
    a.operation = kOpReplace;
    a.oldText = w;
    a.newText = w + "X";
    session.AppendRow(a);
  }
  BatchRunHost host(session);
  FilesListRun run(host);
  run.list = list;

  double t0 = Now();
  run.Execute();
  const double ours = Now() - t0;
  const std::string command = "cd '" + plat::ToSystemPath(peer) + "' && LC_ALL=C sed -i.bak -f ../script.sed *.txt";
  t0 = Now();
  int status = std::system(command.c_str());
  const double sed = Now() - t0;
  // The same sed run again over fresh copies, then its files flushed to disk.
  const std::string peer2 = plat::JoinPath(work, "sed2");
  std::system(("rm -rf '" + plat::ToSystemPath(peer2) + "' && mkdir '" + plat::ToSystemPath(peer2) + "' && cp '" +
               plat::ToSystemPath(peer) + "'/*.bak '" + plat::ToSystemPath(peer2) + "'/ && cd '" +
               plat::ToSystemPath(peer2) + "' && for f in *.bak; do mv \"$f\" \"${f%.bak}\"; done && sync")
                  .c_str());
  const std::string durableCommand =
      "cd '" + plat::ToSystemPath(peer2) + "' && LC_ALL=C sed -i.bak -f ../script.sed *.txt && sync *.txt *.bak";
  t0 = Now();
  status |= std::system(durableCommand.c_str());
  const double durable = Now() - t0;
  std::string a, b;
  plat::ReadFile(plat::JoinPath(mine, "f0500.txt"), a);
  plat::ReadFile(plat::JoinPath(peer, "f0500.txt"), b);
  std::printf("files-list run: %d files of %zu KB, %zu replacements\n", kFiles, kFileSize / 1024, words.size());
  std::printf("  Replacer %.3f s   sed -i.bak %.3f s   ratio %.2f%s%s\n", ours, sed, ours / sed,
              a == b ? "" : "   OUTPUTS DIFFER", status == 0 ? "" : "   SED FAILED");
  std::printf("  Replacer %.3f s   sed -i.bak + sync %.3f s   ratio %.2f   (target <= 2: %s)\n", ours, durable,
              ours / durable, ours / durable <= 2 ? "met" : "missed");
  std::printf("  backups made: %zu\n", plat::ListFolder(g_BackupsFolder).size());

  // ---- The line editor's load ---------------------------------------------------------
  std::string lines;
  for (int i = 0; i < 300000; ++i) {
    std::string piece = text.substr((static_cast<std::size_t>(i) * 37) % (text.size() - 60), 50);
    std::replace(piece.begin(), piece.end(), '\r', ' ');
    std::replace(piece.begin(), piece.end(), '\n', ' ');
    lines += piece + "\r\n";
  }
  const std::string linesPath = plat::JoinPath(work, "lines.txt");
  plat::WriteFileAtomic(linesPath, lines);
  LineEditor editor;
  const double load = Best(5, [&] { editor.LoadLines(linesPath); });
  const double whole = Best(5, [&] {
    std::string data;
    ReadWholeFile(linesPath, data);
  });
  std::printf("line editor: %d lines (%.1f MB)\n", g_EditLineCount, lines.size() / 1e6);
  std::printf("  load %.4f s   read whole %.4f s   ratio %.2f   (target <= 3)\n", load, whole, load / whole);
  std::system(("rm -rf '" + plat::ToSystemPath(work) + "'").c_str());
  return 0;
}
