/*
 * Moves a node's children up and down in a repeating wave. Start records each child's resting
 * height, and Update works from that record, so hops never add up.
 */
#include "app/cover_loading_dots.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void CoverLoadingDots::Register() {
  engine::ComponentRegistry::Global().Register<CoverLoadingDots>(
      "CoverLoadingDots", [](engine::ComponentBinder<CoverLoadingDots>& b) {
        b.Field("height", &CoverLoadingDots::height).Field("period", &CoverLoadingDots::period);
      });
}

void CoverLoadingDots::Start() {
  for (auto& dot : Node().Children()) restY_.push_back(dot->AnchoredPosition().y);
}

void CoverLoadingDots::Update() {
  // A zero period would divide by zero below.
  if (period <= 0) return;
  const auto& dots = Node().Children();
  float phase = std::fmod(engine::Time::unscaledTime(), period) / period;
  for (size_t i = 0; i < dots.size() && i < restY_.size(); ++i) {
    // Each dot hops during its own slice of the period and rests for the remainder.
    float local = phase * 2.0f - static_cast<float>(i) / static_cast<float>(dots.size());
    // With three dots, dot 1 hops while phase * 2 lies between 1/3 and 4/3, so from phase 0.17 to
    // 0.67.
    float hop = local > 0 && local < 1 ? std::sin(local * 3.14159265f) : 0.0f;
    engine::Vector2 p = dots[i]->AnchoredPosition();
    dots[i]->SetAnchoredPosition({p.x, restY_[i] + hop * height});
  }
}

}  // namespace plumora
