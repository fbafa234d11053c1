/*
 * Turns text with colour tags into characters and one colour for each. ParseRichText works in
 * three passes: FindTags lists the well-formed tags, a stack pairs closing tags with opening ones,
 * and a copy leaves out the paired tags while a second stack tracks the current colour. Tags that
 * are malformed, unpaired or of an unknown colour stay in the text as written. Text and colours
 * grow together, so their lengths always match.
 */
#include "engine/render/text/rich_text.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// Names must be lower case, since ParseColorValue lowers only its input. Values are packed with
// red in the highest byte and alpha in the lowest.
struct NamedColor {
  std::u32string_view name;
  Rgba8 value;
};

// The colour names of the rich-text markup our texts were written for.
constexpr std::array kNamedColors = {
    NamedColor{U"aqua", 0x00FFFFFF},      NamedColor{U"black", 0x000000FF},  NamedColor{U"blue", 0x0000FFFF},
    NamedColor{U"brown", 0xA52A2AFF},     NamedColor{U"cyan", 0x00FFFFFF},   NamedColor{U"darkblue", 0x0000A0FF},
    NamedColor{U"fuchsia", 0xFF00FFFF},   NamedColor{U"green", 0x008000FF},  NamedColor{U"grey", 0x808080FF},
    NamedColor{U"gray", 0x808080FF},      NamedColor{U"lightblue", 0xADD8E6FF}, NamedColor{U"lime", 0x00FF00FF},
    NamedColor{U"magenta", 0xFF00FFFF},   NamedColor{U"maroon", 0x800000FF}, NamedColor{U"navy", 0x000080FF},
    NamedColor{U"olive", 0x808000FF},     NamedColor{U"orange", 0xFFA500FF}, NamedColor{U"purple", 0x800080FF},
    NamedColor{U"red", 0xFF0000FF},       NamedColor{U"silver", 0xC0C0C0FF}, NamedColor{U"teal", 0x008080FF},
    NamedColor{U"white", 0xFFFFFFFF},     NamedColor{U"yellow", 0xFFFF00FF},
};

int HexDigit(char32_t c) {
  if (c >= '0' && c <= '9') return static_cast<int>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<int>(c - 'a' + 10);
  if (c >= 'A' && c <= 'F') return static_cast<int>(c - 'A' + 10);
  return -1;
}

// Folds ASCII letters only, which is enough for tag and colour names.
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

constexpr std::u32string_view kOpenPrefix = U"<color=";
constexpr std::u32string_view kClose = U"</color>";

bool StartsWithIgnoringCase(std::u32string_view text, size_t at, std::u32string_view prefix) {
  // `at` must not pass the end of the text, or the subtraction wraps around. `prefix` must be
  // lower case, as only the text is folded.
  if (text.size() - at < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (Lower(text[at + i]) != prefix[i]) return false;
  return true;
}

// A tag found in the text: where it sits and, for an opening tag, its colour.
struct Tag {
  size_t begin = 0, end = 0;
  bool opening = false;
  Rgba8 color = kWhite;
  bool matched = false;
};

std::vector<Tag> FindTags(std::u32string_view text) {
  std::vector<Tag> tags;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '<') continue;
    if (StartsWithIgnoringCase(text, i, kClose)) {
      tags.push_back({i, i + kClose.size(), false});
      // One less than the length, because the loop's own step adds the last one.
      i += kClose.size() - 1;
    } else if (StartsWithIgnoringCase(text, i, kOpenPrefix)) {
      size_t valueStart = i + kOpenPrefix.size();
      // If the tag is refused below, the scan resumes at the character after this '<', so a tag
      // nested in the broken one is still found.
      size_t close = text.find('>', valueStart);
      // A '<' before the '>' means this one was never closed: "<color=red <color=blue>".
      if (close == std::u32string_view::npos || text.substr(valueStart, close - valueStart).find('<') !=
                                                    std::u32string_view::npos)
        continue;
      std::u32string_view value = text.substr(valueStart, close - valueStart);
      // Quotes come off only as a pair; the size check keeps a single quote from counting as both
      // ends.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (auto color = ParseColorValue(value)) {
        tags.push_back({i, close + 1, true, *color});
        i = close;
      }
    }
  }
  return tags;
}

}  // namespace

std::optional<Rgba8> ParseColorValue(std::u32string_view value) {
  if (!value.empty() && value.front() == '#') {
    std::u32string_view hex = value.substr(1);
    if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
    Rgba8 packed = 0;
    for (char32_t c : hex) {
      int d = HexDigit(c);
      if (d < 0) return std::nullopt;
      // Each digit adds four bits at the low end, so eight digits fill 32 bits.
      packed = (packed << 4) | static_cast<Rgba8>(d);
    }
    // Six digits carry no alpha, so they are made opaque: #FF8000 packs to 0xFF8000 and becomes
    // 0xFF8000FF.
    return hex.size() == 6 ? (packed << 8) | 0xFF : packed;
  }
  for (const NamedColor& named : kNamedColors) {
    // The lengths must agree first, because std::equal reads as many characters from the name as
    // `value` has.
    if (named.name.size() != value.size()) continue;
    if (std::equal(value.begin(), value.end(), named.name.begin(),
                   [](char32_t a, char32_t b) { return Lower(a) == b; }))
      return named.value;
  }
  return std::nullopt;
}

StyledText ParseRichText(std::u32string_view text) {
  std::vector<Tag> tags = FindTags(text);
  // Pair each closing tag with the nearest open one before it; what stays unpaired is plain text.
  std::vector<size_t> open;
  // In "<color=red>a<color=blue>b</color>" the closing tag takes blue, the last one opened. Red
  // stays unpaired, so the result is "<color=red>ab" with only the b in blue.
  for (size_t t = 0; t < tags.size(); ++t) {
    if (tags[t].opening) {
      open.push_back(t);
    } else if (!open.empty()) {
      tags[open.back()].matched = true;
      tags[t].matched = true;
      open.pop_back();
    }
  }
  StyledText out;
  out.text.reserve(text.size());
  out.colors.reserve(text.size());
  // White at the bottom colours text outside tags. It is never popped, since each matched closing
  // tag follows its own opening tag.
  std::vector<Rgba8> stack = {kWhite};
  size_t pos = 0;
  for (const Tag& tag : tags) {
    if (!tag.matched) continue;
    // Copies everything up to the tag, unpaired tags included, in the colour in force before it.
    for (; pos < tag.begin; ++pos) {
      out.text.push_back(text[pos]);
      out.colors.push_back(stack.back());
    }
    if (tag.opening) stack.push_back(tag.color);
    else stack.pop_back();
    pos = tag.end;
  }
  for (; pos < text.size(); ++pos) {
    out.text.push_back(text[pos]);
    out.colors.push_back(stack.back());
  }
  return out;
}

StyledText PlainText(std::u32string_view text) {
  return {std::u32string(text), std::vector<Rgba8>(text.size(), kWhite)};
}

}  // namespace engine
