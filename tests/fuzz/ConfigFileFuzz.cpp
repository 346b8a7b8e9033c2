// The settings-file reader: any bytes load without fault, the text a save writes is stable from
// the second round on, every stored key is found again by its lookup, and a save and a reload
// keep every stored value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/config/ConfigFile.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = fuzz::ScratchFile("configfuzz", ".txt");
  return path;
}

#define Check(ok)                                                         \
  do {                                                                    \
    if (!(ok)) {                                                          \
      std::fprintf(stderr, "check failed, line %d: %s\n", __LINE__, #ok); \
      std::abort();                                                       \
    }                                                                     \
  } while (0)

// A key that begins with '[' makes a line that can read back as a section line (when a ']'
// follows anywhere on it), which moves the entries after it to that section: the format has no
// way to write such a key.
bool HoldsSectionLikeKey(const ConfigSection& s) {
  for (const ConfigEntry& e : s.entries)
    if (!e.key.empty() && e.key[0] == '[') return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  if (std::FILE* f = std::fopen(ScratchPath().c_str(), "wb")) {
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
  }
  ConfigFile a;
  Check(a.Load(ScratchPath()));
  std::remove(ScratchPath().c_str());

  // Every keyed entry is found by its own section and key, and reads as a number and a colour.
  for (int i = 0; i < a.SectionCount(); ++i) {
    ConfigSection* s = a.SectionAt(i);
    for (ConfigEntry& e : s->entries) {
      if (e.key.empty()) continue;
      Check(a.FindEntry(s->name, e.key) == &e);
      a.GetInt(s->name, e.key);
      a.GetColor(s->name, e.key, "1,2,3");
    }
  }

  std::string s1 = a.SaveToText();
  ConfigFile b;
  b.LoadFromText(s1);
  std::string s2 = b.SaveToText();
  ConfigFile c;
  c.LoadFromText(s2);
  // CONFIGFUZZ_SHOW=1 writes the three generations to standard output when looking at a find.
  if (std::getenv("CONFIGFUZZ_SHOW")) {
    std::string s3 = c.SaveToText();
    for (const std::string* t : {&s1, &s2, &s3}) std::fwrite(t->data(), 1, t->size(), stdout);
    std::fflush(stdout);
  }
  Check(c.SaveToText() == s2);

  for (int i = 0; i < a.SectionCount(); ++i) {
    ConfigSection* s = a.SectionAt(i);
    if (s->name.empty() || HoldsSectionLikeKey(*s)) continue;
    for (const ConfigEntry& e : s->entries) {
      if (e.key.empty()) continue;
      const ConfigEntry* back = b.FindEntry(s->name, e.key);
      if (std::getenv("CONFIGFUZZ_SHOW") && !(back && back->value == e.value))
        std::fprintf(stderr, "lost: [%s] %s = %s -> %s\n", s->name.c_str(), e.key.c_str(), e.value.c_str(),
                     back ? back->value.c_str() : "(missing)");
      Check(back && back->value == e.value);
    }
  }

  // The other layouts and a merge of the text over itself.
  a.SaveToText(false, true, true);
  a.SaveToText(true, false, false);
  a.SaveToText(false, false, true);
  a.LoadFromText(text, true);
  a.SetString("General", "Fuzz", text.substr(0, 64));
  a.SaveToText();
  return 0;
}
