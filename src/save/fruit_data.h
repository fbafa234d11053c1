#pragma once
// The saved form of one piece on the board: its level and its position in world units. It lives
// here because it is part of the saved board's format; the pieces themselves make and apply it.
#include <tuple>

#include "engine/core/math.h"
#include "engine/json/json_record.h"

namespace plumora {

struct FruitData {
  int fruitLevel = 1;
  float posx = 0;
  float posy = 0;

  void SetData(int level, engine::Vector2 pos) {
    fruitLevel = level;
    posx = pos.x;
    posy = pos.y;
  }

  static constexpr auto JsonFields() {
    return std::tuple(engine::JsonMember("fruitLevel", &FruitData::fruitLevel),
                      engine::JsonMember("posx", &FruitData::posx), engine::JsonMember("posy", &FruitData::posy));
  }
};

}  // namespace plumora
