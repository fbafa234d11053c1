#pragma once
// A sequence plays tweens and callbacks on one timeline, and is itself a tween: it has an id, a
// delay, loops, an ease (Linear unless set) and callbacks, and is killed like one.
//
//   Tweens().NewSequence()
//       .Append(Tweens().To(node, ..., 0.2f))      // starts where the sequence ends so far
//       .Join(Tweens().To(node, ..., 0.2f))        // starts with the one appended last
//       .AppendInterval(0.1f)
//       .AppendCallback([] { ... })
//       .Insert(0.05f, ...);                       // at a fixed time
//
// A tween put into a sequence is played by the sequence from then on: the manager no longer runs
// it, so its id and Kill have no effect of their own, while its OnUpdate and OnComplete still run
// (and it still goes quiet when its own target dies). Endless loops play once inside a sequence.
// Add everything right after creating the sequence, before the manager's next Update.
#include <functional>
#include <memory>
#include <vector>

#include "engine/tween/tween.h"

namespace engine {
namespace detail {

class SequenceCore final : public TweenCore {
 public:
  struct Item {
    float at = 0;
    std::shared_ptr<TweenCore> tween;  // or, when empty, a callback
    std::function<void()> callback;
  };

  SequenceCore() { ease = EaseType::Linear; }

  float LoopDuration() const override { return duration_; }
  // Keeps items ordered by start time (stable), so a pass meets them in timeline order.
  void Add(Item item);
  void Extend(float end) {
    if (end > duration_) duration_ = end;
  }
  float LastStart() const { return lastStart_; }
  // Whether `tween` is in this sequence, at any depth.
  bool Holds(const TweenCore* tween) const;
  void ForEachTween(const std::function<void(TweenCore&)>& fn) const;

 protected:
  void Render(float from, float to) override;

 private:
  float Inner(float shown) const;
  bool Halted() const { return state == State::Dead || TargetGone(); }
  // Moves one tween of the sequence to `time` on its own timeline and runs its callbacks.
  void Play(Item& item, float time);

  std::vector<Item> items_;
  float duration_ = 0;
  float lastStart_ = 0;
};

}  // namespace detail

class Sequence : public TweenSettings<Sequence> {
 public:
  Sequence() = default;

  Sequence& Append(Tween tween);
  Sequence& Insert(float atTime, Tween tween);
  // Starts `tween` together with the tween or callback added last.
  Sequence& Join(Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atTime, std::function<void()> callback);

  // A sequence goes wherever a tween does (into another sequence, for one).
  operator Tween() const { return Tween(core_); }

 private:
  friend class TweenManager;
  explicit Sequence(std::shared_ptr<detail::SequenceCore> core) : TweenSettings(std::move(core)) {}
  detail::SequenceCore* Core() const { return static_cast<detail::SequenceCore*>(core_.get()); }
  Sequence& Place(float atTime, Tween tween);
};

}  // namespace engine
