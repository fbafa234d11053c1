/*
 * Answers whether groups at or above a node permit interaction or take pointer hits, by walking
 * from the node to its root until one refuses or one ignores its parents. The cached variant keeps
 * the groups it found and repeats only the decision.
 */
#include "engine/gui/canvas_group.h"

#include "engine/scene/scene.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent()) {
    if (!n->MayHaveComponent<CanvasGroup>()) continue;
    bool stop = false;
    for (auto& c : n->Components()) {
      auto* g = c->IsAlive() ? ComponentCast<CanvasGroup>(c.get()) : nullptr;
      if (!g || !g->Enabled()) continue;
      if (!g->interactable) return false;
      // Stops the climb only after this node's remaining groups have been asked, so a later one
      // can still refuse.
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return true;
  }
  return true;
}

bool CanvasGroup::BlocksRaycasts(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent()) {
    // The last group on a node is the one that combines with (or ignores) those before it.
    auto groups = n->GetComponents<CanvasGroup>();
    for (auto it = groups.rbegin(); it != groups.rend(); ++it) {
      if (!(*it)->Enabled()) continue;
      if (!(*it)->blocksRaycasts) return false;
      // Returning at once also skips the earlier groups of this same node, unlike the interaction
      // check.
      if ((*it)->ignoreParentGroups) return true;
    }
  }
  return true;
}

bool CanvasGroupsAbove::AllowInteraction(const SceneNode& node) {
  uint64_t stamp = node.GetScene().ActivityStamp();
  // A null node_ makes the first call collect. Disabled groups are kept too, since Enabled() is
  // tested at each ask.
  if (stamp != stamp_ || &node != node_) {
    groups_.clear();
    for (const SceneNode* n = &node; n; n = n->Parent()) {
      if (!n->MayHaveComponent<CanvasGroup>()) continue;
      for (auto& c : n->Components())
        if (auto* g = c->IsAlive() ? ComponentCast<CanvasGroup>(c.get()) : nullptr) groups_.push_back({g, n});
    }
    node_ = &node;
    stamp_ = stamp;
  }
  // A group that ignores its parents ends the walk after the last group of its node.
  bool stop = false;
  for (size_t i = 0; i < groups_.size(); ++i) {
    const CanvasGroup& g = *groups_[i].group;
    if (g.Enabled()) {
      if (!g.interactable) return false;
      stop |= g.ignoreParentGroups;
    }
    bool lastOfNode = i + 1 == groups_.size() || groups_[i + 1].node != groups_[i].node;
    if (stop && lastOfNode) return true;
  }
  return true;
}

}  // namespace engine
