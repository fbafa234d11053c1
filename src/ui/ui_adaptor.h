#pragma once
// Sits on the interface root's canvas scaler and keeps the whole interface on screen: screens
// narrower than the reference shape (1080 x 1920) fit by width, the rest by height. It looks at
// the screen size every frame and changes the scaler only when the size has changed.
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace plumora {

class UIAdaptor final : public engine::Component {
 public:
  static void Register();

 private:
  void Awake() override { Adapt(); }
  void Update() override;
  void Adapt();

  engine::Vector2 m_lastScreen;
};

}  // namespace plumora
