#include "engine/gui/mask.h"

namespace engine {

bool ClipsChildren(const SceneNode& node) {
  for (auto& c : node.Components()) {
    if (!c->IsAlive() || !c->Enabled()) continue;
    if (dynamic_cast<const Mask*>(c.get()) || dynamic_cast<const RectMask2D*>(c.get())) return true;
  }
  return false;
}

}  // namespace engine
