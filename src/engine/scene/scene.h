#pragma once
// The scene owns the tree of nodes and drives the component lifecycle: pending Starts, Update and
// LateUpdate passes, destruction and the deferred freeing of destroyed objects at the end of the
// frame. Passes work on a snapshot, so scripts may create and destroy nodes while they run.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/scene_node.h"

namespace engine {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running game (or test). The first scene constructed becomes current.
  static Scene* Current();
  static void SetCurrent(Scene* scene);

  SceneNode& CreateNode(std::string name, SceneNode* parent = nullptr);
  const std::vector<std::unique_ptr<SceneNode>>& Roots() const { return roots_; }
  // A node by path from the roots ("UI Root/Canvas"), or by name anywhere when the text has no "/".
  SceneNode* Find(std::string_view pathOrName) const;
  template <class T>
  T* FindObjectOfType(IncludeInactive include = IncludeInactive::No) const {
    for (auto& root : roots_)
      if (auto* t = root->GetComponentInChildren<T>(include)) return t;
    return nullptr;
  }

  // Takes the node out of the tree at once; its components get OnDisable and OnDestroy, every
  // Ref to it reads empty, and its memory is freed by FreeDestroyed at the end of the frame.
  void Destroy(SceneNode& node);
  void Destroy(Component& component);

  // While a batch is open, new components wait for their Awake/OnEnable; closing the batch runs
  // them in tree order. Template cloning uses this so Awake sees the whole cloned tree.
  class BuildBatch {
   public:
    explicit BuildBatch(Scene& scene) : scene_(scene) { ++scene_.buildDepth_; }
    ~BuildBatch();
    BuildBatch(const BuildBatch&) = delete;
    BuildBatch& operator=(const BuildBatch&) = delete;

   private:
    Scene& scene_;
  };
  bool Building() const { return buildDepth_ > 0; }

  // --- the frame's passes
  void RunStarts();
  void RunUpdate();
  void RunLateUpdate();
  void BroadcastApplicationPause(bool paused);
  void BroadcastApplicationQuit();
  void FreeDestroyed();

  // Never the same for two scenes of one run, so a cache of one scene's nodes can tell a new scene
  // built where an old one lived.
  uint64_t Serial() const { return serial_; }
  // Bumped whenever any transform or rect changes, so world matrices can be cached per node.
  uint64_t TransformStamp() const { return transformStamp_; }
  void TouchTransforms() { ++transformStamp_; }
  // Bumped whenever a rect's size may change (anchors, size, parent), so rect sizes can be cached
  // per node across the many position writes of a frame.
  uint64_t LayoutStamp() const { return layoutStamp_; }
  void TouchLayout() {
    ++layoutStamp_;
    ++transformStamp_;
  }
  // Bumped whenever a node's activity or parent, a component's enabled flag, or what exists
  // changes: a pass whose stamp has not moved need not check each component again.
  void TouchActivity() { ++activityStamp_; }
  uint64_t ActivityStamp() const { return activityStamp_; }
  // Bumped whenever a node's layer changes, so what filters by layer can tell nothing did.
  void TouchLayers() { ++layerStamp_; }
  uint64_t LayerStamp() const { return layerStamp_; }

 private:
  friend class SceneNode;
  friend class Component;

  void QueueStart(Component& component) { pendingStart_.push_back(Ref<Component>(&component)); }
  void ActivatePending();
  // The components a frame pass calls, kept until something changes what is active.
  struct KeptPass {
    Component::Hook hook;
    std::vector<Component*> components;
    uint64_t stamp = 0;
  };
  // Every enabled, started component of an active node, in tree order, but those known to leave
  // `hook` as it is (none left out for 0).
  void CollectActive(std::vector<Component*>& out, int hook) const;
  // Calls `call` on each component active at the start of the pass that still is at its turn; the
  // outermost pass of a kept kind walks its kept list.
  template <class Call>
  void ForEachActive(const char* hookName, KeptPass* kept, Call call);
  std::unique_ptr<SceneNode> Detach(SceneNode& node);

  std::vector<std::unique_ptr<SceneNode>> roots_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<SceneNode>> pendingActivation_;
  std::vector<std::unique_ptr<SceneNode>> destroyedNodes_;
  std::vector<std::unique_ptr<Component>> destroyedComponents_;
  int buildDepth_ = 0;
  uint64_t serial_ = 0;
  uint64_t transformStamp_ = 1;
  uint64_t activityStamp_ = 1;
  uint64_t layoutStamp_ = 1;
  uint64_t layerStamp_ = 1;
  KeptPass updatePass_{Component::kUpdate, {}, 0};
  KeptPass lateUpdatePass_{Component::kLateUpdate, {}, 0};
  int passDepth_ = 0;
};

// Shorthands in the engine's style: Destroy(node) on the node's own scene.
inline void Destroy(SceneNode& node) { node.GetScene().Destroy(node); }
inline void Destroy(Component& component) { component.Node().GetScene().Destroy(component); }

}  // namespace engine
