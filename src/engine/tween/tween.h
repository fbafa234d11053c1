#pragma once
// Tweens: a value driven from where it is to where it should be over a duration, with an ease.
// The TweenManager holds them and advances them once per frame; a Tween is a small handle to one
// of them, used to configure it right after creation and to kill it later.
//
//   Tweens().To(piece, getter, setter, Vector3{1, 1, 1}, 0.3f)
//       .SetEase(EaseType::OutBack).SetId("birth").OnComplete([] { ... });
//   Tween::Float(0, 1, 0.5f, [&](float v) { fill = v; }).SetTarget(window);
//
// A tween bound to a target (To's owner, or SetTarget) is removed silently as soon as the target is
// destroyed: none of its callbacks runs afterwards, so a callback never calls into a dead object.
// The start value of To is read when the tween starts, after its delay. Tweens start moving at the
// manager's next Update.
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"

namespace engine {

class TweenManager;

enum class LoopType {
  Restart,  // every loop runs from start to end
  Yoyo,     // every second loop runs back from end to start
};
enum class TimeMode {
  Scaled,    // game time: stands still while Time::timeScale() is 0
  Unscaled,  // real frame time: windows keep animating while the game is paused
};
enum class KillMode {
  Stop,      // stays where it is; only OnKill runs
  Complete,  // jumps to its end (passing a sequence's callbacks), then OnComplete and OnKill run
};

namespace detail {

// Within-loop positions handed to Render: the loop starts afresh (a Restart loop, or the very
// start), or the position jumps with no callbacks passed.
inline constexpr float kFromLoopStart = -1;
inline constexpr float kJump = -2;

class TweenCore {
 public:
  enum class State { Alive, Completing, Dead };
  struct Step {
    bool rendered = false;
    bool reachedEnd = false;
  };

  virtual ~TweenCore() = default;

  // One run from start to end, without delay and loops.
  virtual float LoopDuration() const = 0;
  // Delay plus every loop; infinite for endless loops.
  float Length() const {
    if (loops < 0) return std::numeric_limits<float>::infinity();
    return delay + LoopDuration() * loops;
  }
  bool TargetGone() const { return target && !target->object; }
  bool TargetAlive() const { return !TargetGone(); }

  // Moves the tween's own timeline to `time` (clamped to [0, Length]) in either direction.
  Step AdvanceTo(float time);

  TweenManager* manager = nullptr;
  std::shared_ptr<detail::Life> target;
  const Object* targetObject = nullptr;
  std::string id;
  float delay = 0;
  EaseType ease = EaseType::OutQuad;
  int loops = 1;  // -1: forever
  LoopType loopType = LoopType::Restart;
  TimeMode timeMode = TimeMode::Scaled;
  std::function<void()> onComplete, onUpdate, onKill;

  float elapsed = 0;  // on the tween's own timeline, delay included
  bool started = false;
  bool nested = false;  // played by a sequence, not by the manager
  State state = State::Alive;

 protected:
  // Called once, when the timeline first passes the delay.
  virtual void Begin() {}
  // Shows the tween at within-loop position `to`, coming from `from` (or kFromLoopStart/kJump).
  virtual void Render(float from, float to) = 0;

 private:
  int LoopAt(float local) const;
  float Shown(int loop, float within) const;
};

template <class V>
V LerpValue(const V& a, const V& b, float t) {
  if constexpr (std::is_same_v<V, float>) {
    return a + (b - a) * t;
  } else if constexpr (std::is_same_v<V, Color>) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
  } else {
    return V::Lerp(a, b, t);
  }
}

template <class V>
concept TweenValue = std::is_same_v<V, float> || std::is_same_v<V, Vector2> ||
                     std::is_same_v<V, Vector3> || std::is_same_v<V, Color>;

template <TweenValue V>
class PropertyTween final : public TweenCore {
 public:
  PropertyTween(std::function<V()> getter, std::function<void(V)> setter, V to, float duration)
      : getter_(std::move(getter)), setter_(std::move(setter)), to_(to), duration_(duration) {}
  PropertyTween(V from, V to, float duration, std::function<void(V)> setter)
      : setter_(std::move(setter)), from_(from), to_(to), duration_(duration) {}

  float LoopDuration() const override { return duration_; }

 protected:
  void Begin() override {
    if (getter_) from_ = getter_();
  }
  void Render(float, float to) override {
    const float t = duration_ > 0 ? to / duration_ : 1;
    setter_(LerpValue(from_, to_, Ease(ease, t)));
  }

 private:
  std::function<V()> getter_;
  std::function<void(V)> setter_;
  V from_{};
  V to_{};
  float duration_ = 0;
};

}  // namespace detail

// The settings every tween and sequence shares; each returns the handle for chaining. A handle
// whose tween could not be made (bad arguments, reported in the log) ignores them all.
template <class Self>
class TweenSettings {
 public:
  Self& SetEase(EaseType ease) { return Set([&](detail::TweenCore& c) { c.ease = ease; }); }
  Self& SetDelay(float seconds) {
    return Set([&](detail::TweenCore& c) { c.delay = seconds > 0 ? seconds : 0; });
  }
  Self& SetId(std::string id) { return Set([&](detail::TweenCore& c) { c.id = std::move(id); }); }
  // `count` runs in all; -1 runs forever (0 counts as 1).
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    return Set([&](detail::TweenCore& c) {
      c.loops = count < 0 ? -1 : (count == 0 ? 1 : count);
      c.loopType = type;
    });
  }
  Self& SetTimeMode(TimeMode mode) { return Set([&](detail::TweenCore& c) { c.timeMode = mode; }); }
  // Binds the tween to an object: it dies silently with it, and Kill(target) finds it.
  Self& SetTarget(const Object* target) {
    return Set([&](detail::TweenCore& c) {
      c.target = target ? target->LifeToken() : nullptr;
      c.targetObject = target;
    });
  }
  Self& OnComplete(std::function<void()> fn) { return Set([&](detail::TweenCore& c) { c.onComplete = std::move(fn); }); }
  Self& OnUpdate(std::function<void()> fn) { return Set([&](detail::TweenCore& c) { c.onUpdate = std::move(fn); }); }
  Self& OnKill(std::function<void()> fn) { return Set([&](detail::TweenCore& c) { c.onKill = std::move(fn); }); }

  void Kill(KillMode mode = KillMode::Stop);
  // True until it completes, is killed, or its target dies.
  bool IsActive() const;
  // Delay plus all loops; infinite for endless loops, 0 for an empty handle.
  float Duration() const { return core_ ? core_->Length() : 0; }
  explicit operator bool() const { return static_cast<bool>(core_); }

 protected:
  TweenSettings() = default;
  explicit TweenSettings(std::shared_ptr<detail::TweenCore> core) : core_(std::move(core)) {}

  template <class F>
  Self& Set(F&& change) {
    if (core_) change(*core_);
    return static_cast<Self&>(*this);
  }

  std::shared_ptr<detail::TweenCore> core_;

  friend class TweenManager;
  friend class Sequence;
};

class Tween : public TweenSettings<Tween> {
 public:
  Tween() = default;

  // A float from `from` to `to` handed to `onUpdate` every frame, on the current manager.
  static Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);

 private:
  friend class TweenManager;
  friend class Sequence;
  explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenSettings(std::move(core)) {}
};

}  // namespace engine
