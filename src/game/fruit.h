#pragma once
// A piece of the board as the saved board sees it: a level and a place in world space.
#include "engine/scene/component.h"
#include "save/fruit_data.h"

namespace plumora {

class Fruit : public engine::Component {
 public:
  int cur_level() const { return _cur_level; }
  void cur_level(int level) { _cur_level = level; }

  FruitData GetFruitData() const;
  // Takes the record's level and world position, then lets the piece dress itself for it.
  void SetFruitData(const FruitData& data);

 protected:
  virtual void OnSetFruitData(const FruitData& /*data*/) {}

  int _cur_level = 1;
};

}  // namespace plumora
