#pragma once
// Every destroyable thing of the engine (nodes, components) is an Object. Others hold it through a
// weak Ref<T>, which reads empty the moment the object is destroyed, even though its memory is only
// freed at the end of the frame. This is how "if the piece no longer exists" is asked.
#include <memory>

namespace engine {

class Object;

namespace detail {
struct Life {
  Object* object;
};
}  // namespace detail

class Object {
 public:
  Object() : life_(std::make_shared<detail::Life>(detail::Life{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->object = nullptr; }

  bool IsAlive() const { return life_->object != nullptr; }
  const std::shared_ptr<detail::Life>& LifeToken() const { return life_; }

 protected:
  friend class Scene;
  // Called by the scene when the object is destroyed; from then on every Ref to it is empty.
  void MarkDestroyed() { life_->object = nullptr; }

 private:
  std::shared_ptr<detail::Life> life_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = object->LifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : life_(other.life_), ptr_(other.ptr_) {}

  T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the Ref once pointed at an object that has since been destroyed.
  bool Expired() const { return life_ && !life_->object; }
  void Reset() { life_.reset(); ptr_ = nullptr; }

  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<detail::Life> life_;
  T* ptr_ = nullptr;
};

}  // namespace engine
