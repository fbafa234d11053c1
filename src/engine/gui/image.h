#pragma once
// A sprite on a canvas: drawn as a simple quad, as a nine-slice (corners at the sprite's own size,
// edges and centre stretched), or filled (a bar or a radial sweep cut by fillAmount). Without a
// sprite it draws a rect of its colour.
//
// In templates the sprite is an asset path ("Atlas/Item/金砖2", "Art/Loading/cover_bg"), found
// through the sprite resolver.
#include <memory>
#include <string>

#include "engine/gui/graphic.h"
#include "engine/gui/image_mesh.h"
#include "engine/render/sprite.h"

namespace engine {

// Unity's numbering (2 would be Tiled, which we do not draw).
enum class ImageType { Simple = 0, Sliced = 1, Filled = 3 };

// Template values: see enum_codecs.h (names, or Unity's numbers).
template <class T, class Enable>
struct FieldCodec;
template <>
struct FieldCodec<ImageType, void>;

class Image : public Graphic {
 public:
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  float fillAmount = 1;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;
  bool preserveAspect = false;

  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite);
  // The asset path the sprite came from; empty when it was set from code.
  const std::string& spritePath() const { return spritePath_; }
  // Looks the sprite up by asset path; an unknown path logs a warning and leaves no sprite. An
  // empty path clears the sprite.
  void SetSpritePath(const std::string& path);
  // What templates store: the path, or a handle to a sprite set from code, so that cloning a live
  // node keeps its sprite.
  std::string SpriteReference() const;

  // Makes the rect the sprite's size in canvas units (and its anchors a point, so the size is
  // exactly that). Nothing without a sprite.
  void SetNativeSize();

  void PopulateMesh(GraphicMesh& mesh, const MeshContext& context) override;

 private:
  std::shared_ptr<Sprite> sprite_;
  std::string spritePath_;
};

}  // namespace engine
