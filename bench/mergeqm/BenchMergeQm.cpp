// bench_mergeqm: MergeQM on a translation of 3 MB (the verses of the sample library's plain
// Bible books, one verse an entry, repeated until the size is reached) and its copy with 2,000
// question marks spread over it; against cp of the two files in the same run.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "authoring/ToolHost.h"
#include "bench/BenchTiming.h"
#include "bench/BenchToolHost.h"
#include "bibletools/TargumMerge.h"
#include "platform/Files.h"

namespace {

// The verse lines of the plain books (lines with Hebrew letters that are not headings).
void CollectVerses(const std::string& folder, std::vector<std::string>& verses) {
  for (const plat::FolderEntry& e : plat::ListFolder(folder)) {
    const std::string path = plat::JoinPath(folder, e.name);
    if (e.isFolder) {
      CollectVerses(path, verses);
      continue;
    }
    std::string data;
    if (!plat::ReadFile(path, data)) continue;
    std::size_t start = 0;
    while (start < data.size()) {
      std::size_t end = data.find('\n', start);
      if (end == std::string::npos) end = data.size();
      std::string line = data.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      start = end + 1;
      if (line.empty() || std::string("!~@#$&").find(line[0]) != std::string::npos) continue;
      if (CountHebrewLetters(line.c_str()) > 0) verses.push_back(line);
    }
  }
}

}  // namespace

int main() {
  const std::string books = plat::JoinPath(DI7_SOURCE_DIR, "samples/Books/01_\xd7\xaa\xd7\xa0\xd7\x9a");
  std::vector<std::string> verses;
  CollectVerses(plat::FromSystemPath(books), verses);
  if (verses.empty()) {
    std::fprintf(stderr, "no verses under %s (run scripts/make-sample-library)\n", books.c_str());
    return 1;
  }
  std::string translation;
  for (std::size_t i = 0; translation.size() < 3000000; ++i) translation += verses[i % verses.size()] + "\r\n\r\n";
  // The copy: a question mark after every n-th blank, 2,000 of them.
  std::string copy;
  std::size_t blanks = 0;
  for (char c : translation) blanks += c == ' ';
  const std::size_t every = blanks / 2001;
  std::size_t seen = 0, marked = 0;
  for (char c : translation) {
    if (c == ' ' && ++seen % every == 0 && marked < 2000) {
      copy += '?';
      ++marked;
    }
    copy += c;
  }
  const std::string dir = DI7_BENCH_DIR;
  plat::WriteFileAtomic(dir + "/bench_t.txt", translation);
  plat::WriteFileAtomic(dir + "/bench_t.qm.txt", copy);

  BenchToolHost host;
  TargumMerge merge(host);
  merge.translationPath = dir + "/bench_t.txt";
  const double ours = Best(3, [&] { merge.MergeQm(); });
  std::string merged;
  plat::ReadFile(merge.MergedPath(), merged);
  std::size_t transferred = 0;
  for (std::size_t i = 0; i < translation.size() && i < merged.size(); ++i) transferred += merged[i] != translation[i];
  std::vector<WordEntry> words;
  LoadWords(copy, words);
  std::printf("words of the copy: %zu\n", words.size());
  const std::string cmd = "cp '" + dir + "/bench_t.txt' '" + dir + "/cp_t.txt' && cp '" + dir + "/bench_t.qm.txt' '" +
                          dir + "/cp_t.qm.txt'";
  const double peer = Best(3, [&] {
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
  std::printf("mergeqm: %zu bytes, %zu question marks, %zu transferred\n", translation.size(), marked, transferred);
  std::printf("MergeQM %.4f s, cp %.4f s, ratio %.1f (target: at most 50)\n", ours, peer, ours / peer);
  return 0;
}
