#pragma once
// Turns styled text into lines of positioned pieces, each drawn with one font in one colour:
// paragraphs at "\n", script runs with their fonts, word wrap, best fit, truncation and alignment.
// All positions are whole pixels from the box's top-left corner, y down.
#include <optional>
#include <string>
#include <vector>

#include "engine/render/text/font_library.h"
#include "engine/render/text/line_breaks.h"
#include "engine/render/text/rich_text.h"
#include "engine/render/text/script_runs.h"
#include "engine/render/text/text_style.h"

namespace engine {

// One run of a paragraph with the font that draws it. Nothing here depends on the size, so best
// fit prepares a text once and lays it out at many sizes.
struct FontRun {
  size_t begin = 0, end = 0;
  FontScript script = FontScript::Latin;
  const FontFace* face = nullptr;  // null when no font at all is installed
  const char* shapingScript = "Latn";
};

struct Paragraph {
  std::u32string text;
  std::vector<Rgba8> colors;
  std::vector<FontRun> runs;
  LineBreaks breaks;
};

struct PreparedText {
  std::vector<Paragraph> paragraphs;
  FontWeight weight = FontWeight::Regular;
  const FontFace* latinFace = nullptr;  // gives the metrics of a text with nothing in it
};

PreparedText PrepareText(const StyledText& text, FontWeight weight, HanVariant han, FontLibrary& fonts);

// A piece of a line: one font, one colour.
struct TextPiece {
  std::string utf8;
  const FontFace* face = nullptr;
  const char* shapingScript = "Latn";
  Rgba8 color = kWhite;
  int x = 0;         // left edge
  int baseline = 0;  // y of the baseline
};

struct TextLine {
  int top = 0;
  int width = 0;
  size_t firstPiece = 0, pieceCount = 0;
};

struct TextLayout {
  std::vector<TextPiece> pieces;
  std::vector<TextLine> lines;
  int fontSize = 0;
  int ascent = 0, descent = 0;  // the deepest of the fonts in the text, so no line cuts a glyph
  int width = 0;                // widest line
  int height = 0;               // first line's top to last line's bottom
  bool cutWord = false;         // a word longer than its line was cut between clusters
};

// Lines at `fontSize`, wrapped at `wrapWidth` when given; pieces start at x = 0, y = 0.
TextLayout LayOutLines(const PreparedText& text, int fontSize, float lineSpacing, std::optional<int> wrapWidth,
                       FontLibrary& fonts);

// The whole job for a box: best fit, wrap, truncation and alignment.
TextLayout LayOutInBox(const PreparedText& text, const TextStyle& style, int boxWidth, int boxHeight,
                       FontLibrary& fonts);

// Sets the shaping script and direction of `font` for `piece` and measures its advance.
int MeasurePiece(TTF_Font* font, const char* shapingScript, const std::string& utf8);

}  // namespace engine
