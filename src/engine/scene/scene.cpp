/*
 * Builds and tears down the node tree and runs component hooks over it. Creation links a node
 * under its parent or among the roots; destruction runs OnDestroy, marks the objects dead and
 * parks them in lists that FreeDestroyed empties, so raw pointers in a running pass stay valid
 * until then. Changes to what is active bump a shared activity stamp, which gets kept lists
 * rebuilt and makes running passes recheck their components. RunUpdate flushes the pending Starts
 * first, since only started components are collected.
 */
#include "engine/scene/scene.h"

#include <algorithm>
#include <exception>

#include "engine/scene/hook_guard.h"

namespace engine {
namespace {

Scene*& CurrentScene() {
  static Scene* scene = nullptr;
  return scene;
}

// Lists a parent ahead of its descendants, so Destroy runs OnDestroy from the top of the subtree
// down.
void CollectSubtree(SceneNode& node, std::vector<SceneNode*>& out) {
  out.push_back(&node);
  for (auto& child : node.Children()) CollectSubtree(*child, out);
}

}  // namespace

Scene::Scene() {
  // Counts from 1, so 0 is never a scene's serial.
  static uint64_t lastSerial = 0;
  serial_ = ++lastSerial;
  if (!CurrentScene()) CurrentScene() = this;
}

Scene::~Scene() {
  while (!roots_.empty()) Destroy(*roots_.back());
  // Runs before the current pointer is cleared, so destructors can still reach this scene through
  // Current().
  FreeDestroyed();
  if (CurrentScene() == this) CurrentScene() = nullptr;
}

Scene* Scene::Current() { return CurrentScene(); }
void Scene::SetCurrent(Scene* scene) { CurrentScene() = scene; }

SceneNode& Scene::CreateNode(std::string name, SceneNode* parent) {
  // The node's constructor is private and Scene is a friend, which rules out make_unique.
  auto node = std::unique_ptr<SceneNode>(new SceneNode(*this, std::move(name)));
  SceneNode& ref = *node;
  ref.parent_ = parent;
  (parent ? parent->children_ : roots_).push_back(std::move(node));
  TouchLayout();
  TouchActivity();
  return ref;
}

SceneNode* Scene::Find(std::string_view pathOrName) const {
  if (pathOrName.find('/') != std::string_view::npos) {
    // "UI Root/Canvas" splits into "UI Root" and "Canvas"; when several roots share the first
    // name, each is tried until the rest is found.
    size_t slash = pathOrName.find('/');
    std::string_view first = pathOrName.substr(0, slash);
    for (auto& root : roots_)
      if (root->Name() == first)
        if (SceneNode* found = root->Find(pathOrName.substr(slash + 1))) return found;
    return nullptr;
  }
  for (auto& root : roots_) {
    if (root->Name() == pathOrName) return root.get();
    if (SceneNode* found = root->FindDescendant(pathOrName)) return found;
  }
  return nullptr;
}

std::unique_ptr<SceneNode> Scene::Detach(SceneNode& node) {
  // The node must still be in its parent's list or among the roots, as the search result is used
  // unchecked. parent_ keeps its old value.
  auto& siblings = node.parent_ ? node.parent_->children_ : roots_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [&](auto& p) { return p.get() == &node; });
  std::unique_ptr<SceneNode> owned = std::move(*it);
  siblings.erase(it);
  return owned;
}

void Scene::Destroy(SceneNode& node) {
  // destroying_ stops re-entry when an OnDestroy destroys its own node or one below it.
  if (!node.IsAlive() || node.destroying_) return;
  TouchActivity();
  TouchLayout();
  std::vector<SceneNode*> subtree;
  CollectSubtree(node, subtree);
  for (SceneNode* n : subtree) n->destroying_ = true;
  for (SceneNode* n : subtree) {
    // Goes by index because a hook may add components, which can reallocate the vector; the size
    // is read again each turn.
    for (size_t i = 0; i < n->components_.size(); ++i) {
      Component* c = n->components_[i].get();
      if (c->IsAlive()) Guarded(*c, "OnDestroy", [&] { c->RunDestroy(); });
    }
  }
  // Marking waits until the hooks of the whole subtree have run, so an OnDestroy can still look up
  // components on its neighbours.
  for (SceneNode* n : subtree) {
    for (auto& c : n->components_) c->MarkDestroyed();
    n->ComponentsChanged();
    n->MarkDestroyed();
  }
  // Only the top node changes owner; its descendants stay alive through it.
  destroyedNodes_.push_back(Detach(node));
  TouchTransforms();
  // Again now that they read as destroyed: what an OnDestroy found and kept must be found again.
  TouchActivity();
}

void Scene::Destroy(Component& component) {
  if (!component.IsAlive()) return;
  TouchActivity();
  Guarded(component, "OnDestroy", [&] { component.RunDestroy(); });
  component.MarkDestroyed();
  component.node_->ComponentsChanged();
  TouchActivity();
  auto& list = component.node_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == &component; });
  // An OnDestroy that destroyed its own component again may already have moved it out of the list.
  if (it == list.end()) return;
  destroyedComponents_.push_back(std::move(*it));
  list.erase(it);
}

Scene::BuildBatch::~BuildBatch() {
  // Batches nest: only closing the outermost one wakes anything.
  if (--scene_.buildDepth_ == 0) scene_.ActivatePending();
}

void Scene::ActivatePending() {
  std::vector<Ref<SceneNode>> nodes;
  nodes.swap(pendingActivation_);
  std::vector<Component*> toWake;
  for (auto& ref : nodes) {
    SceneNode* n = ref.Get();
    if (!n || !n->ActiveInHierarchy()) continue;
    // A node is queued once per attached component, so one with three new components turns up
    // three times; the search keeps each from being woken twice.
    for (auto& c : n->components_)
      if (!c->awoken_ && std::find(toWake.begin(), toWake.end(), c.get()) == toWake.end())
        toWake.push_back(c.get());
  }
  // Every Awake comes before the first OnEnable. State is checked again at each turn, since an
  // earlier hook may have destroyed or deactivated a later component.
  for (Component* c : toWake)
    if (c->IsAlive() && c->node_->ActiveInHierarchy()) Guarded(*c, "Awake", [&] { c->RunAwake(); });
  for (Component* c : toWake)
    if (c->IsAlive() && c->node_->ActiveInHierarchy()) Guarded(*c, "OnEnable", [&] { c->RunEnable(); });
}

void Scene::CollectActive(std::vector<Component*>& out, int hook) const {
  out.clear();
  std::vector<const SceneNode*> stack;
  // Pushed in reverse so the first root is popped first: roots A and B, with a under A, come out
  // as A, a, B.
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    const SceneNode* n = stack.back();
    stack.pop_back();
    // Skips the whole subtree, so the node's own flag is enough here.
    if (!n->activeSelf_) continue;
    for (auto& c : n->components_)
      if (c->enabled_ && c->started_ && !(c->unheard_ & hook)) out.push_back(c.get());
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
}

void Scene::RunStarts() {
  // A Start may queue further components; they are started in this same call.
  while (!pendingStart_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pendingStart_);
    for (auto& ref : batch) {
      Component* c = ref.Get();
      if (!c || c->started_ || !c->IsActiveAndEnabled()) continue;
      // Set ahead of the call, so a Start that leads back here is not run twice.
      c->started_ = true;
      TouchActivity();
      Guarded(*c, "Start", [&] { c->Start(); });
    }
  }
}

template <class Call>
void Scene::ForEachActive(const char* hookName, KeptPass* kept, Call call) {
  // The outermost pass walks the kept list, made again only when something changed what is
  // active; a pass started from inside a hook, and a rare broadcast, make their own.
  std::vector<Component*> own;
  const std::vector<Component*>* snapshot = &own;
  const int hook = kept ? kept->hook : 0;
  if (!kept || passDepth_ > 0) {
    CollectActive(own, hook);
  } else {
    // Kept stamps begin at 0 and the scene's at 1, so the first pass always collects.
    if (kept->stamp != activityStamp_) {
      CollectActive(kept->components, hook);
      kept->stamp = activityStamp_;
    }
    snapshot = &kept->components;
  }
  ++passDepth_;
  const uint64_t stamp = activityStamp_;
  bool learnt = false;
  // Until a hook changes what is active, every component of the snapshot still is.
  for (Component* c : *snapshot) {
    if (activityStamp_ != stamp && !c->IsActiveAndEnabled()) continue;
    Guarded(*c, hookName, [&] { call(*c); });
    learnt |= (c->unheard_ & hook) != 0;
  }
  --passDepth_;
  // A component that has just shown it leaves the hook as it is drops out of the next list.
  if (learnt && kept && snapshot == &kept->components) kept->stamp = 0;
}

void Scene::RunUpdate() {
  RunStarts();
  ForEachActive("Update", &updatePass_, [](Component& c) {
    if (!c.updateIdle_) c.Update();
  });
}

void Scene::RunLateUpdate() {
  ForEachActive("LateUpdate", &lateUpdatePass_, [](Component& c) { c.LateUpdate(); });
}

void Scene::BroadcastApplicationPause(bool paused) {
  ForEachActive("OnApplicationPause", nullptr, [paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastApplicationQuit() {
  ForEachActive("OnApplicationQuit", nullptr, [](Component& c) { c.OnApplicationQuit(); });
}

void Scene::FreeDestroyed() {
  // Destructors may destroy further objects. Those land in the emptied member lists and are freed
  // on the next turn.
  while (!destroyedNodes_.empty() || !destroyedComponents_.empty()) {
    auto nodes = std::move(destroyedNodes_);
    auto components = std::move(destroyedComponents_);
    destroyedNodes_.clear();
    destroyedComponents_.clear();
  }
}

}  // namespace engine
