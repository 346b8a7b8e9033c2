// bench_pageedit: what every Ctrl+E and every F2 pays. A 20 MB book made of the sample
// library's pointed books (their text after the title, repeated). The line replacement of a line
// in the middle (find, backup, rewrite, atomic replacement) and the link block edit's core for
// the last occurrence of a word (the occurrence after the text start, the rewrite, the backup,
// the atomic replacement), each against two cp of the same book (the backup and the
// replacement) in the same run, and against the same copies followed by sync of both (the
// durable peer, against which the target counts: at most 3). Prints the times and both ratios.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchTiming.h"
#include "authoring/ToolFiles.h"
#include "bibletools/PageSourceEdit.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/Files.h"

namespace {

// The text of every pointed book of the samples after its header and title lines.
std::string PointedText() {
  std::string text;
  const std::string root = std::string(DI7_SAMPLES_DIR) + "/Books/02_\xFA\xF0\xEA \xEE\xF0\xE5\xF7\xE3";
  for (const plat::FolderEntry& part : plat::ListFolder(root)) {
    if (!part.isFolder) continue;
    for (const plat::FolderEntry& book : plat::ListFolder(plat::JoinPath(root, part.name))) {
      std::string bytes;
      if (book.isFolder || !plat::ReadFile(plat::JoinPath(plat::JoinPath(root, part.name), book.name), bytes)) continue;
      std::size_t body = bytes.find("\r\n", bytes.find('$'));
      if (body != std::string::npos) text.append(bytes, body + 2, std::string::npos);
    }
  }
  return text;
}

}  // namespace

int main() {
  const std::string dir = std::string(DI7_BENCH_DIR) + "/work";
  plat::MakeFolders(dir);
  g_UserDataFolder = dir;
  const std::string pointed = PointedText();
  if (pointed.empty()) {
    std::fprintf(stderr, "no pointed sample books under %s\n", DI7_SAMPLES_DIR);
    return 1;
  }
  std::string text = "&UniqueId=1\r\n$ \xE1\xF8\xE0\xF9\xE9\xFA\r\n\r\n";
  // A word found once, near the end, for the block edit.
  const std::string word = "\xEE\xF7\xE5\xED\xE0\xE7\xF8\xE5\xEF";
  while (text.size() < 20u * 1024 * 1024) text += pointed;
  text += word + " \xF1\xE5\xF3\r\n";
  int lines = 0;
  for (char c : text) lines += c == '\n';
  const int middle = lines / 2;
  const std::string book = dir + "/book.txt";
  plat::WriteFileAtomic(book, text);

  // The middle line made unique, as the page's wrapper is.
  std::string line;
  if (!ReadBookLine(book, middle, line)) return 1;
  const std::string wrapper = "\xE9\xE7\xE9\xE3 \xE1\xEE\xF8\xEB\xE6";
  ReplaceBookLine(book, middle, wrapper + " " + line);
  int n = 0;
  const double replace = Best(5, [&] {
    WrappedLine found = FindWrappedLine(book, wrapper, wrapper);
    if (found.result != WrappedLineResult::kFound ||
        !ReplaceBookLine(book, found.number, found.text + ((++n % 2) ? " x" : ""), &found.text))
      std::fprintf(stderr, "replacement failed\n");
  });
  const double block = Best(5, [&] {
    std::string bytes;
    plat::ReadFile(book, bytes);
    LinkBlockEdit edit = MakeLinkBlock(bytes, word, 1);
    std::FILE* backup = plat::OpenFile(ScratchPath(kPageEditBackupName), "wb");
    bool ok = backup && std::fwrite(bytes.data(), 1, bytes.size(), backup) == bytes.size();
    if (backup) std::fclose(backup);
    if (!edit.changed || !ok || !plat::WriteFileAtomic(book + ".block", edit.bytes))
      std::fprintf(stderr, "block edit failed\n");
  });
  const std::string copies = "cp '" + book + "' '" + dir + "/backup.txt' && cp '" + book + "' '" + dir + "/copy.txt'";
  const double cp = Best(5, [&] {
    if (std::system(copies.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
  // The durable peer: the same two copies, then both flushed to disk.
  const std::string synced = copies + " && sync '" + dir + "/backup.txt' '" + dir + "/copy.txt'";
  const double cpSync = Best(5, [&] {
    if (std::system(synced.c_str()) != 0) std::fprintf(stderr, "cp failed\n");
  });
  std::printf("line replacement on a 20 MB book: %.4f s\ntwo cp of the same book:          %.4f s\nratio: %.2f\n",
              replace, cp, replace / cp);
  std::printf("two cp + sync of both:            %.4f s\nratio: %.2f (target <= 3: %s)\n", cpSync, replace / cpSync,
              replace / cpSync <= 3 ? "met" : "missed");
  std::printf("link block edit on a 20 MB book:  %.4f s\ntwo cp of the same book:          %.4f s\nratio: %.2f\n",
              block, cp, block / cp);
  std::printf("two cp + sync of both:            %.4f s\nratio: %.2f (target <= 3: %s)\n", cpSync, block / cpSync,
              block / cpSync <= 3 ? "met" : "missed");
  return 0;
}
