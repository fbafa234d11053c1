#include "engine/render/text/script_runs.h"

#include <optional>

namespace engine {

namespace {

bool InRange(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsThai(char32_t c) { return InRange(c, 0x0E00, 0x0E7F); }

bool IsHan(char32_t c) {
  return InRange(c, 0x2E80, 0x2FDF) ||   // radicals
         InRange(c, 0x3400, 0x4DBF) ||   // extension A
         InRange(c, 0x4E00, 0x9FFF) ||   // unified ideographs
         InRange(c, 0xF900, 0xFAFF) ||   // compatibility ideographs
         InRange(c, 0x20000, 0x3FFFF);   // extensions B and later
}

bool IsCjk(char32_t c) {
  return IsHan(c) || IsKana(c) || IsHangul(c) ||
         InRange(c, 0x3000, 0x303F) ||   // CJK symbols and punctuation, ideographic space
         InRange(c, 0x3200, 0x33FF) ||   // enclosed letters, compatibility squares
         InRange(c, 0xFE30, 0xFE4F) ||   // compatibility forms
         InRange(c, 0xFF00, 0xFFEF);     // fullwidth and halfwidth forms
}

// Code points with no script of their own: they take the font of the text around them.
bool IsNeutral(char32_t c) {
  return c < 0x41 || InRange(c, 0x5B, 0x60) || InRange(c, 0x7B, 0xBF) || c == 0xD7 || c == 0xF7 ||
         InRange(c, 0x0300, 0x036F) ||   // combining marks ride on the letter before them
         InRange(c, 0x2000, 0x206F) ||   // general punctuation, spaces, joiners
         InRange(c, 0x20A0, 0x20CF) ||   // currency signs
         InRange(c, 0xFE00, 0xFE0F) ||   // variation selectors
         c == 0xFFFD;
}

std::optional<FontScript> StrongScript(char32_t c) {
  if (IsThai(c)) return FontScript::Thai;
  if (IsCjk(c)) return FontScript::Cjk;
  if (IsNeutral(c)) return std::nullopt;
  return FontScript::Latin;
}

}  // namespace

bool IsKana(char32_t c) {
  return InRange(c, 0x3040, 0x30FF) || InRange(c, 0x31F0, 0x31FF) || InRange(c, 0xFF66, 0xFF9F);
}

bool IsHangul(char32_t c) {
  return InRange(c, 0xAC00, 0xD7AF) || InRange(c, 0x1100, 0x11FF) || InRange(c, 0x3130, 0x318F) ||
         InRange(c, 0xA960, 0xA97F) || InRange(c, 0xD7B0, 0xD7FF);
}

std::vector<ScriptRun> SplitScriptRuns(std::u32string_view text, const GlyphTest& hasGlyph) {
  // The next strong script after each position, found from the right in one pass.
  std::vector<std::optional<FontScript>> nextStrong(text.size() + 1);
  for (size_t i = text.size(); i-- > 0;) {
    auto strong = StrongScript(text[i]);
    nextStrong[i] = strong ? strong : nextStrong[i + 1];
  }
  std::vector<FontScript> scripts(text.size(), FontScript::Latin);
  std::optional<FontScript> previous;
  for (size_t i = 0; i < text.size(); ++i) {
    if (auto strong = StrongScript(text[i])) {
      scripts[i] = *strong;
    } else if (previous && hasGlyph(*previous, text[i])) {
      scripts[i] = *previous;
    } else {
      // Not in the font before it (or first in the text): try the script that comes next.
      const std::optional<FontScript>& next = nextStrong[i + 1];
      scripts[i] = next && hasGlyph(*next, text[i]) ? *next : FontScript::Latin;
    }
    previous = scripts[i];
  }
  std::vector<ScriptRun> runs;
  for (size_t i = 0; i < text.size(); ++i) {
    if (runs.empty() || runs.back().script != scripts[i]) runs.push_back({i, i, scripts[i]});
    runs.back().end = i + 1;
  }
  return runs;
}

const char* ShapingScript(std::u32string_view run, FontScript script) {
  if (script == FontScript::Thai) return "Thai";
  for (char32_t c : run) {
    if (script == FontScript::Cjk) {
      if (IsKana(c)) return "Kana";
      if (IsHangul(c)) return "Hang";
      if (IsHan(c)) return "Hani";
    } else {
      if (InRange(c, 0x0400, 0x052F)) return "Cyrl";
      if (InRange(c, 0x0370, 0x03FF)) return "Grek";
      if (!IsNeutral(c)) return "Latn";
    }
  }
  return script == FontScript::Cjk ? "Hani" : "Latn";
}

}  // namespace engine
