#pragma once
// The base of the plain managers (no scene node, no frame callbacks), created on first use.
// Instance() may be called from any thread (any thread may send an analytics event), so it takes a
// lock until the instance exists, and the check inside the lock makes sure exactly one is ever
// made. The instance lives until the process ends.
#include <atomic>
#include <memory>
#include <mutex>

namespace plumora {

template <class T>
class Singleton {
 public:
  virtual ~Singleton() = default;
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  static T& Instance() {
    if (T* ready = _instance.load(std::memory_order_acquire)) return *ready;
    std::lock_guard<std::mutex> guard(_lock);
    if (T* ready = _instance.load(std::memory_order_relaxed)) return *ready;
    owned_.reset(new T());  // `new`: a manager may keep its constructor private and befriend this base
    T* created = owned_.get();
    // Stored before Init so an OnInit that reaches Instance() again gets this one instead of
    // waiting on the lock it already holds.
    _instance.store(created, std::memory_order_release);
    created->Init();
    return *created;
  }

  // The instance, or null; never creates.
  static T* InstanceNotAutoCreate() { return _instance.load(std::memory_order_acquire); }

  void Init() {
    if (_IsSingletonInit) return;
    _IsSingletonInit = true;
    OnInit();
  }

 protected:
  Singleton() = default;
  virtual void OnInit() {}

  bool _IsSingletonInit = false;

 private:
  static inline std::atomic<T*> _instance{nullptr};
  static inline std::mutex _lock;
  static inline std::unique_ptr<T> owned_;
};

}  // namespace plumora
