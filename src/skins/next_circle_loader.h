#pragma once
// A skin loader of the evolution ring: every placed skin is scaled to fill its cell's width, so
// a cherry and a watermelon show at the same size in the ring.
#include <optional>

#include "engine/core/math.h"
#include "skins/skin_loader.h"

namespace plumora {

class NextCircleLoader : public SkinLoader {
 public:
  // The cell's rect, taken the first time a skin is placed.
  std::optional<engine::Rect> parent_Trans_Load_Rect;
  std::optional<engine::Rect> tempObj_Rect;

  static void Register();

 private:
  void AfterLoad(engine::SceneNode& instance) override;
};

}  // namespace plumora
