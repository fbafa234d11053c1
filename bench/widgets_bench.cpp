// What a screen of 100 radio buttons (a long tab strip, a skin page) costs when it refreshes
// them all: every button back to unselected, then the current one selected again, and the frame
// that follows (input, updates, the column's layout, drawing into the null renderer).
//
// Measured on the development machine (RelWithDebInfo, one core, the machine busy with other
// builds):
//   BM_RefreshRadioButtons/100        ~1.1 us  (only the two buttons that change touch their nodes)
//   BM_FrameAfterRadioRefresh/100     ~130 us  (mostly the draw list and meshes of 400 images)
#include <benchmark/benchmark.h>

#include <string>

#include "engine/gui/camera.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/image.h"
#include "engine/gui/layout_group.h"
#include "support/harness.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {
namespace {

struct RadioScreen {
  explicit RadioScreen(int count) {
    engine::Scene& scene = game.Scene();
    scene.CreateNode("Main Camera").AddComponent<engine::Camera>();
    engine::SceneNode& canvas = scene.CreateNode("Canvas");
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    engine::SceneNode& column = canvas.CreateChild("tra_tabs");
    column.EnableRect();
    column.SetSizeDelta({1000, 1800});
    column.AddComponent<engine::VerticalLayoutGroup>().spacing = 2;
    group = &column.AddComponent<GRadioButtonLoader>();
    for (int i = 0; i < count; ++i) {
      engine::SceneNode& node = column.CreateChild("tab" + std::to_string(i));
      node.EnableRect();
      node.SetSizeDelta({900, 16});
      node.AddComponent<engine::Image>();
      auto& button = node.AddComponent<GRadioButton>();
      for (const char* part : {"clickTrans", "disTrans", "grayMask"}) {
        engine::SceneNode& look = node.CreateChild(part);
        look.EnableRect();
        look.AddComponent<engine::Image>();
        (part[0] == 'c' ? button.clickTrans : part[0] == 'd' ? button.disTrans : button.grayMask) = &look;
      }
      button.gRadioButtonLoader = group;
      button.Init();
      button.onSelected.Subscribe([this] { ++selections; });
      buttons.push_back(&button);
    }
    game.RunFrames(2);
  }
  void Refresh(int selected) {
    for (GRadioButton* b : buttons) b->ReFresh();
    buttons[static_cast<size_t>(selected)]->Click();
  }

  testing::GameHarness game{{.width = 1080, .height = 1920, .bootGame = false}};
  GRadioButtonLoader* group = nullptr;
  std::vector<GRadioButton*> buttons;
  int selections = 0;
};

void BM_RefreshRadioButtons(benchmark::State& state) {
  RadioScreen screen(static_cast<int>(state.range(0)));
  int selected = 0;
  for (auto _ : state) {
    screen.Refresh(selected);
    selected = (selected + 1) % static_cast<int>(screen.buttons.size());
  }
  benchmark::DoNotOptimize(screen.selections);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RefreshRadioButtons)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterRadioRefresh(benchmark::State& state) {
  RadioScreen screen(static_cast<int>(state.range(0)));
  int selected = 0;
  for (auto _ : state) {
    screen.Refresh(selected);
    screen.game.RunFrames(1);
    selected = (selected + 1) % static_cast<int>(screen.buttons.size());
  }
  benchmark::DoNotOptimize(screen.selections);
}
BENCHMARK(BM_FrameAfterRadioRefresh)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumora
