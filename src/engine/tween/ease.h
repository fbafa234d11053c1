#pragma once
// The easing curves of tweens: Robert Penner's standard formulas. `Ease` maps the linear progress
// t in [0, 1] (clamped) to the eased progress; every curve starts at 0 and ends at 1, and the Back
// and Elastic curves leave [0, 1] on the way.
namespace engine {

enum class EaseType {
  Linear,
  InQuad,
  OutQuad,  // the default of a tween: quick start, soft landing
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,  // pulls back before it goes (overshoot 1.70158)
  OutBack, // overshoots the end and settles
  InOutBack,
  InSine,
  OutSine,
  InOutSine,
  OutBounce,
  OutElastic,
};

float Ease(EaseType type, float t);

}  // namespace engine
