#include "engine/gui/scene_drawer.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <vector>

#include "engine/gui/canvas.h"
#include "engine/gui/draw_list.h"
#include "engine/gui/frame_draw_list.h"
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

// One mesh of the frame, waiting to be sent: its vertices and indices lie in the frame's buffers.
struct PendingDraw {
  const Bitmap* texture = nullptr;
  size_t firstVertex = 0, vertexCount = 0;
  size_t firstIndex = 0, indexCount = 0;
  std::optional<Rect> clip;  // in output pixels
};

// Whether the mesh is one untextured, fully opaque upright quad over the whole output and not
// clipped within it, so that nothing drawn before it can show.
bool CoversOutputOpaquely(const GraphicMesh& mesh, const std::optional<Rect>& clip, Vector2 output) {
  if (mesh.texture || mesh.vertices.size() != 4 || mesh.indices.size() != 6) return false;
  if (clip && (clip->x > 0 || clip->y > 0 || clip->xMax() < output.x || clip->yMax() < output.y)) return false;
  float x0 = mesh.vertices[0].position.x, x1 = x0, y0 = mesh.vertices[0].position.y, y1 = y0;
  for (const Vertex& v : mesh.vertices) {
    if (v.color.a < 1) return false;
    x0 = std::min(x0, v.position.x);
    x1 = std::max(x1, v.position.x);
    y0 = std::min(y0, v.position.y);
    y1 = std::max(y1, v.position.y);
  }
  if (x0 > 0 || y0 > 0 || x1 < output.x || y1 < output.y) return false;
  // The corners must be those of that box (a rotated quad can span it and still leave gaps).
  for (const Vertex& v : mesh.vertices) {
    bool onX = v.position.x == x0 || v.position.x == x1;
    bool onY = v.position.y == y0 || v.position.y == y1;
    if (!onX || !onY) return false;
  }
  // Two triangles over opposite halves: the four corners distinct and the diagonal shared.
  const std::vector<int>& i = mesh.indices;
  auto corner = [&](int k) { return mesh.vertices[static_cast<size_t>(i[static_cast<size_t>(k)])].position; };
  auto same = [](Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; };
  return same(corner(0), corner(3)) && same(corner(2), corner(4)) && !same(corner(1), corner(5)) &&
         !same(corner(0), corner(2)) && corner(0).x != corner(2).x && corner(0).y != corner(2).y;
}

// FNV-1a over the bytes of what a frame sends.
class Digest {
 public:
  template <class T>
  void Add(const T& value) {
    AddBytes(&value, sizeof value);
  }
  template <class T>
  void AddAll(std::span<const T> values) {
    AddBytes(values.data(), values.size_bytes());
  }
  FrameDigest Value() const { return hash_; }

 private:
  void AddBytes(const void* data, size_t size) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) hash_ = (hash_ ^ p[i]) * 0x100000001b3ull;
  }
  FrameDigest hash_ = 0xcbf29ce484222325ull;
};

}  // namespace

bool DrawScene(Scene& scene, Renderer& renderer, std::optional<FrameDigest>* lastShown) {
  Canvas::ApplyScreenLayoutToAll();
  Camera* main = Camera::Main();
  Color clear = main ? main->backgroundColor : Color::Black();

  // The frame loop is single-threaded; reusing the buffers keeps a frame free of allocations.
  static GraphicMesh mesh;
  static std::vector<Affine2> views;
  static std::vector<float> pixelsPerCanvasUnit;
  const DrawList& list = FrameDrawList::ForDrawing(scene);

  Vector2 output{static_cast<float>(renderer.Width()), static_cast<float>(renderer.Height())};
  views.clear();
  pixelsPerCanvasUnit.clear();
  for (const CanvasView& v : list.views) {
    views.push_back(v.camera.WorldToOutput(output));
    pixelsPerCanvasUnit.push_back(v.worldPerCanvasUnit / v.camera.UnitsPerPixel(output.y));
  }

  // Every mesh of the frame is built first so that the draws hidden under a later opaque layer
  // covering the whole output (the sky behind a window) are never sent to the renderer.
  static std::vector<Vertex> vertices;
  static std::vector<int> indices;
  static std::vector<PendingDraw> draws;
  vertices.clear();
  indices.clear();
  draws.clear();
  size_t firstShown = 0;
  for (const DrawItem& item : list.items) {
    Graphic* g = item.graphic;
    if (!item.visible || item.groupAlpha <= 0 || g->DrawColor().a <= 0) continue;
    const Affine2& toOutput = views[static_cast<size_t>(item.view)];

    PendingDraw draw;
    if (item.clip >= 0) {
      PixelBox box = ToPixels(toOutput, list.clips[static_cast<size_t>(item.clip)]);
      if (box.Empty()) continue;
      draw.clip = Rect{box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0};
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
    if (CoversOutputOpaquely(mesh, draw.clip, output)) firstShown = draws.size();
    draw.texture = mesh.texture;
    draw.firstVertex = vertices.size();
    draw.vertexCount = mesh.vertices.size();
    draw.firstIndex = indices.size();
    draw.indexCount = mesh.indices.size();
    vertices.insert(vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    indices.insert(indices.end(), mesh.indices.begin(), mesh.indices.end());
    draws.push_back(draw);
  }

  if (lastShown) {
    Digest digest;
    digest.Add(output);
    digest.Add(clear);
    for (size_t i = firstShown; i < draws.size(); ++i) {
      const PendingDraw& draw = draws[i];
      digest.Add(draw.texture ? draw.texture->token.Serial() : 0);
      digest.Add(draw.clip.has_value());
      if (draw.clip) digest.Add(*draw.clip);
      digest.AddAll(std::span<const Vertex>(vertices).subspan(draw.firstVertex, draw.vertexCount));
      digest.AddAll(std::span<const int>(indices).subspan(draw.firstIndex, draw.indexCount));
    }
    if (*lastShown == digest.Value()) return false;
    *lastShown = digest.Value();
  }

  renderer.BeginFrame(clear);
  bool clipped = false;
  for (size_t i = firstShown; i < draws.size(); ++i) {
    const PendingDraw& draw = draws[i];
    if (draw.clip) {
      renderer.SetClip(&*draw.clip);
      clipped = true;
    } else if (clipped) {
      renderer.SetClip(nullptr);
      clipped = false;
    }
    renderer.DrawTriangles(draw.texture, std::span(vertices).subspan(draw.firstVertex, draw.vertexCount),
                           std::span(indices).subspan(draw.firstIndex, draw.indexCount));
  }
  if (clipped) renderer.SetClip(nullptr);
  renderer.EndFrame();
  return true;
}

}  // namespace engine
