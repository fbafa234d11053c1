/*
 * Adds quads to a mesh as four corners and two triangles, and gives a waking graphic's node its
 * rect.
 */
#include "engine/gui/graphic.h"

namespace engine {

void GraphicMesh::AddQuad(Vector2 p0, Vector2 p1, Color color, Vector2 uv0, Vector2 uv1) {
  int base = static_cast<int>(vertices.size());
  vertices.push_back({{p0.x, p0.y}, color, {uv0.x, uv0.y}});
  vertices.push_back({{p0.x, p1.y}, color, {uv0.x, uv1.y}});
  vertices.push_back({{p1.x, p1.y}, color, {uv1.x, uv1.y}});
  vertices.push_back({{p1.x, p0.y}, color, {uv1.x, uv0.y}});
  // Counting from base lets several quads share one mesh.
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
}

void Graphic::Awake() { Node().EnableRect(); }

}  // namespace engine

