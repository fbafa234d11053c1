#include "game/skin_watermelon.h"

#include "core/utils.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void Skin_Watermelon::Init() {
  if (isInit_) return;
  isInit_ = true;
  if (!Obj_Face_Stay) Obj_Face_Stay = Node().FindDescendant("Obj_Face_Stay");
  if (!Obj_Face_Collision) Obj_Face_Collision = Node().FindDescendant("Obj_Face_Collision");
  RestartTimer(nullptr);
  fsm_ = LiteFSM<WatermelonState>(WatermelonState::Stay);
  fsm_.AddState(WatermelonState::Stay, [this] {
    RestartTimer(nullptr);
    ShowFaces(true);
  });
  fsm_.AddState(WatermelonState::OnCollision, [this] {
    RestartTimer([this] { ChangeToStay(); });
    ShowFaces(false);
  });
  fsm_.ChangeState(WatermelonState::Stay);
}

void Skin_Watermelon::RestartTimer(std::function<void()> onFinish) {
  timer_.emplace(Utils::GetRandom(emojiTime_Min, emojiTime_Max));
  timer_->onFinish = std::move(onFinish);
  timer_->Restart();
}

void Skin_Watermelon::ShowFaces(bool stay) {
  if (Obj_Face_Stay) Obj_Face_Stay->SetActive(stay);
  if (Obj_Face_Collision) Obj_Face_Collision->SetActive(!stay);
}

void Skin_Watermelon::ChangeToStay() { fsm_.ChangeState(WatermelonState::Stay); }

void Skin_Watermelon::ChangeToOnCollision() {
  if (!isInit_ || fsm_.NowState() != WatermelonState::Stay || timer_->timer > 0) return;
  fsm_.ChangeState(WatermelonState::OnCollision);
}

void Skin_Watermelon::SetSize(engine::Vector2 size) {
  if (!Node().HasRect()) Node().EnableRect();
  Node().SetSize(size);
}

void Skin_Watermelon::Update() {
  if (timer_) timer_->Update();
}

void Skin_Watermelon::Register() {
  engine::ComponentRegistry::Global().Register<Skin_Watermelon>("Skin_Watermelon", [](auto& b) {
    b.Field("emojiTime_Min", &Skin_Watermelon::emojiTime_Min).Field("emojiTime_Max", &Skin_Watermelon::emojiTime_Max);
  });
}

}  // namespace plumora
