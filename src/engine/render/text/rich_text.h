#pragma once
// The colour tags our texts carry: <color=#RRGGBB>, <color=#RRGGBBAA> or <color=name>, closed by
// </color>, nestable. Anything that is not a well-formed, matched colour tag stays in the text as
// it was written, so a typo in a table shows up on screen instead of eating the line.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Packed 0xRRGGBBAA; untagged text is white so the vertex tint alone decides its colour.
using Rgba8 = uint32_t;
inline constexpr Rgba8 kWhite = 0xFFFFFFFF;

struct StyledText {
  std::u32string text;        // with the tags taken out
  std::vector<Rgba8> colors;  // one per code point of `text`
};

// "#RGB" forms are not accepted: only #RRGGBB, #RRGGBBAA and the names listed in rich_text.cpp
// (the ones our artists use: red, green, blue, white, black, yellow, orange, ...).
std::optional<Rgba8> ParseColorValue(std::u32string_view value);

StyledText ParseRichText(std::u32string_view text);
// The same shape with every character white, for texts that show tags literally (input fields).
StyledText PlainText(std::u32string_view text);

}  // namespace engine
