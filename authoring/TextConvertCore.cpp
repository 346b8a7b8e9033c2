#include "authoring/TextConvertCore.h"

#include <cstdio>

#include "authoring/BookRewrite.h"
#include "authoring/ToolFiles.h"
#include "authoring/ToolHost.h"
#include "foundation/config/ProgramPaths.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

std::string g_ConvertBookPath;

namespace {

// Text mode: CR LF, LF and a lone CR each end a line; every line comes back with CR LF.
std::string TextModeLines(std::string_view data) {
  std::string out;
  out.reserve(data.size() + data.size() / 16);
  std::size_t start = 0;
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] != '\r' && data[i] != '\n') continue;
    out += data.substr(start, i - start);
    out += "\r\n";
    if (data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < data.size()) {
    out += data.substr(start);
    out += "\r\n";
  }
  return out;
}

bool WriteWhole(const std::string& path, std::string_view data) {
  std::FILE* f = plat::OpenFile(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = std::fclose(f) == 0 && ok;
  if (!ok) plat::RemoveFile(path);
  return ok;
}

}  // namespace

TextConvertCore::TextConvertCore(ToolHost& host) : m_host(host) {
  for (int i = 1; i < 8; i += 2) m_param[i] = "~ ";
}

std::string TextConvertCore::ConvertInFolder() { return plat::JoinPath(g_UserDataFolder, "Convert/In"); }
std::string TextConvertCore::ConvertOutFolder() { return plat::JoinPath(g_UserDataFolder, "Convert/Out"); }

void TextConvertCore::RunConversion(bool fileFlow) {
  ReadFields();
  ConvertResult r = ConvertText(m_mode, m_param, m_input, fileFlow);
  if (!r.ran) return;
  if (!r.message.empty()) m_host.Tell(r.message);
  if (!r.files.empty()) {
    const std::string folder = ConvertOutFolder();
    plat::MakeFolders(folder);
    for (const ConvertedFile& file : r.files) {
      // The name's prefix is typed by the user: it may name a file of the output folder only.
      if (!IsPlainFileName(file.name)) continue;
      plat::WriteFileAtomic(plat::JoinPath(folder, file.name), file.content);
    }
  }
  if (r.writesOutput) m_output = std::move(r.output);
  if (m_mode != kSplitBooksMode) WriteFields();
}

bool TextConvertCore::LoadFile(const std::string& path) {
  ReadFields();
  m_input.clear();
  WriteFields();
  std::string data;
  if (plat::FolderExists(path) || !plat::ReadFile(path, data)) return false;
  SetCaptionText(cp1255::W("המרה") + " - " + path);
  m_input = TextModeLines(data);
  WriteFields();
  return true;
}

bool TextConvertCore::SaveOutput(const std::string& path) {
  ReadFields();
  // A final line break ends the last line, so that a round of load and save keeps the file.
  std::string data;
  data.reserve(m_output.size() + 2);
  WalkLines(m_output, true, [&data](std::string_view line) {
    data += line;
    data += "\r\n";
  });
  const std::string tmp = path + ".tmp", bak = path + ".bak", bak2 = path + ".bak2";
  if (!WriteWhole(tmp, data)) return false;
  // The new backups are made beside the old ones first; the old ones are only replaced once
  // the book holds the new text, so that a failure leaves all three files as they were.
  const std::string bakStage = bak + ".tmp", bak2Stage = bak2 + ".tmp";
  const bool hadBook = plat::FileExists(path), hadBak = plat::FileExists(bak);
  auto fail = [&] {
    plat::RemoveFile(tmp);
    plat::RemoveFile(bakStage);
    plat::RemoveFile(bak2Stage);
    return false;
  };
  if (hadBook && !plat::LinkOrCopyFile(path, bakStage)) return fail();
  if (hadBak && !plat::LinkOrCopyFile(bak, bak2Stage)) return fail();
  if (!plat::ReplaceFile(tmp, path)) return fail();
  bool ok = true;
  if (hadBak) ok = plat::RenameFile(bak2Stage, bak2);
  else if (plat::PathExists(bak2)) ok = plat::RemoveFile(bak2);
  if (hadBook) ok = plat::RenameFile(bakStage, bak) && ok;
  else if (hadBak) ok = plat::RemoveFile(bak) && ok;
  return ok;
}

bool TextConvertCore::UndoLastSave(const std::string& path) {
  const std::string bak = path + ".bak", bak2 = path + ".bak2";
  if (!plat::FileExists(bak)) return false;
  // The text the undo replaces is kept, so that an undo pressed by mistake loses nothing.
  if (plat::FileExists(path) && !BookRewrite::Backup(m_host, path)) return false;
  if (!plat::ReplaceFile(bak, path)) return false;
  if (plat::FileExists(bak2) && !plat::RenameFile(bak2, bak)) return false;
  return true;
}

bool TextConvertCore::RefuseFileFlow() {
  ReadFields();
  if (m_mode != kSplitBooksMode) return false;
  m_host.Tell("This operation dont using convert only, put text inside the edit and the result go to output folder!");
  return true;
}

void TextConvertCore::ConvertFolder() {
  if (RefuseFileFlow()) return;
  ReadFields();
  m_input.clear();
  m_output.clear();
  WriteFields();
  const std::string in = ConvertInFolder(), out = ConvertOutFolder();
  plat::MakeFolders(in);
  plat::MakeFolders(out);
  for (const plat::FolderEntry& entry : plat::ListFolder(in)) {
    if (entry.isFolder || !plat::WildcardMatch("*.txt", entry.name)) continue;
    if (!LoadFile(plat::JoinPath(in, entry.name))) continue;
    RedrawNow();
    RunConversion(true);
    ReadFields();
    SaveOutput(plat::JoinPath(out, entry.name));
  }
}

void TextConvertCore::ConvertBookFile(const std::string& path) {
  ReadFields();
  // "Split books" leaves the output pane as it was: saving it would put a stale text over the book.
  if (m_mode == kSplitBooksMode) return;
  if (!LoadFile(path)) return;
  RedrawNow();
  RunConversion(true);
  WriteFields();
  SaveOutput(path);
}
