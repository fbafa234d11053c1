/*
 * Picks a face for a run of text, opens it at a pixel size and tells which characters it covers.
 * FaceFor goes through Find, which remembers the source's answers in `found_`; Open keeps fonts in
 * a recency list with a map of iterators into it. Both caches belong to one font source
 * generation, and Refresh empties them together when that count has moved.
 */
#include "engine/render/text/font_library.h"

#include <SDL_ttf.h>

namespace engine {

namespace {

// Best fit tries a handful of sizes per text and a text uses at most four faces, so this keeps
// every font of a layout open while bounding file handles and glyph caches.
constexpr size_t kMaxOpenFonts = 32;
// Glyph coverage does not depend on size; one small instance of each face answers it.
constexpr int kCoverageSize = 16;

constexpr const char* kLatinFamily = "Noto Sans";
constexpr const char* kThaiFamily = "Noto Sans Thai";

struct CjkFamily {
  const char* family;
  const char* lang;
};

CjkFamily CjkFamilyFor(HanVariant han) {
  switch (han) {
    case HanVariant::SimplifiedChinese: return {"Noto Sans CJK SC", "zh-cn"};
    case HanVariant::TraditionalChinese: return {"Noto Sans CJK TC", "zh-tw"};
    case HanVariant::Japanese: return {"Noto Sans CJK JP", "ja"};
    case HanVariant::Korean: return {"Noto Sans CJK KR", "ko"};
  }
  return {"Noto Sans CJK SC", "zh-cn"};
}

}  // namespace

FontLibrary::FontLibrary(FontSource& source) : source_(source) { TTF_Init(); }

FontLibrary::~FontLibrary() {
  // Fonts have to be closed while SDL_ttf is still running.
  CloseAll();
  TTF_Quit();
}

void FontLibrary::CloseAll() {
  for (OpenFont& open : open_) TTF_CloseFont(open.font);
  open_.clear();
  // The map holds iterators into `open_`, so neither may be cleared without the other.
  openByKey_.clear();
}

bool FontLibrary::Refresh() {
  if (generation_ == FontSource::Generation()) return false;
  generation_ = FontSource::Generation();
  // Find returns pointers into `found_` and CloseAll closes the fonts Open gave out, so whatever a
  // caller still holds dangles after this.
  found_.clear();
  CloseAll();
  return true;
}

const FontFace* FontLibrary::Find(const std::string& family, const char* lang, FontWeight weight) {
  // `lang` is left out of the key because each family is asked for here with one fixed language.
  auto key = std::make_tuple(family, weight);
  auto found = found_.find(key);
  if (found == found_.end()) {
    std::optional<FontFace> face = source_.Match(family, lang, weight);
    // A family without a bold face still draws, in its regular weight.
    if (!face && weight == FontWeight::Bold) face = source_.Match(family, lang, FontWeight::Regular);
    // A miss is stored too, as an empty optional, so the source is not asked again until Refresh.
    // Map entries do not move, so the pointer returned survives later lookups.
    found = found_.emplace(key, std::move(face)).first;
  }
  return found->second ? &*found->second : nullptr;
}

const FontFace* FontLibrary::FaceFor(FontScript script, std::u32string_view run, HanVariant han,
                                     FontWeight weight) {
  const FontFace* face = nullptr;
  if (script == FontScript::Thai) {
    face = Find(kThaiFamily, "th", weight);
  } else if (script == FontScript::Cjk) {
    // The first kana or Hangul decides and ends the search; a run of ideographs alone keeps the
    // caller's `han`.
    for (char32_t c : run) {
      if (IsKana(c)) { han = HanVariant::Japanese; break; }
      if (IsHangul(c)) { han = HanVariant::Korean; break; }
    }
    CjkFamily cjk = CjkFamilyFor(han);
    face = Find(cjk.family, cjk.lang, weight);
  }
  return face ? face : Find(kLatinFamily, nullptr, weight);
}

TTF_Font* FontLibrary::Open(const FontFace& face, int pixelSize) {
  OpenKey key{face.file, face.index, pixelSize};
  if (auto found = openByKey_.find(key); found != openByKey_.end()) {
    // Splicing moves the node to the front without invalidating iterators, so the map entry stays
    // right.
    open_.splice(open_.begin(), open_, found->second);
    return found->second->font;
  }
  // SDL_ttf sizes in points at 72 dpi, which is one point per pixel.
  TTF_Font* font = TTF_OpenFontIndex(face.file.c_str(), pixelSize, face.index);
  if (!font) return nullptr;
  open_.push_front({key, font});
  openByKey_[key] = open_.begin();
  // The new font is already at the front, so the 33rd font closes the one unused longest, never
  // itself. The key is read from the node before pop_back destroys it.
  if (open_.size() > kMaxOpenFonts) {
    TTF_CloseFont(open_.back().font);
    openByKey_.erase(open_.back().key);
    open_.pop_back();
  }
  return font;
}

void FontLibrary::Lacks(const FontFace& face) {
  if (face.cut) source_.Lacks(face);
}

bool FontLibrary::HasGlyph(const FontFace& face, char32_t c) {
  // Uses the same cache as drawing, so a coverage check also counts as a use and can close the
  // oldest font.
  TTF_Font* font = Open(face, kCoverageSize);
  return font && TTF_GlyphIsProvided32(font, c) != 0;
}

bool FontLibrary::CheckFaces(std::string* error) {
  std::string missing;
  auto check = [&](const std::string& family, const char* lang) {
    for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
      const FontFace* face = Find(family, lang, weight);
      // Find gives the regular face when bold is missing, so a family without bold passes; opening
      // it proves that the file loads.
      if (!face || !Open(*face, kCoverageSize)) {
        missing += (missing.empty() ? "" : ", ") + family + (weight == FontWeight::Bold ? " Bold" : "");
      }
    }
  };
  check(kLatinFamily, nullptr);
  check(kThaiFamily, "th");
  for (HanVariant han : {HanVariant::SimplifiedChinese, HanVariant::TraditionalChinese, HanVariant::Japanese,
                         HanVariant::Korean})
    check(CjkFamilyFor(han).family, CjkFamilyFor(han).lang);
  if (missing.empty()) return true;
  if (error) *error = "fonts not found: " + missing + " (Debian packages fonts-noto-core and fonts-noto-cjk)";
  return false;
}

}  // namespace engine
