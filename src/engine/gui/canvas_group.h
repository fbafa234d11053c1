#pragma once
// Settings shared by everything beneath a node: an alpha that multiplies down the tree, whether
// the controls beneath are interactable, and whether the graphics beneath take pointer hits. A group
// with ignoreParentGroups starts afresh instead of combining with the groups above it.
#include "engine/scene/component.h"

namespace engine {

class CanvasGroup final : public Component {
 public:
  static constexpr bool kTypedSlot = true;
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  // False when an enabled group at or above `node` makes its controls non-interactable.
  static bool AllowsInteraction(const SceneNode& node);
  // False when the enabled groups at or above `node` let pointers pass through its graphics.
  static bool BlocksRaycasts(const SceneNode& node);
};

}  // namespace engine
