#pragma once
// A multicast callback list: the game's notifications (gold changed, score changed, ...) are
// Actions that screens and managers subscribe to. A subscription may be bound to an owner object;
// once the owner is destroyed the subscription is skipped and dropped, so a hook never calls into
// a destroyed object even when the owner forgot to unsubscribe.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.h"

namespace engine {

template <class... Args>
class Action {
 public:
  using Callback = std::function<void(Args...)>;
  // Identifies one subscription; 0 is never handed out, so it can stand for "none".
  using Subscription = std::uint64_t;

  Subscription Subscribe(Callback fn) { return Add(nullptr, std::move(fn)); }
  Subscription Subscribe(const Object* owner, Callback fn) {
    return owner ? Add(owner->LifeToken(), std::move(fn)) : Add(nullptr, std::move(fn));
  }
  void Unsubscribe(Subscription id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }

  // Calls every live subscription in subscription order. It works on a snapshot, so subscribing
  // or unsubscribing from inside a callback takes effect from the next Invoke; an owner destroyed
  // by an earlier callback is still skipped.
  void Invoke(Args... args) {
    if (entries_.empty()) return;
    std::vector<Entry> snapshot = entries_;
    for (const Entry& e : snapshot)
      if (e.Alive()) (*e.fn)(args...);
    std::erase_if(entries_, [](const Entry& e) { return !e.Alive(); });
  }

  int Count() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.Alive(); }));
  }
  bool Empty() const { return Count() == 0; }

 private:
  struct Entry {
    Subscription id = 0;
    std::shared_ptr<detail::Life> owner;  // empty for a subscription without owner
    std::shared_ptr<const Callback> fn;
    bool Alive() const { return !owner || owner->object; }
  };

  Subscription Add(std::shared_ptr<detail::Life> owner, Callback fn) {
    if (!fn) return 0;
    Subscription id = ++lastId_;
    entries_.push_back(Entry{id, std::move(owner), std::make_shared<const Callback>(std::move(fn))});
    return id;
  }

  std::vector<Entry> entries_;
  Subscription lastId_ = 0;
};

}  // namespace engine
