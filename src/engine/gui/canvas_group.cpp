#include "engine/gui/canvas_group.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent()) {
    if (!n->MayHaveComponent<CanvasGroup>()) continue;
    bool stop = false;
    for (auto& c : n->Components()) {
      auto* g = c->IsAlive() ? ComponentCast<CanvasGroup>(c.get()) : nullptr;
      if (!g || !g->Enabled()) continue;
      if (!g->interactable) return false;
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
      if ((*it)->ignoreParentGroups) return true;
    }
  }
  return true;
}

}  // namespace engine
