// Labels on the text engine: preferred sizes, best fit, colour tags, and rasterising only when
// something changed.
#include <gtest/gtest.h>

#include "engine/gui/text.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

// Each test gets its own scene holding one node with one label.
class TextTest : public ::testing::Test {
 protected:
  // The fixed 400 by 100 box and font size 40 are the baseline that the tests' width and height
  // limits are measured against.
  void SetUp() override {
    node.EnableRect();
    node.SetSizeDelta({400, 100});
    text.fontSize = 40;
  }
  // Builds the label's mesh afresh on each call. pixelsPerUnit is the number of bitmap pixels per
  // canvas unit.
  GraphicMesh Populate(float pixelsPerUnit = 1) {
    GraphicMesh mesh;
    text.PopulateMesh(mesh, {pixelsPerUnit});
    return mesh;
  }
  // Vertex 1 stands straight above vertex 0, so their y difference is the height of the quad.
  static float Height(const GraphicMesh& mesh) { return mesh.vertices[1].position.y - mesh.vertices[0].position.y; }

  Scene scene;
  // Members are built in declaration order: the scene must come before its node, and the node
  // before the label added to it.
  SceneNode& node = scene.CreateNode("txt_score");
  Text& text = node.AddComponent<Text>();
};

TEST_F(TextTest, PreferredSizeFollowsTheTextAndTheRectWidth) {
  text.SetText("1234");
  float four = text.preferredWidth();
  text.SetText("12345678");
  EXPECT_GT(text.preferredWidth(), four * 1.7f);
  // Twice the digits should give about twice the width; 1.7 to 2.3 leaves room for the font's
  // spacing.
  EXPECT_LT(text.preferredWidth(), four * 2.3f);

  text.SetText("many words that need more than one line in a narrow box");
  float wide = text.preferredHeight();
  node.SetSizeDelta({100, 100});
  EXPECT_GT(text.preferredHeight(), wide * 2);
  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  float oneLine = text.preferredHeight();
  // One line is under half the wrapped height, which shows that the sentence really did wrap at
  // width 400.
  EXPECT_LT(oneLine, wide / 2);
  EXPECT_GT(text.preferredWidth(), 400);
  // Tags take no room.
  text.SetText("<color=#ff0000>1234</color>");
  // The first width was measured in a 400 wide box with the default overflow mode, this one at 100
  // with Overflow, so neither may affect the preferred width.
  EXPECT_FLOAT_EQ(text.preferredWidth(), four);
}

TEST_F(TextTest, RasterisesAtTheScreenResolutionAndOnlyWhenSomethingChanged) {
  text.SetText("888");
  GraphicMesh mesh = Populate(0.5f);
  ASSERT_TRUE(mesh.texture);
  // Half a pixel per unit: the bitmap has half the height of the quad it is drawn on.
  EXPECT_NEAR(Height(mesh), mesh.texture->height * 2.0f, 1e-3);
  // The bitmap's address serves as its identity: the same pointer means the picture was reused,
  // another one that it was made again.
  const Bitmap* first = mesh.texture;
  EXPECT_EQ(Populate(0.5f).texture, first);
  text.SetText("889");
  EXPECT_NE(Populate(0.5f).texture, first);
  text.SetText("");
  EXPECT_TRUE(Populate(0.5f).vertices.empty());
}

TEST_F(TextTest, BestFitShrinksIntoTheRect) {
  text.SetText("a label much too long for its box");
  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  node.SetSizeDelta({200, 60});
  // Measured at size 40 before best fit is on. The maximum size below is also 40, so fitting can
  // only keep or shrink this height.
  float natural = Height(Populate());
  text.resizeTextForBestFit = true;
  text.resizeTextMinSize = 8;
  text.resizeTextMaxSize = 40;
  GraphicMesh fitted = Populate();
  EXPECT_LT(Height(fitted), natural);
  float width = fitted.vertices[2].position.x - fitted.vertices[0].position.x;
  EXPECT_LE(width, 200 + 1);
}

TEST_F(TextTest, ColourTagsColourTheirSpanAndTheGraphicColourTintsTheRest) {
  text.SetText("<color=#00ff00>||||</color>||||");
  text.horizontalOverflow = HorizontalWrapMode::Overflow;
  text.color = Color{1, 0, 0, 1};
  GraphicMesh mesh = Populate();
  ASSERT_TRUE(mesh.texture);
  EXPECT_EQ(mesh.vertices[0].color, (Color{1, 0, 0, 1}));  // the tint multiplies the bitmap
  const Bitmap& b = *mesh.texture;
  int greenLeft = 0, whiteRight = 0;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const uint8_t* p = b.Pixel(x, y);
      if (p[3] < 200) continue;
      // Four bars stand on each side of the closing tag, so the middle of the bitmap parts the
      // green span from the plain one.
      if (x < b.width / 2 && p[1] > 200 && p[0] < 60) ++greenLeft;
      if (x >= b.width / 2 && p[0] > 200 && p[1] > 200 && p[2] > 200) ++whiteRight;
    }
  EXPECT_GT(greenLeft, 10);
  EXPECT_GT(whiteRight, 10);

  // With tags off, 31 characters are drawn instead of 8.
  text.supportRichText = false;  // tags shown as written take more room
  EXPECT_GT(Populate().texture->width, b.width * 2);
}

}  // namespace
}  // namespace engine
