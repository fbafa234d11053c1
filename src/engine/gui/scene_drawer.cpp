#include "engine/gui/scene_drawer.h"

#include <algorithm>
#include <cmath>

#include "engine/gui/canvas.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/graphic.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

struct PixelBox {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

PixelBox ToPixels(const Affine2& toOutput, const Rect& world) {
  Vector2 a = toOutput.Apply({world.x, world.y});
  Vector2 b = toOutput.Apply({world.xMax(), world.yMax()});
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace

void DrawScene(Scene& scene, Renderer& renderer) {
  Canvas::ApplyScreenLayoutToAll();
  Camera* main = Camera::Main();
  renderer.BeginFrame(main ? main->backgroundColor : Color::Black());

  // The frame loop is single-threaded; reusing the buffers keeps a frame free of allocations.
  static DrawList list;
  static GraphicMesh mesh;
  static std::vector<Affine2> views;
  static std::vector<float> pixelsPerCanvasUnit;
  CollectDrawList(scene, list);

  Vector2 output{static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())};
  views.clear();
  pixelsPerCanvasUnit.clear();
  for (const CanvasView& v : list.views) {
    views.push_back(v.camera.WorldToOutput(output));
    pixelsPerCanvasUnit.push_back(v.worldPerCanvasUnit / v.camera.UnitsPerPixel(output.y));
  }

  int clipSet = -1;  // the clip the renderer has now
  for (const DrawItem& item : list.items) {
    Graphic* g = item.graphic;
    if (!item.visible || item.groupAlpha <= 0 || g->DrawColor().a <= 0) continue;
    const Affine2& toOutput = views[static_cast<size_t>(item.view)];

    if (item.clip != clipSet) {
      if (item.clip < 0) {
        renderer.SetClip(nullptr);
      } else {
        PixelBox box = ToPixels(toOutput, list.clips[static_cast<size_t>(item.clip)]);
        if (box.Empty()) continue;
        Rect pixels{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
        renderer.SetClip(&pixels);
      }
      clipSet = item.clip;
    }

    Affine2 m = toOutput * g->Node().LocalToWorld();
    MeshContext context{pixelsPerCanvasUnit[static_cast<size_t>(item.view)]};
    mesh.Clear();
    g->PopulateMesh(mesh, context);
    if (mesh.vertices.empty()) continue;

    PixelBox box{output.x, output.y, 0, 0};
    for (Vertex& v : mesh.vertices) {
      v.position = m.Apply(v.position);
      v.color.a *= item.groupAlpha;
      box.x0 = std::min(box.x0, v.position.x);
      box.y0 = std::min(box.y0, v.position.y);
      box.x1 = std::max(box.x1, v.position.x);
      box.y1 = std::max(box.y1, v.position.y);
    }
    if (box.x1 <= 0 || box.y1 <= 0 || box.x0 >= output.x || box.y0 >= output.y) continue;
    renderer.DrawTriangles(mesh.texture, mesh.vertices, mesh.indices);
  }
  if (clipSet >= 0) renderer.SetClip(nullptr);
  renderer.EndFrame();
}

}  // namespace engine
