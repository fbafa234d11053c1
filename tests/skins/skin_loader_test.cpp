// Putting skins on objects: templates cloned under the loader's parent, images into its image,
// the background read in the background, the ring's entries fitted to their cells, and the
// atlas lookups behind them.
#include "../engine/assets/asset_files.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite_assets.h"
#include "engine/task/scheduler.h"
#include "skin_table_fixture.h"
#include "skins/next_circle_loader.h"
#include "skins/skin_loader.h"
#include "skins/skin_manager.h"
#include "skins/sp_tools.h"

namespace plumora {
namespace {

using engine::testing_files::MakePng;

std::string SkinTemplate(const std::string& name, float width) {
  return R"({"name": ")" + name + R"(", "rect": {"size": [)" + std::to_string(width) +
         R"(, 80]}, "position": [5, 6, 0], "scale": [3, 3, 1], "children": [{"name": "fg_Cube"}, {"name": "bg_Cube"}]})";
}

class SkinLoaderTest : public SkinTableTest {
 protected:
  void SetUp() override {
    // The tables first, while the real tables can still be read.
    UseSkins({{101, SkinType::Watermelon_1},
              {102, SkinType::Watermelon_1},
              {103, SkinType::Watermelon_1, true, false, 0, Skin_LoadMethod::Template, "Missing_Template"},
              {201, SkinType::BG, true, false, 0, Skin_LoadMethod::Template, "BG_1"},
              {202, SkinType::BG, true, false, 0, Skin_LoadMethod::Sprite, "Cloud_A"},
              {301, SkinType::Cloud, true, false, 0, Skin_LoadMethod::Sprite, "Cloud_A"},
              {302, SkinType::Cloud, true, false, 0, Skin_LoadMethod::Sprite, "No_Such_Image"}});
    auto source = std::make_shared<engine::MemorySource>();
    source->Add("Atlas/Skin_Watermelon_All/Cloud_A.png", MakePng(40, 20));
    source->Add("Atlas/Skin_Watermelon_All/Skin_101.png", MakePng(30, 30));
    source->Add("Atlas/Item/金砖2.png", MakePng(16, 16));
    source->Add("SkinPrefab/Watermelon_1/Skin_101.json", SkinTemplate("Skin_101", 200));
    source->Add("SkinPrefab/Watermelon_1/Skin_102.json", SkinTemplate("Skin_102", 50));
    source->Add("SkinPrefab/BG/BG_1.json", SkinTemplate("BG_1", 1080));
    engine::Resources::SetSource(source);
    parent = &scene_->CreateNode("tra_Load");
    parent->EnableRect();
    parent->SetSizeDelta({100, 100});
  }
  void TearDown() override { engine::Resources::SetSource(nullptr); }

  template <class Loader = SkinLoader>
  Loader& MakeLoader() {
    Loader& loader = scene_->CreateNode("loader").AddComponent<Loader>();
    loader.trans_LoadParent = parent;
    loader.AfterLoadCallBack = [this] { ++afterLoads; };
    return loader;
  }
  // One frame of background reading: the read completes, then the waiting task resumes.
  void FinishBackgroundReads() {
    engine::Resources::PollAsync();
    scheduler.ResumeFrame();
  }

  engine::TaskScheduler scheduler;
  engine::TaskScheduler::Scope useScheduler{scheduler};
  engine::SceneNode* parent = nullptr;
  int afterLoads = 0;
};

TEST_F(SkinLoaderTest, TemplateSkinIsClonedUnderTheParentAndReplacesTheLastOne) {
  SkinLoader& loader = MakeLoader();
  EXPECT_FALSE(loader.tempObj);  // nothing until the owner asks

  loader.SetData(SkinType::Watermelon_1);  // no choice: the slot's first skin
  ASSERT_TRUE(loader.tempObj);
  engine::SceneNode* first = loader.tempObj.Get();
  EXPECT_EQ(first->Name(), "Skin_101");
  EXPECT_EQ(first->Parent(), parent);
  EXPECT_EQ(first->LocalScale(), engine::Vector3::One());
  EXPECT_EQ(first->AnchoredPosition(), engine::Vector2{});
  EXPECT_EQ(afterLoads, 1);

  loader.SetData(SkinType::Watermelon_1);
  EXPECT_NE(loader.tempObj.Get(), first);
  EXPECT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(afterLoads, 2);

  player().SetChoose(Skin(102));
  loader.SetData(SkinType::Watermelon_1);
  EXPECT_EQ(loader.tempObj->Name(), "Skin_102");

  loader.SetData(103);  // its template is missing: the visual stays
  EXPECT_EQ(loader.tempObj->Name(), "Skin_102");
  EXPECT_EQ(loader.watermelonSkin->SkinID, 103);
  EXPECT_EQ(afterLoads, 3);

  loader.SetData(999);  // unknown id: refused
  EXPECT_EQ(loader.watermelonSkin->SkinID, 103);
}

TEST_F(SkinLoaderTest, ImageSkinsGoIntoTheImageAndAMissingOneShowsNothing) {
  SkinLoader& loader = MakeLoader();
  engine::Image& image = loader.Node().AddComponent<engine::Image>();
  loader.img_Show = &image;

  loader.SetData(SkinType::Cloud);
  ASSERT_TRUE(image.sprite());
  EXPECT_EQ(image.sprite()->width, 40);

  loader.SetData(302);
  EXPECT_FALSE(image.sprite());
  loader.SetData(SkinType::Cloud);  // the slot has no choice: the loader keeps its skin
  EXPECT_EQ(loader.watermelonSkin->SkinID, 302);

  loader.SetData(202);  // a background drawn as an image: no placement, no notice
  EXPECT_TRUE(image.sprite());
  EXPECT_FALSE(loader.tempObj);
  EXPECT_EQ(afterLoads, 0);

  loader.img_Show = nullptr;  // no target: nothing to do, nothing breaks
  loader.SetData(301);
  EXPECT_EQ(parent->ChildCount(), 0);
}

TEST_F(SkinLoaderTest, BackgroundTemplateArrivesLaterAndADestroyedLoaderPlacesNothing) {
  SkinLoader& loader = MakeLoader();
  loader.SetData(SkinType::BG);
  EXPECT_FALSE(loader.tempObj);
  FinishBackgroundReads();
  ASSERT_TRUE(loader.tempObj);
  EXPECT_NE(loader.tempObj->Find("fg_Cube"), nullptr);
  EXPECT_EQ(afterLoads, 1);
  // Read in the background, the template is not kept: backgrounds change rarely and are large.
  EXPECT_FALSE(SkinManager::Instance().skinPrefabDic.contains("BG_1"));

  SkinLoader& doomed = MakeLoader();
  doomed.SetData(SkinType::BG);
  engine::Destroy(doomed.Node());
  FinishBackgroundReads();
  EXPECT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(afterLoads, 1);
}

TEST_F(SkinLoaderTest, RingEntryIsScaledToItsCellWidth) {
  NextCircleLoader& loader = MakeLoader<NextCircleLoader>();
  loader.SetData(101);
  EXPECT_FLOAT_EQ(loader.tempObj->LocalScale().x, 0.5f);  // 200 wide into 100
  EXPECT_FLOAT_EQ(loader.tempObj->LocalScale().y, 0.5f);
  loader.SetData(102);
  EXPECT_FLOAT_EQ(loader.tempObj->LocalScale().x, 2.0f);  // 50 wide into 100
  EXPECT_EQ(afterLoads, 2);
}

TEST_F(SkinLoaderTest, ManagerCachesTemplatesAndRefusesImageSkins) {
  SkinManager& skins = SkinManager::Instance();
  EXPECT_EQ(SkinManager::PrefabPath(Skin(201)), "SkinPrefab/BG/BG_1");
  auto first = skins.LoadSkinPrefab(Skin(101));
  ASSERT_TRUE(first);
  EXPECT_EQ(skins.LoadSkinPrefab(Skin(101)), first);
  EXPECT_FALSE(skins.LoadSkinPrefab(Skin(301)));
  EXPECT_FALSE(skins.LoadSkinPrefab(Skin(103)));
  ASSERT_TRUE(skins.LoadSkinSprite(Skin(101)));
  EXPECT_EQ(skins.LoadSkinSprite(Skin(101))->width, 30);
}

TEST_F(SkinLoaderTest, AtlasLookups) {
  ASSERT_TRUE(SpTools::GetGoldSprite(5));
  EXPECT_EQ(SpTools::GetGoldSprite(5000)->bitmap, SpTools::GetGoldSprite(5)->bitmap);
  EXPECT_FALSE(SpTools::GetSprite("", "Item"));
  EXPECT_FALSE(SpTools::GetSprite("金砖2", ""));
  EXPECT_FALSE(SpTools::LoadSprite("No_Such_Atlas", "金砖2"));
  EXPECT_FALSE(SpTools::GetSkinSprite("No_Such_Image"));
}

// The atlases are kept for the whole run by whoever looked them up first: once the files they
// came from are replaced, the next lookup shows the new picture, not the one kept.
TEST_F(SkinLoaderTest, AnIconLookedUpBeforeTheFilesChangedIsReadAgainFromTheNewOnes) {
  ASSERT_TRUE(SpTools::GetSkinSprite("Cloud_A"));
  EXPECT_EQ(SpTools::GetSkinSprite("Cloud_A")->width, 40);
  auto other = std::make_shared<engine::MemorySource>();
  other->Add("Atlas/Skin_Watermelon_All/Cloud_A.png", MakePng(24, 12));
  engine::Resources::SetSource(other);
  ASSERT_TRUE(SpTools::GetSkinSprite("Cloud_A"));
  EXPECT_EQ(SpTools::GetSkinSprite("Cloud_A")->width, 24);
}

}  // namespace
}  // namespace plumora
