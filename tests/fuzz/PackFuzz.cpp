// Feeds arbitrary bytes to the packed presentation reader as a pack file. Whatever the bytes,
// extraction must not crash, and no file may appear outside the target folder; a failed
// extraction must leave the target folder empty.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/presentation/PresentationPack.h"
#include "platform/Files.h"

namespace {

// A folder of this process's own, removed when the process ends.
struct Scratch {
  std::string root = plat::JoinPath(plat::SystemTempFolder(), "packfuzz_" + std::to_string(::getpid()));
  Scratch() { plat::MakeFolders(root); }
  ~Scratch() {
    std::string out = plat::JoinPath(root, "out");
    for (const plat::FolderEntry& e : plat::ListFolder(out)) plat::RemoveFile(plat::JoinPath(out, e.name));
    plat::RemoveFolder(out);
    plat::RemoveFile(plat::JoinPath(root, "in.pak"));
    plat::RemoveFolder(root);
  }
};

const std::string& Root() {
  static Scratch scratch;
  return scratch.root;
}

void ExtractOnce(const std::string& bytes) {
  const std::string root = Root();
  const std::string pack = plat::JoinPath(root, "in.pak");
  const std::string out = plat::JoinPath(root, "out");
  std::FILE* f = plat::OpenFile(pack, "wb");
  if (!f) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
  std::string problem;
  bool ok = PresentationPack::Extract(pack, out, true, &problem);
  bool any = false;
  for (const plat::FolderEntry& e : plat::ListFolder(out)) {
    if (e.isFolder) std::abort();  // extraction never leaves a folder behind
    if (!PresentationPack::IsPlainMemberName(e.name)) std::abort();
    plat::RemoveFile(plat::JoinPath(out, e.name));
    any = true;
  }
  if (!ok && any) std::abort();
  for (const plat::FolderEntry& e : plat::ListFolder(root))
    if (e.name != "in.pak" && e.name != "out") std::abort();  // something escaped the target folder
}

void PutU32(std::string& s, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  ExtractOnce(bytes);
  // Most inputs fail the header's magic and length checks; give the records a chance too.
  if (bytes.size() >= PresentationPack::kHeaderSize) {
    PutU32(bytes, 4128, PresentationPack::kMagic);
    PutU32(bytes, 4136, static_cast<std::uint32_t>(bytes.size()));
    ExtractOnce(bytes);
  }
  return 0;
}
