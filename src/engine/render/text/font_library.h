#pragma once
// The fonts text is drawn with, found by the platform's font lookup (font_files.h), and the SDL_ttf
// fonts opened from them, kept per face and pixel size.
#include <list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "engine/render/text/script_runs.h"
#include "engine/render/text/text_style.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

struct FontFace {
  std::string family;  // as fontconfig names it, for messages
  std::string file;
  int index = 0;  // face inside a collection (.ttc)
  bool operator==(const FontFace&) const = default;
};

class FontLibrary {
 public:
  FontLibrary();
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
  // Every face our languages need, or false with the missing ones named in `error`.
  bool CheckFaces(std::string* error);

 private:
  // The face the platform finds for a family, only if it really is that family.
  const FontFace* Find(const std::string& family, const char* lang, FontWeight weight);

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
