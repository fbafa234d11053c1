#pragma once
// The table behind the event bus: per event name, a chain of callbacks that all take the same
// arguments (none, or up to three). Triggering calls the chain in subscription order.
//
// A callback is added and removed as the same EventCallback value; copies of one EventCallback are
// the same callback, two EventCallbacks made from equal lambdas are not:
//
//   EventCallback<int> onScore = [this](int score) { ... };
//   bus.AddEvent(EventNameDataBase::imAEvent, onScore);
//   bus.TriggerEvent(EventNameDataBase::imAEvent, 42);
//   bus.RemoveEvent(EventNameDataBase::imAEvent, onScore);
//
// Adding or removing a callback whose arguments differ from the chain's throws EventTypeError to
// the caller: that is a mistake in the calling code. Triggering with the wrong arguments, or a
// callback that throws, is only logged; the trigger always returns normally.
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "core/event_name_data_base.h"

namespace plumora {

template <class... Args>
class EventCallback {
  static_assert(sizeof...(Args) <= 3, "an event carries at most three arguments");

 public:
  using Function = std::function<void(Args...)>;

  EventCallback() = default;
  template <class F>
    requires std::is_constructible_v<Function, F> && (!std::is_same_v<std::decay_t<F>, EventCallback>)
  EventCallback(F&& fn) : fn_(std::make_shared<const Function>(std::forward<F>(fn))) {}

  explicit operator bool() const { return fn_ && *fn_; }
  void operator()(Args... args) const { (*fn_)(args...); }
  bool operator==(const EventCallback& other) const { return fn_ == other.fn_; }

 private:
  friend class EventController;
  std::shared_ptr<const Function> fn_;
};

class EventTypeError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class EventController {
 public:
  template <class... Args>
  void AddEvent(EventNameDataBase name, const EventCallback<Args...>& callback) {
    if (!callback) return;
    Chain& chain = eventDic[name];
    CheckSignature(name, chain, typeid(Signature<Args...>));
    chain.push_back(Link{typeid(Signature<Args...>), callback.fn_});
  }

  // Takes away the last occurrence of `callback`; one not in the chain leaves it as it is.
  template <class... Args>
  void RemoveEvent(EventNameDataBase name, const EventCallback<Args...>& callback) {
    auto it = eventDic.find(name);
    if (it == eventDic.end()) return;
    Chain& chain = it->second;
    CheckSignature(name, chain, typeid(Signature<Args...>));
    for (auto link = chain.rbegin(); link != chain.rend(); ++link)
      if (link->fn == callback.fn_) {
        chain.erase(std::next(link).base());
        return;
      }
  }

  // Arguments are passed by value to every callback. The argument types are the decayed types of
  // the values given, so a callback taking std::string is reached with std::string, not "text".
  template <class... Args>
  void TriggerEvent(EventNameDataBase name, Args... args) {
    static_assert(sizeof...(Args) <= 3, "an event carries at most three arguments");
    auto it = eventDic.find(name);
    if (it == eventDic.end() || it->second.empty()) return;
    // Callbacks may add and remove while we run; that counts from the next trigger.
    Chain snapshot = it->second;
    for (const Link& link : snapshot) {
      if (link.signature != typeid(Signature<Args...>)) {
        ReportMissing(name);
        return;
      }
      auto& fn = *std::static_pointer_cast<const std::function<void(Args...)>>(link.fn);
      try {
        fn(args...);
      } catch (...) {
        ReportThrown(name, std::current_exception());
      }
    }
  }

 private:
  template <class... Args>
  struct Signature {};

  struct Link {
    std::type_index signature;
    std::shared_ptr<const void> fn;
  };
  using Chain = std::vector<Link>;

  // An empty chain takes callbacks of any signature, as a fresh one does.
  static void CheckSignature(EventNameDataBase name, const Chain& chain, std::type_index signature);
  static void ReportMissing(EventNameDataBase name);
  static void ReportThrown(EventNameDataBase name, std::exception_ptr error);

  std::map<EventNameDataBase, Chain> eventDic;
};

}  // namespace plumora
