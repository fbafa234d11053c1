#pragma once
// One fruit piece: a round body of a level from 1 to 11. It is created held under the cloud,
// dropped into the box, settles, and merges with a touching piece of its own level into one piece
// of the next level, which is born with a little pop. Every piece is cloned from the template
// "UIPrefabs/Common/Watermelon".
#include <functional>
#include <optional>

#include "engine/physics/collider2d.h"
#include "engine/physics/colliders.h"
#include "engine/physics/collision2d.h"
#include "engine/physics/rigidbody2d.h"
#include "game/fruit.h"
#include "game/skin_watermelon.h"
#include "skins/skin_loader.h"

namespace plumora {

struct GameSettingConfig;
struct WatermelonSizeConfig;

class Watermelon : public Fruit {
 public:
  static constexpr std::string_view kTemplatePath = "UIPrefabs/Common/Watermelon";
  static constexpr std::string_view kTag = "wm";
  // The layer a piece moves to once it has touched anything.
  static constexpr int kLandedLayer = 9;

  // A new piece from the template under `parent`, initialised; null (logged) without a template.
  static Watermelon* Create(engine::SceneNode& parent);

  // The piece may still take part in a merge.
  bool isCollider = true;
  bool isNotBottom = true;
  // The gravity scale after the first contact, and of a piece born from a merge.
  float gravity = 0.98f;
  float mess_Mul = 2;
  float watermelo_Expand = 1.5f;
  engine::Ref<SkinLoader> skinLoader;
  engine::Ref<Skin_Watermelon> skin;

  void Init();
  // Dresses the piece for `level`: skin, size, collider, mass and material. A new piece keeps its
  // collider off until it is dropped.
  virtual void SetWatermelon(int level, bool isNew);
  // Held under the cloud: no motion, no gravity, no collider.
  void DisabelWatermelon();
  // Dropped: the given velocity (world units per second), the configured gravity, collider on.
  void EnableWatermelon(engine::Vector2 velocity);
  // The birth of a merged piece at `pos` (local to the container): it pops up from nothing,
  // overshoots, settles to its size, then calls `call_back`.
  void CreateNewWatermelonByAni(int level, engine::Vector2 pos, std::function<void()> call_back);

  // What a saved board keeps of this piece. A piece still gliding into its partner is kept as the
  // piece the merge makes, where it will be born (two of the biggest leave nothing), so a board
  // saved in the middle of a merge continues as the game would have gone on.
  std::optional<FruitData> KeptData() const;
  bool Merging() const { return mergingInto_.has_value(); }
  // The fruit this piece is kept as has not been told to the level's goals yet: its merge is still
  // gliding, or it is still being born and may yet fly to a goal when its pop ends.
  bool GoalsStillToBeTold() const { return Merging() || (beingBorn_ && isCollider); }

  engine::Rigidbody2D* Body() const { return body_.Get(); }
  engine::CircleCollider2D* Circle() const { return circle_.Get(); }
  // The piece's full height at its level, in container units.
  float Height() const;

  static void Register();

 protected:
  void OnSetFruitData(const FruitData& data) override { SetWatermelon(data.fruitLevel, true); }

 private:
  void OnCollisionEnter2D(const engine::Collision2D& collision) override { OnContact(collision); }
  void OnCollisionStay2D(const engine::Collision2D& collision) override { OnContact(collision); }
  void OnTriggerEnter2D(engine::Collider2D& other) override;

  void OnContact(const engine::Collision2D& collision);
  // This piece survives: the partner goes at once, this one glides to the partner's place and then
  // gives way to the piece of the next level.
  void Merge(Watermelon& partner);
  void FinishMerge(int level, engine::Vector3 pos);

  engine::Ref<engine::Rigidbody2D> body_;
  engine::Ref<engine::CircleCollider2D> circle_;
  const WatermelonSizeConfig* sizes_ = nullptr;
  const GameSettingConfig* settings_ = nullptr;
  // The world position of the partner this piece glides into, while the merge is under way.
  std::optional<engine::Vector3> mergingInto_;
  bool beingBorn_ = false;
};

}  // namespace plumora
