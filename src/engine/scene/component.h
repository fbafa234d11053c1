#pragma once
// A Component is behaviour attached to one SceneNode. The scene calls its hooks in this order:
// Awake (once, when first active), OnEnable, Start (once, before its first Update), Update and
// LateUpdate every frame while active and enabled, OnDisable, OnDestroy. After each physics step
// the physics world calls the contact hooks (see engine/physics/physics2d.h). The hooks are private
// virtuals called by the scene, so an override never has to remember to call a base.
#include <cstdint>
#include <string>

#include "engine/scene/object.h"

namespace engine {

class SceneNode;
class Collider2D;
struct Collision2D;

class Component : public Object {
 public:
  ~Component() override = default;

  SceneNode& Node() const { return *node_; }
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its node active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;

  template <class T>
  T* GetComponent() const;

 protected:
  Component() = default;

  // For a script whose Update has nothing to do until something of its own happens (a countdown
  // that has run out and waits to be restarted): while idle, the frame's Update pass passes it
  // over at its turn, so waking it from an earlier component's Update still lets it run in the
  // same pass, as it would have.
  void SetUpdateIdle(bool idle) { updateIdle_ = idle; }

 private:
  friend class SceneNode;
  friend class Scene;
  friend class PhysicsWorld;

  // Most components leave some of these as they are; the first call of such a hook notes it, and
  // the frame's passes and the physics world pass the component over for that hook from then on (a
  // settled pile would otherwise call every component of every touching piece each step, and the
  // interface's hundreds of components each frame, for nothing).
  enum Hook : uint8_t {
    kUpdate = 1,
    kLateUpdate = 2,
    kCollisionEnter = 4,
    kCollisionStay = 8,
    kCollisionExit = 16,
    kTriggerEnter = 32,
    kTriggerExit = 64,
  };
  bool Hears(Hook hook) const { return !(unheard_ & hook); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() { unheard_ |= kUpdate; }
  virtual void LateUpdate() { unheard_ |= kLateUpdate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) { unheard_ |= kCollisionEnter; }
  virtual void OnCollisionStay2D(const Collision2D& /*collision*/) { unheard_ |= kCollisionStay; }
  virtual void OnCollisionExit2D(const Collision2D& /*collision*/) { unheard_ |= kCollisionExit; }
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) { unheard_ |= kTriggerEnter; }
  virtual void OnTriggerExit2D(Collider2D& /*other*/) { unheard_ |= kTriggerExit; }

  // Lifecycle bookkeeping, driven by SceneNode and Scene.
  void RunAwake();
  void RunEnable();
  void RunDisable();
  void RunDestroy();

  SceneNode* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool started_ = false;
  uint8_t unheard_ = 0;  // the hooks this component left as they are
  bool updateIdle_ = false;
};

}  // namespace engine

// Users of a component nearly always reach into its node.
#include "engine/scene/scene_node.h"
