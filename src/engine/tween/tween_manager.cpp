/*
 * Keeps a list of shared tween cores, moves the top-level ones forward on each Update and takes
 * out those that finished, were killed or lost their target. Ending a tween takes two steps: Bury
 * marks it dead at once, and Compact erases it later. Code that walks the list or runs callbacks
 * raises busy_ first, and Compact does nothing until that count is back to zero, so callbacks may
 * create or kill tweens without shifting the indices of a walk in progress.
 */
#include "engine/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/app/log.h"

namespace engine {
namespace {

TweenManager* installed = nullptr;

using State = detail::TweenCore::State;

// A dead sequence takes its tweens with it, so their handles stop reading active.
void Bury(detail::TweenCore& core) {
  core.state = State::Dead;
  if (const auto* sequence = dynamic_cast<const detail::SequenceCore*>(&core))
    sequence->ForEachTween([](detail::TweenCore& child) { Bury(child); });
}

}  // namespace

TweenManager::~TweenManager() {
  for (auto& core : tweens_) {
    Bury(*core);
    core->manager = nullptr;
  }
}

Tween TweenManager::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  if (!onUpdate) {
    Log::Error("Tween::Float: the update function is empty");
    return {};
  }
  // A negative or NaN duration becomes 0; such a tween shows its end value and completes on the
  // first Update that gets past its delay.
  return Add(std::make_shared<detail::PropertyTween<float>>(from, to, Positive(duration), std::move(onUpdate)),
             nullptr);
}

Sequence TweenManager::NewSequence() {
  auto core = std::make_shared<detail::SequenceCore>();
  core->manager = this;
  tweens_.push_back(core);
  return Sequence(std::move(core));
}

Tween TweenManager::Add(std::shared_ptr<detail::TweenCore> core, const Object* target) {
  core->manager = this;
  if (target) {
    core->target = target->LifeToken();
    core->targetObject = target;
  }
  tweens_.push_back(core);
  return Tween(std::move(core));
}

void TweenManager::ReportEmptyAccessor() { Log::Error("Tweens().To: the getter or the setter is empty"); }

bool TweenManager::Running(const detail::TweenCore& core) {
  // Completing does not count as running, so a Kill from a callback fired during the jump to the
  // end returns at once instead of recursing.
  return core.state == State::Alive && !core.nested && core.TargetAlive();
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  ++busy_;
  // Tweens created by callbacks during this pass are appended past `count`: they start next time.
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    // Refers to the heap object, not the vector slot, so it stays valid when a callback appends a
    // tween and the vector reallocates.
    detail::TweenCore& tween = *tweens_[i];
    if (tween.state != State::Alive || tween.nested) continue;
    if (tween.TargetGone()) {
      Bury(tween);
      continue;
    }
    const float dt = tween.timeMode == TimeMode::Unscaled ? unscaledDeltaTime : deltaTime;
    const auto step = tween.AdvanceTo(tween.elapsed + dt);
    // The setter or a sequence callback may have killed the tween or its target inside AdvanceTo.
    if (!Running(tween)) continue;
    if (step.rendered && tween.onUpdate) tween.onUpdate();
    if (step.reachedEnd && Running(tween)) Finish(tween);
  }
  --busy_;
  Compact();
}

void TweenManager::Finish(detail::TweenCore& core) {
  // Buried before the callbacks, so a Kill from inside them does nothing. The target is checked
  // again for each one because onComplete may destroy it, and then onKill is skipped.
  Bury(core);
  if (core.onComplete && core.TargetAlive()) core.onComplete();
  if (core.onKill && core.TargetAlive()) core.onKill();
}

void TweenManager::Kill(detail::TweenCore& core, KillMode mode) {
  if (!Running(core)) return;
  ++busy_;
  if (mode == KillMode::Stop) {
    Bury(core);
    if (core.onKill) core.onKill();
  } else {
    core.state = State::Completing;
    float end = core.Length();
    if (std::isinf(end)) {
      // Endless loops complete at the end of the loop they are in.
      const float d = core.LoopDuration();
      const float local = std::max(core.elapsed - core.delay, 0.0f);
      // With delay 0.5, loops of 2 s and elapsed 5.5, local is 5, the ceiling of 2.5 is 3 and end
      // is 6.5. The minimum of 1 sends a tween still in its delay to the end of its first loop.
      end = core.delay + (d > 0 ? std::max(std::ceil(local / d), 1.0f) * d : 0);
    }
    const auto step = core.AdvanceTo(end);
    // A callback passed on the way may have killed it or its target; then it is over already.
    if (core.state == State::Completing && core.TargetAlive()) {
      if (step.rendered && core.onUpdate) core.onUpdate();
      // Running accepts only Alive, and it also stops Finish when onUpdate has just destroyed the
      // target.
      core.state = State::Alive;
      if (Running(core)) Finish(core);
    }
  }
  --busy_;
  Compact();
}

int TweenManager::Kill(std::string_view id, KillMode mode) {
  // Tweens without an id hold an empty string, so an empty argument would match all of them.
  if (id.empty()) return 0;
  return KillWhere([id](const detail::TweenCore& core) { return core.id == id; }, mode);
}

int TweenManager::Kill(const Object* target, KillMode mode) {
  if (!target) return 0;
  return KillWhere([target](const detail::TweenCore& core) { return core.targetObject == target; }, mode);
}

int TweenManager::KillWhere(const std::function<bool(const detail::TweenCore&)>& match, KillMode mode) {
  ++busy_;
  int killed = 0;
  const size_t count = tweens_.size();
  for (size_t i = 0; i < count; ++i) {
    detail::TweenCore& core = *tweens_[i];
    if (Running(core) && match(core)) {
      Kill(core, mode);
      ++killed;
    }
  }
  --busy_;
  Compact();
  return killed;
}

bool TweenManager::IsTweening(std::string_view id) const {
  return !id.empty() && std::any_of(tweens_.begin(), tweens_.end(), [id](const auto& core) {
           return Running(*core) && core->id == id;
         });
}

bool TweenManager::IsTweening(const Object* target) const {
  return target && std::any_of(tweens_.begin(), tweens_.end(), [target](const auto& core) {
           return Running(*core) && core->targetObject == target;
         });
}

size_t TweenManager::Count() const {
  return std::count_if(tweens_.begin(), tweens_.end(), [](const auto& core) { return Running(*core); });
}

bool TweenManager::Adopt(detail::TweenCore& core) {
  if (core.manager != this) {
    Log::Error("Sequence: the tween belongs to another tween manager");
    return false;
  }
  if (core.nested || core.started || core.state != State::Alive) {
    Log::Error("Sequence: the tween is already playing, finished or in another sequence");
    return false;
  }
  core.nested = true;
  // This may release the list's reference to the core, so the caller must hold its own shared_ptr.
  Compact();
  return true;
}

void TweenManager::Compact() {
  if (busy_ > 0) return;
  std::erase_if(tweens_, [](const auto& core) { return core->state == State::Dead || core->nested; });
}

TweenManager& TweenManager::Current() {
  static TweenManager fallback;
  return installed ? *installed : fallback;
}

// Scopes must end in reverse order of creation, or an older manager is put back too early.
TweenManager::Scope::Scope(TweenManager& manager) : previous_(std::exchange(installed, &manager)) {}
TweenManager::Scope::~Scope() { installed = previous_; }

}  // namespace engine
