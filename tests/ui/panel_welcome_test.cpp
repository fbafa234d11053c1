// The main menu in the whole game, booted headless: start-up ends on it, its labels follow the
// stored values, the continue button follows the saved board, start clears the board before the
// play window opens, the tabs switch the pages, and the rating window is offered once ever.
#include "ui/welcome/panel_welcome.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "engine/gui/input.h"
#include "engine/store/memory_store.h"
#include "engine/store/player_prefs.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "rank/panel_edit_name.h"
#include "rank/panel_rank.h"
#include "rewards/panel_daily_check_in.h"
#include "rewards/panel_gold_shop.h"
#include "save/global_data_manager.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "services/rating/panel_rating.h"
#include "skins/panel_watermelon_altas_setting.h"
#include "support/harness.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_loading.h"
#include "ui/setting/panel_setting.h"
#include "ui/ui.h"
#include "ui/widgets/g_radio_button.h"

namespace plumora {
namespace {

using engine::SceneNode;

// Hands every call to a store that outlives the harness, so a second harness over it is the game
// started again on the same phone.
class SharedStore final : public engine::KeyValueStore {
 public:
  // The wrapper holds one share of the values. When a harness goes away and its wrapper with it,
  // the fixture's own share keeps them alive for the next launch.
  explicit SharedStore(std::shared_ptr<engine::MemoryStore> values) : values_(std::move(values)) {}
  std::optional<engine::PrefValue> Get(std::string_view key) const override { return values_->Get(key); }
  bool Has(std::string_view key) const override { return values_->Has(key); }
  bool Set(std::string_view key, engine::PrefValue value) override { return values_->Set(key, std::move(value)); }
  bool Delete(std::string_view key) override { return values_->Delete(key); }
  bool DeleteAll() override { return values_->DeleteAll(); }

 private:
  std::shared_ptr<engine::MemoryStore> values_;
};

// Keeps one store across several harnesses. The constructor has already launched the game when a
// test body begins, so the body first writes the stored state it needs, then runs start-up, taps
// nodes by name and asks UIManager which windows are up. Calling Launch() again gives a fresh game
// over the same values, which is how the restart is tested.
class PanelWelcomeTest : public ::testing::Test {
 protected:
  PanelWelcomeTest() { Launch(); }
  // The harness goes first, while the store is still installed, so a read or write on its way down
  // still finds this test's store. Only then is the store taken out of the static PlayerPrefs.
  ~PanelWelcomeTest() override {
    game_.reset();
    engine::PlayerPrefs::Install(nullptr);
  }

  // The game launched (again) on the test's store; start-up has not run a frame yet, so what a
  // test stores now is what the game finds.
  void Launch() {
    // The old game has to be gone before the new one is built. Assigning make_unique alone would
    // construct the second harness while the first still lived.
    game_.reset();
    game_ = std::make_unique<testing::GameHarness>();
    // Installed after the harness is built, so this store is the one in place when the first frame
    // runs.
    engine::PlayerPrefs::Install(std::make_unique<SharedStore>(store_));
    // Repeated at each launch, because the table tests empty the store between their cases.
    PlayerSave_ActivityManager::RecordTodaysGiftCollected();
  }
  // Runs start-up to its end and lets the menu settle.
  void StartUp() {
    AppInit* init = Game().Scene().FindObjectOfType<AppInit>();
    // A fatal assertion in a helper leaves just the helper. The test body carries on, so the first
    // failure reported is the one to read.
    ASSERT_TRUE(init);
    // Polls after the game has been set running and gives up at the limit of 2, so a start-up that
    // hangs fails here and does not block the run.
    ASSERT_TRUE(Game().RunUntil([&] { return init->Finished(); }, 2));
    Game().RunSeconds(0.2f);
  }
  // A returning player: the name entry stays away.
  void StartUpNamed() {
    // The name has to be stored before start-up runs, since that is when the name entry is decided
    // on.
    GlobalDataManager::Instance().UserName("PlumFan");
    StartUp();
  }
  // Clicks within 0.1 s of another click are dropped, so each press waits that long.
  void Press(std::string_view name) {
    ASSERT_TRUE(Game().Tap(name)) << name;
    Game().RunSeconds(0.2f);
  }
  // What a finished game does to the menu: hidden while the game ran, shown again at its end.
  void ReturnToMenu() {
    // Hidden without the animation, so there is no exit to wait for, and a single frame separates
    // the hide from the show.
    UIManager::Instance().HideWindow<Panel_Welcome>(Animate::No);
    Game().RunFrames(1);
    // The continue button and the rating offer are decided anew in this show, so tests change the
    // stored state first and call ReturnToMenu() afterwards.
    ASSERT_TRUE(UIManager::Instance().ShowWindow<Panel_Welcome>());
    Game().RunSeconds(0.2f);
  }
  void PressBack() {
    // The key stays down for one frame so that a frame sees the press. The wait after the release
    // gives the reaction time to finish.
    engine::Input::KeyDown(engine::KeyCode::Escape);
    Game().RunFrames(1);
    engine::Input::KeyUp(engine::KeyCode::Escape);
    Game().RunSeconds(0.2f);
  }
  // False for a node that does not exist as well as for one that is switched off, itself or
  // through a parent. A test that expects false therefore says more when it also sees the same
  // name active at another point.
  bool Active(std::string_view name) {
    SceneNode* node = Game().Find(name);
    return node && node->ActiveInHierarchy();
  }
  bool RatingShown() { return UIManager::Instance().IsWindowShown<Panel_Rating>(); }
  void SaveBoard(std::vector<FruitData> pieces) {
    // Only the pieces differ between tests. The other arguments are fixed fillers that no test
    // here reads back.
    PlayerSave_LevelManager::Instance().SaveChallengeLevelData(120, 3, 2, std::move(pieces),
                                                               engine::UtcTime{}, 4);
  }

  // Refers to the harness of the latest launch. A reference kept from before Launch() dangles.
  testing::GameHarness& Game() { return *game_; }

  // Member initialisers run before the constructor body, so the store is ready when the
  // constructor calls Launch().
  std::shared_ptr<engine::MemoryStore> store_ = std::make_shared<engine::MemoryStore>();
  std::unique_ptr<testing::GameHarness> game_;
};

TEST_F(PanelWelcomeTest, StartUpEndsOnTheMenuWithTheNameEntryOnTopOnAFirstRun) {
  // Plain StartUp() on an empty store is the first run. StartUpNamed() would store a name and keep
  // the entry away.
  StartUp();
  UIManager& ui = UIManager::Instance();
  EXPECT_TRUE(ui.IsWindowShown<Panel_Welcome>());
  EXPECT_FALSE(Active("softLoadingObj")) << "the cover goes once the menu is under it";
  ASSERT_TRUE(ui.IsWindowShown<Panel_EditName>());
  auto* menu = ui.FindWindow(UIWindowClass::Of<Panel_Welcome>().id);
  auto* name = ui.FindWindow(UIWindowClass::Of<Panel_EditName>().id);
  // Two views of the same order: the depth numbers put the name entry above the menu, and the
  // manager must also report it as the top window.
  EXPECT_GT(name->MinPanelDepth(), menu->MinPanelDepth());
  EXPECT_EQ(ui.GetCurrentTopWindow(), name);
  EXPECT_TRUE(Active("childPanel_Welcom")) << "the home page opens first";
  EXPECT_FALSE(Active("childPanel_Shop"));
}

TEST_F(PanelWelcomeTest, NameEntryOpensOnlyWithoutAStoredName) {
  struct Case {
    const char* what;
    // With nullopt the key is not written at all, so the game meets a store that has no such
    // entry.
    std::optional<std::string> stored;
    bool asked;
  };
  for (const Case& c : {Case{"no name", std::nullopt, true}, Case{"empty name", "", true},
                        Case{"a name", "Plum", false}}) {
    SCOPED_TRACE(c.what);
    // The first pass replaces the game the constructor launched, which has not run a frame. Later
    // passes need it because their game has already been through start-up.
    Launch();
    // Sits between Launch(), which installs the store, and StartUp(), which acts on the name.
    if (c.stored) engine::PlayerPrefs::SetString("UserName", *c.stored);
    StartUp();
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
    EXPECT_EQ(UIManager::Instance().IsWindowShown<Panel_EditName>(), c.asked);
    store_->DeleteAll();
  }
}

TEST_F(PanelWelcomeTest, LabelsShowTheBestScoreAndFollowThePassedLevel) {
  GlobalDataManager::Instance().highest_score(4321);
  GlobalDataManager::Instance().passCP(3);
  StartUpNamed();
  EXPECT_EQ(Game().ReadText("txt_highest"), "4321");
  // The expected word comes from the localisation lookup too, so the check does not depend on the
  // language in use.
  EXPECT_EQ(Game().ReadText("txt_passLvl"), LocalizedOrKey("Level") + " 3");
  // The menu is already open and no frame runs before the next read, so the label has to change
  // from 3 to 7 within this call.
  GlobalDataManager::Instance().passCP(7);
  EXPECT_EQ(Game().ReadText("txt_passLvl"), LocalizedOrKey("Level") + " 7") << "at once, without a frame";
}

TEST_F(PanelWelcomeTest, ContinueIsOfferedExactlyWhileABoardIsSaved) {
  // Saved before the first frame, so the menu's very first show already finds a board.
  SaveBoard({FruitData{2, 10, 20}, FruitData{5, -40, 30}});
  StartUpNamed();
  EXPECT_TRUE(Active("btn_Continue"));

  PlayerSave_LevelManager::Instance().CleanChallengeLevelData();
  ReturnToMenu();
  EXPECT_FALSE(Active("btn_Continue")) << "checked again at every show";

  SaveBoard({FruitData{1, 0, 0}});
  ReturnToMenu();
  EXPECT_TRUE(Active("btn_Continue"));
}

TEST_F(PanelWelcomeTest, StartClearsTheSavedBoardBeforeThePlayWindowOpensAndContinueKeepsIt) {
  struct Case {
    const char* button;
    bool boardKept;
  };
  for (const Case& c : {Case{"btn_start", false}, Case{"btn_Continue", true}}) {
    SCOPED_TRACE(c.button);
    Launch();
    SaveBoard({FruitData{4, 10, 20}, FruitData{6, -40, 30}});
    StartUpNamed();
    // Tap() and not Press(): the 0.2 s that Press() waits could carry the game past the opening of
    // the play window, which the loop below has to catch.
    ASSERT_TRUE(Game().Tap(c.button));
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_MainGame>()) << "the play window comes after the cover";
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Loading>());

    // Frame by frame: the saved board as it stands in the last frame before the play window opens
    // (which then resumes whatever is saved).
    size_t piecesBeforeOpening = PlayerSave_LevelManager::Instance().data().fruitDatas.size();
    bool opened = false;
    // Stops at the first frame that shows the play window, and after 60 frames at the latest, so a
    // window that never opens fails at the assertion below.
    for (int frame = 0; frame < 60 && !opened; ++frame) {
      Game().RunFrames(1);
      opened = UIManager::Instance().IsWindowShown<Panel_MainGame>();
      // Updated only while the play window is absent, so the count is not touched by what the
      // window does with the board. Of the two saved pieces, btn_start must leave 0 at this point
      // and btn_Continue 2.
      if (!opened) piecesBeforeOpening = PlayerSave_LevelManager::Instance().data().fruitDatas.size();
    }
    ASSERT_TRUE(opened);
    EXPECT_EQ(piecesBeforeOpening, c.boardKept ? 2u : 0u);
    // Time for the menu and the cover to go, both of which may still be up when the play window
    // appears.
    Game().RunSeconds(1);
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Loading>()) << "the cover is taken away";
    store_->DeleteAll();
  }
}

TEST_F(PanelWelcomeTest, TheFeatureRowButtonsOpenTheirWindows) {
  StartUpNamed();
  Press("btn_lvl");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_MapCheckPoint>());
  // Each window is taken away at once before the next press, so that it does not cover the row of
  // buttons.
  UIManager::Instance().DestroyWindow<Panel_MapCheckPoint>();
  Press("btn_Daily");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_DailyCheckIn>());
  UIManager::Instance().HideWindow<Panel_DailyCheckIn>(Animate::No);
  Press("btn_Goldshop");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_GoldShop>());
  UIManager::Instance().HideWindow<Panel_GoldShop>(Animate::No);
  Press("btn_WatermelonAltasSetting");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_WatermelonAltasSetting>());
  UIManager::Instance().HideWindow<Panel_WatermelonAltasSetting>(Animate::No);
  Press("btn_rank");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Rank>());
  UIManager::Instance().HideWindow<Panel_Rank>(Animate::No);
  Press("btn_setting");
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Setting>());
  // The settings window is left open on purpose: the menu must still count as shown beneath it.
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
}

TEST_F(PanelWelcomeTest, TabsSwitchThePagesAndTheSelectedTabIgnoresTaps) {
  StartUpNamed();
  auto* shopTab = Game().Find("btn_Shop")->GetComponent<GRadioButton>();
  auto* homeTab = Game().Find("btn_Welcome")->GetComponent<GRadioButton>();
  int shopSelected = 0, shopLeft = 0, homeSelected = 0;
  // Subscribed after start-up, so the home tab's initial selection is not counted and the numbers
  // below come from the taps alone.
  shopTab->onSelected.Subscribe([&] { ++shopSelected; });
  shopTab->onExit.Subscribe([&] { ++shopLeft; });
  homeTab->onSelected.Subscribe([&] { ++homeSelected; });

  Press("btn_Shop");
  EXPECT_TRUE(Active("childPanel_Shop"));
  EXPECT_FALSE(Active("childPanel_Welcom"));
  EXPECT_TRUE(shopTab->isSelected);
  EXPECT_FALSE(homeTab->isSelected);

  // A second tap must neither select again nor leave: the counts stay at 1 selected and 0 left.
  Press("btn_Shop");
  EXPECT_EQ(shopSelected, 1) << "tapping the selected tab does nothing";
  EXPECT_EQ(shopLeft, 0);
  EXPECT_TRUE(Active("childPanel_Shop"));

  ReturnToMenu();
  EXPECT_TRUE(Active("childPanel_Shop")) << "the chosen tab survives hiding the menu";

  Press("btn_Welcome");
  EXPECT_TRUE(Active("childPanel_Welcom"));
  EXPECT_FALSE(Active("childPanel_Shop"));
  EXPECT_EQ(homeSelected, 1);
  // Over the whole test the shop tab was selected once and left once, and the home tab selected
  // once. Hiding and showing the menu added nothing.
  EXPECT_EQ(shopLeft, 1);
}

TEST_F(PanelWelcomeTest, RatingIsOfferedOnceAfterTheSecondGameAndNeverAgain) {
  StartUpNamed();
  // The count of finished games is set directly, which spares playing them. One game gives no
  // offer, two do.
  PlayerSave_PlayerDataManager::Instance().gameRounds(1);
  ReturnToMenu();
  EXPECT_FALSE(RatingShown()) << "one finished game is not enough";

  PlayerSave_PlayerDataManager::Instance().gameRounds(2);
  ReturnToMenu();
  EXPECT_TRUE(RatingShown());
  // Destroyed and not merely hidden, so a rating window seen later could come only from a new
  // offer.
  UIManager::Instance().DestroyWindow<Panel_Rating>();
  ReturnToMenu();
  EXPECT_FALSE(RatingShown());

  Launch();
  StartUp();
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  EXPECT_FALSE(RatingShown()) << "the offer is remembered across restarts";
  // A higher count after the restart shows that the offer is used up for good, not just skipped
  // because the count stayed at 2.
  PlayerSave_PlayerDataManager::Instance().gameRounds(3);
  ReturnToMenu();
  EXPECT_FALSE(RatingShown());
}

TEST_F(PanelWelcomeTest, BackOnTheShopPageGoesHomeAndOnTheHomePageStays) {
  StartUpNamed();
  Press("btn_Shop");
  // This tap must leave the shop page as it is, so the page change that follows can be put down to
  // the back key.
  Press("btn_Bg");
  ASSERT_TRUE(Active("childPanel_Shop"));
  PressBack();
  EXPECT_TRUE(Active("childPanel_Welcom"));
  EXPECT_FALSE(Active("childPanel_Shop"));
  // The tab has to follow the page: going back by key must leave the same state as tapping the
  // home tab.
  EXPECT_TRUE(Game().Find("btn_Welcome")->GetComponent<GRadioButton>()->isSelected);
  PressBack();
  EXPECT_TRUE(Active("childPanel_Welcom"));
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
}

// Every window that opens over the menu closes on back, as its own close button closes it, and
// leaves the menu the window that hears the next back.
TEST_F(PanelWelcomeTest, BackClosesEachWindowOpenedOverTheMenu) {
  StartUpNamed();
  struct Case {
    const char* window;
    std::function<void()> open;
  };
  // Builds an action that presses one button later. The name is captured by value, because the
  // inner lambda outlives the call that made it.
  auto press = [this](const char* button) { return [this, button] { Press(button); }; };
  // The names are compared with WindowName(), so they must match it letter for letter. The rating
  // window is opened through the manager, as the menu offers it by count and not by a button.
  const Case cases[] = {
      {"Panel_MapCheckPoint", press("btn_lvl")},
      {"Panel_Rank", press("btn_rank")},
      {"Panel_DailyCheckIn", press("btn_Daily")},
      {"Panel_GoldShop", press("btn_Goldshop")},
      {"Panel_Setting", press("btn_setting")},
      {"Panel_WatermelonAltasSetting", press("btn_WatermelonAltasSetting")},
      {"Panel_Rating", [] { UIManager::Instance().ShowWindow<Panel_Rating>(); }},
  };
  UIManager& ui = UIManager::Instance();
  for (const Case& c : cases) {
    c.open();
    Game().RunSeconds(0.5f);
    BaseWindow* top = ui.GetCurrentTopWindow();
    ASSERT_TRUE(top);
    // Fatal, because back pressed with another window on top would close the wrong one and tell
    // nothing about this case.
    ASSERT_EQ(top->WindowName(), c.window);
    PressBack();
    Game().RunSeconds(0.6f);
    top = ui.GetCurrentTopWindow();
    ASSERT_TRUE(top);
    // The menu must be on top again before the next case, whose press goes to one of the menu's
    // own buttons.
    EXPECT_EQ(top->WindowName(), "Panel_Welcome") << c.window << " is still open";
  }
}

}  // namespace
}  // namespace plumora
