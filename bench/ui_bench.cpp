// What opening and closing a popup costs: a window of the shape our popups have (its own canvas, a
// black background, a panel with a label and two buttons, the built-in pop animation) shown and
// hidden through the real window manager, on the real interface root, headless.
//
//   BM_ShowHidePopup       the two calls alone: depth, hooks, tables (the window exists already)
//   BM_ShowHidePopupFrames show, a frame, hide, a frame: what the player's frames carry
//
// Measured on the development machine (RelWithDebInfo, one core, other builds running):
//   BM_ShowHidePopup         ~1.3 us   (show and hide of a created window)
//   BM_ShowHidePopupFrames   ~11 us    (per show-frame-hide-frame, so ~5 us per frame)
#include <benchmark/benchmark.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/assets/asset_source.h"
#include "engine/assets/resources.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/ui_components.h"
#include "ui/ui_tools.h"

namespace plumora {
namespace {

constexpr const char* kPopupTemplate = R"({
  "name": "Panel_BenchPopup", "layer": 5,
  "rect": { "anchorMin": [0, 0], "anchorMax": [1, 1], "size": [0, 0] },
  "components": [ { "type": "Canvas", "overrideSorting": true } ],
  "children": [ {
    "name": "tra_panel", "rect": { "size": [860, 620] },
    "components": [ { "type": "Image", "color": "#fff8ee" } ],
    "children": [
      { "name": "txt_title", "rect": { "pos": [0, 180], "size": [760, 120] },
        "components": [ { "type": "Text", "text": "Continue your last game?", "fontSize": 48, "alignment": "MiddleCenter" } ] },
      { "name": "btn_ok", "rect": { "pos": [200, -200], "size": [300, 120] },
        "components": [ { "type": "Image", "color": "#4caf50" }, { "type": "SG_BtnScale" } ] },
      { "name": "btn_cancel", "rect": { "pos": [-200, -200], "size": [300, 120] },
        "components": [ { "type": "Image", "color": "#9e9e9e" }, { "type": "SG_BtnScale" } ] } ] } ]
})";

class Panel_BenchPopup : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_BenchPopup"; }
  static std::string_view ResourcePath() { return "Bench/Panel_BenchPopup"; }

 protected:
  void OnInitProperty(UIWindowProperty& p) override {
    p.windowType = UIWindowType::Popup;
    p.bgMaskMode = UIWindowBgMaskMode::Black;
    _showAnimation = UITools::FindDeepChild(Node(), "tra_panel");
  }
};

// The real interface root and the popup's template in memory, the manager up, the popup created.
struct Setup {
  Setup() {
    RegisterUiComponents();
    std::ifstream in(engine::Resources::Root() / "UIPrefabs/UI Root.json", std::ios::binary);
    source->Add("UIPrefabs/UI Root.json", std::string((std::istreambuf_iterator<char>(in)), {}));
    source->Add("Bench/Panel_BenchPopup.json", std::string(kPopupTemplate));
    engine::Resources::SetSource(source);
    harness = std::make_unique<testing::GameHarness>(testing::HarnessOptions{.bootGame = false});
    UIManager::Instance().PreLoadWindow<Panel_BenchPopup>();
    harness->RunFrames(1);
  }
  ~Setup() {
    harness.reset();
    engine::Resources::SetSource(nullptr);
  }
  std::shared_ptr<engine::MemorySource> source = std::make_shared<engine::MemorySource>();
  std::unique_ptr<testing::GameHarness> harness;
};

void BM_ShowHidePopup(benchmark::State& state) {
  Setup setup;
  UIManager& ui = UIManager::Instance();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ui.ShowWindow<Panel_BenchPopup>());
    ui.HideWindow<Panel_BenchPopup>();
  }
  if (!ui.GetWindow<Panel_BenchPopup>(AutoCreate::No, AutoShow::No)) state.SkipWithError("the popup was not created");
}
BENCHMARK(BM_ShowHidePopup)->Unit(benchmark::kMicrosecond);

void BM_ShowHidePopupFrames(benchmark::State& state) {
  Setup setup;
  UIManager& ui = UIManager::Instance();
  for (auto _ : state) {
    ui.ShowWindow<Panel_BenchPopup>();
    setup.harness->RunFrames(1);
    ui.HideWindow<Panel_BenchPopup>();
    setup.harness->RunFrames(1);
  }
  state.SetItemsProcessed(state.iterations() * 2);  // frames
}
BENCHMARK(BM_ShowHidePopupFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace plumora
