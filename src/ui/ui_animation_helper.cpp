/*
 * Plays the two-step scale animations of panels and remembers which panels are in one. Open and
 * hide both go through Run, each with its own running set, and the sequence's completion takes the
 * panel out of the set again. IsOpening and IsHiding read the same sets.
 */
#include "ui/ui_animation_helper.h"

#include <algorithm>
#include <vector>

#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"

namespace plumora {
namespace {

// The panels whose open or hide is running. Weak, so a panel destroyed mid-animation (whose
// tweens then die without calling back) does not stay marked.
using RunningSet = std::vector<engine::Ref<engine::SceneNode>>;
RunningSet opening;
RunningSet hiding;

// Drops the entries of destroyed panels before searching, which is why even a query needs the set
// mutable.
bool Contains(RunningSet& set, const engine::SceneNode& t) {
  std::erase_if(set, [](const engine::Ref<engine::SceneNode>& r) { return !r; });
  return std::ranges::any_of(set, [&](const engine::Ref<engine::SceneNode>& r) { return r.Get() == &t; });
}

void Run(RunningSet& set, engine::SceneNode& t, std::function<void()> onFinish, float time, float from, float swell,
         float to) {
  if (Contains(set, t)) return;
  set.push_back(&t);
  // The start scale is applied at once, so the panel jumps there whatever its scale was.
  t.SetLocalScale({from, from, from});
  engine::Ref<engine::SceneNode> node(&t);
  engine::Tweens()
      .NewSequence()
      .Append(engine::DOScale(t, swell, time / 2))
      .Append(engine::DOScale(t, to, time / 2))
      .SetTarget(&t)
      .OnComplete([&set, node, onFinish = std::move(onFinish)] {
        // The mark goes before the callback runs, so onFinish may start the same animation again
        // or destroy the panel.
        std::erase_if(set, [&](const engine::Ref<engine::SceneNode>& r) { return !r || r == node; });
        if (onFinish) onFinish();
      });
}

}  // namespace

void UIAnimationHelper::UIScaleAnimation_Open(engine::SceneNode& t, std::function<void()> onFinish, float time,
                                              float scale_Start, float scale_Finish) {
  // The swell is relative to the end scale: finishing at 2 passes through 2.2.
  Run(opening, t, std::move(onFinish), time, scale_Start, scale_Finish * 1.1f, scale_Finish);
}

void UIAnimationHelper::UIScaleAnimation_Hide(engine::SceneNode& t, std::function<void()> onFinish, float time,
                                              float scale_Start, float scale_Finish) {
  // Here the swell is relative to the start scale, since the end scale is the small one.
  Run(hiding, t, std::move(onFinish), time, scale_Start, scale_Start * 1.1f, scale_Finish);
}

bool UIAnimationHelper::IsOpening(const engine::SceneNode& t) { return Contains(opening, t); }
bool UIAnimationHelper::IsHiding(const engine::SceneNode& t) { return Contains(hiding, t); }

}  // namespace plumora
