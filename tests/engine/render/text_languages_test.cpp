// One line in each language the game ships, drawn offscreen and written to
// out/text_languages.png (relative to the working directory) for a person to look at, and checked
// glyph by glyph: every code point must exist in the font its run is drawn with, so no language
// shows the missing-glyph box.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/software_renderer.h"
#include "engine/render/text/text_engine.h"
#include "engine/render/text/utf8.h"

namespace engine {
namespace {

struct Language {
  const char* name;
  HanVariant han;
  const char* line;
};

const std::vector<Language> kLanguages = {
    {"English", HanVariant::SimplifiedChinese, "Best score: 12,480"},
    {"Simplified Chinese", HanVariant::SimplifiedChinese, "最高分：12480，再来一局！"},
    {"Traditional Chinese", HanVariant::TraditionalChinese, "最高分數：12480，再來一局！"},
    {"Japanese", HanVariant::Japanese, "ベストスコア：12480点、もう一回！"},
    {"Korean", HanVariant::Korean, "최고 점수: 12480점, 한 번 더!"},
    {"Thai", HanVariant::SimplifiedChinese, "คะแนนสูงสุด 12,480 ที่นี่ เล่นอีกครั้ง!"},
    {"Vietnamese", HanVariant::SimplifiedChinese, "Điểm cao nhất: 12.480 — chơi lại nhé!"},
    {"Indonesian", HanVariant::SimplifiedChinese, "Skor terbaik: 12.480, main lagi!"},
    {"Spanish", HanVariant::SimplifiedChinese, "Mejor puntuación: 12.480 ¡Otra vez!"},
    {"Portuguese", HanVariant::SimplifiedChinese, "Melhor pontuação: 12.480, jogar de novo?"},
    {"French", HanVariant::SimplifiedChinese, "Meilleur score : 12 480, on rejoue ?"},
    {"Russian", HanVariant::SimplifiedChinese, "Лучший счёт: 12 480, ещё раз!"},
    {"German", HanVariant::SimplifiedChinese, "Bestes Ergebnis: 12.480, noch einmal!"},
};

class HanVariantScope {
 public:
  explicit HanVariantScope(HanVariant han) : saved_(TextEngine::CurrentHanVariant()) { TextEngine::SetHanVariant(han); }
  ~HanVariantScope() { TextEngine::SetHanVariant(saved_); }

 private:
  HanVariant saved_;
};

TEST(TextLanguages, EveryLanguageDrawsWithRealGlyphs) {
  TextEngine text;
  std::string error;
  ASSERT_TRUE(text.CheckFonts(&error)) << error;

  // Each language gets a regular and a bold row.
  constexpr int kRow = 54, kMargin = 24, kWidth = 1080;
  const int height = kMargin * 2 + kRow * 2 * static_cast<int>(kLanguages.size());
  auto target = SoftwareRenderer::Create(kWidth, height, &error);
  ASSERT_TRUE(target) << error;
  target->BeginFrame(Color::FromRgba8(34, 40, 58));

  TextStyle style;
  style.fontSize = 30;
  style.wrap = TextWrap::Overflow;
  style.vertical = VerticalAlign::Middle;
  std::vector<std::shared_ptr<const TextImage>> keep;  // the renderer reads the bitmaps at EndFrame
  for (size_t i = 0; i < kLanguages.size(); ++i) {
    const Language& language = kLanguages[i];
    HanVariantScope han(language.han);
    for (FontWeight weight : {FontWeight::Regular, FontWeight::Bold}) {
      SCOPED_TRACE(std::string(language.name) + (weight == FontWeight::Bold ? " bold" : ""));
      for (const TextRun& run : text.Runs(language.line, weight)) {
        ASSERT_FALSE(run.face.file.empty());
        for (char32_t c : run.text)
          EXPECT_TRUE(text.HasGlyph(run.face, c))
              << "U+" << std::hex << static_cast<uint32_t>(c) << " missing from " << run.face.family;
      }
      style.weight = weight;
      auto image = text.Render(language.line, style, {kWidth - 2.0f * kMargin, kRow});
      ASSERT_TRUE(image->bitmap);
      EXPECT_EQ(image->lineCount, 1);
      // The line fits the picture and its row, so nothing is cut off or overlaps a neighbour.
      EXPECT_LE(image->offset.x + image->bitmap->width, kWidth - 2.0f * kMargin);
      EXPECT_GE(image->offset.y, 0);
      EXPECT_LE(image->offset.y + image->bitmap->height, kRow);
      const int row = static_cast<int>(i) * 2 + (weight == FontWeight::Bold ? 1 : 0);
      const float x = kMargin + image->offset.x;
      const float y = kMargin + kRow * static_cast<float>(row) + image->offset.y;
      const float w = static_cast<float>(image->bitmap->width), h = static_cast<float>(image->bitmap->height);
      Vertex quad[4] = {{{x, y}, Color::White(), {0, 0}},
                        {{x + w, y}, Color::White(), {1, 0}},
                        {{x + w, y + h}, Color::White(), {1, 1}},
                        {{x, y + h}, Color::White(), {0, 1}}};
      int indices[6] = {0, 1, 2, 0, 2, 3};
      target->DrawTriangles(image->bitmap.get(), quad, indices);
      keep.push_back(image);
    }
  }
  target->EndFrame();

  std::filesystem::create_directories("out");
  const std::filesystem::path path = std::filesystem::absolute("out/text_languages.png");
  ASSERT_TRUE(WritePng(*target->ReadPixels(), path.string(), &error)) << error;
  std::cout << "[ text     ] languages written to " << path.string() << "\n";
}

}  // namespace
}  // namespace engine
