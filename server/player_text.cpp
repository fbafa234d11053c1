/*
 * Checks and trims text by code points, not bytes. Decode refuses malformed UTF-8 and records
 * where each code point lies; CleanPlayerText narrows that list from both ends, tests length and
 * contents, and cuts the result out of the original bytes.
 */
#include "server/player_text.h"

#include <cstdint>
#include <vector>

namespace rankd {
namespace {

struct CodePoint {
  char32_t value;
  size_t start, end;  // byte range
};

// The code points of well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
std::optional<std::vector<CodePoint>> Decode(std::string_view text) {
  std::vector<CodePoint> points;
  for (size_t i = 0; i < text.size();) {
    unsigned char lead = text[i];
    size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return std::nullopt;
    // The mask keeps the payload bits of the lead byte: for three bytes 0x7F >> 3 is 0x0F, so E2
    // 82 AC becomes 0x20AC.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t j = 1; j < length; ++j) {
      unsigned char next = text[i + j];
      if ((next & 0xC0) != 0x80) return std::nullopt;
      value = value << 6 | (next & 0x3F);
    }
    // Indexed by length; C0 80 decodes to 0, below 0x80, and is refused as overlong.
    static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    points.push_back({value, i, i + length});
    i += length;
  }
  return points;
}

bool IsSpace(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000 || c == 0xFEFF;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

}  // namespace

std::optional<std::string> CleanPlayerText(std::string_view text, size_t minCodePoints, size_t maxCodePoints) {
  std::optional<std::vector<CodePoint>> points = Decode(text);
  if (!points) return std::nullopt;
  size_t first = 0, last = points->size();
  while (first < last && IsSpace((*points)[first].value)) ++first;
  while (last > first && IsSpace((*points)[last - 1].value)) --last;
  size_t count = last - first;
  if (count < minCodePoints || count > maxCodePoints) return std::nullopt;
  // Tabs and line ends count as spaces too, so they are trimmed at the ends but refused inside.
  for (size_t i = first; i < last; ++i) {
    if (IsControl((*points)[i].value)) return std::nullopt;
  }
  // With nothing left, last - 1 below would not name a valid element.
  if (count == 0) return std::string();
  return std::string(text.substr((*points)[first].start, (*points)[last - 1].end - (*points)[first].start));
}

}  // namespace rankd
