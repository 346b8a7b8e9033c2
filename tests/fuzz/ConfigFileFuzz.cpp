// The settings-file reader: any bytes load without fault, the text a save writes is stable from
// the second round on, every stored key is found again by its lookup, and a save and a reload
// keep every stored value.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/ConfigFile.h"

namespace {

const std::string& ScratchPath() {
  static const std::string path = [] {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    return std::string(base) + "/di7_configfuzz_" + std::to_string(::getpid()) + ".txt";
  }();
  return path;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

// Keys whose lines a save cannot write unambiguously in this format ("// a" keys meet comment
// lines written as "// a=b"; a key that begins with '[' can look like a section line).
bool Ambiguous(const std::string& key) { return key.rfind("//", 0) == 0 || key[0] == '['; }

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
  Check(c.SaveToText() == s2);

  for (int i = 0; i < a.SectionCount(); ++i) {
    ConfigSection* s = a.SectionAt(i);
    if (s->name.empty()) continue;
    for (const ConfigEntry& e : s->entries) {
      if (e.key.empty() || Ambiguous(e.key)) continue;
      const char* v = b.GetString(s->name, e.key);
      Check(v && e.value == v);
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
