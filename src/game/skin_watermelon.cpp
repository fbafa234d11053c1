#include "game/skin_watermelon.h"

#include "core/utils.h"
#include "engine/scene/component_registry.h"

namespace plumora {

void Skin_Watermelon::Init() {
  if (isInit_) return;
  isInit_ = true;
  if (!Obj_Face_Stay) Obj_Face_Stay = Node().FindDescendant("Obj_Face_Stay");
  if (!Obj_Face_Collision) Obj_Face_Collision = Node().FindDescendant("Obj_Face_Collision");
  // One countdown for the piece's whole life, reset for each face: the startled face ends by it
  // from inside the countdown's own finish callback, which must not replace the countdown.
  timer_.emplace(Utils::GetRandom(emojiTime_Min, emojiTime_Max));
  timer_->onFinish = [this] {
    if (fsm_.NowState() == WatermelonState::OnCollision) ChangeToStay();
  };
  timer_->Restart();
  fsm_ = LiteFSM<WatermelonState>(WatermelonState::Stay);
  fsm_.AddState(WatermelonState::Stay, [this] {
    ResetTimer();
    ShowFaces(true);
  });
  fsm_.AddState(WatermelonState::OnCollision, [this] {
    ResetTimer();
    ShowFaces(false);
  });
  fsm_.ChangeState(WatermelonState::Stay);
}

void Skin_Watermelon::ResetTimer() {
  timer_->timer = Utils::GetRandom(emojiTime_Min, emojiTime_Max);
  timer_->isRun = true;
  SetUpdateIdle(false);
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
  // A countdown that ran out waits for the next face (ResetTimer); a pile of resting pieces would
  // otherwise tick every piece's stopped countdown each frame.
  SetUpdateIdle(timer_ && !timer_->isRun);
}

void Skin_Watermelon::Register() {
  engine::ComponentRegistry::Global().Register<Skin_Watermelon>("Skin_Watermelon", [](auto& b) {
    b.Field("emojiTime_Min", &Skin_Watermelon::emojiTime_Min).Field("emojiTime_Max", &Skin_Watermelon::emojiTime_Max);
  });
}

}  // namespace plumora
