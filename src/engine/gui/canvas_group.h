#pragma once
// Settings shared by everything beneath a node: an alpha that multiplies down the tree, whether
// the controls beneath are interactable, and whether the graphics beneath take pointer hits. A group
// with ignoreParentGroups starts afresh instead of combining with the groups above it.
#include <cstdint>
#include <vector>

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

// The canvas groups at and above one node, for a control that asks every frame whether it may be
// used. They are looked for again only once the scene's activity stamp has moved (a parent, a
// component or an enabled flag changed); their settings are plain fields, read at every ask.
class CanvasGroupsAbove {
 public:
  // As CanvasGroup::AllowsInteraction(node).
  bool AllowInteraction(const SceneNode& node);

 private:
  struct Found {
    const CanvasGroup* group;
    const SceneNode* node;
  };
  std::vector<Found> groups_;  // nearest node first, each node's in component order
  const SceneNode* node_ = nullptr;
  uint64_t stamp_ = 0;
};

}  // namespace engine
