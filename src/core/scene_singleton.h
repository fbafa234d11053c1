#pragma once
// The base of every manager that lives on a scene node and gets per-frame callbacks. There is one
// instance per type: the first component of the type that wakes up, or, when the scene holds none,
// a new node named "[TypeName]" created by Instance(). Each manager names itself with a static
// TypeName(), so the host node reads the same whatever the compiler calls the type:
//
//   class GlobalDataManager : public SceneSingleton<GlobalDataManager> {
//    public:
//     static std::string_view TypeName() { return "GlobalDataManager"; }
//    private:
//     void OnInit() override;
//   };
//
// Main thread only. The stored instance is a weak Ref, so a destroyed host (or a destroyed test
// scene) leaves nothing behind and the next Instance() starts afresh.
#include <concepts>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/app/log.h"
#include "engine/scene/scene.h"

namespace plumora {

template <class T>
class SceneSingleton : public engine::Component {
 public:
  // The one instance, found in the current scene or created there; its OnInit has run.
  static T& Instance() {
    static_assert(requires {
      { T::TypeName() } -> std::convertible_to<std::string_view>;
    }, "a SceneSingleton names its host node: add static std::string_view TypeName()");
    if (T* stored = _instance.Get()) return *stored;
    engine::Scene* scene = engine::Scene::Current();
    if (!scene) {
      // Managers exist only inside a running scene; asking without one is a programming error.
      engine::Log::Error("{}::Instance() called without a current scene", T::TypeName());
      std::abort();
    }
    if (T* found = scene->FindObjectOfType<T>()) {
      _instance = found;
      found->Init();
      return *found;
    }
    engine::SceneNode& host = scene->CreateNode("[" + std::string(T::TypeName()) + "]");
    T& created = host.AddComponent<T>();
    // Awake waits while a template is being built; the caller still gets a ready instance.
    if (!_instance) {
      _instance = &created;
      created.Init();
    }
    return created;
  }

  // The stored instance, or null; never searches or creates.
  static T* InstanceNotAutoCreate() { return _instance.Get(); }

  // Runs OnInit once per instance, however often it is called.
  void Init() {
    if (_IsSingletonInit) return;
    _IsSingletonInit = true;
    OnInit();
  }

  // Authored per scene node: keep the host when another scene loads.
  bool DontDes = false;

 protected:
  SceneSingleton() = default;

  // Each manager's own set-up.
  virtual void OnInit() = 0;
  // Awake and OnDestroy belong to the singleton bookkeeping; a manager that needs its own creation
  // or destruction work puts it here. Both run for every component of the type, registered or not.
  virtual void OnSingletonAwake() {}
  virtual void OnSingletonDestroy() {}

  bool _IsSingletonInit = false;

 private:
  void Awake() final {
    if (!_instance) {
      _instance = static_cast<T*>(this);
      Init();
    }
    if (DontDes) Node().SetDontDestroyOnLoad();
    OnSingletonAwake();
  }

  void OnDestroy() final {
    OnSingletonDestroy();
    _IsSingletonInit = false;
    // A second component of the type was never registered, so its end must not orphan the first.
    if (_instance == static_cast<T*>(this)) _instance.Reset();
  }

  static inline engine::Ref<T> _instance;
};

}  // namespace plumora
