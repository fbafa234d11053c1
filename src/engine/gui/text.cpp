/*
 * Maps a label's fields to a text engine style, measures the text with it and draws the text as
 * one textured quad. Style is the shared step: the two measuring methods take it at scale 1 and
 * then override its size, while PopulateMesh takes it at the canvas's pixel scale. PopulateMesh
 * keeps the last image together with the inputs it was made from, and renders again only when
 * there is no image or one of those inputs differs.
 */
#include "engine/gui/text.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

int ScaledSize(int size, float pixelsPerUnit) {
  // Rounds to the nearest pixel but not below 1: size 14 at scale 1.5 gives 21, size 1 at 0.3
  // rounds to 0 and becomes 1.
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * pixelsPerUnit)));
}

}  // namespace

TextStyle Text::Style(float pixelsPerUnit) const {
  TextStyle style;
  // Anchors are numbered row by row, three to a row: LowerCenter is 7, so column 1 and row 2,
  // centered at the bottom.
  int column = static_cast<int>(alignment) % 3;
  int row = static_cast<int>(alignment) / 3;
  style.horizontal = column == 0 ? HorizontalAlign::Left : column == 1 ? HorizontalAlign::Center : HorizontalAlign::Right;
  style.vertical = row == 0 ? VerticalAlign::Top : row == 1 ? VerticalAlign::Middle : VerticalAlign::Bottom;
  style.weight = fontStyle == FontStyle::Bold ? FontWeight::Bold : FontWeight::Regular;
  style.lineSpacing = lineSpacing;
  style.wrap = horizontalOverflow == HorizontalWrapMode::Wrap ? TextWrap::Wrap : TextWrap::Overflow;
  style.overflow = verticalOverflow == VerticalWrapMode::Truncate ? VerticalOverflow::Truncate : VerticalOverflow::Overflow;
  style.richText = supportRichText ? RichText::On : RichText::Off;
  if (resizeTextForBestFit) {
    style.fontSize = ScaledSize(resizeTextMaxSize, pixelsPerUnit);
    // Capped at the maximum, so a minimum set above it cannot turn the range around.
    style.bestFitMinSize = std::min(style.fontSize, ScaledSize(resizeTextMinSize, pixelsPerUnit));
  } else {
    style.fontSize = ScaledSize(fontSize, pixelsPerUnit);
  }
  return style;
}

float Text::preferredWidth() const {
  TextStyle style = Style(1);
  // With best fit on, Style put the maximum size in fontSize; these two lines return to the plain
  // font size.
  style.bestFitMinSize.reset();
  style.fontSize = std::max(1, fontSize);
  style.wrap = TextWrap::Overflow;
  return TextEngine::Shared().Measure(text_, style).x;
}

float Text::preferredHeight() const {
  TextStyle style = Style(1);
  style.bestFitMinSize.reset();
  style.fontSize = std::max(1, fontSize);
  std::optional<float> wrapWidth;
  if (style.wrap == TextWrap::Wrap) wrapWidth = Node().RectSize().x;
  return TextEngine::Shared().Measure(text_, style, wrapWidth).y;
}

void Text::PopulateMesh(GraphicMesh& mesh, const MeshContext& context) {
  if (text_.empty() || context.pixelsPerUnit <= 0) return;
  float ppu = context.pixelsPerUnit;
  Rect rect = Node().LocalRect();
  TextStyle style = Style(ppu);
  // Whole pixels, so rect changes that round to the same box reuse the image: widths 100.2 and
  // 100.4 at scale 1 both give 100.
  Vector2 box{std::round(rect.width * ppu), std::round(rect.height * ppu)};
  const uint64_t fonts = FontSource::Generation();
  if (!image_ || imageText_ != text_ || !(imageStyle_ == style) || imageBox_ != box || imageFonts_ != fonts) {
    // The generation is the one from before drawing: a face that arrives while this text is
    // drawn is used the next frame.
    image_ = TextEngine::Shared().Render(text_, style, box);
    imageText_ = text_;
    imageStyle_ = style;
    imageBox_ = box;
    imageFonts_ = fonts;
  }
  if (!image_ || !image_->bitmap) return;
  const Bitmap& bitmap = *image_->bitmap;
  // The bitmap is placed from the rect's top-left corner, in pixels with y down.
  Vector2 topLeft{rect.x + image_->offset.x / ppu, rect.yMax() - image_->offset.y / ppu};
  Vector2 bottomRight = topLeft + Vector2{bitmap.width / ppu, -bitmap.height / ppu};
  mesh.texture = &bitmap;
  // The quad's lower corner comes first, so v runs from 1 to 0 because the bitmap's y points down.
  mesh.AddQuad({topLeft.x, bottomRight.y}, {bottomRight.x, topLeft.y}, DrawColor(), {0, 1}, {1, 0});
}

}  // namespace engine
