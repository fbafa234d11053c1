/*
 * A node clips as soon as one live, enabled component on it is a mask of either kind.
 */
#include "engine/gui/mask.h"

#include "engine/scene/component_cast.h"

namespace engine {

bool ClipsChildren(const SceneNode& node) {
  for (auto& c : node.Components()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    if (ComponentCast<Mask>(c.get()) || ComponentCast<RectMask2D>(c.get())) return true;
  }
  return false;
}

}  // namespace engine
