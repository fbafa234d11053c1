#pragma once
// A list of listeners a control calls (a button's onClick), shaped like Unity's UnityEvent:
// listeners are added and removed by id, or all at once when a widget hands its button a new
// action. A listener bound to an owner object is skipped and dropped once the owner is destroyed.
#include <algorithm>
#include <functional>
#include <vector>

#include "engine/core/action.h"

namespace engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = typename Action<Args...>::Subscription;

  Listener AddListener(std::function<void(Args...)> fn) { return Keep(action_.Subscribe(std::move(fn))); }
  Listener AddListener(const Object* owner, std::function<void(Args...)> fn) {
    return Keep(action_.Subscribe(owner, std::move(fn)));
  }
  void RemoveListener(Listener id) {
    action_.Unsubscribe(id);
    std::erase(ids_, id);
  }
  // Listeners removed while the event is being invoked still hear that invocation, not the next.
  void RemoveAllListeners() {
    for (Listener id : ids_) action_.Unsubscribe(id);
    ids_.clear();
  }
  void Invoke(Args... args) { action_.Invoke(args...); }
  int ListenerCount() const { return action_.Count(); }

 private:
  Listener Keep(Listener id) {
    if (id) ids_.push_back(id);
    return id;
  }
  Action<Args...> action_;
  std::vector<Listener> ids_;
};

}  // namespace engine
