#pragma once
// The base of everything a canvas draws (Image, Text): a colour, whether it takes pointer hits, and
// the triangles it draws, built each frame in the node's own rect space (canvas units, y up). The
// scene drawer places those triangles on the screen and applies canvas-group alpha and masks.
//
// A subclass that takes hits but draws nothing (an invisible click catcher) overrides
// PopulateMesh to leave the mesh empty. A graphic gives its node a rect when it wakes, so a node
// made in code can be sized at once; that is why Awake is closed to subclasses (use OnEnable or
// Start).
#include <vector>

#include "engine/core/math.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace engine {

struct GraphicMesh {
  const Bitmap* texture = nullptr;  // null draws solid colour
  std::vector<Vertex> vertices;     // positions in the node's local space
  std::vector<int> indices;

  void Clear() {
    texture = nullptr;
    vertices.clear();
    indices.clear();
  }
  // An axis-aligned quad; uv0 belongs to the (x0, y0) corner and uv1 to (x1, y1).
  void AddQuad(Vector2 p0, Vector2 p1, Color color, Vector2 uv0, Vector2 uv1);
};

struct MeshContext {
  // Output pixels per canvas unit of the graphic's root canvas; text is rasterised at this
  // resolution. Scales of the nodes in between stretch the result instead, so a window that pops
  // open does not rasterise its labels anew on every frame of the animation.
  float pixelsPerUnit = 1;
};

class Graphic : public Component {
 public:
  static constexpr bool kTypedSlot = true;
  Color color = Color::White();
  bool raycastTarget = true;

  // A tint on top of `color` that is never saved: buttons show their states with it.
  Color crossFadeColor() const { return crossFade_; }
  void SetCrossFadeColor(Color tint) { crossFade_ = tint; }
  // What is drawn: `color` times the cross-fade tint.
  Color DrawColor() const { return color * crossFade_; }

  // Fills `mesh` (cleared by the caller) with what this graphic draws.
  virtual void PopulateMesh(GraphicMesh& mesh, const MeshContext& context) = 0;

 protected:
  Graphic() = default;

 private:
  void Awake() final;

  Color crossFade_ = Color::White();
};

}  // namespace engine
