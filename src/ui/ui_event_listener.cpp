/*
 * Finds or adds a node's listener, so repeated calls share one.
 */
#include "ui/ui_event_listener.h"

#include "ui/ui_tools.h"

namespace plumora {

UIEventListener* UIEventListener::Get(engine::SceneNode* node) {
  return node ? &UITools::GetOrAddComponent<UIEventListener>(*node) : nullptr;
}

}  // namespace plumora
