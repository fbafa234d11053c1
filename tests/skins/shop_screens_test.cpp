// The skin shop of the booted menu: buying with gold through the confirmation box (short of gold
// opens the gold shop, nothing is charged twice), choosing, the new-skin markers and their
// counters, the multi-choice window and the skin-set album.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "config/config_assets.h"
#include "config/config_controller.h"
#include "config/tavol_config_controller.h"
#include "config/tavol_tables.h"
#include "core/red_point_notify.h"
#include "engine/gui/input.h"
#include "engine/render/bitmap.h"
#include "game/panel_main_game.h"
#include "rewards/panel_gold_shop.h"
#include "rewards/rewards_fixture.h"
#include "skins/panel_skin_multiple_choose.h"
#include "skins/panel_watermelon_altas_setting.h"
#include "skins/skin_loader.h"
#include "skins/skin_loader_button.h"
#include "skins/skin_loader_shop_button.h"
#include "support/case_names.h"
#include "support/temp_dir.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

constexpr int kStarryNight = 203;  // a background of 800 gold
constexpr int kSeaside = 202;      // a free background with a new-skin marker

class ShopScreensTest : public RewardsGameTest {
 protected:
  void SetUp() override {
    StartUp();
    Press("btn_Shop");
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (const auto& root : game.Scene().Roots())
      for (T* t : root->GetComponentsInChildren<T>()) found.push_back(t);
    return found;
  }
  // Each run its own folder: runs side by side must not read each other's half-written pictures.
  testing::TempDir shots;
  PlayerSave_PlayerDataManager& player() { return PlayerSave_PlayerDataManager::Instance(); }
  const SkinData& Skin(int id) { return TavolConfigController::Instance().GetTavol_WatermelonSkinConfig()->Get(id); }
  int ChosenIn(SkinType slot) {
    const WatermelonSkinSave_Group* group = player().GetWatermelonSkinSaveData(slot);
    return group && group->WatermelonSkinDatas_Choose ? group->WatermelonSkinDatas_Choose->SkinID : 0;
  }
  // The shop button of a skin on the background page or in the multi-choice window.
  SkinLoader_ShopButton* ButtonOf(int id) {
    for (SkinLoader_ShopButton* button : All<SkinLoader_ShopButton>())
      if (button->Skin() && button->Skin()->SkinID == id && button->Node().ActiveInHierarchy()) return button;
    return nullptr;
  }
  void TapUnlock(int id) {
    SkinLoader_ShopButton* button = ButtonOf(id);
    ASSERT_TRUE(button);
    engine::SceneNode* unlock = button->Node().FindDescendant("btn_Unlock");
    ASSERT_TRUE(unlock && unlock->ActiveInHierarchy());
    // Pooled buttons share one name, so the tap goes to this one's place on the screen.
    const engine::Vector2 at = game.ScreenCenter(*unlock);
    engine::Input::PointerDown(0, at);
    game.RunFrames(1);
    engine::Input::PointerUp(0, at);
    game.RunSeconds(0.6f);
  }
  void Confirm() {
    ASSERT_TRUE(Shown<Panel_Messagebox>());
    Press("btn_OK");
    game.RunSeconds(0.5f);
  }
  // The middle of the play field as a fresh endless game shows it.
  std::shared_ptr<engine::Bitmap> PlayFieldShot(const std::string& name) {
    Press("btn_Welcome");
    Press("btn_start");
    game.RunSeconds(1.5f);
    const fs::path file = shots.path / name;
    EXPECT_TRUE(game.Screenshot(file.string()));
    std::ifstream in(file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    UIManager::Instance().HideWindow<Panel_MainGame>(Animate::No);
    UIManager::Instance().ShowWindow<Panel_Welcome>();
    game.RunSeconds(0.5f);
    return engine::DecodePng(bytes);
  }
};

TEST_F(ShopScreensTest, BuyingABackgroundChoosesItAndTheNextGameShowsIt) {
  std::shared_ptr<engine::Bitmap> before = PlayFieldShot("before.png");
  player().gold(1000);
  Press("btn_Shop");
  Press("btn_Bg");
  TapUnlock(kStarryNight);
  EXPECT_NE(game.ReadText("txt_Detial").find("800"), std::string::npos) << "the box names the price";
  Confirm();
  EXPECT_EQ(Gold(), 200);
  EXPECT_TRUE(player().HaveSkin(Skin(kStarryNight)));
  EXPECT_EQ(ChosenIn(SkinType::BG), kStarryNight);
  EXPECT_EQ(ButtonOf(kStarryNight)->State(), SkinLoader_ShopButtonState::Unlock);
  EXPECT_TRUE(ButtonOf(kStarryNight)->Radio()->isSelected);
  EXPECT_EQ(game.ReadText("lb_notice"), LocalizedOrKey("Purchase successful"));

  std::shared_ptr<engine::Bitmap> after = PlayFieldShot("after.png");
  ASSERT_TRUE(before && after);
  // Left of the score, above the box, where only the background is drawn.
  const int x = before->width / 20, y = before->height / 5;
  const uint8_t* a = before->Pixel(x, y);
  const uint8_t* b = after->Pixel(x, y);
  EXPECT_TRUE(a[0] != b[0] || a[1] != b[1] || a[2] != b[2]) << "the starry night replaced the meadow";
}

TEST_F(ShopScreensTest, ShortOfGoldOpensTheGoldShopAndChargesNothing) {
  player().gold(799);
  Press("btn_Bg");
  TapUnlock(kStarryNight);
  Confirm();
  EXPECT_TRUE(Shown<Panel_GoldShop>());
  EXPECT_EQ(Gold(), 799);
  EXPECT_FALSE(player().HaveSkin(Skin(kStarryNight)));
}

TEST_F(ShopScreensTest, ASkinGrantedWhileTheBoxIsOpenIsNotCharged) {
  player().gold(1000);
  Press("btn_Bg");
  TapUnlock(kStarryNight);
  player().AddWatermelonSkinSaveData(Skin(kStarryNight));
  Confirm();
  EXPECT_EQ(Gold(), 1000);
  EXPECT_EQ(ButtonOf(kStarryNight)->State(), SkinLoader_ShopButtonState::Unlock);
}

TEST_F(ShopScreensTest, ANewSkinKeepsItsMarkerUntilSelected) {
  const int newBackgrounds = RedPointNotify::GetCount(ERedPointItem::Shop_Skin_BG);
  ASSERT_EQ(newBackgrounds, 2);
  Press("btn_Bg");
  SkinLoader_ShopButton* seaside = ButtonOf(kSeaside);
  ASSERT_TRUE(seaside);
  EXPECT_TRUE(seaside->Node().FindDescendant("redPoint")->ActiveSelf());
  seaside->Radio()->Click();
  EXPECT_FALSE(seaside->Node().FindDescendant("redPoint")->ActiveSelf());
  EXPECT_EQ(RedPointNotify::GetCount(ERedPointItem::Shop_Skin_BG), 1);
  EXPECT_EQ(ChosenIn(SkinType::BG), kSeaside) << "free, so granted and chosen";
  // Seen stays seen on the next visit.
  Press("btn_WatermelonSkin");
  Press("btn_Bg");
  EXPECT_FALSE(ButtonOf(kSeaside)->Node().FindDescendant("redPoint")->ActiveSelf());
}

TEST_F(ShopScreensTest, TheMultiChoiceWindowListsTheSlotsSkinsItKnows) {
  // A chosen skin that differs from the slot's first shows on its tile.
  player().AddWatermelonSkinSaveData(Skin(403));
  player().SetChoose(Skin(403));
  game.RunFrames(1);
  bool lollipopTile = false;
  for (SkinLoader_Button* tile : All<SkinLoader_Button>())
    if (tile->Node().ActiveInHierarchy()) {
      engine::SceneNode* name = tile->Node().FindDescendant("txt_Name");
      lollipopTile = lollipopTile || name->GetComponent<engine::Text>()->text() == LocalizedOrKey("Lollipop");
    }
  EXPECT_TRUE(lollipopTile);

  // Blocked skins and ids the table lacks are left out.
  auto ids = Panel_SkinMultipleChoose::SkinsOf(SkinType::Watermelon_3);
  ids.push_back(999);
  UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(std::make_shared<UIWindowContextData>("", ids));
  game.RunSeconds(0.5f);
  auto* window = UIManager::Instance().GetWindow<Panel_SkinMultipleChoose>(AutoCreate::No, AutoShow::No);
  std::vector<int> listed;
  for (const auto& button : window->Buttons()) listed.push_back(button->Skin()->SkinID);
  EXPECT_EQ(listed, (std::vector<int>{103, 403, 503}));
  EXPECT_TRUE(ButtonOf(403)->Radio()->isSelected);
  EXPECT_EQ(ButtonOf(503)->State(), SkinLoader_ShopButtonState::Lock);

  // Choosing the plum again from the window.
  ButtonOf(103)->Radio()->Click();
  EXPECT_EQ(ChosenIn(SkinType::Watermelon_3), 103);

  // Shown again with data that is no list of ids: an empty window, nothing chosen.
  UIManager::Instance().HideWindow<Panel_SkinMultipleChoose>(Animate::No);
  UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(std::make_shared<UIWindowContextData>("", 403));
  game.RunSeconds(0.5f);
  EXPECT_TRUE(window->Buttons().empty());
  EXPECT_EQ(ChosenIn(SkinType::Watermelon_3), 103);
}

// Three tiles were wider than the board's cream card, so the outer ones ran onto the wooden frame,
// and a skin's name sat on the top of its price button.
TEST_F(ShopScreensTest, TheMultiChoiceTilesStayOnTheBoardsCardAndTheirNamesAboveThePrice) {
  UIManager::Instance().ShowWindow<Panel_SkinMultipleChoose>(
      std::make_shared<UIWindowContextData>("", Panel_SkinMultipleChoose::SkinsOf(SkinType::Watermelon_1)));
  game.RunSeconds(0.6f);
  auto* window = UIManager::Instance().GetWindow<Panel_SkinMultipleChoose>(AutoCreate::No, AutoShow::No);
  ASSERT_TRUE(window);
  ASSERT_EQ(window->Buttons().size(), 3u);
  struct Box {
    float left, bottom, right, top;
  };
  auto box = [](const engine::SceneNode& node) {
    engine::Vector2 c[4];
    node.WorldCorners(c);
    return Box{c[0].x, c[0].y, c[2].x, c[2].y};
  };
  const engine::SceneNode* board = window->Node().FindDescendant("img_Board");
  ASSERT_TRUE(board);
  const Box frame = box(*board);
  // The board's art: the cream card starts 30 units inside the frame's outer edge (the board is
  // 1000 wide).
  const float unit = (frame.right - frame.left) / 1000;
  const float cardLeft = frame.left + 30 * unit, cardRight = frame.right - 30 * unit;
  for (const auto& button : window->Buttons()) {
    SCOPED_TRACE(button->Skin()->SkinID);
    const Box tile = box(button->Node());
    EXPECT_GE(tile.left - cardLeft, 8 * unit);
    EXPECT_GE(cardRight - tile.right, 8 * unit);
    const engine::SceneNode* name = button->Node().FindDescendant("txt_Title");
    const engine::SceneNode* price = button->Node().FindDescendant("btn_Unlock");
    ASSERT_TRUE(name && price);
    EXPECT_GE(box(*name).bottom - box(*price).top, 4 * unit);
  }
}

TEST_F(ShopScreensTest, TheAlbumOffersTheSetsTheStoredChoiceIsCheckedAgainst) {
  Press("btn_Welcome");
  Press("btn_WatermelonAltasSetting");
  auto* album = UIManager::Instance().GetWindow<Panel_WatermelonAltasSetting>(AutoCreate::No, AutoShow::No);
  ASSERT_TRUE(album);
  const WatermelonAltasConfig* sets = ConfigController::Instance().GetWatermelonAltasConfig();
  ASSERT_EQ(album->Buttons().size(), sets->uiSkinAltas.size());
  EXPECT_TRUE(album->Buttons()[0]->isSelected);
  album->Buttons()[2]->Click();
  EXPECT_EQ(player().skin_UIIDIndex(), sets->uiSkinAltas[2].id);

  // The setter takes only those sets.
  for (int refused : {-1, 0, 99}) {
    player().skin_UIIDIndex(refused);
    EXPECT_EQ(player().skin_UIIDIndex(), sets->uiSkinAltas[2].id) << refused;
  }
}

// The confirmation box while the player leaves it or answers it twice: nothing is bought without
// the box's OK, and an OK charges once.
struct BoxMoment {
  std::string name;
  enum Way { BackKey, BackgroundAndBackThenOK, OKTwice } way;
};

std::ostream& operator<<(std::ostream& out, const BoxMoment& moment) { return out << moment.name; }

class ShopBoxMomentTest : public ShopScreensTest, public ::testing::WithParamInterface<BoxMoment> {};

TEST_P(ShopBoxMomentTest, AnOKChargesOnceAndNothingElseCharges) {
  player().gold(1000);
  Press("btn_Bg");
  TapUnlock(kStarryNight);
  ASSERT_TRUE(Shown<Panel_Messagebox>());
  switch (GetParam().way) {
    case BoxMoment::BackKey:
      engine::Input::KeyDown(engine::KeyCode::Escape);
      game.RunFrames(1);
      engine::Input::KeyUp(engine::KeyCode::Escape);
      game.RunSeconds(0.5f);
      EXPECT_FALSE(Shown<Panel_Messagebox>());
      break;
    case BoxMoment::BackgroundAndBackThenOK:
      game.Engine().SendApplicationPause(true);
      game.RunSeconds(1);
      game.Engine().SendApplicationPause(false);
      Confirm();
      break;
    case BoxMoment::OKTwice:
      // The second tap lands while the box pops out.
      ASSERT_TRUE(game.Tap("btn_OK"));
      game.RunSeconds(0.15f);
      game.Tap("btn_OK");
      game.RunSeconds(0.5f);
      break;
  }
  const bool bought = GetParam().way != BoxMoment::BackKey;
  EXPECT_EQ(Gold(), bought ? 200 : 1000);
  EXPECT_EQ(player().HaveSkin(Skin(kStarryNight)), bought);
  EXPECT_FALSE(Shown<Panel_GoldShop>()) << "never short of gold here";
}

INSTANTIATE_TEST_SUITE_P(Ways, ShopBoxMomentTest,
                         ::testing::Values(BoxMoment{"TheBackKey", BoxMoment::BackKey},
                                           BoxMoment{"TheBackgroundAndBackThenOK", BoxMoment::BackgroundAndBackThenOK},
                                           BoxMoment{"OKTwice", BoxMoment::OKTwice}),
                         testing::CaseName());

}  // namespace
}  // namespace plumora
