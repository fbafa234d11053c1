/*
 * Checks the background music on the fixture's silent backend: starting, stopping, the stored
 * on/off switch, fades and cross-fades. Fades advance with the frames the tests run, at 60 a
 * second, so a duration converts directly into a number of steps. A fade takes its first step
 * inside the call that starts it, which is why the expected volumes are one step ahead of the
 * frames run. Each later music command must replace a fade in progress, and several tests run well
 * past the old fade's end to prove it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/player_prefs.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "support/case_names.h"

namespace plumora::testing {
namespace {

class SoundMusicTest : public SoundFixture {
 protected:
  float MusicVolume() { return Sound().BGMSource()->volume(); }
};

// The clip is 2.005 s long, so 600 frames take it through almost five rounds. Without looping it
// would have ended long before the check.
TEST_F(SoundMusicTest, BackgroundTrackLoopsFlatAtItsVolume) {
  SoundManager& sound = Sound();
  ASSERT_TRUE(sound.PlayBGM(SoundDefine::bgm_Game, 0.6f));
  engine::AudioSource* music = sound.BGMSource();
  EXPECT_TRUE(music->loop);
  EXPECT_EQ(music->spatialBlend, 0);
  EXPECT_EQ(music->volume(), 0.6f);
  Frames(600);  // ten seconds of a two-second clip
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  EXPECT_EQ(Pool().InUseCount(), 0) << "music never takes an effect channel";
}

TEST_F(SoundMusicTest, MissingClipReturnsFalseAndLeavesTheMusicAlone) {
  SoundManager& sound = Sound();
  ASSERT_TRUE(sound.PlayBGM("bgm_tile", 0.6f));
  // Half a second moves the playback position away from zero, so a restart would show. No frame
  // runs between the two readings, which is why they can be compared exactly.
  Frames(30);
  float position = sound.BGMSource()->time();
  EXPECT_FALSE(sound.PlayBGM("no_such_track", 1));
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  EXPECT_EQ(sound.BGMSource()->time(), position) << "not restarted";
  EXPECT_EQ(MusicVolume(), 0.6f);
}

// A plain StopBGM keeps the clip on the source, so EnableBGM can start it again. With
// ClearClip::Yes the source holds no clip and EnableBGM has nothing to start.
TEST_F(SoundMusicTest, StopWithTheClipClearedLeavesEnableBGMNothingToPlay) {
  SoundManager& sound = Sound();
  sound.PlayBGM("bgm_tile", 1);
  sound.StopBGM();
  EXPECT_FALSE(sound.IsBGMPlaying());
  sound.EnableBGM();
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile")) << "the held clip starts again";

  sound.StopBGM(SoundManager::ClearClip::Yes);
  sound.EnableBGM();
  EXPECT_FALSE(sound.IsBGMPlaying());
  EXPECT_EQ(sound.BGMSource()->clip(), nullptr);
}

// The stored value is inverted: UI_BGM holds 1 for music off and 0 for music on. A track requested
// while music is off replaces the held clip, so switching on starts other_bgm rather than the
// track that was stopped.
TEST_F(SoundMusicTest, MusicSwitchIsStoredAndHoldsBackNewTracks) {
  SoundManager& sound = Sound();
  std::vector<bool> raised;
  sound.onBGMEnableChanged.Subscribe([&](bool on) { raised.push_back(on); });
  sound.PlayBGM("bgm_tile", 1);
  sound.DisableBGM();
  EXPECT_FALSE(sound.IsBGMPlaying());
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UI_BGM"), 1);
  EXPECT_TRUE(sound.PlayBGM("other_bgm", 1)) << "the clip is taken, and waits";
  EXPECT_FALSE(sound.IsBGMPlaying());
  sound.EnableBGM();
  EXPECT_TRUE(sound.IsBGMPlayingWith("other_bgm"));
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UI_BGM", -1), 0);
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

// The preference must be written before the first Sound() call, as it is read when the manager
// starts.
TEST_F(SoundMusicTest, StoredMusicOffIsReadAtStart) {
  engine::PlayerPrefs::SetInt("UI_BGM", 1);
  SoundManager& sound = Sound();
  EXPECT_FALSE(sound.ISBGMON());
  sound.PlayBGM("bgm_tile", 1);
  EXPECT_FALSE(sound.IsBGMPlaying());
}

// Half a second is 30 steps of 0.8 / 30. One is taken in the call, so 14 frames later 15 steps
// give 0.4, and 15 more frames reach 0.8. The callback comes one frame after that and must not
// come again.
TEST_F(SoundMusicTest, FadeInRisesEachFrameAndFinishesOnceAFrameAfterFullVolume) {
  SoundManager& sound = Sound();
  int finished = 0;
  sound.PlayBGMFadeIn("bgm_tile", 0.5f, 0.8f, [&] { ++finished; });
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  EXPECT_NEAR(MusicVolume(), 0.8f / 30, 1e-4) << "the first step is taken inside the call";
  Frames(14);
  EXPECT_NEAR(MusicVolume(), 0.4f, 1e-3);
  Frames(15);
  EXPECT_NEAR(MusicVolume(), 0.8f, 1e-4);
  EXPECT_EQ(finished, 0);
  Frame();
  EXPECT_EQ(finished, 1);
  Frames(30);
  EXPECT_EQ(finished, 1);
  EXPECT_NEAR(MusicVolume(), 0.8f, 1e-4);
}

TEST_F(SoundMusicTest, FadeOutStopsTheMusicAtSilence) {
  SoundManager& sound = Sound();
  sound.PlayBGM("bgm_tile", 0.6f);
  int finished = 0;
  sound.StopBGMFadeOut(0.25f, [&] { ++finished; });
  Frames(7);
  // A quarter second is 15 steps. The one in the call and seven frames make eight, leaving 0.6 * 7
  // / 15 = 0.28.
  EXPECT_NEAR(MusicVolume(), 0.6f * (1 - 8.0f / 15), 1e-3);
  EXPECT_TRUE(sound.IsBGMPlaying());
  // Frame 14 takes the last step to silence, and frame 15 stops the music and runs the callback.
  Frames(8);
  EXPECT_FALSE(sound.IsBGMPlaying());
  EXPECT_EQ(finished, 1);

  sound.StopBGMFadeOut(1, [&] { ++finished; });
  EXPECT_EQ(finished, 2) << "with no music playing it finishes at once";
}

TEST_F(SoundMusicTest, NewFadeStopsTheOneInProgress) {
  SoundManager& sound = Sound();
  bool fadeInFinished = false;
  sound.PlayBGMFadeIn("bgm_tile", 1, 1, [&] { fadeInFinished = true; });
  Frames(10);
  sound.StopBGMFadeOut(0.1f);
  // Two seconds is well beyond the end of the one-second fade-in, so its callback would have run
  // by now had that fade survived.
  Frames(120);
  EXPECT_FALSE(fadeInFinished);
  EXPECT_FALSE(sound.IsBGMPlaying());
}

TEST_F(SoundMusicTest, TrackStartedDuringACrossFadeKeepsPlayingAtItsVolume) {
  SoundManager& sound = Sound();
  sound.PlayBGM("bgm_tile", 1);
  sound.CrossFadeBGM("other_bgm", 0.25f, 0.5f, 0.9f);
  // Five frames into a fade-out of 15, so bgm_tile is still the current track when it is asked for
  // again.
  Frames(5);
  ASSERT_TRUE(sound.PlayBGM("bgm_tile", 0.6f));
  // One second outlasts the whole cross-fade of 0.25 s out and 0.5 s in, so any leftover step
  // would have changed the track or the volume.
  Frames(60);
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile")) << "neither stopped by the fade-out nor replaced after it";
  EXPECT_EQ(MusicVolume(), 0.6f);
}

TEST_F(SoundMusicTest, CrossFadeGoesOverToTheNewTrack) {
  SoundManager& sound = Sound();
  sound.PlayBGM("bgm_tile", 1);
  sound.CrossFadeBGM("bgm_tile", 0.5f, 0.5f, 1);
  Frames(60);
  EXPECT_EQ(MusicVolume(), 1) << "already playing that track: nothing to do";

  sound.CrossFadeBGM("other_bgm", 0.25f, 0.5f, 0.9f);
  // Eleven of the 15 fade-out steps are done, which leaves the old track at about 0.27.
  Frames(10);
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  EXPECT_LT(MusicVolume(), 0.5f);
  // By frame 16 the old track is gone and the new one has only begun its rise in steps of 0.9 / 30
  // = 0.03, hence still well below 0.2.
  Frames(6);
  EXPECT_TRUE(sound.IsBGMPlayingWith("other_bgm"));
  EXPECT_LT(MusicVolume(), 0.2f);
  // Forty frames cover what remains of the 30-step fade-in.
  Frames(40);
  EXPECT_NEAR(MusicVolume(), 0.9f, 1e-4);
}

struct StartupCase {
  const char* name;
  bool music;
  bool effects;
  friend void PrintTo(const StartupCase& c, std::ostream* out) { *out << c.name; }
};

class StartupSettings : public SoundFixture, public ::testing::WithParamInterface<StartupCase> {};

TEST_P(StartupSettings, AppliedAtStartUp) {
  const StartupCase& c = GetParam();
  SoundManager& sound = Sound();
  // A volume unlike the 0.7 expected with music on shows whether ApplySettings touched it.
  sound.BGMSource()->SetVolume(0.3f);
  sound.ApplySettings(c.music, c.effects);
  EXPECT_EQ(sound.IsBGMPlayingWith(SoundDefine::bgm_Game), c.music);
  if (c.music) {
    EXPECT_FLOAT_EQ(sound.BGMSource()->volume(), 0.7f);
  } else {
    EXPECT_FLOAT_EQ(sound.BGMSource()->volume(), 0.3f) << "music off leaves the volume as it was";
    EXPECT_EQ(sound.BGMSource()->clip(), nullptr);
  }
  EXPECT_EQ(sound.IsSoundOn(), c.effects);
}

// All four combinations, so that neither setting can depend on the other unnoticed.
INSTANTIATE_TEST_SUITE_P(Settings, StartupSettings,
                         ::testing::Values(StartupCase{"BothOn", true, true}, StartupCase{"MusicOff", false, true},
                                           StartupCase{"EffectsOff", true, false}, StartupCase{"BothOff", false, false}),
                         plumora::testing::CaseName());

}  // namespace
}  // namespace plumora::testing
