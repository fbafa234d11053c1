#include "game/watermelon.h"

#include "config/config_controller.h"
#include "core/resource_manager.h"
#include "engine/app/log.h"
#include "engine/physics/layers.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"
#include "engine/scene/template.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween_manager.h"
#include "game/level_manger.h"
#include "game/merge_rule.h"
#include "game/panel_main_game.h"
#include "save/global_data_manager.h"
#include "save/player_save_player_data_manager.h"
#include "sound/sound_manager.h"

namespace plumora {
namespace {

// Looked up by name once: which numbers the project gave these layers is its own business.
int ColliderLayer() {
  static const int layer = engine::LayerMask::NameToLayer("Collider");
  return layer;
}
int LoseLayer() {
  static const int layer = engine::LayerMask::NameToLayer("Lose");
  return layer;
}

// Small fruit bounce a little, big ones roll heavily.
const char* MaterialFor(int level) {
  if (level <= 2) return "Material/Watermelon_small";
  if (level <= 6) return "Material/Watermelon_mid";
  return "Material/Watermelon_big";
}

// The collider is a touch smaller than the drawn fruit, so pieces look as if they touch.
constexpr float kColliderShrink = 2.04f;
constexpr std::string_view kEffectHolder = "tra_Effect";

}  // namespace

Watermelon* Watermelon::Create(engine::SceneNode& parent) {
  auto prefab = ResourceManager::Instance().Load<engine::Template>(std::string(kTemplatePath));
  if (!prefab) {
    engine::Log::Error("没有找到水果模板 {}", kTemplatePath);
    return nullptr;
  }
  engine::SceneNode& node = prefab->Instantiate(&parent);
  auto* piece = node.GetComponent<Watermelon>();
  if (!piece) {
    // Left in the box it would count as a piece of nothing in every walk of the board.
    engine::Log::Error("水果模板 {} 没有 Watermelon 组件", kTemplatePath);
    engine::Destroy(node);
    return nullptr;
  }
  piece->Init();
  return piece;
}

void Watermelon::Init() {
  body_ = GetComponent<engine::Rigidbody2D>();
  circle_ = GetComponent<engine::CircleCollider2D>();
  ConfigController& config = ConfigController::Instance();
  sizes_ = config.GetWatermelonSizeConfig();
  settings_ = config.GetGameSettingConfig();
}

float Watermelon::Height() const {
  if (!sizes_) return 0;
  auto row = sizes_->watermelonSizeDic.find(_cur_level);
  return row == sizes_->watermelonSizeDic.end() ? 0 : row->second.size;
}

void Watermelon::SetWatermelon(int level, bool isNew) {
  _cur_level = level;
  if (skinLoader)
    if (const SkinData* chosen = PlayerSave_PlayerDataManager::Instance().GetWatermelonNowSkinSave(level))
      skinLoader->SetData(chosen->SkinID);

  float size = Height();
  if (size <= 0) engine::Log::Error("等级{}没有尺寸", level);
  Node().SetSizeDelta({size, size});

  skin = skinLoader && skinLoader->tempObj ? skinLoader->tempObj->GetComponent<Skin_Watermelon>() : nullptr;
  if (!skin) {
    engine::Log::Error("无法获取skin,检查获取的皮肤是否是拥有Skin_Watermelon");
  } else {
    skin->Init();
    skin->ChangeToStay();
    skin->SetSize({size, size});
  }

  if (isNew && circle_) circle_->SetEnabled(false);
  Node().SetTag(std::string(kTag));
  if (circle_) circle_->SetRadius(size / kColliderShrink);
  if (engine::SceneNode* effect = Node().Find(kEffectHolder)) effect->SetActive(false);
  if (body_) body_->SetMass(mess_Mul * static_cast<float>(level));
  if (circle_) circle_->SetSharedMaterialPath(MaterialFor(level));
}

void Watermelon::DisabelWatermelon() {
  if (body_) {
    body_->SetVelocity({});
    body_->SetGravityScale(0);
  }
  if (circle_) circle_->SetEnabled(false);
}

void Watermelon::EnableWatermelon(engine::Vector2 velocity) {
  if (body_) {
    body_->SetVelocity(velocity);
    body_->SetGravityScale(settings_ ? settings_->gravityScale : gravity);
  }
  if (circle_) circle_->SetEnabled(true);
}

void Watermelon::CreateNewWatermelonByAni(int level, engine::Vector2 pos, std::function<void()> call_back) {
  Node().SetLocalPosition({pos.x, pos.y, 0});
  SetWatermelon(level, false);
  if (body_) body_->SetGravityScale(gravity);
  Node().SetLocalScale({0, 0, 1});
  beingBorn_ = true;
  engine::Tweens()
      .NewSequence()
      .Append(engine::DOScale(Node(), watermelo_Expand, 0.15f))
      .Append(engine::DOScale(Node(), 1.0f, 0.1f))
      .SetTarget(this)
      .OnComplete([this, call_back = std::move(call_back)] {
        beingBorn_ = false;
        if (call_back) call_back();
      });
}

void Watermelon::OnContact(const engine::Collision2D& collision) {
  // Heard for every touching pair at every physics step, so the facts are gathered only as far as
  // the rule reads them: nothing while the game is not being played, the floor's name only before
  // the first floor touch, the partner only for a body tagged as a piece, the heights only for two
  // pieces that could merge.
  if (GameMediation::m_GameState != GameState::playing) return;
  engine::SceneNode& other = collision.gameObject();
  PieceContact contact;
  contact.otherOnColliderLayer = other.Layer() == ColliderLayer();
  contact.selfNotBottom = isNotBottom;
  contact.otherIsFloor = isNotBottom && other.Name() == "coll_buttom";
  Watermelon* partner = other.CompareTag(kTag) && Node().CompareTag(kTag) ? other.GetComponent<Watermelon>() : nullptr;
  contact.bothPieces = partner != nullptr;
  contact.selfCanMerge = isCollider;
  contact.selfLevel = _cur_level;
  if (partner) {
    contact.otherCanMerge = partner->isCollider;
    contact.otherLevel = partner->_cur_level;
    if (contact.selfCanMerge && contact.otherCanMerge && contact.selfLevel == contact.otherLevel) {
      contact.selfLocalY = Node().LocalPosition().y;
      contact.otherLocalY = other.LocalPosition().y;
    }
  }

  ContactResult result = JudgeContact(contact);
  if (result == ContactResult::Nothing) return;
  if (body_ && body_->gravityScale() != gravity) body_->SetGravityScale(gravity);
  if (Node().Layer() != kLandedLayer) Node().SetLayer(kLandedLayer);
  switch (result) {
    case ContactResult::FirstFloorTouch:
      isNotBottom = false;
      SoundManager::Instance().PlaySound2D("drop", 1);
      return;
    case ContactResult::ChangeFace:
      if (skin) skin->ChangeToOnCollision();
      return;
    case ContactResult::Merge:
      if (skin) skin->ChangeToOnCollision();
      isCollider = false;
      partner->isCollider = false;
      Merge(*partner);
      return;
    default:
      return;
  }
}

void Watermelon::Merge(Watermelon& partner) {
  engine::Vector3 pos = partner.Node().LocalPosition();
  mergingInto_ = partner.Node().Position();
  engine::Destroy(partner.Node());
  int level = _cur_level;
  engine::DOLocalMove(Node(), pos, 0.2f).OnComplete([this, level, pos] { FinishMerge(level, pos); });

  SoundManager& sound = SoundManager::Instance();
  sound.PlaySound2D("merge", 1);
  GlobalDataManager& data = GlobalDataManager::Instance();
  if (data.shake()) sound.PlayVibrate();
  // Scored now: a game that ends during the glide keeps the pair's points.
  data.score(ScoreAfterMerge(data.score(), level));
}

std::optional<FruitData> Watermelon::KeptData() const {
  if (!mergingInto_) return GetFruitData();
  if (_cur_level >= GlobalDataManager::Instance().maxLevel) return std::nullopt;
  FruitData born;
  born.SetData(_cur_level + 1, {mergingInto_->x, mergingInto_->y});
  return born;
}

void Watermelon::FinishMerge(int level, engine::Vector3 pos) {
  LevelManger::Instance().AddMergeCount();
  GlobalDataManager& data = GlobalDataManager::Instance();
  SoundManager& sound = SoundManager::Instance();
  Panel_MainGame* game = data.mainGame.Get();
  engine::Vector3 at = Node().LocalPosition();
  // A glide that ends after the game was lost bears nothing: the box is being cleared, and a new
  // piece would be left behind in it.
  if (GameMediation::m_GameState == GameState::over) {
    if (game) game->AddParticleByPosAndLevel({at.x, at.y}, level);
    engine::Destroy(Node());
    return;
  }
  if (level >= data.maxLevel) {
    // Two of the biggest fruit leave nothing behind but a burst.
    sound.PlaySound2D("biggest_wm", 1);
    if (game) game->AddParticleByPosAndLevel({at.x, at.y}, 9);
    engine::Destroy(Node());
    return;
  }
  Watermelon* born = Node().Parent() ? Create(*Node().Parent()) : nullptr;
  if (level == 10) sound.PlaySound2D("biggest_wm", 1);
  if (game) game->AddParticleByPosAndLevel({at.x, at.y}, level);
  if (born) {
    born->CreateNewWatermelonByAni(level + 1, {pos.x, pos.y}, [level, born] {
      GlobalDataManager& data = GlobalDataManager::Instance();
      if (level == data.curMaxLevel) ++data.curMaxLevel;
      // The birth animation is bound to the new piece, so it is alive while this runs.
      if (Panel_MainGame* game = data.mainGame.Get()) game->TryToAchieveGoals(level + 1, *born);
    });
  }
  engine::Destroy(Node());
}

void Watermelon::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.Node().Layer() != LoseLayer()) return;
  if (Panel_MainGame* game = GlobalDataManager::Instance().mainGame.Get()) game->CheckCanDeath(*this);
}

void Watermelon::Register() {
  engine::ComponentRegistry::Global().Register<Watermelon>("Watermelon", [](auto& b) {
    b.Field("isCollider", &Watermelon::isCollider)
        .Field("isNotBottom", &Watermelon::isNotBottom)
        .Field("gravity", &Watermelon::gravity)
        .Field("mess_Mul", &Watermelon::mess_Mul)
        .Field("watermelo_Expand", &Watermelon::watermelo_Expand)
        .Field("skinLoader", &Watermelon::skinLoader);
  });
}

}  // namespace plumora
