/*
 * Implements a node's place in the tree, the activation of its components, its transform and its
 * optional rect. Active state, world matrix, rect size and anchor reference are found on demand by
 * asking the parent, then cached with the scene stamp they were found at. Setters write their
 * fields and bump the matching stamp, which expires that kind of cache across the whole scene. A
 * rect feeds the transform through LocalPosition, which adds the anchored position to a point
 * derived from the anchors. Activation runs hooks that may alter the tree, so it walks snapshots
 * and rechecks state.
 */
#include "engine/scene/scene_node.h"

#include <algorithm>
#include <cassert>

#include "engine/scene/scene.h"

namespace engine {

SceneNode::~SceneNode() = default;

// Hands out 0 to 63, one for each bit of the nodes' slot masks. Later kinds get -1, for which
// MayHaveComponent answers true and the full search runs.
int detail::NextComponentSlot() {
  static int taken = 0;
  return taken < 64 ? taken++ : -1;
}

// --- activity

bool SceneNode::ActiveInHierarchy() const {
  // Asked of every component the scene, the physics and the pointer walk past, many times a frame;
  // the answer holds until some node's activity or parent changes, which moves the scene's stamp.
  if (activeStamp_ != scene_->activityStamp_) {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->ActiveInHierarchy());
    activeStamp_ = scene_->activityStamp_;
  }
  return activeInHierarchy_;
}

void SceneNode::SetActive(bool active) {
  if (activeSelf_ == active || !IsAlive()) return;
  scene_->TouchActivity();
  bool parentActive = !parent_ || parent_->ActiveInHierarchy();
  activeSelf_ = active;
  // Bumped after the write, so the hooks below can not read an answer cached under the old flag.
  scene_->TouchActivity();
  // Under an inactive parent the effective state does not change, so no hooks run.
  if (parentActive) PropagateActivation(active);
}

void SceneNode::PropagateActivation(bool nowActive) {
  // Components may change the tree from their hooks, so work on a snapshot of this level.
  std::vector<Component*> components;
  components.reserve(components_.size());
  for (auto& c : components_) components.push_back(c.get());
  for (Component* c : components) {
    // A hook may have switched this node again; the later switch has done its own work then.
    if (!c->IsAlive() || ActiveInHierarchy() != nowActive) continue;
    if (nowActive) {
      if (!scene_->Building()) c->RunAwake();
      c->RunEnable();
    } else {
      c->RunDisable();
    }
  }
  // Held as Refs because a hook may destroy a child; its Ref then reads empty. Children whose own
  // flag is off were inactive before and stay so, and those a hook moved elsewhere are passed
  // over.
  std::vector<Ref<SceneNode>> children;
  children.reserve(children_.size());
  for (auto& child : children_) children.emplace_back(child.get());
  for (auto& child : children)
    if (child && child->activeSelf_ && child->parent_ == this) child->PropagateActivation(nowActive);
}

void SceneNode::SetLayer(int layer) {
  layer = std::clamp(layer, 0, 31);
  // Compared after clamping: asking for 40 on a node already at 31 bumps nothing.
  if (layer == layer_) return;
  layer_ = layer;
  scene_->TouchLayers();
}

// --- hierarchy

SceneNode* SceneNode::Child(int index) const {
  if (index < 0 || index >= ChildCount()) return nullptr;
  return children_[static_cast<size_t>(index)].get();
}

int SceneNode::SiblingIndex() const {
  const auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  // Reached once Destroy has detached the node, as parent_ still names the old parent.
  return -1;
}

void SceneNode::SetSiblingIndex(int index) {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  int from = SiblingIndex();
  if (from < 0) return;
  // Clamping is what lets SetAsLastSibling pass a huge index.
  int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  scene_->TouchActivity();  // the order of the update passes follows the tree
  // Moving B from 1 to 3 in A B C D rotates the range B C D by one, giving A C D B; the others
  // keep their order.
  auto first = siblings.begin();
  if (from < to)
    std::rotate(first + from, first + from + 1, first + to + 1);
  else
    std::rotate(first + to, first + from, first + from + 1);
}

void SceneNode::SetParent(SceneNode* parent, WorldPositionStays stays) {
  if (parent == parent_ || !IsAlive()) return;
  // A node can not become its own descendant; that is a programming error.
  assert(!parent || (parent != this && !parent->IsChildOf(*this)));
  // Repeats the assert's test for builds where NDEBUG removes it.
  if (parent && (parent == this || parent->IsChildOf(*this))) return;
  scene_->TouchActivity();

  // These must be read before the move, while the old chain of parents still defines them.
  bool wasActive = ActiveInHierarchy();
  Affine2 world = LocalToWorld();
  float worldZ = Position().z;

  // While the node is in neither list, this pointer is its only owner.
  std::unique_ptr<SceneNode> self = scene_->Detach(*this);
  parent_ = parent;
  scene_->TouchActivity();
  (parent ? parent->children_ : scene_->roots_).push_back(std::move(self));
  LayoutChanged();

  if (stays == WorldPositionStays::Yes) {
    // Solves for the local matrix that gives the old world matrix under the new parent: with
    // unrotated, unscaled parents, world x 15 under a parent at 10 becomes local 5. Without this
    // branch the local values stay and the node shifts with its new parent.
    Affine2 local = parent ? parent->WorldToLocal() * world : world;
    localRotation_ = local.RotationDegrees();
    Vector2 s = local.Scale();
    localScale_ = {s.x, s.y, localScale_.z};
    float parentZ = parent ? parent->Position().z : 0;
    SetLocalPosition({local.tx, local.ty, worldZ - parentZ});
  }
  bool nowActive = ActiveInHierarchy();
  // Hooks come last, when they can see the finished tree and transform, and only if the effective
  // state changed.
  if (wasActive != nowActive) PropagateActivation(nowActive);
}

SceneNode& SceneNode::CreateChild(std::string name) { return scene_->CreateNode(std::move(name), this); }

SceneNode* SceneNode::Find(std::string_view path) const {
  const SceneNode* node = this;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    // With no slash left, substr takes all that remains and the path becomes empty, which ends the
    // loop.
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    // Empty and "." steps stay on the same node, so "./a//b" equals "a/b", and an empty path
    // returns this node.
    if (step.empty() || step == ".") continue;
    const SceneNode* next = nullptr;
    // Only the first child of that name is followed; there is no going back to try a namesake.
    for (auto& child : node->children_)
      if (child->name_ == step) {
        next = child.get();
        break;
      }
    node = next;
  }
  return const_cast<SceneNode*>(node);
}

SceneNode* SceneNode::FindDescendant(std::string_view name) const {
  for (auto& child : children_) {
    if (child->name_ == name) return child.get();
    if (SceneNode* found = child->FindDescendant(name)) return found;
  }
  return nullptr;
}

bool SceneNode::IsChildOf(const SceneNode& ancestor) const {
  // Starts at the parent, so a node is not a child of itself.
  for (const SceneNode* n = parent_; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

std::string SceneNode::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

// --- transform

void SceneNode::TransformChanged() const { scene_->TouchTransforms(); }
void SceneNode::LayoutChanged() const { scene_->TouchLayout(); }

Vector3 SceneNode::LocalPosition() const {
  if (!hasRect_) return localPosition_;
  Vector2 p = AnchorReference() + anchoredPosition_;
  return {p.x, p.y, localPosition_.z};
}

void SceneNode::SetLocalPosition(Vector3 position) {
  if (hasRect_) {
    // The inverse of LocalPosition: with the anchor reference at x -100, setting x to -80 stores
    // an anchored 20.
    anchoredPosition_ = position.xy() - AnchorReference();
    localPosition_.z = position.z;
  } else {
    localPosition_ = position;
  }
  // Moving a node changes no size or anchor point, so the layout caches are left valid.
  TransformChanged();
}

void SceneNode::SetLocalRotation(float degrees) {
  localRotation_ = degrees;
  TransformChanged();
}

void SceneNode::SetLocalScale(Vector3 scale) {
  localScale_ = scale;
  TransformChanged();
}

Affine2 SceneNode::LocalMatrix() const {
  return Affine2::Trs(LocalPosition().xy(), localRotation_, {localScale_.x, localScale_.y});
}

const Affine2& SceneNode::LocalToWorld() const {
  uint64_t stamp = scene_->TransformStamp();
  if (worldCacheStamp_ != stamp) {
    // The parent's matrix goes on the left, so the local one applies first. The recursion fills
    // each ancestor's cache, which siblings then reuse.
    worldCache_ = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
    worldCacheStamp_ = stamp;
  }
  return worldCache_;
}

Vector3 SceneNode::Position() const {
  const Affine2& m = LocalToWorld();
  float z = 0;
  // The matrix is two-dimensional, so z is a plain sum up the chain, untouched by rotation or
  // scale.
  for (const SceneNode* n = this; n; n = n->parent_) z += n->localPosition_.z;
  return {m.tx, m.ty, z};
}

void SceneNode::SetPosition(Vector3 world) {
  Vector2 local = parent_ ? parent_->InverseTransformPoint(world.xy()) : world.xy();
  float parentZ = parent_ ? parent_->Position().z : 0;
  SetLocalPosition({local.x, local.y, world.z - parentZ});
}

float SceneNode::Rotation() const { return LocalToWorld().RotationDegrees(); }

void SceneNode::SetRotation(float worldDegrees) {
  // Under a parent turned by 30 degrees, a world rotation of 90 is stored as 60.
  SetLocalRotation(worldDegrees - (parent_ ? parent_->Rotation() : 0.0f));
}

Vector3 SceneNode::LossyScale() const {
  Vector2 s = LocalToWorld().Scale();
  float z = 1;
  for (const SceneNode* n = this; n; n = n->parent_) z *= n->localScale_.z;
  return {s.x, s.y, z};
}

// --- rect

void SceneNode::EnableRect() {
  if (hasRect_) return;
  // Read before hasRect_ flips, since LocalPosition would count the anchors afterwards. Writing it
  // back makes the anchored position take up the difference, so the node stays where it was.
  Vector3 p = localPosition_;
  hasRect_ = true;
  // Children that took this node's size as empty must measure again.
  LayoutChanged();
  SetLocalPosition(p);
}

Vector2 SceneNode::ParentRectSize() const {
  // Under a parent without a rect, anchors add nothing and the size is just sizeDelta_.
  return parent_ && parent_->hasRect_ ? parent_->RectSize() : Vector2{};
}

Vector2 SceneNode::ParentRectMin() const {
  if (!parent_ || !parent_->hasRect_) return {};
  Rect r = parent_->LocalRect();
  return {r.x, r.y};
}

Vector2 SceneNode::AnchorReference() const {
  // Every read and write of a rect node's position goes through here (a piece in the box, each
  // physics step); it only moves with the layout.
  uint64_t stamp = scene_->LayoutStamp();
  if (anchorReferenceStamp_ != stamp) {
    Vector2 size = ParentRectSize();
    // The pivot picks the point between the anchors. With a parent 200 wide whose left edge is at
    // -100, anchors 0 and 1 and pivot 0.25 give 0.25, hence -100 + 50 = -50.
    Vector2 a{Lerp(anchorMin_.x, anchorMax_.x, pivot_.x), Lerp(anchorMin_.y, anchorMax_.y, pivot_.y)};
    anchorReferenceCache_ = ParentRectMin() + Vector2::Scale(size, a);
    anchorReferenceStamp_ = stamp;
  }
  return anchorReferenceCache_;
}

void SceneNode::SetAnchorMin(Vector2 v) {
  anchorMin_ = v;
  LayoutChanged();
}

void SceneNode::SetAnchorMax(Vector2 v) {
  anchorMax_ = v;
  LayoutChanged();
}

void SceneNode::SetAnchors(Vector2 min, Vector2 max) {
  anchorMin_ = min;
  anchorMax_ = max;
  LayoutChanged();
}

void SceneNode::SetPivot(Vector2 v) {
  pivot_ = v;
  // Where this node and its children are anchored moves with it.
  LayoutChanged();
}

void SceneNode::SetAnchoredPosition(Vector2 v) {
  anchoredPosition_ = v;
  TransformChanged();
}

void SceneNode::SetSizeDelta(Vector2 v) {
  sizeDelta_ = v;
  LayoutChanged();
}

Vector2 SceneNode::OffsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 SceneNode::OffsetMax() const {
  return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2{1, 1} - pivot_);
}

void SceneNode::SetOffsetMin(Vector2 v) {
  // Moves one corner and holds the opposite one. At pivot 0.5, position 0 and size 100 the offsets
  // are -50 and 50; setting the minimum to -30 is a change of 20, so the size becomes 80 and the
  // position 10, which leaves the maximum at 50.
  Vector2 change = v - OffsetMin();
  sizeDelta_ -= change;
  anchoredPosition_ += Vector2::Scale(change, Vector2{1, 1} - pivot_);
  LayoutChanged();
}

void SceneNode::SetOffsetMax(Vector2 v) {
  Vector2 change = v - OffsetMax();
  sizeDelta_ += change;
  // Weighted by the pivot, where SetOffsetMin uses its complement, because here the minimum corner
  // must hold still.
  anchoredPosition_ += Vector2::Scale(change, pivot_);
  LayoutChanged();
}

Vector2 SceneNode::RectSize() const {
  if (!hasRect_) return {};
  // Every position in a rect tree asks its parents' sizes; they change far less often.
  uint64_t stamp = scene_->LayoutStamp();
  if (rectSizeStamp_ != stamp) {
    // Anchors apart stretch with the parent: across a parent 200 wide, anchors 0 and 1 with a
    // sizeDelta_ of -20 give 180.
    rectSizeCache_ = Vector2::Scale(ParentRectSize(), anchorMax_ - anchorMin_) + sizeDelta_;
    rectSizeStamp_ = stamp;
  }
  return rectSizeCache_;
}

Rect SceneNode::LocalRect() const {
  Vector2 size = RectSize();
  // A width of 100 with pivot 0.25 runs from -25 to 75.
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

void SceneNode::SetSize(Vector2 size) {
  // Solves RectSize for sizeDelta_. The result holds for the parent's present size; with anchors
  // apart, the rect still stretches when the parent does.
  sizeDelta_ = size - Vector2::Scale(ParentRectSize(), anchorMax_ - anchorMin_);
  LayoutChanged();
}

void SceneNode::WorldCorners(Vector2 out[4]) const {
  Rect r = LocalRect();
  const Affine2& m = LocalToWorld();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.y});
}

// --- components

Component& SceneNode::Attach(std::unique_ptr<Component> component) {
  // The component lives on the heap, so this reference outlasts the move and any growth of the
  // vector.
  Component& c = *component;
  c.node_ = this;
  components_.push_back(std::move(component));
  // Drops a remembered "none here" before the hooks can ask for the new component.
  ComponentsChanged();
  scene_->TouchActivity();
  if (scene_->Building()) {
    // Queued by node, as a Ref, so a node destroyed before the batch closes is skipped. On an
    // inactive node outside a batch nothing runs now; PropagateActivation wakes the component
    // later.
    scene_->pendingActivation_.emplace_back(this);
  } else if (ActiveInHierarchy()) {
    c.RunAwake();
    c.RunEnable();
  }
  return c;
}

}  // namespace engine
