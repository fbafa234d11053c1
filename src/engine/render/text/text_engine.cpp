/*
 * Turns UTF-8 text with colour tags into a white or tinted bitmap, or into a size or a list of
 * font runs. Text is decoded and its tags resolved, then prepared into font runs, laid out in
 * lines, and drawn piece by piece through SDL_ttf. Rendering first looks in a least-recently-used
 * cache bounded by bytes and rasterises only on a miss. The cache list owns the keys and images
 * while the map holds views into it, so the two must change together.
 */
#include "engine/render/text/text_engine.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cmath>

#include "engine/render/text/rich_text.h"
#include "engine/render/text/text_layout.h"
#include "engine/render/text/utf8.h"

namespace engine {

namespace {

// Shared by all engines. The variant is part of the cache key, so a change needs no clearing:
// images of the other variant stay until evicted and are found again if it is switched back.
std::atomic<HanVariant> gHanVariant{HanVariant::SimplifiedChinese};

// What a cached image costs besides its pixels; keeps blank texts from filling the cache for free.
constexpr size_t kEntryOverhead = 256;

// Rounds to the nearest whole pixel and turns negatives into 0: 99.6 gives 100, -3 gives 0. Layout
// and cache key both use it, so a box that moves by less than a rounding step still hits the
// cache.
int BoxPixels(float v) { return std::max(0, static_cast<int>(std::lround(v))); }

template <typename T>
void AppendBytes(std::string& key, const T& value) {
  key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Whatever changes the picture must be in here, or a stale image is returned. The settings come
// first at fixed widths and the text last, so no separator is needed to keep text bytes from being
// read as settings.
std::string CacheKey(std::string_view text, const TextStyle& style, int boxWidth, int boxHeight, HanVariant han) {
  std::string key;
  key.reserve(text.size() + 64);
  AppendBytes(key, style.fontSize);
  AppendBytes(key, style.weight);
  AppendBytes(key, style.lineSpacing);
  AppendBytes(key, style.horizontal);
  AppendBytes(key, style.vertical);
  AppendBytes(key, style.wrap);
  AppendBytes(key, style.overflow);
  AppendBytes(key, style.richText);
  AppendBytes(key, style.bestFitMinSize.value_or(0));
  AppendBytes(key, boxWidth);
  AppendBytes(key, boxHeight);
  AppendBytes(key, han);
  key.append(text);
  return key;
}

StyledText Styled(std::string_view text, RichText rich) {
  std::u32string decoded = DecodeUtf8(text);
  return rich == RichText::On ? ParseRichText(decoded) : PlainText(decoded);
}

// Spaces and the characters HarfBuzz draws as nothing (joiners, variation selectors) are no box
// even where the font has no glyph for them.
bool DrawnAsNothing(char32_t c) {
  return c == ' ' || (c >= 0x200B && c <= 0x200F) || (c >= 0x2060 && c <= 0x2064) || (c >= 0xFE00 && c <= 0xFE0F) ||
         c == 0xFEFF;
}

int CountBoxes(TTF_Font* font, const std::string& utf8) {
  int boxes = 0;
  for (char32_t c : DecodeUtf8(utf8))
    if (!DrawnAsNothing(c) && !TTF_GlyphIsProvided32(font, c)) ++boxes;
  return boxes;
}

// Comparing bytes is enough, since no byte of a multi-byte UTF-8 sequence equals a space. An empty
// string counts as only spaces.
bool OnlySpaces(const std::string& utf8) {
  return std::all_of(utf8.begin(), utf8.end(), [](char c) { return c == ' '; });
}

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};

struct DrawnPiece {
  std::unique_ptr<SDL_Surface, SurfaceDeleter> surface;
  int x = 0, y = 0;  // top-left of the surface in box pixels
  Rgba8 color = kWhite;
};

// Where SDL_ttf put the pen inside a piece's surface. It widens the surface to keep ink that
// reaches left of the first glyph's origin, and grows it upwards for marks stacked above the
// ascent; both move the origin away from the surface's corner.
void PenOrigin(TTF_Font* font, const std::string& utf8, const SDL_Surface& surface, int* xStart, int* yStart) {
  *xStart = 0;
  // Four bytes hold the longest UTF-8 sequence. A later character may be cut short by this, but
  // only the first is used.
  std::u32string first = DecodeUtf8(utf8.substr(0, 4));
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (!first.empty() && TTF_GlyphMetrics32(font, first[0], &minx, &maxx, &miny, &maxy, &advance) == 0 && minx < 0)
    *xStart = -minx;
  *yStart = 0;
  // Extra height alone doesn't say which way the surface grew. With a font height of 34 and a
  // surface of 40, the origin moves down by 6 only if the top row has ink; otherwise it stays at
  // 0.
  const int grown = surface.h - TTF_FontHeight(font);
  if (grown <= 0) return;
  const auto* row = static_cast<const uint32_t*>(surface.pixels);
  for (int x = 0; x < surface.w; ++x)
    if (row[x] >> 24) {
      *yStart = grown;  // ink in the top row: the surface grew upwards
      return;
    }
}

// Straight-alpha "over": white glyph coverage tinted by the piece colour onto what is there.
void Composite(Bitmap& target, const DrawnPiece& piece, int originX, int originY) {
  const SDL_Surface& s = *piece.surface;
  const uint32_t r = piece.color >> 24, g = (piece.color >> 16) & 0xFF, b = (piece.color >> 8) & 0xFF,
                 a = piece.color & 0xFF;
  for (int y = 0; y < s.h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s.pixels) + y * s.pitch);
    const int ty = piece.y - originY + y;
    for (int x = 0; x < s.w; ++x) {
      const uint32_t coverage = row[x] >> 24;
      if (coverage == 0) continue;
      // Half coverage with half alpha, 128 and 128, gives 64. Over an empty pixel the result keeps
      // the pure piece colour at alpha 64; over an opaque one alpha stays 255 and the colours mix.
      const uint32_t srcA = coverage * a / 255;
      uint8_t* d = target.Pixel(piece.x - originX + x, ty);
      const uint32_t dstA = d[3];
      const uint32_t outA = srcA + dstA * (255 - srcA) / 255;
      // Faint or fully transparent ink over an empty pixel ends up here; going on would divide by
      // zero in the blend.
      if (outA == 0) continue;
      auto blend = [&](uint32_t src, uint8_t dst) {
        return static_cast<uint8_t>((src * srcA * 255 + dst * dstA * (255 - srcA)) / (outA * 255));
      };
      d[0] = blend(r, d[0]);
      d[1] = blend(g, d[1]);
      d[2] = blend(b, d[2]);
      d[3] = static_cast<uint8_t>(outA);
    }
  }
}

}  // namespace

TextEngine::TextEngine(size_t cacheBytes, FontSource& fonts) : fonts_(fonts), cacheLimit_(cacheBytes) {}

TextEngine::~TextEngine() = default;

TextEngine& TextEngine::Shared() {
  static TextEngine engine;
  return engine;
}

void TextEngine::SetHanVariant(HanVariant han) { gHanVariant.store(han); }

HanVariant TextEngine::CurrentHanVariant() { return gHanVariant.load(); }

void TextEngine::Refresh() {
  if (!fonts_.Refresh()) return;
  // Images drawn with the old set of faces may hold boxes or other fonts that the new faces would
  // replace.
  lru_.clear();
  byKey_.clear();
  cacheBytes_ = 0;
}

Vector2 TextEngine::Measure(std::string_view text, const TextStyle& style, std::optional<float> wrapWidth) {
  Refresh();
  PreparedText prepared = PrepareText(Styled(text, style.richText), style.weight, CurrentHanVariant(), fonts_);
  std::optional<int> wrap;
  if (wrapWidth && style.wrap == TextWrap::Wrap) wrap = BoxPixels(*wrapWidth);
  TextLayout layout = LayOutLines(prepared, std::max(1, style.fontSize), style.lineSpacing, wrap, fonts_);
  return {static_cast<float>(layout.width), static_cast<float>(layout.height)};
}

std::shared_ptr<const TextImage> TextEngine::Render(std::string_view text, const TextStyle& style, Vector2 box) {
  Refresh();
  std::string key = CacheKey(text, style, BoxPixels(box.x), BoxPixels(box.y), CurrentHanVariant());
  if (auto found = byKey_.find(key); found != byKey_.end()) {
    // Splicing relinks the node without moving it, so the iterator and the key view in the map
    // stay valid.
    lru_.splice(lru_.begin(), lru_, found->second);
    return found->second->image;
  }
  std::shared_ptr<const TextImage> image = Rasterise(text, style, box);
  Remember(std::move(key), image);
  return image;
}

std::shared_ptr<const TextImage> TextEngine::Rasterise(std::string_view text, const TextStyle& style, Vector2 box) {
  PreparedText prepared = PrepareText(Styled(text, style.richText), style.weight, CurrentHanVariant(), fonts_);
  TextLayout layout = LayOutInBox(prepared, style, BoxPixels(box.x), BoxPixels(box.y), fonts_);
  auto image = std::make_shared<TextImage>();
  image->fontSize = layout.fontSize;
  image->lineCount = static_cast<int>(layout.lines.size());
  image->cutWord = layout.cutWord;

  std::vector<DrawnPiece> drawn;
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
  for (const TextPiece& piece : layout.pieces) {
    if (OnlySpaces(piece.utf8)) continue;
    TTF_Font* font = fonts_.Open(*piece.face, layout.fontSize);
    if (!font) continue;
    const int boxes = CountBoxes(font, piece.utf8);
    if (boxes > 0) fonts_.Lacks(*piece.face);
    image->boxes += boxes;
    // These settings stay on the font, which other pieces share, so they are set again before each
    // draw. They match the ones used for measuring, which keeps drawn widths equal to laid-out
    // ones.
    TTF_SetFontScriptName(font, piece.shapingScript);
    TTF_SetFontDirection(font, TTF_DIRECTION_LTR);
    SDL_Surface* surface = TTF_RenderUTF8_Blended(font, piece.utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surface) continue;
    int xStart = 0, yStart = 0;
    PenOrigin(font, piece.utf8, *surface, &xStart, &yStart);
    DrawnPiece d{std::unique_ptr<SDL_Surface, SurfaceDeleter>(surface), piece.x - xStart,
                 piece.baseline - TTF_FontAscent(font) - yStart, piece.color};
    left = std::min(left, d.x);
    top = std::min(top, d.y);
    right = std::max(right, d.x + surface->w);
    bottom = std::max(bottom, d.y + surface->h);
    drawn.push_back(std::move(d));
  }
  // With nothing drawn the bounds still hold their extreme start values, whose difference would
  // overflow. The image keeps its line count and font size but has no bitmap.
  if (drawn.empty()) return image;

  auto bitmap = std::make_shared<Bitmap>(right - left, bottom - top);
  for (const DrawnPiece& d : drawn) Composite(*bitmap, d, left, top);
  image->offset = {static_cast<float>(left), static_cast<float>(top)};
  image->bitmap = std::move(bitmap);
  return image;
}

void TextEngine::Remember(std::string key, std::shared_ptr<const TextImage> image) {
  const size_t bytes = kEntryOverhead + key.size() + (image->bitmap ? image->bitmap->Rgba().size() : 0);
  if (bytes > cacheLimit_) return;  // larger than the whole cache: drawn, not kept
  lru_.push_front({std::move(key), std::move(image), bytes});
  // The view must point at the key inside the list node, not at the moved-from parameter.
  byKey_[lru_.front().key] = lru_.begin();
  cacheBytes_ += bytes;
  while (cacheBytes_ > cacheLimit_) {
    cacheBytes_ -= lru_.back().bytes;
    // The map entry goes first because its key is a view of the string that the pop destroys. The
    // newest entry fits the limit by itself, so the loop stops before reaching it.
    byKey_.erase(lru_.back().key);
    lru_.pop_back();
  }
}

std::vector<TextRun> TextEngine::Runs(std::string_view text, FontWeight weight) {
  Refresh();
  PreparedText prepared = PrepareText(PlainText(DecodeUtf8(text)), weight, CurrentHanVariant(), fonts_);
  std::vector<TextRun> runs;
  for (const Paragraph& p : prepared.paragraphs)
    for (const FontRun& run : p.runs)
      runs.push_back({p.text.substr(run.begin, run.end - run.begin), run.script, run.face ? *run.face : FontFace{}});
  return runs;
}

bool TextEngine::HasGlyph(const FontFace& face, char32_t c) {
  Refresh();
  return fonts_.HasGlyph(face, c);
}

bool TextEngine::CheckFonts(std::string* error) {
  Refresh();
  return fonts_.CheckFaces(error);
}

}  // namespace engine
