// What the interface costs per frame before any pixel is drawn: collecting a canvas of 200 images
// and 50 labels in drawing order, building their triangles and handing them to the null renderer.
// The labels do not change, so after the first frame their rasterisation is reused.
//
// Measured on the development machine (RelWithDebInfo, one core):
//   BM_DrawCanvas/200/50        ~65 us   (draw list, 250 meshes placed on screen, label memo hits)
#include <benchmark/benchmark.h>

#include <string>

#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/image.h"
#include "engine/gui/scene_drawer.h"
#include "engine/gui/screen.h"
#include "engine/gui/text.h"
#include "engine/render/null_renderer.h"
#include "engine/scene/scene.h"

namespace engine {
namespace {

void BM_DrawCanvas(benchmark::State& state) {
  const int images = static_cast<int>(state.range(0));
  const int labels = static_cast<int>(state.range(1));
  Screen::SetSize(1080, 1920);
  Scene scene;
  SceneNode& canvasNode = scene.CreateNode("Canvas");
  canvasNode.AddComponent<Canvas>();
  canvasNode.AddComponent<CanvasScaler>();
  auto sprite = Sprite::FromBitmap(std::make_shared<Bitmap>(90, 90), "piece");
  for (int i = 0; i < images; ++i) {
    SceneNode& n = canvasNode.CreateChild("img" + std::to_string(i));
    Image& image = n.AddComponent<Image>();
    image.SetSprite(sprite);
    n.SetSizeDelta({90, 90});
    n.SetAnchoredPosition({static_cast<float>(i % 10) * 100 - 450, static_cast<float>(i / 10) * 90 - 900});
  }
  for (int i = 0; i < labels; ++i) {
    SceneNode& n = canvasNode.CreateChild("txt" + std::to_string(i));
    Text& text = n.AddComponent<Text>();
    text.SetText("Score " + std::to_string(1000 + i * 37));
    text.fontSize = 40;
    n.SetSizeDelta({300, 60});
    n.SetAnchoredPosition({static_cast<float>(i % 3) * 320 - 320, static_cast<float>(i / 3) * 100 - 800});
  }
  NullRenderer renderer(1080, 1920);
  DrawScene(scene, renderer);  // rasterise the labels once
  for (auto _ : state) DrawScene(scene, renderer);
  state.SetItemsProcessed(state.iterations() * (images + labels));
}
BENCHMARK(BM_DrawCanvas)->Args({200, 50})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace engine
