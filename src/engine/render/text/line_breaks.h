#pragma once
// Where a wrapped line may end. Words in spaced scripts break at spaces and after the hyphen of
// a compound word (never a minus sign before a number); Chinese and Japanese may
// break between any two characters, except before closing and after opening punctuation; Thai has
// no spaces between words, so it breaks between syllable-like clusters (never before a vowel that
// hangs on the consonant before it), unless the text marks its word ends with zero-width spaces,
// which are then its only breaks. Grapheme clusters are the last resort for a word too long for
// its line.
#include <string_view>
#include <vector>

namespace engine {

struct LineBreaks {
  // allowed[i]: a line may end before code point i (and the spaces before it).
  std::vector<bool> allowed;
  // clusterStart[i]: code point i starts a cluster (not a combining mark or a joined part).
  std::vector<bool> clusterStart;
};

LineBreaks FindLineBreaks(std::u32string_view paragraph);

// Spaces that end a wrapped line and are not drawn at its end.
bool IsBreakingSpace(char32_t c);

}  // namespace engine
