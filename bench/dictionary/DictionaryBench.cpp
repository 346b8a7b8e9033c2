// bench_dictionary: the dictionary pane's two costs, each against a peer in the same run.
//
// 1. A lookup with its page: a dictionary of 10,000 generated entries (words of the sample
//    books with made-up meanings) is loaded once; the page for a word is built (the engine's
//    three passes, the sort and the page file), against `grep -c -F` of the same word over the
//    same file. Our entries are already in memory, so the target is a ratio of at most 1.0.
// 2. The commentary scan of one lookup: 200 commentary books made from the sample books (each
//    verse's first word in bold, the rest after it up to its ':'), scanned for their bold
//    headwords on one thread, against `rg -j1 -a -F -c "<b>"` over the same files. Target: a
//    ratio of at most 2.0; the milliseconds per lookup are printed too.
//
// Needs samples/Books (scripts/make-sample-library) and ripgrep.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "foundation/config/AppGlobals.h"
#include "foundation/messages/UserMessage.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "search/DictionaryEngine.h"
#include "search/DictionaryPage.h"
#include "search/DictionarySources.h"

#include "bench/BenchTiming.h"

namespace {

double TimeCommand(const std::string& command, int n) {
  return Best(n, [&] {
    if (std::system((command + " > /dev/null 2>&1").c_str()) < 0) std::fprintf(stderr, "failed: %s\n", command.c_str());
  });
}

std::string Quote(const std::string& path) { return "'" + plat::ToSystemPath(path) + "'"; }

// The plain-text sample books (folder 01_תנך).
std::vector<std::string> SampleBooks() {
  std::vector<std::string> out;
  std::string root = plat::JoinPath(DI7_SOURCE_DIR, "samples/Books");
  std::string plain = plat::JoinPath(root, cp1255::W("01_תנך"));
  for (const auto& section : plat::ListFolder(plain))
    if (section.isFolder)
      for (const auto& f : plat::ListFolder(plat::JoinPath(plain, section.name)))
        if (!f.isFolder) out.push_back(plat::JoinPath(plat::JoinPath(plain, section.name), f.name));
  return out;
}

// The words of the books (letters only), in order of appearance, each once.
std::vector<std::string> Words(const std::vector<std::string>& books, std::size_t wanted) {
  std::vector<std::string> words;
  std::vector<bool> seen;
  std::string all;
  for (const std::string& b : books) {
    std::string text;
    plat::ReadFile(b, text);
    std::string word;
    for (char c : text) {
      if (cp1255::IsHebrewLetter(static_cast<unsigned char>(c))) {
        word += c;
      } else if (!word.empty()) {
        if (word.size() >= 2 && std::find(words.begin(), words.end(), word) == words.end()) words.push_back(word);
        word.clear();
        if (words.size() >= wanted) return words;
      }
    }
  }
  return words;
}

}  // namespace

int main() {
  SetUserMessageHandler([](std::string_view text, std::string_view, unsigned) {
    std::fprintf(stderr, "message: %.*s\n", static_cast<int>(text.size()), text.data());
    return 1;
  });
  std::vector<std::string> books = SampleBooks();
  if (books.empty()) {
    std::fprintf(stderr, "bench_dictionary: no sample books (scripts/make-sample-library)\n");
    return 1;
  }
  const std::string dir = plat::JoinPath(DI7_BENCH_DIR, "work");
  plat::MakeFolders(dir);
  g_TempFolder = dir;
  g_ProgramFolder = dir;
  for (bool& on : g_DictionaryEnabled) on = true;

  // 1. The lookup with its page.
  std::vector<std::string> words = Words(books, kMaxDictionarySize);
  std::string dictText;
  for (std::size_t i = 0; i < words.size(); ++i)
    dictText += std::to_string(i % 3) + " " + words[i] + "=" + cp1255::W("פירוש מס' ") + std::to_string(i) + "\r\n";
  const std::string dictPath = plat::JoinPath(dir, "FinalDictionary.txt");
  plat::WriteFileAtomic(dictPath, dictText);
  g_DictionaryEngine.Load(dictPath, false, 0);
  const std::string word = words[words.size() / 2].substr(0, 3);
  DictionaryPage page;
  page.Build("", {});
  const int runs = 20;
  double ours = Best(runs, [&] { page.Build(word, {}); });
  double grep = TimeCommand("grep -c -F " + Quote(word) + " " + Quote(dictPath), runs);
  std::printf("lookup with page over %d entries: ours %.3f ms, grep -c -F %.3f ms, ratio %.2f (target <= 1.0)\n",
              g_DictionaryEngine.EntryCount(), ours * 1000, grep * 1000, ours / grep);

  // 2. The commentary scan.
  const std::string commentaries = plat::JoinPath(dir, "commentaries");
  plat::MakeFolders(commentaries);
  std::vector<std::string> paths;
  for (int n = 0; n < 200; ++n) {
    std::string text;
    plat::ReadFile(books[static_cast<std::size_t>(n) % books.size()], text);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Each verse line (after a "! {..}" heading) gets its first word in bold.
    bool verse = false;
    std::size_t at = 0;
    while (at < text.size()) {
      std::size_t end = text.find('\n', at);
      if (end == std::string::npos) end = text.size();
      std::string line = text.substr(at, end - at);
      if (verse && !line.empty()) {
        std::size_t blank = line.find(' ');
        if (blank != std::string::npos) line = "<b>" + line.substr(0, blank) + "</b>" + line.substr(blank);
      }
      verse = line.rfind("! ", 0) == 0;
      out += line;
      out += '\n';
      at = end + 1;
    }
    std::string path = plat::JoinPath(commentaries, "c" + std::to_string(n) + ".txt");
    plat::WriteFileAtomic(path, out);
    paths.push_back(path);
  }
  const std::string scanWord = cp1255::W("ויאמר");
  int results = 0;
  double scan = Best(5, [&] {
    g_DictionaryEngine.LookupKey(scanWord, false, true, true);
    for (std::size_t i = 0; i < paths.size(); ++i)
      results = g_DictionaryEngine.SearchBookFile(paths[i], "T", scanWord, 9000 + static_cast<int>(i));
  });
  double rg = TimeCommand("rg -j1 -a -F -c '<b>' " + Quote(commentaries), 5);
  std::printf(
      "commentary scan of one lookup over %zu books (%d results): ours %.1f ms, rg -j1 -c %.1f ms, "
      "ratio %.2f (target <= 2.0)\n",
      paths.size(), results, scan * 1000, rg * 1000, scan / rg);
  return 0;
}
