#pragma once
// A pool of plain objects, and on top of it the shared pools of temporary lists. Objects are
// shared_ptrs so "the very same object" means something: pushing the object that is on top of the
// stack again is caught and logged. Only the top is compared, to keep Push cheap; the same object
// deeper in the stack goes unnoticed. Main thread only, and not locked.
#include <fmt/format.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/app/log.h"

namespace plumora {

template <class T>
class CSObjectPool {
 public:
  using Hook = std::function<void(T&)>;

  explicit CSObjectPool(Hook onPop = {}, Hook onPush = {}) : m_OnPop(std::move(onPop)), m_OnPush(std::move(onPush)) {}

  // A pooled object, or a new one when the pool is empty.
  std::shared_ptr<T> Pop() {
    std::shared_ptr<T> obj;
    if (m_ObjStack.empty()) {
      obj = std::make_shared<T>();
    } else {
      obj = std::move(m_ObjStack.back());
      m_ObjStack.pop_back();
    }
    if (m_OnPop) m_OnPop(*obj);
    return obj;
  }

  void Push(std::shared_ptr<T> obj) {
    if (!obj) return;
    if (!m_ObjStack.empty() && m_ObjStack.back() == obj) {
      engine::Log::Error("CSObjectPool error. Trying to push object that is already in the pool, obj = {}",
                         fmt::ptr(obj.get()));
      return;
    }
    if (m_OnPush) m_OnPush(*obj);
    m_ObjStack.push_back(std::move(obj));
  }

 private:
  std::vector<std::shared_ptr<T>> m_ObjStack;
  Hook m_OnPop;
  Hook m_OnPush;
};

// Temporary lists for the length of one call: Pop one, fill it, use it, Push it back before
// returning. One process-wide pool per element type; it grows to the most lists in use at once.
template <class T>
class ListPool {
 public:
  // An empty list.
  static std::shared_ptr<std::vector<T>> Pop() { return Shared().Pop(); }
  // Clears the list and keeps it for the next Pop.
  static void Push(std::shared_ptr<std::vector<T>> list) { Shared().Push(std::move(list)); }

 private:
  static CSObjectPool<std::vector<T>>& Shared() {
    static CSObjectPool<std::vector<T>> pool({}, [](std::vector<T>& list) { list.clear(); });
    return pool;
  }
};

}  // namespace plumora
