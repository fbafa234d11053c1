// The shipped skins: every skin of the table has its icon, every template skin its template, and
// the templates carry the parts their users look for.
#include <nlohmann/json.hpp>
#include <tuple>

#include "../save/save_fixture.h"
#include "config/tavol_config_controller.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/gui/gui_components.h"
#include "game/game_components.h"
#include "game/skin_watermelon.h"
#include "save/player_save_player_data_manager.h"
#include "skins/skin_loader.h"
#include "skins/skin_manager.h"
#include "skins/skin_purchase.h"
#include "skins/sp_tools.h"

namespace plumora {
namespace {

// Holds the shipped skin table against the shipped files and the live save code. The first test
// follows each table row to its icon and, for template skins, to the template file, first as raw
// JSON and then loaded. The second reads which skins a fresh player owns and shows, and the third
// buys one skin and lets a loader draw the choice for each level. The tests work through shared
// singletons, so order matters: component types are registered before templates using them load,
// and the skin manager starts before the player's skins are read.
class ShippedSkinsTest : public SaveTest {
 protected:
  const Tavol_WatermelonSkinConfig& Skins() {
    const Tavol_WatermelonSkinConfig* skins = TavolConfigController::Instance().tavol_WatermelonSkinConfig;
    EXPECT_NE(skins, nullptr);
    return *skins;
  }
  // The template's JSON as shipped; read raw, since the piece's face component belongs to the pieces.
  nlohmann::json TemplateJson(const SkinData& skin) {
    auto bytes = engine::Resources::Source().Read(SkinManager::PrefabPath(skin) + ".json");
    if (!bytes) return nullptr;
    // With exceptions off, broken JSON comes back as a discarded value. Like the null for a
    // missing file, it fails the caller's is_object() check.
    return nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  }
  // Looks at direct children only, and the first match wins. The result points into the node
  // passed in, so that JSON must outlive it.
  static const nlohmann::json* Child(const nlohmann::json& node, const std::string& name) {
    if (!node.contains("children")) return nullptr;
    for (const nlohmann::json& child : node["children"])
      if (child.value("name", "") == name) return &child;
    return nullptr;
  }
  static bool SpriteExists(const std::string& path) {
    size_t slash = path.rfind('/');
    if (path.starts_with("Atlas/")) {
      // "Atlas/Item/coin" loads the atlas "Atlas/Item" and asks it for "coin".
      auto atlas = engine::Resources::Load<engine::SpriteAtlas>(path.substr(0, slash));
      return atlas && atlas->GetSprite(path.substr(slash + 1));
    }
    return engine::Resources::Load<engine::SpriteAsset>(path) != nullptr;
  }
  // Reads the first listed component only, so a part's image must come first in its template.
  static std::string SpriteOf(const nlohmann::json& node) { return node["components"][0].value("sprite", ""); }
};

TEST_F(ShippedSkinsTest, EverySkinHasItsIconAndEveryTemplateSkinItsTemplate) {
  engine::RegisterGuiComponents();
  EXPECT_TRUE(SpTools::GetGoldSprite(1));
  // An empty table would skip the loop and pass with nothing checked.
  ASSERT_FALSE(Skins().DataList().empty());
  for (const SkinData& skin : Skins().DataList()) {
    SCOPED_TRACE(skin.Name);
    EXPECT_TRUE(SpTools::GetSkinSprite(skin.Name));
    if (skin.SkinLoadMethod != Skin_LoadMethod::Template) continue;
    nlohmann::json prefab = TemplateJson(skin);
    // Stops the test here, because the lines below index into the JSON.
    ASSERT_TRUE(prefab.is_object());
    if (skin.SkinType == SkinType::BG) {
      for (const char* part : {"fg_Cube", "bg_Cube"}) {
        const nlohmann::json* node = Child(prefab, part);
        ASSERT_NE(node, nullptr) << part;
        EXPECT_TRUE(SpriteExists(SpriteOf(*node))) << SpriteOf(*node);
      }
      // Backgrounds hold only engine parts, so they load as they are.
      EXPECT_TRUE(engine::Resources::Load<engine::Template>(SkinManager::PrefabPath(skin)));
    } else {
      EXPECT_EQ(prefab["components"][0].value("type", ""), "Skin_Watermelon");
      for (const char* part : {"img_Body", "Obj_Face_Stay", "Obj_Face_Collision"}) {
        const nlohmann::json* node = Child(prefab, part);
        ASSERT_NE(node, nullptr) << part;
        EXPECT_TRUE(SpriteExists(SpriteOf(*node))) << SpriteOf(*node);
      }
      // A missing "active" counts as true, so the template must state false itself.
      EXPECT_FALSE(Child(prefab, "Obj_Face_Collision")->value("active", true));  // the resting face shows first
      RegisterMergePlayComponents();
      auto loaded = engine::Resources::Load<engine::Template>(SkinManager::PrefabPath(skin));
      ASSERT_TRUE(loaded);
      // The raw check compared only a type name; this proves the name builds a real component on
      // the root node.
      engine::SceneNode& piece = loaded->Instantiate(nullptr, *scene_);
      EXPECT_NE(piece.GetComponent<Skin_Watermelon>(), nullptr);
    }
  }
}

TEST_F(ShippedSkinsTest, NewPlayerShowsTheDefaultFruitsBackgroundAndCloud) {
  SkinManager::Instance();  // the skins' step of start-up
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  for (int level = 1; level <= 11; ++level) {
    const SkinData* shown = player.GetWatermelonNowSkinSave(level);
    ASSERT_NE(shown, nullptr) << level;
    EXPECT_EQ(shown->SkinID, 100 + level);
    // Checked separately, since a slot without a group still returns its first skin, owned or not.
    EXPECT_TRUE(player.HaveSkin(*shown));
  }
  for (auto [slot, id] : {std::pair{SkinType::BG, 201}, std::pair{SkinType::Cloud, 301}}) {
    const WatermelonSkinSave_Group* group = player.GetWatermelonSkinSaveData(slot);
    ASSERT_NE(group, nullptr);
    // A group can exist with no choice made.
    ASSERT_TRUE(group->WatermelonSkinDatas_Choose);
    EXPECT_EQ(group->WatermelonSkinDatas_Choose->SkinID, id);
  }
}

TEST_F(ShippedSkinsTest, EachLevelDrawsItsSlotsChosenSkin) {
  engine::RegisterGuiComponents();
  RegisterMergePlayComponents();
  SkinManager::Instance();
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  player.gold(1000);
  // Buying also chooses the skin, so level 3 must now differ from its default, 103.
  ASSERT_EQ(BuySkinWithGold(Skins().Get(403)), SkinPurchaseResult::Bought);  // the lollipop for level 3

  const auto& levels = *TavolConfigController::Instance().tavolWatermelon_Skin_Level_RelationshipConfig;
  for (int level = 1; level <= 11; ++level) {
    SCOPED_TRACE(level);
    SkinLoader& loader = scene_->CreateNode("piece").AddComponent<SkinLoader>();
    // Passes the slot rather than a skin id, so the loader has to look up the player's choice
    // itself.
    loader.SetData(levels.GetByLevel(level)->SkinType);
    const std::string expected = level == 3 ? "Sweets_Lollipop" : Skins().Get(100 + level).Name;
    // Piece templates are placed within SetData, so no frame has to run first.
    ASSERT_TRUE(loader.tempObj);
    EXPECT_EQ(loader.tempObj->Name(), expected);
    auto* body = loader.tempObj->Find("img_Body")->GetComponent<engine::Image>();
    auto icon = SpTools::GetSkinSprite(expected);
    ASSERT_TRUE(body->sprite() && icon);
    // Compares the area cut from the atlas, not the pointers, so separate sprite objects for one
    // picture still match.
    EXPECT_EQ(std::tie(body->sprite()->x, body->sprite()->y, body->sprite()->width),
              std::tie(icon->x, icon->y, icon->width));
  }
}

}  // namespace
}  // namespace plumora
