/*
 * Builds a timeline of tweens and callbacks and plays it. The Sequence methods turn each addition
 * into an item with a start time and lengthen the loop to cover it. Render then maps the shown
 * time through the sequence's ease, hands each tween its own local time, and runs the callbacks
 * crossed since the last pass.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/app/log.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace detail {
namespace {

// Recurses with Holds through nested sequences; Place relies on this to refuse a cycle.
bool Contains(const TweenCore& holder, const TweenCore* wanted) {
  if (&holder == wanted) return true;
  const auto* sequence = dynamic_cast<const SequenceCore*>(&holder);
  return sequence && sequence->Holds(wanted);
}

}  // namespace

bool SequenceCore::Holds(const TweenCore* wanted) const {
  return std::any_of(items_.begin(), items_.end(),
                     [&](const Item& item) { return item.tween && Contains(*item.tween, wanted); });
}

// upper_bound puts an item after those with the same start, so equal times play in the order
// added. lastStart_ is the latest addition's start, not the greatest one, and Join uses it.
void SequenceCore::Add(Item item) {
  lastStart_ = item.at;
  auto at = std::upper_bound(items_.begin(), items_.end(), item.at,
                             [](float time, const Item& other) { return time < other.at; });
  items_.insert(at, std::move(item));
}

void SequenceCore::ForEachTween(const std::function<void(TweenCore&)>& fn) const {
  for (const Item& item : items_)
    if (item.tween) fn(*item.tween);
}

// With duration 2 and InQuad, shown 1 becomes 0.25 * 2 = 0.5. A zero duration skips the division.
float SequenceCore::Inner(float shown) const {
  return duration_ > 0 ? Ease(ease, shown / duration_) * duration_ : shown;
}

void SequenceCore::Play(Item& item, float time) {
  TweenCore& tween = *item.tween;
  // A negative time means the item lies ahead; only a tween that has already started is moved back
  // to it.
  if (tween.TargetGone() || (time < 0 && !tween.started)) return;
  const Step step = tween.AdvanceTo(time);
  // The target is checked before each callback, since the setter or onUpdate may have destroyed
  // it.
  if (step.rendered && tween.onUpdate && tween.TargetAlive()) tween.onUpdate();
  if (step.reachedEnd && tween.onComplete && tween.TargetAlive()) tween.onComplete();
}

void SequenceCore::Render(float from, float to) {
  const float target = Inner(to);
  if (from == kFromLoopStart) {
    // A new Restart loop: put every started tween back at its beginning, the latest first, so the
    // earliest tween's start value is the one left standing where several drive one property.
    for (auto item = items_.rbegin(); item != items_.rend() && !Halted(); ++item)
      if (item->tween && item->tween->started) Play(*item, 0);
  }
  const bool callbacks = from != kJump;
  // A jump makes start equal target and runs no callbacks. kFromLoopStart bypasses Inner, whose
  // clamp would turn it into an ordinary time.
  const float start = from == kJump ? target : (from == kFromLoopStart ? kFromLoopStart : Inner(from));
  // The range leaves out start and includes target: going 0.2 to 0.5 runs a callback at 0.5, and
  // the next pass from 0.5 does not repeat it.
  if (target >= start) {
    for (size_t i = 0; i < items_.size() && !Halted(); ++i) {
      Item& item = items_[i];
      if (item.tween)
        Play(item, target - item.at);
      else if (callbacks && start < item.at && item.at <= target)
        item.callback();
    }
  } else {
    // Backwards, the latest items go first. An overshooting ease such as OutBack also leads here,
    // as its inner time falls back towards the end.
    for (size_t i = items_.size(); i-- > 0 && !Halted();) {
      Item& item = items_[i];
      if (item.tween)
        Play(item, target - item.at);
      else if (callbacks && target <= item.at && item.at < start)
        item.callback();
    }
  }
}

}  // namespace detail

Sequence& Sequence::Place(float atTime, Tween tween) {
  detail::SequenceCore* sequence = Core();
  if (!sequence || !sequence->manager) return *this;
  if (!tween.core_) {
    Log::Error("Sequence: cannot add an empty tween");
    return *this;
  }
  if (detail::Contains(*tween.core_, sequence)) {
    Log::Error("Sequence: a sequence cannot contain itself");
    return *this;
  }
  if (!sequence->manager->Adopt(*tween.core_)) return *this;
  detail::TweenCore& child = *tween.core_;
  // Must come before Length() is read, because the sequence needs a finite end.
  if (child.loops < 0) child.loops = 1;
  const float at = atTime > 0 ? atTime : 0;
  sequence->Add({at, tween.core_, {}});
  sequence->Extend(at + child.Length());
  return *this;
}

Sequence& Sequence::Append(Tween tween) {
  return Core() ? Place(Core()->LoopDuration(), std::move(tween)) : *this;
}
Sequence& Sequence::Insert(float atTime, Tween tween) { return Place(atTime, std::move(tween)); }
Sequence& Sequence::Join(Tween tween) { return Core() ? Place(Core()->LastStart(), std::move(tween)) : *this; }

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* sequence = Core(); sequence && seconds > 0) sequence->Extend(sequence->LoopDuration() + seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  return Core() ? InsertCallback(Core()->LoopDuration(), std::move(callback)) : *this;
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
  detail::SequenceCore* sequence = Core();
  if (!sequence) return *this;
  if (!callback) {
    Log::Error("Sequence: cannot add an empty callback");
    return *this;
  }
  const float at = atTime > 0 ? atTime : 0;
  sequence->Add({at, nullptr, std::move(callback)});
  // Without this, a callback placed past the end would lie beyond the times Render reaches.
  sequence->Extend(at);
  return *this;
}

}  // namespace engine
