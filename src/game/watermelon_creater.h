#pragma once
// The fruit container of the play window: every dropped, landed or merged piece lives under it,
// so the board is exactly its active pieces. It reads the board out for saving and builds it
// again from a saved one.
#include <vector>

#include "engine/scene/component.h"
#include "save/fruit_data.h"

namespace plumora {

class Watermelon;

class WatermelonCreater : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> tans_WatermelonParent;

  engine::SceneNode& GetWatermelonParent() const;
  // The saved form of every active piece, in child order, as the pieces stand this frame.
  std::vector<FruitData> GetWatermelons() const;
  // A piece of the board a continued game starts from, and whether the level's goals are still to
  // be told of it (Watermelon::GoalsStillToBeTold).
  struct KeptPiece {
    FruitData data;
    bool goalsStillToBeTold = false;
  };
  // The board a continued game starts from: as GetWatermelons, but with each merge still under way
  // kept as the piece it makes.
  std::vector<KeptPiece> BoardToKeep() const;
  // The merges whose pieces are still gliding together, not counted yet.
  int MergesUnderWay() const;
  // The active children of the container, in child order.
  std::vector<engine::SceneNode*> GetActiveChildren() const;
  // Rebuilds saved pieces where they were; they settle under gravity from there, as if just
  // dropped, and grow in from 0.9 so the board does not simply blink into place. False when a
  // piece cannot be made (the piece template is broken): then none of them is left in the box.
  bool InstantiateWatermelons(const std::vector<FruitData>& fruitDatas);

  static void Register();
};

}  // namespace plumora
