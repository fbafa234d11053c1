#include "game/main_game_bg.h"

#include <vector>

#include "engine/gui/screen.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"

namespace plumora {
namespace {

// Canvas units the scenery rises on a screen with a notch, as far as the play window's foot does.
constexpr float kNotchLift = 88;

}  // namespace

void MainGameBG::Start() {
  if (!loader) loader = GetComponent<SkinLoader>();
  if (loader) loader->AfterLoadCallBack = [this] { AfterLoad(); };
  started_ = true;
  Load();
}

// A background chosen in the shop shows when the play field comes back.
void MainGameBG::OnEnable() {
  if (started_) Load();
}

void MainGameBG::Load() {
  if (trans_FG) {
    std::vector<engine::Ref<engine::SceneNode>> old;
    for (auto& child : trans_FG->Children()) old.emplace_back(child.get());
    for (auto& node : old)
      if (node) engine::Destroy(*node);
  }
  if (loader) loader->SetData(SkinType::BG);
}

void MainGameBG::AfterLoad() {
  engine::SceneNode* shown = loader ? loader->tempObj.Get() : nullptr;
  if (!shown) return;
  engine::SceneNode* fg = shown->FindDescendant("fg_Cube");
  engine::SceneNode* bg = shown->FindDescendant("bg_Cube");
  if (fg && trans_FG) fg->SetParent(trans_FG.Get(), engine::WorldPositionStays::Yes);
  // A notch eats the top of the screen: lift the scenery clear of it.
  bool topInset = engine::Screen::height() - engine::Screen::safeArea().yMax() > 0;
  if (!topInset) return;
  for (engine::SceneNode* part : {fg, bg})
    if (part) {
      engine::Vector3 p = part->LocalPosition();
      part->SetLocalPosition({p.x, p.y + kNotchLift, p.z});
    }
  // The backdrop keeps its foot on the screen's edge, or a band of bare sky would show under it.
  if (bg) bg->SetOffsetMin(bg->OffsetMin() - engine::Vector2{0, kNotchLift});
}

void MainGameBG::Register() {
  engine::ComponentRegistry::Global().Register<MainGameBG>("MainGameBG", [](auto& b) {
    b.Field("loader", &MainGameBG::loader).Field("trans_FG", &MainGameBG::trans_FG);
  });
}

}  // namespace plumora
