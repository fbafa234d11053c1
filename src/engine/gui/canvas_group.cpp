#include "engine/gui/canvas_group.h"

namespace engine {

bool CanvasGroup::AllowsInteraction(const SceneNode& node) {
  for (const SceneNode* n = &node; n; n = n->Parent()) {
    bool stop = false;
    for (CanvasGroup* g : n->GetComponents<CanvasGroup>()) {
      if (!g->Enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return true;
  }
  return true;
}

}  // namespace engine
