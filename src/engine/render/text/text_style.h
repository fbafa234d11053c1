#pragma once
// How a text is laid out in its box. Sizes are pixels of the bitmap the text engine draws.
#include <optional>

namespace engine {

enum class FontWeight { Regular, Bold };
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };
// Wrap: lines break to fit the box width. Overflow: lines only break at "\n" and may run past it.
enum class TextWrap { Wrap, Overflow };
// Truncate drops the lines that do not fit the box height; Overflow lets them run past it.
enum class VerticalOverflow { Overflow, Truncate };
// Off shows tags as written (input fields, player names).
enum class RichText { On, Off };

// Which regional form draws Han characters: the same code point looks different in China, Taiwan,
// Japan and Korea, so the game sets this from its language. Kana always draw Japanese and Hangul
// Korean whatever this says.
enum class HanVariant { SimplifiedChinese, TraditionalChinese, Japanese, Korean };

struct TextStyle {
  int fontSize = 32;  // pixels per em
  FontWeight weight = FontWeight::Regular;
  float lineSpacing = 1.0f;  // multiplies the distance between baselines
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  TextWrap wrap = TextWrap::Wrap;
  VerticalOverflow overflow = VerticalOverflow::Overflow;
  RichText richText = RichText::On;
  // Best fit: when set, the size shrinks from fontSize down to this until the text fits its box.
  std::optional<int> bestFitMinSize;

  bool operator==(const TextStyle&) const = default;
};

}  // namespace engine
