/*
 * Gives the tools their file plumbing: paths inside the scratch folder, blank encoding for
 * settings values, and books read into lines and joined again. A tool reads a book into memory,
 * changes the lines, joins them and writes a work file. The only state used is the user-data
 * folder's path.
 */
#include "authoring/ToolFiles.h"

#include <cstdint>
#include <cstdio>

#include "foundation/config/ProgramPaths.h"
#include "foundation/text/utils.h"
#include "library/BookLineReader.h"
#include "platform/Files.h"

std::string ScratchFolder() { return plat::JoinPath(g_UserDataFolder, "Scratch"); }

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // Refusing separators and colons keeps the joined path directly inside the scratch folder.
  return name.find_first_of("/\\:") == std::string_view::npos;
}

std::string ScratchPath(std::string_view name) {
  if (!IsPlainFileName(name) || g_UserDataFolder.empty()) return {};
  const std::string folder = ScratchFolder();
  plat::MakeFolders(folder);
  return plat::JoinPath(folder, name);
}

std::string EncodeConfigBlanks(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == ' ') c = '\xFF';
  return out;
}

std::string DecodeConfigBlanks(std::string_view stored) {
  std::string out(stored);
  for (char& c : out)
    if (c == '\xFF') c = ' ';
  return out;
}

bool ReadBookLines(const std::string& path, std::vector<BookLine>& lines) {
  // Cleared before the open, so a failed read leaves no lines of an earlier book behind.
  lines.clear();
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  BookLineReader reader;
  reader.Attach(f);
  std::string line;
  while (reader.ReadLine(line, SIZE_MAX)) lines.push_back({line, BookLineReader::LineEndBytes(reader.LastLineEnd())});
  return true;
}

bool ReadBookTextLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  std::FILE* f = plat::OpenFile(path, "rb");
  if (!f) return false;
  BookLineReader reader;
  reader.Attach(f);
  std::string line;
  while (reader.ReadLine(line, SIZE_MAX)) lines.push_back(line);
  return true;
}

std::string JoinBookLines(const std::vector<BookLine>& lines, LineMode mode) {
  std::string out;
  for (const BookLine& l : lines) {
    out += l.text;
    // Text mode ignores the stored end, so a last line that had none gains a CR LF.
    out += mode == LineMode::kText ? "\r\n" : l.end;
  }
  return out;
}

std::string JoinTextLines(const std::vector<std::string>& lines) {
  std::size_t size = 0;
  // Two extra bytes for each CR LF: "ab" and "c" reserve 4 + 3 = 7 bytes.
  for (const std::string& l : lines) size += l.size() + 2;
  std::string out;
  out.reserve(size);
  for (const std::string& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

bool WriteWorkFile(const std::string& path, std::string_view data) {
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return false;
  // An empty view may hold no pointer at all: nothing is handed to fwrite then.
  bool ok = data.empty() || std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // The close comes first in the condition so that it also runs after a failed write, and its
  // result counts because buffered bytes may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  return ok;
}
