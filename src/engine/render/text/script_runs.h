#pragma once
// Our fonts each cover part of Unicode and SDL_ttf cannot fall back from one to another, so text
// is cut into runs that one font draws: Thai, CJK (Han, kana, Hangul, CJK punctuation, fullwidth
// forms), and everything else (Latin with Vietnamese, Cyrillic, Greek), which Noto Sans draws.
// Spaces, digits and punctuation belong to no script: they stay in the run around them when its
// font has them, so "最高分 100" is one CJK run but Thai, which has no digits, hands them on.
#include <functional>
#include <string_view>
#include <vector>

namespace engine {

enum class FontScript { Latin, Thai, Cjk };

struct ScriptRun {
  size_t begin = 0, end = 0;  // code point offsets, end exclusive
  FontScript script = FontScript::Latin;
};

using GlyphTest = std::function<bool(FontScript, char32_t)>;

// Runs covering all of `text` in order; `hasGlyph` says whether the font of a script has a glyph.
std::vector<ScriptRun> SplitScriptRuns(std::u32string_view text, const GlyphTest& hasGlyph);

// The ISO 15924 tag HarfBuzz should shape a run with: "Thai", "Hani", "Kana", "Hang", "Cyrl",
// "Grek" or "Latn", from the first letter of the run that says.
const char* ShapingScript(std::u32string_view run, FontScript script);

bool IsKana(char32_t c);
bool IsHangul(char32_t c);

}  // namespace engine
