#pragma once
// Surface properties of 2D colliders, shipped as JSON: { "friction": 0.4, "bounciness": 0.1 }.
// A missing key keeps its default; an unknown key or a value out of range fails the load, so a typo
// in a material does not quietly make the pieces slide.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/assets/asset.h"

namespace engine {

class PhysicsMaterial2D : public Asset {
 public:
  float friction = 0.4f;  // >= 0
  float bounciness = 0;   // 0 (no bounce) .. 1 (keeps all speed)

  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<PhysicsMaterial2D> Decode(const AssetFile& file, std::string& error);
};

}  // namespace engine
