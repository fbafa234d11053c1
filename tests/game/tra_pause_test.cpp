/*
 * Checks that the pause panel's switches and the stored settings follow each other in both
 * directions. The fixture sets music and shake, then wires three switches by hand under an
 * inactive panel. Activating the panel makes each switch show its setting, and triggering a switch
 * changes the setting and, for music, what the sound manager plays.
 */
#include "game/tra_pause.h"

#include <gtest/gtest.h>

#include "engine/gui/button.h"
#include "save/global_data_manager.h"
#include "sound/sound_manager.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;

class TraPauseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Music starts on and shake off, so both faces of a switch are seen. Sound effects keep their
    // initial value, which the first test takes to be on.
    GlobalDataManager::Instance().bgMusic(true);
    GlobalDataManager::Instance().shake(false);
    panel = &harness.Scene().CreateNode("tra_pause");
    panel->SetActive(false);
    auto& pause = panel->AddComponent<Tra_pause>();
    pause.switcher_Music = &Switch("switcher_Music");
    pause.switcher_Sound = &Switch("switcher_Sound");
    pause.switcher_Shake = &Switch("switcher_Shake");
  }
  // The panel is still inactive here, so a switch has its button and both faces before it is first
  // shown.
  GSwitchButon& Switch(const char* name) {
    SceneNode& node = panel->CreateChild(name);
    node.EnableRect();
    auto& button = node.AddComponent<engine::Button>();
    auto& sw = node.AddComponent<GSwitchButon>();
    sw.Button = &button;
    sw.obj_TurnOn = &node.CreateChild("on");
    sw.obj_TurnOff = &node.CreateChild("off");
    return sw;
  }
  bool ShowsOn(const char* name) const { return panel->Find(std::string(name) + "/on")->ActiveSelf(); }

  GameHarness harness;
  SceneNode* panel = nullptr;
};

TEST_F(TraPauseTest, SwitchesShowTheSettingsAndCarryOutEachChange) {
  panel->SetActive(true);
  harness.RunFrames(1);
  EXPECT_TRUE(ShowsOn("switcher_Music"));
  EXPECT_FALSE(ShowsOn("switcher_Shake"));

  GSwitchButon& music = *panel->Find("switcher_Music")->GetComponent<GSwitchButon>();
  // The first trigger silences the music at once and the second has to bring back the right track,
  // not just any sound.
  music.Trigger();
  EXPECT_FALSE(GlobalDataManager::Instance().bgMusic());
  EXPECT_FALSE(SoundManager::Instance().IsBGMPlaying());
  music.Trigger();
  EXPECT_TRUE(GlobalDataManager::Instance().bgMusic());
  EXPECT_TRUE(SoundManager::Instance().IsBGMPlayingWith("bgm_tile"));
  panel->Find("switcher_Shake")->GetComponent<GSwitchButon>()->Trigger();
  EXPECT_TRUE(GlobalDataManager::Instance().shake());
  panel->Find("switcher_Sound")->GetComponent<GSwitchButon>()->Trigger();
  EXPECT_FALSE(GlobalDataManager::Instance().effectMusic());
}

TEST_F(TraPauseTest, ReopeningShowsSettingsChangedElsewhere) {
  panel->SetActive(true);
  harness.RunFrames(1);
  panel->SetActive(false);
  GlobalDataManager::Instance().shake(true);
  GlobalDataManager::Instance().effectMusic(false);
  panel->SetActive(true);
  // No frame is run after the panel is activated, so the switches have to refresh during the
  // activation itself.
  EXPECT_TRUE(ShowsOn("switcher_Shake"));
  EXPECT_FALSE(ShowsOn("switcher_Sound"));
}

}  // namespace
}  // namespace plumora::testing
