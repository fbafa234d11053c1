// What drawing costs headless: a label that did not change since the last frame, a label drawn for
// the first time, and a frame full of textured quads on the portrait reference target.
//
// Measured on the development machine (RelWithDebInfo, one core):
//   BM_CachedLabelDraw            ~22 us   (lookup + one 500x70 blended quad)
//   BM_UncachedLabel20/latin     ~105 us
//   BM_UncachedLabel20/chinese   ~430 us   (CJK glyphs are rasterised fresh by FreeType)
//   BM_UncachedLabel20/thai      ~105 us
//   BM_TexturedQuads500           ~17 ms   (clear + 500 scaled 90x90 quads + flush)
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/software_renderer.h"
#include "engine/render/text/text_engine.h"

namespace engine {
namespace {

void DrawImage(Renderer& target, const Bitmap& bitmap, float x, float y, float w, float h) {
  Vertex quad[4] = {{{x, y}, Color::White(), {0, 0}},
                    {{x + w, y}, Color::White(), {1, 0}},
                    {{x + w, y + h}, Color::White(), {1, 1}},
                    {{x, y + h}, Color::White(), {0, 1}}};
  int indices[6] = {0, 1, 2, 0, 2, 3};
  target.DrawTriangles(&bitmap, quad, indices);
}

TextStyle LabelStyle() {
  TextStyle style;
  style.fontSize = 48;
  style.horizontal = HorizontalAlign::Center;
  style.vertical = VerticalAlign::Middle;
  return style;
}

// A static label each frame: the cache lookup, its quad, and the flush into a 1080x1920 target.
void BM_CachedLabelDraw(benchmark::State& state) {
  TextEngine text;
  auto target = SoftwareRenderer::Create(1080, 1920);
  target->BeginFrame(Color::Black());
  const TextStyle style = LabelStyle();
  for (auto _ : state) {
    auto image = text.Render("Best score: 12,480", style, {800, 120});
    DrawImage(*target, *image->bitmap, 140 + image->offset.x, 900 + image->offset.y,
              static_cast<float>(image->bitmap->width), static_cast<float>(image->bitmap->height));
    target->EndFrame();
  }
}
BENCHMARK(BM_CachedLabelDraw);

// A 20-character label laid out and rasterised from scratch (the cache holds nothing).
void BM_UncachedLabel20(benchmark::State& state, const char* label) {
  TextEngine text(0);
  const TextStyle style = LabelStyle();
  for (auto _ : state) benchmark::DoNotOptimize(text.Render(label, style, {900, 120}));
}
BENCHMARK_CAPTURE(BM_UncachedLabel20, latin, "Best score of the day");
BENCHMARK_CAPTURE(BM_UncachedLabel20, chinese, "今天的最高分是一万两千四百八十分！");
BENCHMARK_CAPTURE(BM_UncachedLabel20, thai, "คะแนนสูงสุดของวันนี้");

// One frame of 500 pieces: clear, 500 scaled textured quads, flush.
void BM_TexturedQuads500(benchmark::State& state) {
  auto target = SoftwareRenderer::Create(1080, 1920);
  Bitmap piece(128, 128);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      uint8_t* p = piece.Pixel(x, y);
      const int dx = x - 64, dy = y - 64;
      p[0] = 250, p[1] = static_cast<uint8_t>(x * 2), p[2] = static_cast<uint8_t>(y * 2);
      p[3] = dx * dx + dy * dy < 62 * 62 ? 255 : 0;  // a round piece with clear corners
    }
  for (auto _ : state) {
    target->BeginFrame(Color::FromRgba8(30, 30, 40));
    for (int i = 0; i < 500; ++i) {
      const float x = static_cast<float>((i * 97) % 1000), y = static_cast<float>((i * 181) % 1840);
      DrawImage(*target, piece, x, y, 90, 90);
    }
    target->EndFrame();
  }
  state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_TexturedQuads500)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace engine
