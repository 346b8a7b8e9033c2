// The system's Hebrew-capable font families through fontconfig: a list query with the language
// "he", one entry per family under its first (English where given) name.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <set>

#include "platform/CodePage.h"
#include "skin/dialogs/FontList.h"

std::vector<InstalledFont> QueryHebrewFontFamilies() {
  std::vector<InstalledFont> out;
  if (!FcInit()) return out;
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* langs = FcLangSetCreate();
  FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("he"));
  FcPatternAddLangSet(pattern, FC_LANG, langs);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_SCALABLE, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  std::set<std::string> seen;
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcPattern* font = set->fonts[i];
      FcChar8* family = nullptr;
      int chosen = 0;
      for (int k = 0;; ++k) {
        FcChar8* lang = nullptr;
        if (FcPatternGetString(font, FC_FAMILYLANG, k, &lang) != FcResultMatch) break;
        if (lang && std::string_view(reinterpret_cast<const char*>(lang)) == "en") {
          chosen = k;
          break;
        }
      }
      if (FcPatternGetString(font, FC_FAMILY, chosen, &family) != FcResultMatch &&
          FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch)
        continue;
      const std::string utf8(reinterpret_cast<const char*>(family));
      std::size_t unmappable = 0;
      std::string name = cp1255::FromUtf8(utf8, &unmappable);
      // A name the code page cannot hold could not be asked for again by name.
      if (unmappable != 0 || name.empty() || !seen.insert(name).second) continue;
      FcBool scalable = FcFalse;
      FcPatternGetBool(font, FC_SCALABLE, 0, &scalable);
      out.push_back({name, scalable ? 4 : 0});
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(objects);
  FcLangSetDestroy(langs);
  FcPatternDestroy(pattern);
  std::sort(out.begin(), out.end(), [](const InstalledFont& a, const InstalledFont& b) { return a.name < b.name; });
  return out;
}
