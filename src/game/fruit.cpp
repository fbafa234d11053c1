/*
 * Copies a piece's level and world position to and from its save record; OnSetFruitData runs last,
 * once both are set.
 */
#include "game/fruit.h"

#include "engine/scene/scene_node.h"

namespace plumora {

FruitData Fruit::GetFruitData() const {
  FruitData data;
  engine::Vector3 world = Node().Position();
  data.SetData(_cur_level, {world.x, world.y});
  return data;
}

void Fruit::SetFruitData(const FruitData& data) {
  _cur_level = data.fruitLevel;
  Node().SetPosition({data.posx, data.posy, 0});
  OnSetFruitData(data);
}

}  // namespace plumora
