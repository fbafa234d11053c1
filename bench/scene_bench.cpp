// Cloning object templates: windows and list items are cloned from templates at run time, so a
// large one must clone quickly.
#include <benchmark/benchmark.h>

#include "engine/scene/template.h"

namespace {

// Carried by each node of the test tree, so a clone has a plain field and a node reference to fill
// as well as the nodes themselves.
class Marker : public engine::Component {
 public:
  int value = 0;
  engine::Ref<engine::SceneNode> target;
};

// Builds depth first; `budget` is shared by reference across the recursion, so it counts the nodes
// still to make and gives each a distinct name and value.
nlohmann::json NodeTree(int& budget, int depth) {
  nlohmann::json node = {{"name", "n" + std::to_string(budget)},
                         {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                         {"components", {{{"type", "BenchMarker"}, {"value", budget}, {"target", "."}}}}};
  --budget;
  nlohmann::json children = nlohmann::json::array();
  // Depth 4 gets no children, so a full subtree under the root holds 1 + 4 + 16 + 64 = 85 nodes; a
  // budget of 200 gives the root two of these and one of 29.
  for (int i = 0; i < 4 && budget > 0 && depth < 4; ++i) children.push_back(NodeTree(budget, depth + 1));
  while (depth == 0 && budget > 0) children.push_back(NodeTree(budget, 1));
  node["children"] = children;
  return node;
}

void BM_Clone200NodeTemplate(benchmark::State& state) {
  engine::ComponentRegistry::Global().Register<Marker>("BenchMarker", [](engine::ComponentBinder<Marker>& b) {
    b.Field("value", &Marker::value).Field("target", &Marker::target);
  });
  int budget = 200;
  std::string error;
  auto t = engine::Template::Parse(NodeTree(budget, 0), "bench", error);
  if (!t) {
    state.SkipWithError(error.c_str());
    return;
  }
  engine::Scene scene;
  for (auto _ : state) {
    engine::SceneNode& clone = t->Instantiate(nullptr, scene);
    // Removal stays out of the measured time, and doing it each round keeps clones from piling up
    // in the scene.
    state.PauseTiming();
    scene.Destroy(clone);
    scene.FreeDestroyed();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Clone200NodeTemplate)->Unit(benchmark::kMicrosecond);

}  // namespace
