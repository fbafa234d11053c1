#pragma once
// A label on a canvas, drawn by the text engine: font size in canvas units, bold, alignment in its
// rect, line spacing, wrapping or overflowing sideways, truncating or overflowing downwards, best
// fit, and <color=...> tags. The text is rasterised at the screen's resolution of the canvas and
// kept until the text, its style or its rect changes, or a font source gains faces (a whole face
// the page fetched: the label may have been drawn with boxes).
#include <memory>
#include <string>

#include "engine/gui/graphic.h"
#include "engine/render/text/text_engine.h"
#include "engine/render/text/text_style.h"

namespace engine {

// Unity's numbering, so templates read the same.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};
enum class FontStyle { Normal = 0, Bold = 1 };
enum class HorizontalWrapMode { Wrap = 0, Overflow = 1 };
enum class VerticalWrapMode { Truncate = 0, Overflow = 1 };

// Template values: see enum_codecs.h (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<TextAnchor, void>;
template <>
struct FieldCodec<FontStyle, void>;
template <>
struct FieldCodec<HorizontalWrapMode, void>;
template <>
struct FieldCodec<VerticalWrapMode, void>;

class Text : public Graphic {
 public:
  int fontSize = 14;
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  bool supportRichText = true;
  // Best fit: the largest size from resizeTextMaxSize down to resizeTextMinSize that fits the rect
  // (fontSize is then not used).
  bool resizeTextForBestFit = false;
  int resizeTextMinSize = 10;
  int resizeTextMaxSize = 40;

  const std::string& text() const { return text_; }
  void SetText(std::string text) { text_ = std::move(text); }

  // The size the text wants at fontSize, in canvas units: the widest line (lines break only at
  // "\n"), and the height of all lines when wrapped to the rect's width (if it wraps).
  float preferredWidth() const;
  float preferredHeight() const;

  void PopulateMesh(GraphicMesh& mesh, const MeshContext& context) override;
  // How the last drawing came out (the size best fit chose, in output pixels, and its lines); null
  // before the text was first drawn.
  const TextImage* Drawn() const { return image_.get(); }

 private:
  // The layout style at `pixelsPerUnit` output pixels per canvas unit.
  TextStyle Style(float pixelsPerUnit) const;

  std::string text_;
  // The last rasterisation and what it was made from.
  std::shared_ptr<const TextImage> image_;
  std::string imageText_;
  TextStyle imageStyle_;
  Vector2 imageBox_;
  uint64_t imageFonts_ = 0;  // the font sources' generation it was drawn under
};

}  // namespace engine
