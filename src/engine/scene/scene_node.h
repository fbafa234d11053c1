#pragma once
// A node of the scene tree: name, tag, layer, active flag, parent and ordered children, a local
// transform (position, rotation about z in degrees, scale) and, for nodes under a canvas, a rect
// (anchors, pivot, anchored position, size delta). World placement is always computed from the
// chain of parents, never stored twice.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/component_cast.h"
#include "engine/scene/object.h"

namespace engine {

class Scene;

enum class WorldPositionStays { No, Yes };
enum class IncludeInactive { No, Yes };

namespace detail {
// The next free bit of the nodes' typed slots, or -1 once all 64 are taken.
int NextComponentSlot();

// The interface asks "is there a canvas group here, a canvas, a graphic?" of every node above every
// button and graphic each frame, and nearly always hears no. A kind that declares
// `static constexpr bool kTypedSlot = true;` gets a bit of its own, and each node keeps whether it
// holds one, so that no answers without a look at the node's components.
template <class T>
int ComponentSlot() {
  if constexpr (requires { T::kTypedSlot; }) {
    static const int slot = NextComponentSlot();
    return slot;
  } else {
    return -1;
  }
}
}  // namespace detail

class SceneNode final : public Object {
 public:
  ~SceneNode() override;

  // --- identity
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);
  Scene& GetScene() const { return *scene_; }
  // Survives the loading of another scene; the game has one scene, so this only records the wish.
  bool DontDestroyOnLoad() const { return dontDestroyOnLoad_; }
  void SetDontDestroyOnLoad() { dontDestroyOnLoad_ = true; }
  bool HiddenInHierarchy() const { return hidden_; }
  void SetHiddenInHierarchy(bool hidden) { hidden_ = hidden; }

  // --- activity
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // --- hierarchy
  SceneNode* Parent() const { return parent_; }
  void SetParent(SceneNode* parent, WorldPositionStays stays = WorldPositionStays::No);
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneNode* Child(int index) const;
  const std::vector<std::unique_ptr<SceneNode>>& Children() const { return children_; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  SceneNode& CreateChild(std::string name);
  // A child path relative to this node, "a/b/c"; null when any step is missing.
  SceneNode* Find(std::string_view path) const;
  // The first descendant with this name, depth first in child order (this node not included).
  SceneNode* FindDescendant(std::string_view name) const;
  bool IsChildOf(const SceneNode& ancestor) const;
  // Path from the scene root, "UI Root/Canvas/Panel" — for messages.
  std::string Path() const;

  // --- transform
  Vector3 LocalPosition() const;
  void SetLocalPosition(Vector3 position);
  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  Vector3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector3 scale);
  Vector3 Position() const;
  void SetPosition(Vector3 world);
  float Rotation() const;
  void SetRotation(float worldDegrees);
  Vector3 LossyScale() const;
  Affine2 LocalMatrix() const;
  const Affine2& LocalToWorld() const;
  Affine2 WorldToLocal() const { return LocalToWorld().Inverse(); }
  Vector2 TransformPoint(Vector2 local) const { return LocalToWorld().Apply(local); }
  Vector2 InverseTransformPoint(Vector2 world) const { return WorldToLocal().Apply(world); }

  // --- rect (nodes under a canvas)
  bool HasRect() const { return hasRect_; }
  // Gives the node a rect; its current local position becomes the anchored position.
  void EnableRect();
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetAnchorMin(Vector2 v);
  void SetAnchorMax(Vector2 v);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 v);
  void SetAnchoredPosition(Vector2 v);
  void SetSizeDelta(Vector2 v);
  // Offsets of the rect's corners from their anchors, as in a stretched layout.
  Vector2 OffsetMin() const;
  Vector2 OffsetMax() const;
  void SetOffsetMin(Vector2 v);
  void SetOffsetMax(Vector2 v);
  // The rect in the node's own space (pivot at the origin).
  Rect LocalRect() const;
  Vector2 RectSize() const;
  // Sets the size along the anchors so that the rect is `size` wide/high.
  void SetSize(Vector2 size);
  // Four corners in world space: bottom-left, top-left, top-right, bottom-right.
  void WorldCorners(Vector2 out[4]) const;

  // --- components
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto owned = std::unique_ptr<T>(new T(std::forward<Args>(args)...));
    T& ref = *owned;
    Attach(std::move(owned));
    return ref;
  }
  Component& AddComponent(std::unique_ptr<Component> component) { return Attach(std::move(component)); }
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  template <class T>
  T* GetComponentInChildren(IncludeInactive include = IncludeInactive::No) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(IncludeInactive include = IncludeInactive::No) const;
  template <class T>
  T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  // False only when the node surely holds no live T; cheap for kinds with a typed slot.
  template <class T>
  bool MayHaveComponent() const;

 private:
  friend class Scene;
  friend class Component;
  explicit SceneNode(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

  Component& Attach(std::unique_ptr<Component> component);
  void PropagateActivation(bool nowActive);
  // The components were added to, or one of them destroyed: every typed slot is found again.
  void ComponentsChanged() { slotsKnown_ = 0; }
  void TransformChanged() const;
  void LayoutChanged() const;
  Vector2 ParentRectSize() const;
  Vector2 ParentRectMin() const;
  Vector2 AnchorReference() const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  mutable bool activeInHierarchy_ = true;
  mutable uint64_t activeStamp_ = 0;  // the scene's activity stamp activeInHierarchy_ was found at
  bool dontDestroyOnLoad_ = false;
  bool hidden_ = false;
  bool destroying_ = false;
  Scene* scene_;
  SceneNode* parent_ = nullptr;
  std::vector<std::unique_ptr<SceneNode>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  // Bit s of slotsHeld_ tells whether a live component of slot s's kind is here, once bit s of
  // slotsKnown_ says it has been looked for since the components last changed.
  mutable uint64_t slotsKnown_ = 0;
  mutable uint64_t slotsHeld_ = 0;

  Vector3 localPosition_{};  // for rect nodes only z is used; x, y come from the rect
  float localRotation_ = 0;
  Vector3 localScale_ = Vector3::One();

  bool hasRect_ = false;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{};
  Vector2 sizeDelta_{100, 100};

  mutable Affine2 worldCache_;
  mutable uint64_t worldCacheStamp_ = 0;
  mutable Vector2 rectSizeCache_;
  mutable uint64_t rectSizeStamp_ = 0;
  mutable Vector2 anchorReferenceCache_;
  mutable uint64_t anchorReferenceStamp_ = 0;
};

template <class T>
bool SceneNode::MayHaveComponent() const {
  const int slot = detail::ComponentSlot<T>();
  if (slot < 0) return true;
  const uint64_t bit = uint64_t{1} << slot;
  if (!(slotsKnown_ & bit)) {
    bool held = false;
    for (auto& c : components_) held |= c->IsAlive() && ComponentCast<T>(c.get());
    slotsHeld_ = held ? slotsHeld_ | bit : slotsHeld_ & ~bit;
    slotsKnown_ |= bit;
  }
  return slotsHeld_ & bit;
}

template <class T>
T* SceneNode::GetComponent() const {
  if (!MayHaveComponent<T>()) return nullptr;
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = ComponentCast<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneNode::GetComponents() const {
  std::vector<T*> out;
  if (!MayHaveComponent<T>()) return out;
  for (auto& c : components_)
    if (c->IsAlive())
      if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* SceneNode::GetComponentInChildren(IncludeInactive include) const {
  if (include == IncludeInactive::No && !ActiveInHierarchy()) return nullptr;
  if (auto* t = GetComponent<T>()) return t;
  for (auto& child : children_)
    if (auto* t = child->GetComponentInChildren<T>(include)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> SceneNode::GetComponentsInChildren(IncludeInactive include) const {
  std::vector<T*> out;
  if (include == IncludeInactive::No && !ActiveInHierarchy()) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (auto& child : children_)
    for (T* t : child->GetComponentsInChildren<T>(include)) out.push_back(t);
  return out;
}

template <class T>
T* SceneNode::GetComponentInParent() const {
  for (const SceneNode* n = this; n; n = n->parent_)
    if (auto* t = n->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Component::GetComponent() const {
  return node_->GetComponent<T>();
}

}  // namespace engine
