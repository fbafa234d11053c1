#pragma once
// The fonts text is drawn with, found by a font source (the platform's, font_files.h), and the
// SDL_ttf fonts opened from them, kept per face and pixel size.
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/render/text/font_files.h"
#include "engine/render/text/font_source.h"
#include "engine/render/text/script_runs.h"
#include "engine/render/text/text_style.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class FontLibrary {
 public:
  explicit FontLibrary(FontSource& source = PlatformFonts());
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The face that draws a run of `script`. For CJK the run's text picks Japanese for kana and
  // Korean for Hangul, else `han` decides. A missing Thai or CJK face falls back to the Latin one
  // (boxes beat blank space); null only when not even that exists.
  const FontFace* FaceFor(FontScript script, std::u32string_view run, HanVariant han, FontWeight weight);
  // Opened at `pixelSize`; null when the file cannot be opened. The library keeps the most
  // recently used fonts open, enough for any one text, so a font stays valid while one text is
  // laid out and drawn.
  TTF_Font* Open(const FontFace& face, int pixelSize);
  bool HasGlyph(const FontFace& face, char32_t c);
  // A text was drawn with boxes where `face` lacks its characters: a cut face's source may fetch
  // the whole face.
  void Lacks(const FontFace& face);
  // Every face our languages need, or false with the missing ones named in `error`.
  bool CheckFaces(std::string* error);
  // Forgets every face found and font opened when some source gained faces since they were,
  // so the faces it now prefers are used; true if it did. Call it only while no face or font of
  // this library is held (between texts).
  bool Refresh();

 private:
  // The face the source finds for a family, only if it really is that family.
  const FontFace* Find(const std::string& family, const char* lang, FontWeight weight);

  void CloseAll();

  FontSource& source_;
  uint64_t generation_ = FontSource::Generation();
  std::map<std::tuple<std::string, FontWeight>, std::optional<FontFace>> found_;
  using OpenKey = std::tuple<std::string, int, int>;  // file, face index, pixel size
  struct OpenFont {
    OpenKey key;
    TTF_Font* font = nullptr;
  };
  std::list<OpenFont> open_;  // most recently used first
  std::map<OpenKey, std::list<OpenFont>::iterator> openByKey_;
};

}  // namespace engine
