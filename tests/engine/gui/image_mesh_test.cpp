// Image geometry: what each image type puts on the screen, checked by the area and the extent of
// the triangles it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/gui/image.h"
#include "engine/gui/image_mesh.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Adds up half the absolute cross product of each index triple, so winding does not matter and a
// mesh without indices has area 0. Overlapping triangles count twice; a sum equal to the expected
// area together with the right extent therefore speaks against both gaps and overlaps.
float Area(const GraphicMesh& mesh) {
  float area = 0;
  for (size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    Vector2 a = mesh.vertices[static_cast<size_t>(mesh.indices[i])].position;
    Vector2 b = mesh.vertices[static_cast<size_t>(mesh.indices[i + 1])].position;
    Vector2 c = mesh.vertices[static_cast<size_t>(mesh.indices[i + 2])].position;
    area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
  }
  return area;
}

// Reads the vertices and not the indices, so a mesh holding just four copied corners can be
// measured too. An empty mesh would return the inverted start values, a width of -2e9, so callers
// must check for emptiness first.
Rect Extent(const GraphicMesh& mesh) {
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  for (auto& v : mesh.vertices) {
    x0 = std::min(x0, v.position.x);
    y0 = std::min(y0, v.position.y);
    x1 = std::max(x1, v.position.x);
    y1 = std::max(y1, v.position.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

void ExpectRectNear(Rect actual, Rect expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-3) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-3) << what;
}

// The last four arguments are the sprite's rectangle inside the bitmap, in pixels. They are
// written over what FromBitmap set, which lets a test use a part of a larger bitmap.
std::shared_ptr<Sprite> MakeSprite(int bitmapW, int bitmapH, int x, int y, int w, int h) {
  auto bitmap = std::make_shared<Bitmap>(bitmapW, bitmapH);
  auto sprite = Sprite::FromBitmap(bitmap);
  sprite->x = x, sprite->y = y, sprite->width = w, sprite->height = h;
  return sprite;
}

struct FillCase {
  const char* what;
  FillMethod method;
  // The meaning depends on the method. Horizontal takes 0 for left and 1 for right, Vertical 0 for
  // bottom and 1 for top, and Radial360 0 for bottom, 1 for right, 2 for top and 3 for left.
  int origin;
  bool clockwise;
  float amount;
  Rect rect;
  float area;
  Rect extent;  // ignored when nothing is drawn
};

TEST(ImageMeshTest, FilledShapes) {
  const Rect square{-50, -50, 100, 100};
  const Rect wide{-100, -50, 200, 100};
  // Here y points up and radial fills turn about the centre. An eighth clockwise from the left
  // sweeps from the middle of the left edge to the top-left corner: a triangle of 50 * 50 / 2 =
  // 1250 whose extent is the whole top-left quarter.
  const FillCase cases[] = {
      {"nothing at 0", FillMethod::Radial360, 0, true, 0, square, 0, {}},
      {"nothing below 0", FillMethod::Horizontal, 0, true, -0.5f, square, 0, {}},
      {"all at 1", FillMethod::Radial360, 2, false, 1, square, 10000, square},
      {"all above 1", FillMethod::Vertical, 0, true, 3, square, 10000, square},
      {"bar from the left", FillMethod::Horizontal, 0, true, 0.3f, square, 3000, {-50, -50, 30, 100}},
      {"bar from the right", FillMethod::Horizontal, 1, true, 0.3f, square, 3000, {20, -50, 30, 100}},
      {"bar from the bottom", FillMethod::Vertical, 0, true, 0.5f, square, 5000, {-50, -50, 100, 50}},
      {"bar from the top", FillMethod::Vertical, 1, true, 0.25f, square, 2500, {-50, 25, 100, 25}},
      {"quarter clockwise from the bottom", FillMethod::Radial360, 0, true, 0.25f, square, 2500, {-50, -50, 50, 50}},
      {"quarter anticlockwise from the bottom", FillMethod::Radial360, 0, false, 0.25f, square, 2500, {0, -50, 50, 50}},
      {"half clockwise from the top", FillMethod::Radial360, 2, true, 0.5f, square, 5000, {0, -50, 50, 100}},
      {"eighth clockwise from the left", FillMethod::Radial360, 3, true, 0.125f, square, 1250, {-50, 0, 50, 50}},
      {"three quarters clockwise from the right", FillMethod::Radial360, 1, true, 0.75f, square, 7500, square},
      {"quarter of a wide rect", FillMethod::Radial360, 0, true, 0.25f, wide, 5000, {-100, -50, 100, 50}},
  };
  for (const FillCase& c : cases) {
    // A fresh mesh for each case keeps the area and the emptiness check about that case alone.
    GraphicMesh mesh;
    AddFilledMesh(mesh, c.rect, nullptr, Color::White(), c.method, c.origin, c.clockwise, c.amount);
    EXPECT_NEAR(Area(mesh), c.area, 0.05f) << c.what;
    // The area is a literal from the table, so comparing with exactly 0 is sound. Such a case must
    // add no vertices at all, not merely flat triangles, and Extent has no meaning for it.
    if (c.area == 0) {
      EXPECT_TRUE(mesh.vertices.empty()) << c.what;
      continue;
    }
    ExpectRectNear(Extent(mesh), c.extent, c.what);
  }
}

TEST(ImageMeshTest, FilledBarTakesTheMatchingPartOfTheSprite) {
  // The sprite is the right half of a 200 x 100 bitmap.
  auto sprite = MakeSprite(200, 100, 100, 0, 100, 100);
  GraphicMesh mesh;
  // The sprite spans u from 100 / 200 = 0.5 to 1. Filling half of it from the left must stop at
  // 0.75, cutting the picture off instead of squeezing it into the bar.
  AddFilledMesh(mesh, {0, 0, 100, 100}, sprite.get(), Color::White(), FillMethod::Horizontal, 0, true, 0.5f);
  float u0 = 1, u1 = 0;
  for (auto& v : mesh.vertices) {
    u0 = std::min(u0, v.uv.x);
    u1 = std::max(u1, v.uv.x);
  }
  EXPECT_FLOAT_EQ(u0, 0.5f);
  EXPECT_FLOAT_EQ(u1, 0.75f);
}

TEST(ImageMeshTest, SlicedKeepsCornersAtTheSpritesSize) {
  auto sprite = MakeSprite(30, 30, 0, 0, 30, 30);
  sprite->borderLeft = sprite->borderRight = sprite->borderBottom = sprite->borderTop = 10;
  GraphicMesh mesh;
  AddSlicedMesh(mesh, {-100, -50, 200, 100}, sprite.get(), Color::White(), true);
  // Nine patches of four vertices each. This has to be an ASSERT because the lines below index and
  // slice the vertices.
  ASSERT_EQ(mesh.vertices.size(), 9u * 4);
  // The first quad is the bottom-left corner: 10 x 10 units showing the sprite's 10 x 10 corner
  // (texture rows run top to bottom, so its bottom row is v = 1).
  ExpectRectNear(Extent(GraphicMesh{nullptr, {mesh.vertices.begin(), mesh.vertices.begin() + 4}, {}}),
                 {-100, -50, 10, 10}, "bottom-left corner");
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv.x, 0);
  EXPECT_FLOAT_EQ(mesh.vertices[0].uv.y, 1);
  // Vertex 2 is the corner's opposite point, 10 of 30 pixels in from both edges: u = 10 / 30 and v
  // = 1 - 10 / 30.
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, 1.0f / 3);
  EXPECT_FLOAT_EQ(mesh.vertices[2].uv.y, 2.0f / 3);
  EXPECT_NEAR(Area(mesh), 200 * 100, 0.01f);

  GraphicMesh hollow;
  AddSlicedMesh(hollow, {-100, -50, 200, 100}, sprite.get(), Color::White(), false);
  // Without the centre a hole of (200 - 2 * 10) by (100 - 2 * 10) is left open, so just the frame
  // of 5600 remains.
  EXPECT_NEAR(Area(hollow), 200 * 100 - 180 * 80, 0.01f);

  // Narrower than both borders: the borders share the width.
  GraphicMesh narrow;
  // The borders want 10 + 10 units but the rect is 10 wide, so each gets 5. The height of 100 has
  // room for both, so the corner stays 10 high.
  AddSlicedMesh(narrow, {0, 0, 10, 100}, sprite.get(), Color::White(), true);
  ExpectRectNear(Extent(GraphicMesh{nullptr, {narrow.vertices.begin(), narrow.vertices.begin() + 4}, {}}),
                 {0, 0, 5, 10}, "squeezed corner");
  EXPECT_NEAR(Area(narrow), 10 * 100, 0.01f);

  // A sprite without borders is drawn whole.
  GraphicMesh plain;
  // The temporary sprite lives until the end of this statement, long enough for the raw pointer
  // passed to the call.
  AddSlicedMesh(plain, {0, 0, 10, 100}, MakeSprite(30, 30, 0, 0, 30, 30).get(), Color::White(), true);
  EXPECT_EQ(plain.vertices.size(), 4u);
}

TEST(ImageMeshTest, NativeSizeAndPreservedAspect) {
  Scene scene;
  SceneNode& parent = scene.CreateNode("Parent");
  parent.EnableRect();
  parent.SetSizeDelta({500, 500});
  SceneNode& node = parent.CreateChild("img");
  Image& image = node.AddComponent<Image>();
  node.SetAnchors({0, 0}, {1, 1});
  node.SetSizeDelta({0, 0});
  image.SetSprite(MakeSprite(200, 100, 0, 0, 200, 100));

  image.preserveAspect = true;
  // With both anchors on one point the size delta is the size itself, so the rect is 100 x 100.
  node.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  node.SetSizeDelta({100, 100});
  GraphicMesh fitted;
  // The 200 x 100 sprite is scaled by 0.5 to fit the width, and the 50 units of height left over
  // are split evenly above and below.
  image.PopulateMesh(fitted, {});
  ExpectRectNear(Extent(fitted), {-50, -25, 100, 50}, "fitted into a square");

  // Stretched anchors would add the parent's 500 x 500 to the size delta. SetNativeSize must bring
  // the anchors together for the rect to come out at 200 x 100.
  node.SetAnchors({0, 0}, {1, 1});
  node.SetSizeDelta({0, 0});
  image.SetNativeSize();
  EXPECT_EQ(node.AnchorMax(), node.AnchorMin());
  EXPECT_EQ(node.RectSize(), (Vector2{200, 100}));

  // Without a sprite there is no native size to take.
  image.SetSprite(nullptr);
  // The anchors are still together from the call before, so this makes the rect 7 x 7, a size that
  // a wrongly applied native size would overwrite.
  node.SetSizeDelta({7, 7});
  image.SetNativeSize();
  EXPECT_EQ(node.RectSize(), (Vector2{7, 7}));
}

}  // namespace
}  // namespace engine
