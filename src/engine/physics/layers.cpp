/*
 * Holds one table of 32 layer names for the whole program and looks it up both ways: by index for
 * a number, by scanning for a name. SetLayerName refuses a name held by another layer, so a scan
 * has at most one match.
 */
#include "engine/physics/layers.h"

#include <array>

#include "engine/app/log.h"

namespace engine {
namespace {

// Built on the first call, so static initialisers elsewhere can already use it. Slots not filled
// here stay empty, which marks a layer as unnamed.
std::array<std::string, LayerMask::kLayerCount>& Names() {
  static std::array<std::string, LayerMask::kLayerCount> names = [] {
    std::array<std::string, LayerMask::kLayerCount> n;
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[LayerMask::kIgnoreRaycastLayer] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    return n;
  }();
  return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed slots hold empty strings, so without this an empty name would match one, at first
  // layer 3.
  if (name.empty()) return -1;
  auto& names = Names();
  for (int i = 0; i < kLayerCount; ++i)
    if (names[static_cast<size_t>(i)] == name) return i;
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= kLayerCount) return {};
  return Names()[static_cast<size_t>(layer)];
}

bool LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= kLayerCount) {
    Log::Error("Layer {} can not be named \"{}\": layers are numbered 0 to 31", layer, name);
    return false;
  }
  if (name.empty()) {
    Log::Error("Layer {} can not be given an empty name", layer);
    return false;
  }
  int holder = NameToLayer(name);
  // A layer may be given the name it already has: holder then equals layer.
  if (holder >= 0 && holder != layer) {
    Log::Error("Layer {} can not be named \"{}\": layer {} has that name", layer, name, holder);
    return false;
  }
  Names()[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  // "Default" and "UI" give 1 | 32 = 33; with no known name the mask stays 0, which contains no
  // layer.
  int mask = 0;
  for (std::string_view name : names) {
    int layer = NameToLayer(name);
    if (layer < 0)
      Log::Warning("Layer mask: no layer is named \"{}\"", name);
    else
      mask |= 1 << layer;
  }
  return mask;
}

}  // namespace engine
