#pragma once
// Text for the interface: measures and rasterises UTF-8 text with colour tags in every language the
// game ships, with no display needed. The bitmap has white glyphs (tagged spans in their colour)
// with straight alpha, so the vertex tint colours and fades it.
//
// Rendered texts are cached by (text, style, box, Han variant) in a bounded LRU, so a label that
// does not change costs a lookup per frame; the cache is dropped when a font source gains faces.
// Use from the main thread only.
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/bitmap.h"
#include "engine/render/text/font_library.h"
#include "engine/render/text/text_style.h"

namespace engine {

struct TextImage {
  std::shared_ptr<const Bitmap> bitmap;  // null when there is nothing to draw
  Vector2 offset;                        // bitmap's top-left from the box's top-left (pixels, y down)
  int fontSize = 0;                      // the size drawn, after best fit
  int lineCount = 0;                     // lines shown (after truncation)
  bool cutWord = false;                  // a word too long for its line was cut in two
  int boxes = 0;                         // characters drawn as the missing-glyph box
};

// A stretch of text as the engine draws it: one script, one font.
struct TextRun {
  std::u32string text;
  FontScript script = FontScript::Latin;
  FontFace face;  // empty file when no font is installed at all
};

class TextEngine {
 public:
  static constexpr size_t kDefaultCacheBytes = 32u << 20;

  explicit TextEngine(size_t cacheBytes = kDefaultCacheBytes, FontSource& fonts = PlatformFonts());
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // The engine the interface draws with.
  static TextEngine& Shared();

  // Which regional form draws Han characters, for every engine of the process; set by the game
  // from its language. Cached texts of the other variant are not reused.
  static void SetHanVariant(HanVariant han);
  static HanVariant CurrentHanVariant();

  // Preferred size at style.fontSize: the widest line and the height of all lines (an empty text
  // is one empty line). Lines break at "\n", and also to fit `wrapWidth` when it is given and
  // style.wrap is Wrap. No best fit.
  Vector2 Measure(std::string_view text, const TextStyle& style, std::optional<float> wrapWidth = std::nullopt);

  // The text laid out in a box of `box` pixels (alignment, wrap, truncation, best fit) and drawn.
  std::shared_ptr<const TextImage> Render(std::string_view text, const TextStyle& style, Vector2 box);

  // How `text` (tags taken as plain text) is split into runs and which font draws each.
  std::vector<TextRun> Runs(std::string_view text, FontWeight weight);
  bool HasGlyph(const FontFace& face, char32_t c);
  // False with the missing fonts named in `error` when a language would draw boxes or nothing.
  bool CheckFonts(std::string* error = nullptr);

 private:
  // Called first by every public call: what was found and drawn before a source gained faces
  // goes.
  void Refresh();
  std::shared_ptr<const TextImage> Rasterise(std::string_view text, const TextStyle& style, Vector2 box);
  void Remember(std::string key, std::shared_ptr<const TextImage> image);

  struct CacheEntry {
    std::string key;
    std::shared_ptr<const TextImage> image;
    size_t bytes = 0;
  };

  FontLibrary fonts_;
  size_t cacheLimit_;
  size_t cacheBytes_ = 0;
  std::list<CacheEntry> lru_;  // most recently used first
  std::unordered_map<std::string_view, std::list<CacheEntry>::iterator> byKey_;  // views of lru_ keys
};

}  // namespace engine
