/*
 * Checks the short effects of the sound manager on the fixture's silent backend: how channels are
 * built, lent out, recycled and stopped. Requests go in through Sound(), time passes only when a
 * test calls Frame() or Frames(), and the results are read from the pool's counts and the nodes
 * under [_SOUND]. Stored settings and hand-made nodes have to be in place before a test's first
 * Sound() call, since they are meant to be found when the manager starts. Clip lengths fall
 * between frames, so no expectation rests on a sound ending exactly on a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "sound/sound_manager.h"
#include "sound_fixture.h"
#include "support/case_names.h"

namespace plumora::testing {
namespace {

class SoundEffectsTest : public SoundFixture {};

TEST_F(SoundEffectsTest, ManagerBuildsTheMusicChannelAndThreeEffectChannels) {
  SoundManager& sound = Sound();
  engine::SceneNode* music = sound.Node().Find("[_BGM]");
  ASSERT_TRUE(music);
  EXPECT_EQ(music->GetComponent<engine::AudioSource>(), sound.BGMSource());
  EXPECT_FALSE(sound.BGMSource()->playOnAwake);
  engine::SceneNode* effects = sound.Node().Find("[_SOUND]");
  ASSERT_TRUE(effects);
  ASSERT_EQ(effects->ChildCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(effects->Child(i)->Name(), "sound_" + std::to_string(i));
    EXPECT_FALSE(effects->Child(i)->ActiveSelf()) << "idle channels wait switched off";
  }
  EXPECT_TRUE(sound.Node().DontDestroyOnLoad());
}

// The two nodes are made before the first Sound() call. The music node brings its own AudioSource,
// which has to become the manager's source. The effects node is empty and has to be filled up to
// three channels. Both end up as children of the manager's node.
TEST_F(SoundEffectsTest, ExistingChannelNodesAreAdoptedNotDuplicated) {
  engine::SceneNode& music = scene.CreateNode("[_BGM]");
  auto& authored = music.AddComponent<engine::AudioSource>();
  engine::SceneNode& effects = scene.CreateNode("[_SOUND]");
  SoundManager& sound = Sound();
  EXPECT_EQ(sound.BGMSource(), &authored);
  EXPECT_EQ(music.Parent(), &sound.Node());
  EXPECT_EQ(effects.Parent(), &sound.Node());
  EXPECT_EQ(effects.ChildCount(), 3);
  EXPECT_EQ(sound.Node().Find("[_BGM]"), &music) << "no second music node";
}

struct FrameRequests {
  const char* name;
  std::vector<std::vector<std::string>> frames;  // the sounds asked for, frame by frame
  // Channels busy right after the last frame's requests, before any further frame runs.
  int channelsInUse;
  friend void PrintTo(const FrameRequests& c, std::ostream* out) { *out << c.name; }
};

class SoundRequests : public SoundFixture, public ::testing::WithParamInterface<FrameRequests> {};

// Each case checks that a repeated request still returns true although it takes no second channel,
// so the return value alone does not show that a new sound started.
TEST_P(SoundRequests, EachSoundStartsAtMostOncePerFrame) {
  const FrameRequests& c = GetParam();
  for (size_t f = 0; f < c.frames.size(); ++f) {
    // The first list needs no frame of its own, because the fixture has already run one.
    if (f > 0) Frame();
    for (const std::string& name : c.frames[f]) EXPECT_TRUE(Sound().PlaySound2D(name)) << name;
  }
  EXPECT_EQ(Pool().InUseCount(), c.channelsInUse);
}

// The merge clip lasts 0.505 s, about 30 frames, so in MergesInTwoFrames the first merge is still
// sounding when the second frame asks again. That gives two channels, while the doubled request
// within frame one adds none.
INSTANTIATE_TEST_SUITE_P(
    Frames, SoundRequests,
    ::testing::Values(
        FrameRequests{"TenMergesInOneFrame", {std::vector<std::string>(10, "merge")}, 1},
        FrameRequests{"MergesInTwoFrames", {{"merge", "merge"}, {"merge"}}, 2},
        FrameRequests{"DropAndMergeInOneFrame", {{"drop", "merge", "drop", "merge"}}, 2}),
    plumora::testing::CaseName());

// In this mode a request only waits: the pool stays untouched until the next frame, where the five
// equal requests become one playing channel.
TEST_F(SoundEffectsTest, PerFrameModeStartsTheFramesRequestsInTheNextUpdate) {
  SoundManager& sound = Sound();
  sound.SetPlayMode(PlayMode::PerFrame);
  for (int i = 0; i < 5; ++i) sound.PlaySound2D("merge");
  EXPECT_EQ(Pool().InUseCount(), 0);
  Frame();
  EXPECT_EQ(Pool().InUseCount(), 1);
  EXPECT_TRUE(sound.IsSoundPlaying("merge"));
}

// Three different names in one frame fill the three starting channels. The shortest of them, drop,
// lasts 0.305 s, so one frame later nothing has finished and the pool has to grow to serve the
// fourth request.
TEST_F(SoundEffectsTest, FourthOverlappingEffectCreatesSound3) {
  SoundManager& sound = Sound();
  sound.PlaySound2D("drop");
  sound.PlaySound2D("merge");
  sound.PlaySound2D("biggest_wm");
  EXPECT_EQ(Pool().Count(), 3);
  Frame();
  sound.PlaySound2D("knife_down");
  EXPECT_EQ(Pool().Count(), 4);
  engine::SceneNode* fourth = sound.Node().Find("[_SOUND]/sound_3");
  ASSERT_TRUE(fourth);
  EXPECT_TRUE(fourth->ActiveSelf());
  EXPECT_TRUE(fourth->GetComponent<engine::AudioSource>()->isPlaying());
}

// At 60 frames a second 0.305 s is 18.3 frames, so the clip ends within the nineteenth. The
// channel must then be switched off, moved back to the origin and counted as idle, which lets
// three further sounds fit without a fourth node.
TEST_F(SoundEffectsTest, FinishedChannelIsRecycledInsteadOfGrowingThePool) {
  SoundManager& sound = Sound();
  sound.PlaySound2D("drop");  // 0.305 s: over after 19 frames
  Frames(19);
  EXPECT_FALSE(sound.IsSoundPlaying("drop")) << "back in the idle list one frame after its end at the latest";
  EXPECT_EQ(Pool().IdleCount(), 3);
  engine::SceneNode* first = sound.Node().Find("[_SOUND]/sound_0");
  EXPECT_FALSE(first->ActiveSelf());
  EXPECT_EQ(first->LocalPosition(), (engine::Vector3{0, 0, 0}));

  sound.PlaySound2D("merge");
  sound.PlaySound2D("biggest_wm");
  sound.PlaySound2D("knife_down");
  EXPECT_EQ(Pool().Count(), 3);
}

// The second DisableSound call changes nothing and must not raise the event again, hence exactly
// one false and one true at the end.
TEST_F(SoundEffectsTest, DisablingEffectsStopsThePlayingOnesAndSilencesNewRequests) {
  SoundManager& sound = Sound();
  std::vector<bool> raised;
  sound.onSoundEnableChanged.Subscribe([&](bool on) { raised.push_back(on); });
  sound.PlaySound2D("drop");
  sound.PlaySound2D("merge");
  sound.DisableSound();
  sound.DisableSound();
  EXPECT_FALSE(sound.IsSoundPlaying("drop"));
  EXPECT_FALSE(sound.IsSoundPlaying("merge"));
  EXPECT_EQ(Pool().InUseCount(), 0);
  // Merge was already asked for in this frame. Moving on makes sure that the disabled flag, not
  // the once-per-frame limit, is what keeps the channel count at zero.
  Frame();
  EXPECT_TRUE(sound.PlaySound2D("merge")) << "asked for, though nothing is heard";
  EXPECT_EQ(Pool().InUseCount(), 0);

  sound.EnableSound();
  // A new frame again, so the request after enabling cannot count as a repeat of the silent one.
  Frame();
  sound.PlaySound2D("merge");
  EXPECT_TRUE(sound.IsSoundPlaying("merge"));
  EXPECT_EQ(raised, (std::vector<bool>{false, true})) << "raised only when the flag changes";
}

TEST_F(SoundEffectsTest, TurningVibrationOffLeavesPlayingEffectsAlone) {
  SoundManager& sound = Sound();
  std::vector<bool> raised;
  sound.onShakedEnableChanged.Subscribe([&](bool on) { raised.push_back(on); });
  sound.PlaySound2D("merge");
  sound.DisableShake();
  EXPECT_TRUE(sound.IsSoundPlaying("merge"));
  EXPECT_FALSE(sound.IsShake());
  sound.EnableShake();
  EXPECT_EQ(raised, (std::vector<bool>{false, true}));
}

// The fixture clears the haptics record for each test, so both counts come from this single call.
TEST_F(SoundEffectsTest, VibratePulsesWhateverTheShakeFlagSays) {
  SoundManager& sound = Sound();
  sound.DisableShake();
  sound.PlayVibrate();
  engine::HapticsRecord record = engine::Haptics::Record();
  EXPECT_EQ(record.impacts, 1) << "callers check the player's vibration setting themselves";
  EXPECT_EQ(record.vibrations, 1) << "headless there is no rumble device, so the plain vibration stands in";
}

// The choice is stored before the first Sound() call so that the manager finds it at start. This
// mute differs from DisableSound: a muted flat request returns false, whereas a disabled one
// returns true.
TEST_F(SoundEffectsTest, StoredMuteChoiceSilencesFlatEffectsOnly) {
  engine::PlayerPrefs::SetInt("UI_SoundOff", 1);
  SoundManager& sound = Sound();
  EXPECT_TRUE(sound.soundOff());
  EXPECT_FALSE(sound.PlaySound2D("merge"));
  EXPECT_TRUE(sound.PlaySound3D("drop", {2, 3, 0}));
  // The refused flat request took no channel, so the positioned sound gets the first one. Its node
  // moves to the given point and its source becomes fully spatial.
  engine::SceneNode* channel = sound.Node().Find("[_SOUND]/sound_0");
  EXPECT_EQ(channel->Position(), (engine::Vector3{2, 3, 0}));
  EXPECT_EQ(channel->GetComponent<engine::AudioSource>()->spatialBlend, 1);

  // The default of -1 tells a stored 0 from a key that was never written.
  sound.OpenSound();
  EXPECT_EQ(engine::PlayerPrefs::GetInt("UI_SoundOff", -1), 0);
  EXPECT_TRUE(sound.PlaySound2D("merge"));
}

TEST_F(SoundEffectsTest, MissingOrEmptyNamesPlayNothing) {
  SoundManager& sound = Sound();
  EXPECT_FALSE(sound.PlaySound2D("no_such_sound"));
  EXPECT_FALSE(sound.PlaySound2D(""));
  EXPECT_FALSE(sound.PlaySound3D("no_such_sound", {}));
  EXPECT_EQ(Pool().InUseCount(), 0);
}

// Three sounds overlap so that each way of stopping can be seen to spare the others: merge goes by
// name, drop by its clip, and biggest_wm is left for StopAllSound. All three channels must be idle
// afterwards.
TEST_F(SoundEffectsTest, StopSoundByNameOrClip) {
  SoundManager& sound = Sound();
  sound.PlaySound2D("drop");
  sound.PlaySound2D("merge");
  sound.PlaySound2D("biggest_wm");
  sound.StopSound("merge");
  EXPECT_FALSE(sound.IsSoundPlaying("merge"));
  EXPECT_TRUE(sound.IsSoundPlaying("drop"));
  sound.StopSound(*sound.GetAudioClip("drop"));
  EXPECT_FALSE(sound.IsSoundPlaying("drop"));
  sound.StopAllSound();
  EXPECT_EQ(Pool().InUseCount(), 0);
  EXPECT_EQ(Pool().IdleCount(), 3);
}

// Repeated lookups return the same clip until it is unloaded. After that the manager must not hand
// out the destroyed one but load another that can be played.
TEST_F(SoundEffectsTest, DestroyedClipIsLoadedAfresh) {
  SoundManager& sound = Sound();
  auto clip = sound.GetAudioClip("merge");
  ASSERT_TRUE(clip);
  EXPECT_EQ(sound.GetAudioClip("merge"), clip);
  engine::Resources::UnloadAsset(*clip);
  auto fresh = sound.GetAudioClip("merge");
  ASSERT_TRUE(fresh);
  EXPECT_NE(fresh, clip);
  EXPECT_TRUE(sound.PlaySound2D("merge"));
}

// A named player reserves one of the three channels, and asking for the same name again returns
// the same player. Releasing it brings the idle count from 2 back to 3 without changing the pool's
// size.
TEST_F(SoundEffectsTest, NamedPlayerKeepsItsChannelUntilReleased) {
  SoundManager& sound = Sound();
  SoundPlayer* player = sound.CreateSoundPlayer("engine");
  ASSERT_TRUE(player);
  EXPECT_EQ(sound.CreateSoundPlayer("engine"), player);
  Frames(3);  // quiet, yet the per-frame walk does not take the channel back
  player->SetLoop(true);
  player->Play(sound.GetAudioClip("drop"));
  // Sixty frames are one second, more than three times the length of drop, so only looping can
  // keep it playing.
  Frames(60);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(Pool().IdleCount(), 2);

  sound.StopAndReleaseSoundPlayer("engine");
  EXPECT_EQ(Pool().IdleCount(), 3);
  EXPECT_EQ(Pool().Count(), 3);
}

}  // namespace
}  // namespace plumora::testing
