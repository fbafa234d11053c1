/*
 * Asks fontconfig for a face by family, language and weight, and accepts the answer only if it
 * really is that family and on the same side of the bold line. PlatformFonts shares one instance,
 * and fontconfig starts at the first Match. A face comes back as a file path and an index, still
 * to be opened.
 */
#include "engine/render/text/font_files.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace engine {
namespace {

bool StartFontconfig() {
  static std::once_flag once;
  static bool ok = false;
  // Runs once per process: a failed start is remembered and not tried again.
  std::call_once(once, [] { ok = FcInit() == FcTrue; });
  return ok;
}

class FontconfigFonts : public FontSource {
 public:
  std::optional<FontFace> Match(const std::string& family, const char* lang, FontWeight weight) override;
  // Every face fontconfig gives is whole: none is ever cut.
  void Lacks(const FontFace&) override {}
};

std::optional<FontFace> FontconfigFonts::Match(const std::string& family, const char* lang, FontWeight weight) {
  if (!StartFontconfig()) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  if (lang) {
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>(lang));
    FcPatternAddLangSet(pattern, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  // Both substitutions must come before FcFontMatch: the first applies the configuration's rules,
  // the second fills in what the pattern leaves open.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return std::nullopt;

  std::optional<FontFace> face;
  bool sameFamily = false;
  FcChar8* name = nullptr;
  // fontconfig answers with the closest font it has, even from another family, and one face may
  // carry several family names, so each is compared.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (family == reinterpret_cast<const char*>(name)) sameFamily = true;
  int matchedWeight = 0;
  FcPatternGetInteger(match, FC_WEIGHT, 0, &matchedWeight);
  // Asked for bold and given a regular face, this is true == false, so the face is refused and the
  // caller can fall back knowingly.
  bool rightWeight = (weight == FontWeight::Bold) == (matchedWeight >= FC_WEIGHT_DEMIBOLD);
  FcChar8* file = nullptr;
  int index = 0;
  if (sameFamily && rightWeight && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    // FontFace copies the path into its own string, because `file` points into `match`, destroyed
    // below.
    face = FontFace{family, reinterpret_cast<const char*>(file), index};
  }
  FcPatternDestroy(match);
  return face;
}

}  // namespace

FontSource& PlatformFonts() {
  static FontconfigFonts fonts;
  return fonts;
}

}  // namespace engine
