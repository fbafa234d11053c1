#include "game/panel_main_game.h"

namespace plumora {

void Panel_MainGame::OnInitProperty(UIWindowProperty& property) { property.windowType = UIWindowType::Normal; }
void Panel_MainGame::OnInit() {}
void Panel_MainGame::OnStart() {}
void Panel_MainGame::OnAfterShow(UIWindowContextData*) {}
void Panel_MainGame::OnUpdate() {}
void Panel_MainGame::OnClickCollider(engine::SceneNode&, std::span<const std::any>) {}
void Panel_MainGame::OnDestroyWindow() {}
void Panel_MainGame::OnApplicationPause(bool) {}
void Panel_MainGame::RestartGame() {}
void Panel_MainGame::Save() {}
void Panel_MainGame::RequestDrop() {}
void Panel_MainGame::CheckCanDeath(Watermelon&) {}
void Panel_MainGame::AddParticleByPosAndLevel(engine::Vector2, int) {}
void Panel_MainGame::UpdateScore(int) {}
int Panel_MainGame::_GetWatermelonLevel() { return 1; }
void Panel_MainGame::DropWatermelon() {}
void Panel_MainGame::AddWatermelon() {}
void Panel_MainGame::Lose() {}
void Panel_MainGame::AniEnd() {}
void Panel_MainGame::EndLoseAction() {}

}  // namespace plumora
