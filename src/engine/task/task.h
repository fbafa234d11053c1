#pragma once
// Resumable tasks: C++20 coroutines that run on the main thread and wait for frames, time or
// asynchronous results (`co_await Wait::Seconds(0.2f)`, `co_await pending`, `co_await Child()`).
//
// A Task is lazy: calling a task function only builds its frame. Nothing runs until the task is
// handed to `TaskScheduler::Start` (which runs the body inside the call up to its first wait) or
// awaited by another task (which runs the child at once, inside the awaiting step). A Task that is
// dropped unstarted never runs.
//
// Capture-free functions and member functions make safe tasks. A lambda coroutine must not capture
// by value or reference: the closure dies before the task's first wait is over. Pass what the task
// needs as parameters instead, which the frame keeps.
#include <coroutine>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace engine {

template <class T = void>
class Task;

namespace detail {

struct TaskRecord;

// What every task frame knows: the top-level task it runs under (set when started or awaited, so
// the waits inside a child register with the task the scheduler resumes), the task waiting for it,
// and the exception that ended it.
class PromiseBase {
 public:
  struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> self) const noexcept {
      std::coroutine_handle<> next = self.promise().continuation;
      return next ? next : std::noop_coroutine();
    }
    void await_resume() const noexcept {}
  };

  std::suspend_always initial_suspend() const noexcept { return {}; }
  FinalAwaiter final_suspend() const noexcept { return {}; }
  void unhandled_exception() noexcept { error = std::current_exception(); }

  TaskRecord* root = nullptr;
  std::coroutine_handle<> continuation;
  std::exception_ptr error;
};

template <class T>
class TaskPromise : public PromiseBase {
 public:
  Task<T> get_return_object() noexcept;
  template <class U>
  void return_value(U&& value) {
    result.emplace(std::forward<U>(value));
  }
  std::optional<T> result;
};

template <>
class TaskPromise<void> : public PromiseBase {
 public:
  Task<void> get_return_object() noexcept;
  void return_void() const noexcept {}
};

}  // namespace detail

template <class T>
class [[nodiscard]] Task {
  static_assert(!std::is_reference_v<T>, "a Task returns a value; return a pointer or Ref instead");

 public:
  using promise_type = detail::TaskPromise<T>;
  using Handle = std::coroutine_handle<promise_type>;

  Task() = default;
  Task(Task&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Task& operator=(Task&& other) noexcept {
    if (this != &other) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  Task(const Task&) = delete;
  Task& operator=(const Task&) = delete;
  ~Task() {
    if (handle_) handle_.destroy();
  }

  // False for a default-constructed or moved-from Task.
  explicit operator bool() const { return static_cast<bool>(handle_); }

  // Runs the child inside the awaiting step; the awaiting task continues when the child returns,
  // with its value, or with its exception rethrown.
  auto operator co_await() && noexcept { return Awaiter{handle_}; }

 private:
  friend class TaskScheduler;
  friend class detail::TaskPromise<T>;
  explicit Task(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }

  struct Awaiter {
    Handle child;
    bool await_ready() const noexcept { return !child || child.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) const noexcept {
      child.promise().root = parent.promise().root;
      child.promise().continuation = parent;
      return child;
    }
    T await_resume() const {
      if (!child) throw std::logic_error("awaited an empty Task");
      if (child.promise().error) std::rethrow_exception(child.promise().error);
      if constexpr (!std::is_void_v<T>) return std::move(*child.promise().result);
    }
  };

  Handle handle_;
};

namespace detail {
template <class T>
Task<T> TaskPromise<T>::get_return_object() noexcept {
  return Task<T>(Task<T>::Handle::from_promise(*this));
}
inline Task<void> TaskPromise<void>::get_return_object() noexcept {
  return Task<void>(Task<void>::Handle::from_promise(*this));
}
}  // namespace detail

}  // namespace engine

// Tasks are written with waits; one include gives both.
#include "engine/task/wait.h"
