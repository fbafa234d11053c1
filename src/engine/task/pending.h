#pragma once
// A one-shot asynchronous result: an HTTP reply, an asset loaded in the background, the outcome of a
// rewarded video. The producer completes it once, on the main thread; consumers await it in a task
// or ask it from plain code.
//
//   Pending<Reply> reply = http.Get(url);         // producer keeps a copy and calls Complete later
//   Reply r = co_await reply;                     // in a task: resumes at the next ResumeFrame
//   reply.OnDone(this, [this](const Reply& r) { ... });   // from plain code, bound to an owner
//
// Copies share one result. Failure is part of T (an error field, an empty pointer), so there is no
// separate error channel. A Pending that is never completed keeps its awaiting task waiting until
// the task is stopped or its owner is destroyed.
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/task/task_record.h"

namespace engine {

template <class T>
class Pending {
 public:
  using Callback = std::function<void(const T&)>;

  Pending() : state_(std::make_shared<State>()) {}
  // A result that is already there, for producers that can answer at once (a cached asset).
  static Pending Done(T value) {
    Pending pending;
    pending.Complete(std::move(value));
    return pending;
  }

  // Stores the result and calls the OnDone callbacks, in the order they were added. Only the first
  // completion counts: a later one changes nothing and returns false.
  bool Complete(T value) {
    State& s = *state_;
    if (s.done) return false;
    s.value.emplace(std::move(value));
    s.done = true;
    std::vector<Subscriber> subscribers = std::move(s.subscribers);
    s.subscribers.clear();
    for (const Subscriber& sub : subscribers)
      if (!sub.owner || sub.owner->object) sub.callback(*s.value);
    return true;
  }

  bool IsDone() const { return state_->done; }
  // Empty until the result is there.
  const std::optional<T>& Result() const { return state_->value; }

  // Calls `callback` with the result: at once if it is there, otherwise inside Complete.
  void OnDone(Callback callback) { Add(nullptr, std::move(callback)); }
  // The same, skipped when `owner` has been destroyed by then.
  void OnDone(const Object* owner, Callback callback) {
    Add(owner ? owner->LifeToken() : nullptr, std::move(callback));
  }

  // The awaiting task continues with a copy of the result: at once when it is already there,
  // otherwise at the first ResumeFrame after completion.
  auto operator co_await() const noexcept { return Awaiter{state_}; }

 private:
  struct Subscriber {
    std::shared_ptr<detail::Life> owner;
    Callback callback;
  };
  struct State {
    bool done = false;
    std::optional<T> value;
    std::vector<Subscriber> subscribers;
  };

  struct Awaiter {
    std::shared_ptr<State> state;
    bool await_ready() const noexcept { return state->done; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> frame) const {
      detail::WaitState wait(detail::WaitKind::Pending);
      wait.done = &state->done;
      frame.promise().root->Suspend(frame, std::move(wait));
    }
    T await_resume() const { return *state->value; }
  };

  void Add(std::shared_ptr<detail::Life> owner, Callback callback) {
    if (!callback) return;
    State& s = *state_;
    if (!s.done) {
      s.subscribers.push_back({std::move(owner), std::move(callback)});
    } else if (!owner || owner->object) {
      callback(*s.value);
    }
  }

  std::shared_ptr<State> state_;
};

}  // namespace engine
