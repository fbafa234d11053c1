#pragma once
// The waiting circle shown while a network request runs: a ring of fruits spinning clockwise over
// an invisible full-screen catcher, so no tap reaches the screens below until the answer is in.
//
//   WaitingHelper::Show();   ...   WaitingHelper::Hide();
#include <string_view>

#include "ui/ui.h"

namespace plumora {

class Panel_Waiting : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_Waiting"; }
  static std::string_view ResourcePath() { return "UI/Prefabs/Panel_Waiting/Panel_Waiting"; }

  // Degrees the circle turns clockwise every frame.
  float speed = 1;

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnUpdate() override;

 private:
  engine::Ref<engine::SceneNode> img_Circle;
};

class WaitingHelper {
 public:
  // Showing twice shows once, and one Hide takes it away.
  static void Show();
  static void Hide();
};

}  // namespace plumora
