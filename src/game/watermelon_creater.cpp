/*
 * Walks the active children of the fruit container to read the board out, and fills the same
 * container again from saved pieces. The three readouts share one walk and skip children without a
 * Watermelon component. Rebuilding adds to whatever the container already holds.
 */
#include "game/watermelon_creater.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "engine/tween/node_tweens.h"
#include "game/watermelon.h"

namespace plumora {

engine::SceneNode& WatermelonCreater::GetWatermelonParent() const {
  return tans_WatermelonParent ? *tans_WatermelonParent : Node();
}

std::vector<engine::SceneNode*> WatermelonCreater::GetActiveChildren() const {
  std::vector<engine::SceneNode*> active;
  for (const auto& child : GetWatermelonParent().Children())
    if (child->ActiveSelf()) active.push_back(child.get());
  return active;
}

std::vector<FruitData> WatermelonCreater::GetWatermelons() const {
  std::vector<FruitData> board;
  for (engine::SceneNode* child : GetActiveChildren())
    if (auto* piece = child->GetComponent<Watermelon>()) board.push_back(piece->GetFruitData());
  return board;
}

std::vector<WatermelonCreater::KeptPiece> WatermelonCreater::BoardToKeep() const {
  std::vector<KeptPiece> board;
  // A merge of two level 3 pieces is kept as one level 4 at the partner's place; a merge at the
  // maximum level yields no data and is skipped.
  for (engine::SceneNode* child : GetActiveChildren())
    if (auto* piece = child->GetComponent<Watermelon>())
      if (std::optional<FruitData> kept = piece->KeptData()) board.push_back({*kept, piece->GoalsStillToBeTold()});
  return board;
}

int WatermelonCreater::MergesUnderWay() const {
  int merging = 0;
  // Only the surviving piece of a pair is marked as merging, so each merge counts once.
  for (engine::SceneNode* child : GetActiveChildren())
    if (auto* piece = child->GetComponent<Watermelon>(); piece && piece->Merging()) ++merging;
  return merging;
}

bool WatermelonCreater::InstantiateWatermelons(const std::vector<FruitData>& fruitDatas) {
  std::vector<Watermelon*> built;
  for (const FruitData& data : fruitDatas) {
    Watermelon* piece = Watermelon::Create(GetWatermelonParent());
    if (!piece) {
      for (Watermelon* made : built) engine::Destroy(made->Node());
      return false;
    }
    built.push_back(piece);
    // Dressing the piece as new switches its collider off, so EnableWatermelon has to come
    // afterwards to switch it on again.
    piece->SetFruitData(data);
    piece->EnableWatermelon({0, 0});
    piece->Node().SetLocalScale({0.9f, 0.9f, 1});
    engine::DOScale(piece->Node(), 1.0f, 0.3f);
  }
  return true;
}

void WatermelonCreater::Register() {
  engine::ComponentRegistry::Global().Register<WatermelonCreater>(
      "WatermelonCreater", [](auto& b) { b.Field("tans_WatermelonParent", &WatermelonCreater::tans_WatermelonParent); });
}

}  // namespace plumora
