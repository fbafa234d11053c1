#pragma once
// Layers 0..31 by number and by name, as the Unity project had them: the engine names Unity's
// built-in layers ("Default", "TransparentFX", "Ignore Raycast", "Water", "UI") and the game names
// its own ("Collider", "Lose", ...) once at start-up. A layer mask has bit n set for layer n.
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class LayerMask {
 public:
  static constexpr int kLayerCount = 32;
  static constexpr int kEverything = ~0;
  static constexpr int kIgnoreRaycastLayer = 2;
  // What raycasts hit when the caller gives no mask: every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  // The layer's number, or -1 when no layer has this name.
  static int NameToLayer(std::string_view name);
  // The layer's name; empty for an unnamed layer or a number outside 0..31.
  static std::string LayerToName(int layer);
  // Names a layer; false (and a logged error) for a number outside 0..31, an empty name, or a name
  // another layer already has. Built-in names may be replaced, as in a project's settings.
  static bool SetLayerName(int layer, std::string name);
  // The mask of the named layers; unknown names are skipped with a logged warning.
  static int GetMask(std::initializer_list<std::string_view> names);
  static bool Contains(int mask, int layer) { return layer >= 0 && layer < kLayerCount && ((mask >> layer) & 1); }
};

}  // namespace engine
