#pragma once
// A one-shot result that arrives later on the main thread: an HTTP reply, an asset loaded in the
// background, the outcome of a rewarded video. The producer keeps one copy and calls Complete once;
// consumers hold other copies (they share the result) and either `co_await` it from a task, poll
// IsDone()/Result(), or register OnDone.
//
//   engine::Pending<HttpReply> Fetch(...);               // producer side returns a fresh Pending
//   HttpReply reply = co_await Fetch(url);               // a task resumes at the next frame pass
//
// A task that awaits a Pending which is already complete goes on at once, inside the same call; one
// that has to wait resumes at the first frame pass after the completion, never inside Complete, so
// a producer's polling loop never runs game code in the middle of its own bookkeeping.
#include <cassert>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/task/suspension.h"

namespace engine {

template <class T>
class Pending {
 public:
  Pending() : state_(std::make_shared<State>()) {}

  // A Pending that is complete from the start (a cache hit, a synchronous failure).
  static Pending Done(T value) {
    Pending p;
    p.Complete(std::move(value));
    return p;
  }

  bool IsDone() const { return state_->value.has_value(); }
  // The result; only once IsDone().
  const T& Result() const {
    assert(IsDone() && "Pending::Result before the result arrived");
    return *state_->value;
  }

  // Stores the result, runs the OnDone callbacks in the order they were added and schedules the
  // awaiting tasks. A result can arrive only once: a second Complete keeps the first result and
  // returns false.
  bool Complete(T value) {
    if (IsDone()) return false;
    state_->value.emplace(std::move(value));
    // Taken out first: a callback may add callbacks or await again.
    auto wakers = std::move(state_->wakers);
    auto callbacks = std::move(state_->callbacks);
    for (const detail::TaskWaker& waker : wakers) waker.Wake();
    for (auto& callback : callbacks) callback(*state_->value);
    return true;
  }

  // Runs `callback` with the result when it arrives, or at once when it already has.
  void OnDone(std::function<void(const T&)> callback) const {
    if (!callback) return;
    if (IsDone()) {
      callback(*state_->value);
      return;
    }
    state_->callbacks.push_back(std::move(callback));
  }

  auto operator co_await() const {
    struct Awaiter {
      std::shared_ptr<State> state;
      bool await_ready() const noexcept { return state->value.has_value(); }
      bool await_suspend(std::coroutine_handle<> leaf) {
        std::optional<detail::TaskWaker> waker = detail::ParkRunningTaskUntilWoken(leaf);
        if (!waker) return false;
        state->wakers.push_back(std::move(*waker));
        return true;
      }
      T await_resume() const {
        // Reached without a result only when no scheduler task was running to suspend.
        assert(state->value && "a Pending was awaited outside a scheduler task before it was complete");
        return *state->value;
      }
    };
    return Awaiter{state_};
  }

 private:
  struct State {
    std::optional<T> value;
    std::vector<std::function<void(const T&)>> callbacks;
    std::vector<detail::TaskWaker> wakers;
  };
  std::shared_ptr<State> state_;
};

}  // namespace engine
