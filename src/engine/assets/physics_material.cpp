/*
 * Builds a 2D surface material from a JSON object, reusing the JSON asset decoder for parsing and
 * its syntax errors. Keys are then checked one by one, and the first bad one ends the load with
 * its name in the error.
 */
#include "engine/assets/physics_material.h"

#include <fmt/format.h>

#include <array>

#include "engine/assets/basic_assets.h"

namespace engine {

std::span<const std::string_view> PhysicsMaterial2D::Extensions() {
  static constexpr std::array<std::string_view, 1> kExtensions{".json"};
  return kExtensions;
}

std::shared_ptr<PhysicsMaterial2D> PhysicsMaterial2D::Decode(const AssetFile& file, std::string& error) {
  std::shared_ptr<JsonAsset> json = JsonAsset::Decode(file, error);
  if (!json) return nullptr;
  if (!json->Json().is_object()) {
    error = "expected an object with friction and bounciness";
    return nullptr;
  }
  // Starts from the member defaults, so an empty object gives friction 0.4 and bounciness 0.
  auto material = std::make_shared<PhysicsMaterial2D>();
  for (auto& [key, value] : json->Json().items()) {
    float* target = key == "friction" ? &material->friction : key == "bounciness" ? &material->bounciness : nullptr;
    if (!target) {
      error = fmt::format("/{}: unknown key; expected friction or bounciness", key);
      return nullptr;
    }
    bool isBounciness = target == &material->bounciness;
    // The type test comes first because get<float> throws on a string. Friction 1.5 passes,
    // bounciness 1.5 does not.
    if (!value.is_number() || value.get<float>() < 0 || (isBounciness && value.get<float>() > 1)) {
      error = fmt::format("/{}: expected a number {}", key, isBounciness ? "from 0 to 1" : "of 0 or more");
      return nullptr;
    }
    *target = value.get<float>();
  }
  return material;
}

}  // namespace engine
