// The settings popup through the real window manager: each switch changes the stored value and the
// sound manager together, the cloud mode is stored only when the player picks it, and every opening
// shows what is stored.
#include "ui/setting/panel_setting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/localization_text.h"
#include "engine/gui/canvas.h"
#include "engine/gui/input.h"
#include "engine/gui/sorting_layers.h"
#include "save/global_data_manager.h"
#include "save/player_save_setting_manager.h"
#include "services/service_components.h"
#include "sound/sound_manager.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/popups/popup_components.h"
#include "ui/ui.h"
#include "ui/ui_components.h"
#include "ui/ui_tools.h"
#include "ui/widgets/g_radio_button.h"
#include "ui/widgets/widgets.h"

namespace plumora {
namespace {

using engine::SceneNode;

// Opens Panel_Setting through the real UIManager and compares three places after a press: the
// stored value, the sound manager and the look of the switch. The stores and managers are
// singletons, so a test that depends on a value sets it before Open, when the window reads it.
// Time moves only when the harness runs it, which is why Open, Press and the steps after closing
// let game time pass before anything is checked. The harness does not boot the game, so SetUp
// registers the components that the window needs.
class PanelSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterUiComponents();
    RegisterPopupComponents();
    LocalizationText::Register();  // the dialog's labels are translated
    RegisterWidgets();
    RegisterServiceComponents();  // the share, feedback and rating buttons
    // The position in this list is the group's index: "Default" is 0 and "pop" is 1, which the
    // first test relies on.
    engine::SortingLayers::SetNames({"Default", "pop"});
    // A fatal failure in SetUp keeps the test body from running, so the tests can count on a root
    // canvas.
    ASSERT_TRUE(UIManager::Instance().Root());
  }

  Panel_Setting* Open() {
    Panel_Setting* window = UIManager::Instance().ShowWindow<Panel_Setting>();
    // Half a second of game time lets the window settle before a test looks at it or taps it.
    harness.RunSeconds(0.5f);
    return window;
  }
  // Clicks within 0.1 s of another click are dropped, so each press waits that long.
  void Press(std::string_view name) {
    // A fatal failure leaves this function, not the test that called it: the miss is recorded and
    // the test goes on.
    ASSERT_TRUE(harness.Tap(name)) << name;
    harness.RunSeconds(0.2f);
  }
  // Whether the toggle shows its "on" look, and only that one.
  bool ShowsOn(std::string_view button) {
    SceneNode* node = harness.Find(button);
    SceneNode* open = UITools::FindDeepChild(*node, "img_musicOpen");
    SceneNode* close = UITools::FindDeepChild(*node, "img_musicClose");
    // The button and both images must exist. The two flags have to differ, so a switch showing
    // both looks or neither fails here, whatever the caller expects.
    EXPECT_NE(open->ActiveSelf(), close->ActiveSelf()) << button;
    return open->ActiveSelf();
  }
  GRadioButton& Mode(std::string_view name) { return *harness.Find(name)->GetComponent<GRadioButton>(); }

  GlobalDataManager& Data() { return GlobalDataManager::Instance(); }
  SoundManager& Sound() { return SoundManager::Instance(); }

  // Built with the fixture, so it is ready before SetUp registers components and is still there
  // during TearDown.
  testing::GameHarness harness{{.bootGame = false}};
};

TEST_F(PanelSettingTest, OpensOnTheStoredValuesInTheDrawingGroupPop) {
  // One value is off and the others on, so a window that showed fixed defaults or the same value
  // everywhere would fail.
  Data().bgMusic(false);
  Data().effectMusic(true);
  Data().shake(true);
  PlayerSave_SettingManager::Instance().isClouldFollowHand(true);
  ASSERT_TRUE(Open());
  EXPECT_FALSE(ShowsOn("btn_bgMusic"));
  EXPECT_TRUE(ShowsOn("btn_musicEffect"));
  EXPECT_TRUE(ShowsOn("btn_shake"));
  EXPECT_TRUE(Mode("btn_DragFollowMove").isSelected);
  EXPECT_FALSE(Mode("btn_DragIncrementMove").isSelected);
  auto* canvas = harness.Find("Panel_Setting")->GetComponent<engine::Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingLayerName, "pop");
  EXPECT_EQ(engine::SortingLayers::IndexOf("pop"), 1) << "the group exists, above Default";
}

TEST_F(PanelSettingTest, TheBackKeyClosesItAsTheCloseButtonDoes) {
  Data().bgMusic(true);
  Open();
  // The key is held over one frame so that the window sees it go down. Closing then takes time,
  // hence the wait before the node is looked for.
  engine::Input::KeyDown(engine::KeyCode::Escape);
  harness.RunFrames(1);
  engine::Input::KeyUp(engine::KeyCode::Escape);
  harness.RunSeconds(0.6f);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Setting>());
  EXPECT_FALSE(harness.Find("Panel_Setting")) << "destroyed, so the next opening builds it anew";
  EXPECT_TRUE(Data().bgMusic()) << "the key changes no setting";
}

TEST_F(PanelSettingTest, OpeningAndClosingChangesNothing) {
  Data().bgMusic(true);
  Data().effectMusic(true);
  Data().shake(false);
  PlayerSave_SettingManager::Instance().isClouldFollowHand(false);
  // The track plays before the window opens, so the last check can tell that opening and closing
  // did not interrupt it.
  Sound().PlayBGM("bgm_tile", 1);
  Open();
  Press("btn_close");
  harness.RunSeconds(0.6f);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Setting>());
  EXPECT_FALSE(harness.Find("Panel_Setting")) << "destroyed, so the next opening builds it anew";
  EXPECT_TRUE(Data().bgMusic());
  EXPECT_TRUE(Data().effectMusic());
  EXPECT_FALSE(Data().shake());
  EXPECT_FALSE(PlayerSave_SettingManager::Instance().isClouldFollowHand());
  EXPECT_TRUE(Sound().IsBGMPlayingWith("bgm_tile"));
}

TEST_F(PanelSettingTest, MusicSwitchStopsAndRestartsTheTrackAtSevenTenths) {
  Data().bgMusic(true);
  // A track has to be playing first. Switching off drops the clip, yet switching on brings
  // "bgm_tile" back, so the choice of track must survive outside the audio source.
  Sound().PlayBGM("bgm_tile", 1);
  Open();
  Press("btn_bgMusic");
  EXPECT_FALSE(Data().bgMusic());
  EXPECT_FALSE(ShowsOn("btn_bgMusic"));
  EXPECT_FALSE(Sound().IsBGMPlaying());
  EXPECT_EQ(Sound().BGMSource()->clip(), nullptr) << "the clip is let go";

  Press("btn_bgMusic");
  EXPECT_TRUE(Data().bgMusic());
  EXPECT_TRUE(ShowsOn("btn_bgMusic"));
  EXPECT_TRUE(Sound().IsBGMPlayingWith("bgm_tile"));
  // The track was started at volume 1 but comes back at 0.7, whatever volume it had before.
  EXPECT_FLOAT_EQ(Sound().BGMSource()->volume(), 0.7f);
  // Press runs 0.2 s after the tap, so a fresh start reads about 0.2. The track had played for at
  // least 0.5 s during Open, so one resumed where it stopped would fail.
  EXPECT_LT(Sound().BGMSource()->time(), 0.5f) << "started from its beginning";
}

TEST_F(PanelSettingTest, EffectAndVibrationSwitchesFlipTheirValuesAndTheSoundManagerBothWays) {
  Data().effectMusic(true);
  Data().shake(false);
  // Comes before the subscriptions, so a change it may report does not end up in the list.
  Sound().DisableShake();  // the manager's flag as the stored choice has it
  std::vector<std::string> heard;
  Sound().onSoundEnableChanged.Subscribe([&](bool on) { heard.push_back(on ? "effects on" : "effects off"); });
  Sound().onShakedEnableChanged.Subscribe([&](bool on) { heard.push_back(on ? "shake on" : "shake off"); });
  Open();
  EXPECT_TRUE(heard.empty()) << "opening sends nothing to the sound manager";
  Press("btn_musicEffect");
  EXPECT_FALSE(Data().effectMusic());
  EXPECT_FALSE(ShowsOn("btn_musicEffect"));
  Press("btn_shake");
  EXPECT_TRUE(Data().shake());
  EXPECT_TRUE(ShowsOn("btn_shake"));
  Press("btn_musicEffect");
  Press("btn_shake");
  EXPECT_TRUE(Data().effectMusic());
  EXPECT_FALSE(Data().shake());
  EXPECT_TRUE(ShowsOn("btn_musicEffect"));
  EXPECT_FALSE(ShowsOn("btn_shake"));
  // Effects start on and vibration off, and the presses alternate. The list shows one event per
  // press, in order, with both directions covered for both switches.
  EXPECT_EQ(heard, (std::vector<std::string>{"effects off", "shake on", "effects on", "shake off"}));
}

TEST_F(PanelSettingTest, PickingACloudModeStoresItAndReopeningShowsIt) {
  PlayerSave_SettingManager::Instance().isClouldFollowHand(false);
  Open();
  Press("btn_DragFollowMove");
  EXPECT_TRUE(PlayerSave_SettingManager::Instance().isClouldFollowHand());
  Press("btn_DragIncrementMove");
  EXPECT_FALSE(PlayerSave_SettingManager::Instance().isClouldFollowHand());
  // Leaves the mode at true, the opposite of the value the test began with, so the second opening
  // cannot pass by showing the starting state.
  Press("btn_DragFollowMove");
  Press("btn_close");
  harness.RunSeconds(0.6f);

  // Changed elsewhere meanwhile (the pause menu): the new opening shows the stored value.
  Data().shake(true);
  Open();
  EXPECT_TRUE(Mode("btn_DragFollowMove").isSelected);
  EXPECT_TRUE(ShowsOn("btn_shake"));
}

TEST_F(PanelSettingTest, ScreenshotOfTheOpenWindow) {
  Open();
  testing::TempDir dir;
  std::filesystem::path out = dir.path / "panel_setting.png";
  // Checks that the picture could be written; its pixels are not compared.
  EXPECT_TRUE(harness.Screenshot(out.string()));
}

}  // namespace
}  // namespace plumora
