#include "engine/tween/tween.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"

namespace engine {
namespace detail {

int TweenCore::LoopAt(float local) const {
  const float d = LoopDuration();
  if (d <= 0 || local <= 0) return 0;
  // A time right on a boundary still belongs to the loop it ends, so that loop shows its end.
  const float loop = std::ceil(local / d) - 1;
  if (loops > 0 && loop >= loops - 1) return loops - 1;
  return static_cast<int>(loop);
}

float TweenCore::Shown(int loop, float within) const {
  return loopType == LoopType::Yoyo && loop % 2 == 1 ? LoopDuration() - within : within;
}

TweenCore::Step TweenCore::AdvanceTo(float time) {
  Step step;
  const float length = Length();
  const float d = LoopDuration();
  time = std::clamp(time, 0.0f, length);
  const float previous = elapsed;
  const bool fresh = !started;
  if (time == previous && !fresh) return step;
  elapsed = time;

  if (time < delay) {
    // Only a sequence playing backwards brings a started tween back into its delay.
    if (!fresh && previous >= delay) {
      const float local = previous - delay;
      const int loop = LoopAt(local);
      Render(loop == 0 ? Shown(0, local) : kJump, 0);
      step.rendered = true;
    }
    return step;
  }
  if (fresh) {
    started = true;
    Begin();
  }

  const float local = time - delay;
  const int loop = LoopAt(local);
  const float shown = Shown(loop, local - loop * d);
  const float previousLocal = previous - delay;
  if (fresh || previousLocal < 0 || time > previous) {
    int fromLoop = 0;
    float from = kFromLoopStart;
    if (!fresh && previousLocal >= 0) {
      fromLoop = LoopAt(previousLocal);
      from = Shown(fromLoop, previousLocal - fromLoop * d);
    }
    if (fromLoop < loop) {
      // Finish the loop we were in; a frame long enough to pass whole loops shows only the last.
      Render(from, Shown(fromLoop, d));
      from = loopType == LoopType::Restart ? kFromLoopStart : Shown(loop, 0);
    }
    Render(from, shown);
  } else {
    const int fromLoop = LoopAt(previousLocal);
    Render(fromLoop == loop ? Shown(fromLoop, previousLocal - fromLoop * d) : kJump, shown);
  }
  step.rendered = true;
  step.reachedEnd = time >= length && (previous < length || fresh);
  return step;
}

}  // namespace detail

template <class Self>
void TweenSettings<Self>::Kill(KillMode mode) {
  if (core_ && core_->manager) core_->manager->Kill(*core_, mode);
}

template <class Self>
bool TweenSettings<Self>::IsActive() const {
  return core_ && core_->state == detail::TweenCore::State::Alive && core_->TargetAlive();
}

template class TweenSettings<Tween>;
template class TweenSettings<Sequence>;

Tween Tween::Float(float from, float to, float duration, std::function<void(float)> onUpdate) {
  return TweenManager::Current().Float(from, to, duration, std::move(onUpdate));
}

}  // namespace engine
