// The comment store's reader: any bytes load without fault; what is loaded is saved, and the
// saved file loads to the same pairs, which the renderer's own reader sees as well.
#include <cstdint>
#include <cstdio>
#include <string>

#include "personal/UserComments.h"
#include "platform/Files.h"
#include "render/ParagraphComments.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string path = fuzz::ScratchFile("comments", ".txt");
  fuzz::Check(plat::WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(data), size)));
  UserComments first;
  fuzz::Check(first.Load(path));
  const std::string saved = first.Serialize();
  fuzz::Check(plat::WriteFileAtomic(path, saved));
  UserComments second;
  fuzz::Check(second.Load(path));
  BookCommentFile renderer;
  fuzz::Check(renderer.Load(path));
  std::remove(path.c_str());
  // Pairs with empty texts are not written, so the second store holds the others.
  fuzz::Check(second.Serialize() == saved);
  fuzz::Check(second.Count() == renderer.Count());
  return 0;
}
