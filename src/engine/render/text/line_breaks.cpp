#include "engine/render/text/line_breaks.h"

namespace engine {

namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsThai(char32_t c) { return InRange(c, 0x0E00, 0x0E7F); }

bool IsCombining(char32_t c) {
  return InRange(c, 0x0300, 0x036F) || InRange(c, 0x1AB0, 0x1AFF) || InRange(c, 0x1DC0, 0x1DFF) ||
         InRange(c, 0x20D0, 0x20FF) || InRange(c, 0xFE20, 0xFE2F) || InRange(c, 0xFE00, 0xFE0F) ||
         c == 0x0E31 || InRange(c, 0x0E34, 0x0E3A) || InRange(c, 0x0E47, 0x0E4E) ||
         InRange(c, 0x1160, 0x11FF) ||  // Hangul medial and final jamo join the syllable before
         c == 0x200D;
}

// Characters that break anywhere: ideographs, kana, and the CJK punctuation and fullwidth forms.
bool BreaksAnywhere(char32_t c) {
  return InRange(c, 0x2E80, 0x2FDF) || InRange(c, 0x3000, 0x30FF) || InRange(c, 0x3400, 0x4DBF) ||
         InRange(c, 0x4E00, 0x9FFF) || InRange(c, 0xF900, 0xFAFF) || InRange(c, 0xFF00, 0xFFEF) ||
         InRange(c, 0x20000, 0x3FFFF);
}

// Never at the start of a line: closing brackets, stops, small kana, the prolonged sound mark.
constexpr std::u32string_view kNoLineStart =
    U")]}>,.!?:;%\u00BB\u2019\u201D\u2026\u3001\u3002\u3009\u300B\u300D\u300F\u3011\u3015\u3017"
    U"\u301F\u309B\u309C\u309D\u309E\u30FC\u30FD\u30FE\u3041\u3043\u3045\u3047\u3049\u3063\u3083"
    U"\u3085\u3087\u308E\u30A1\u30A3\u30A5\u30A7\u30A9\u30C3\u30E3\u30E5\u30E7\u30EE\u30F5\u30F6"
    U"\uFF01\uFF09\uFF0C\uFF0E\uFF1A\uFF1B\uFF1F\uFF3D\uFF5D";
// Never at the end of a line: opening brackets and quotes.
constexpr std::u32string_view kNoLineEnd =
    U"([{<\u00AB\u2018\u201C\u3008\u300A\u300C\u300E\u3010\u3014\u3016\u301D\uFF08\uFF3B\uFF5B";

// Letters of the alphabetic scripts (Latin, Greek, Cyrillic), between which a hyphen joins a
// compound word that may end a line after its hyphen ("Level-" over "Modus").
bool IsAlphabeticLetter(char32_t c) {
  return InRange(c, 'A', 'Z') || InRange(c, 'a', 'z') ||
         (InRange(c, 0x00C0, 0x04FF) && c != 0x00D7 && c != 0x00F7);
}

bool In(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Thai vowels (and the repetition mark) written after the consonant they belong to, and the
// vowels written before it.
bool IsThaiFollowingVowel(char32_t c) {
  return c == 0x0E30 || c == 0x0E32 || c == 0x0E33 || c == 0x0E45 || c == 0x0E46;
}
bool IsThaiLeadingVowel(char32_t c) { return InRange(c, 0x0E40, 0x0E44); }

}  // namespace

bool IsBreakingSpace(char32_t c) {
  return c == ' ' || c == '\t' || c == 0x3000 || InRange(c, 0x2000, 0x200B) || c == 0x205F;
}

LineBreaks FindLineBreaks(std::u32string_view text) {
  LineBreaks breaks;
  breaks.allowed.assign(text.size(), false);
  breaks.clusterStart.assign(text.size(), true);
  // Thai that marks its word ends with zero-width spaces breaks only there, between whole words.
  const bool thaiWordsMarked = text.find(U'\u200B') != std::u32string_view::npos;
  for (size_t i = 1; i < text.size(); ++i) {
    char32_t prev = text[i - 1], cur = text[i];
    bool cluster = !IsCombining(cur) && prev != 0x200D;
    breaks.clusterStart[i] = cluster;
    if (!cluster || IsBreakingSpace(cur)) continue;
    if (IsBreakingSpace(prev)) {
      breaks.allowed[i] = true;
      continue;
    }
    if (In(kNoLineStart, cur) || In(kNoLineEnd, prev)) continue;
    if (BreaksAnywhere(prev) || BreaksAnywhere(cur)) {
      breaks.allowed[i] = true;
    } else if (prev == U'-' && i >= 2 && IsAlphabeticLetter(text[i - 2]) && IsAlphabeticLetter(cur)) {
      breaks.allowed[i] = true;
    } else if (IsThai(prev) && IsThai(cur)) {
      breaks.allowed[i] = !thaiWordsMarked && !IsThaiFollowingVowel(cur) && !IsThaiLeadingVowel(prev);
    }
  }
  return breaks;
}

}  // namespace engine
