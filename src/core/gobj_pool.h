#pragma once
// Pools of scene objects cloned from a template: list tiles, reward items, page dots, particles.
// The pool keeps an inactive private clone of the template, the prototype, and clones every
// object from it, so the template itself may change or go away. Objects are handed out active and
// taken back inactive; the pool destroys nothing except in CleanPool, and has no upper size.
//
// T is the component the caller works with (the pool finds it on each clone), or SceneNode itself
// when the objects are plain nodes. Components of the template must be registered in the
// ComponentRegistry to be cloned.
#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/app/log.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"

namespace plumora {

// Implemented by pooled components that set themselves up once, right after they are cloned.
class IObjInit {
 public:
  virtual ~IObjInit() = default;
  virtual void Init() = 0;
};

template <class T>
class GObjPool {
 public:
  // Clones `templ` under `parent` as the prototype and makes `num` objects in advance.
  GObjPool(engine::SceneNode& parentNode, const T& templ, int num) : parent(&parentNode) {
    engine::SceneNode& clone = engine::Instantiate(NodeOf(templ), &parentNode);
    clone.SetName(clone.Name() + "prototype");
    prototype = FromNode(clone);
    if (!prototype) engine::Log::Error("GObjPool: the template '{}' has no component to pool", NodeOf(templ).Path());
    Produce(num);
    clone.SetActive(false);
  }
  virtual ~GObjPool() = default;
  GObjPool(const GObjPool&) = delete;
  GObjPool& operator=(const GObjPool&) = delete;

  // A reused or newly cloned object, active; null only when the prototype is gone.
  T* GetObj() {
    T* obj = nullptr;
    while (!obj && !pool.empty()) {
      obj = pool.back().Get();  // skips objects someone else destroyed
      pool.pop_back();
    }
    if (!obj) obj = Clone();
    if (!obj) return nullptr;
    NodeOf(*obj).SetActive(true);
    Expand_Get(*obj);
    OnHandedOut(*obj);
    return obj;
  }

  // Takes an object back. The prototype, and objects already in the pool, are ignored.
  void RecycleObj(T* obj) {
    if (!obj || obj == prototype.Get()) return;
    if (std::find(pool.begin(), pool.end(), obj) != pool.end()) return;
    engine::SceneNode& node = NodeOf(*obj);
    if (parent && node.Parent() != parent.Get()) node.SetParent(parent.Get());
    node.SetActive(false);
    Expand_RecycleObj(*obj);
    OnTakenBack(*obj);
    pool.emplace_back(obj);
  }

  // Adds `num` inactive objects to the pool.
  void Produce(int num) {
    for (int i = 0; i < num; ++i) {
      T* obj = Clone();
      if (!obj) return;
      NodeOf(*obj).SetActive(false);
      pool.emplace_back(obj);
    }
  }

  // Destroys every child of the parent but the first, which is taken to be the prototype.
  void CleanPool() {
    if (!parent || parent->ChildCount() < 2) return;
    pool.clear();
    OnCleaned();
    std::vector<engine::Ref<engine::SceneNode>> doomed;
    for (int i = 1; i < parent->ChildCount(); ++i) doomed.emplace_back(parent->Child(i));
    for (auto& node : doomed)
      if (node) engine::Destroy(*node);
  }

  T* GetPrototype() const {
    T* proto = prototype.Get();
    if (!proto) engine::Log::Warning("无法获得原型，对象池初始化否？");
    return proto;
  }

 protected:
  // Called after an object is handed out and while one is taken back.
  virtual void Expand_Get(T& /*obj*/) {}
  virtual void Expand_RecycleObj(T& /*obj*/) {}

  static engine::SceneNode& NodeOf(const T& obj) {
    if constexpr (std::is_same_v<T, engine::SceneNode>)
      return const_cast<engine::SceneNode&>(obj);
    else
      return obj.Node();
  }
  static T* FromNode(engine::SceneNode& node) {
    if constexpr (std::is_same_v<T, engine::SceneNode>)
      return &node;
    else
      return node.GetComponent<T>();
  }

  std::vector<engine::Ref<T>> pool;  // a stack: the last one in is the next one out
  engine::Ref<engine::SceneNode> parent;
  engine::Ref<T> prototype;

 private:
  // Bookkeeping of the pop-list variant.
  virtual void OnHandedOut(T& /*obj*/) {}
  virtual void OnTakenBack(T& /*obj*/) {}
  virtual void OnCleaned() {}

  T* Clone() {
    T* proto = GetPrototype();
    if (!proto || !parent) return nullptr;
    T* obj = FromNode(engine::Instantiate(NodeOf(*proto), parent.Get()));
    if (auto* init = dynamic_cast<IObjInit*>(obj)) init->Init();
    return obj;
  }
};

// A pool that also remembers what it has handed out, so a screen can take everything back at once.
template <class T>
class GObjPool_WithPopList : public GObjPool<T> {
 public:
  using GObjPool<T>::GObjPool;

  // The objects handed out and not yet returned, in hand-out order.
  const std::vector<engine::Ref<T>>& GetOutlist() const { return poplist; }

  // Returns every handed-out object, the last one first, so the first one is the next out.
  void RecycleOutlist() {
    std::vector<engine::Ref<T>> out = poplist;
    for (auto it = out.rbegin(); it != out.rend(); ++it) this->RecycleObj(it->Get());
    poplist.clear();
  }

 protected:
  std::vector<engine::Ref<T>> poplist;

 private:
  void OnHandedOut(T& obj) final { poplist.emplace_back(&obj); }
  void OnTakenBack(T& obj) final {
    auto it = std::find(poplist.begin(), poplist.end(), &obj);
    if (it != poplist.end()) poplist.erase(it);
  }
  void OnCleaned() final { poplist.clear(); }
};

}  // namespace plumora
