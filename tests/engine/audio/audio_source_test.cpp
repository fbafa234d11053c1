/*
 * Checks how an audio source starts, pauses, stops and mixes its voices, using a backend that
 * makes no sound. Time moves only when a test calls Audio::Update, one sixtieth of a second per
 * step, so the end of a clip falls on a known frame. Clips are generated in memory and loaded
 * through Resources, and the source under test is a component of a node in a small scene. Both the
 * audio backend and the resource source are global, so the fixture sets them up for each test.
 */
#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/log.h"
#include "engine/assets/audio_clip.h"
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/audio/silent_backend.h"
#include "engine/assets/asset_files.h"
#include "engine/scene/scene.h"
#include "support/case_names.h"

namespace engine {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr int kRate = 22050;

class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() {
    Audio::Open(AudioOutput::Silent);
    // Clip lengths fall between frames, so "over" never hangs on a rounding of the frame time.
    source->Add("Sounds/half.wav", testing_files::MakeWav({.frames = kRate * 51 / 100}));
    source->Add("Sounds/tick.wav", testing_files::MakeWav({.frames = kRate / 10 + 7}));
    Resources::SetSource(source);
  }
  ~AudioSourceTest() override { Resources::SetSource(nullptr); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) Audio::Update(kFrame);
  }
  std::shared_ptr<AudioClip> Clip(const std::string& name) { return Resources::Load<AudioClip>("Sounds/" + name); }

  std::shared_ptr<MemorySource> source = std::make_shared<MemorySource>();
  // The order of these members matters: node and audio are references into scene, which must be
  // built before them.
  Scene scene;
  SceneNode& node = scene.CreateNode("channel");
  AudioSource& audio = node.AddComponent<AudioSource>();
};

struct LengthCase {
  const char* name;
  Looping looping;
  int frames;
  bool playing;
  float time;  // seconds into the clip
  // GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
  // struct.
  friend void PrintTo(const LengthCase& c, std::ostream* out) { *out << c.name; }
};

class SilentVoiceLength : public AudioSourceTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(SilentVoiceLength, IsPlayingFollowsTheClipLength) {
  const LengthCase& c = GetParam();
  audio.SetClip(Clip("half"));  // 0.51 s
  audio.loop = c.looping == Looping::Yes;
  audio.Play();
  ASSERT_TRUE(audio.isPlaying());
  Frames(c.frames);
  EXPECT_EQ(audio.isPlaying(), c.playing);
  // A voice that has ended reports time 0 rather than the clip length.
  EXPECT_NEAR(audio.time(), c.time, 1e-3);
}

// The looping case runs 100 / 60 = 1.667 s, which is three rounds of 0.51 s with about 0.137 s
// left over. The clip is slightly shorter than 0.51 s, but over three rounds that stays well
// within the tolerance.
INSTANTIATE_TEST_SUITE_P(Frames, SilentVoiceLength,
                         ::testing::Values(LengthCase{"LastFrameOfTheClip", Looping::No, 30, true, 0.5f},
                                           LengthCase{"FrameAfterItsEnd", Looping::No, 31, false, 0},
                                           LengthCase{"LoopGoesRound", Looping::Yes, 100, true, 100 * kFrame - 3 * 0.51f}),
                         plumora::testing::CaseName());

TEST_F(AudioSourceTest, PausedVoiceHoldsItsPlaceAndEndsAfterTheRest) {
  audio.SetClip(Clip("half"));
  audio.Play();
  Frames(10);
  audio.Pause();
  // 100 updates would outlast the clip three times over, so a voice that went on counting while
  // paused would be over by now.
  Frames(100);
  EXPECT_FALSE(audio.isPlaying());
  EXPECT_NEAR(audio.time(), 10 * kFrame, 1e-4);
  audio.UnPause();
  EXPECT_TRUE(audio.isPlaying());
  Frames(20);
  EXPECT_TRUE(audio.isPlaying()) << "30 frames of a 0.51 s clip have sounded";
  Frames(1);
  EXPECT_FALSE(audio.isPlaying());
}

TEST_F(AudioSourceTest, OneShotsKeepTheSourcePlayingUntilTheLastEnds) {
  audio.SetClip(Clip("tick"));  // about 0.1 s
  audio.Play();
  audio.PlayOneShot(Clip("half"), 0.5f);
  // 10 updates are 0.167 s, past the tick but within the half-second clip. time() follows the main
  // clip alone, while isPlaying() counts one-shots too.
  Frames(10);
  EXPECT_EQ(audio.time(), 0) << "the clip itself is over";
  EXPECT_TRUE(audio.isPlaying()) << "the one-shot still sounds";
  Frames(21);
  EXPECT_FALSE(audio.isPlaying());

  audio.PlayOneShot(Clip("half"));
  // Stop ends one-shots as well as the main clip.
  audio.Stop();
  EXPECT_FALSE(audio.isPlaying());
}

TEST_F(AudioSourceTest, VolumeAndMuteReachWhatPlays) {
  // The cast to a reference throws if another backend is open, so the test can't go on without
  // voices to inspect.
  auto& backend = dynamic_cast<SilentBackend&>(Audio::Backend());
  auto volumes = [&] {
    std::vector<float> out;
    for (VoiceId voice : backend.Voices()) out.push_back(backend.Volume(voice));
    return out;
  };
  audio.SetClip(Clip("half"));
  audio.SetVolume(0.8f);
  audio.Play();
  audio.PlayOneShot(Clip("tick"), 0.5f);
  EXPECT_EQ(volumes(), (std::vector<float>{0.8f, 0.4f})) << "a one-shot plays at the source volume times its own";

  audio.SetMute(true);
  EXPECT_EQ(volumes(), (std::vector<float>{0, 0}));
  EXPECT_TRUE(audio.isPlaying()) << "muted sound goes on, unheard";
  audio.SetMute(false);
  audio.SetVolume(0.5f);
  // The one-shot keeps its own factor of 0.5, so a new source volume of 0.5 gives it 0.25.
  EXPECT_EQ(volumes(), (std::vector<float>{0.5f, 0.25f}));
  audio.SetVolume(3);
  EXPECT_EQ(audio.volume(), 1) << "volume is clamped to 0..1";
}

TEST_F(AudioSourceTest, ADifferentClipStopsTheOneThatPlays) {
  audio.SetClip(Clip("half"));
  audio.Play();
  // Resources returns the same object while a clip is held, so this passes the clip already set.
  audio.SetClip(Clip("half"));
  EXPECT_TRUE(audio.isPlaying()) << "the same clip again changes nothing";
  audio.SetClip(Clip("tick"));
  EXPECT_FALSE(audio.isPlaying());
}

TEST_F(AudioSourceTest, InactiveSourceStopsAndRefusesToPlay) {
  audio.SetClip(Clip("half"));
  audio.Play();
  node.SetActive(false);
  EXPECT_FALSE(audio.isPlaying());

  LogCapture log;
  audio.Play();
  EXPECT_FALSE(audio.isPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "not active"));

  audio.playOnAwake = true;
  node.SetActive(true);
  EXPECT_TRUE(audio.isPlaying()) << "a source with a clip starts when it becomes active";
}

TEST_F(AudioSourceTest, VoicesOfAClosedBackendAreOver) {
  audio.SetClip(Clip("half"));
  // A looping voice can't run out by itself, so only the reopening below can end it.
  audio.loop = true;
  audio.Play();
  Audio::Open(AudioOutput::Silent);
  EXPECT_FALSE(audio.isPlaying());
  // The source isn't tied to the backend it began with: the same clip starts again on the new one.
  audio.Play();
  EXPECT_TRUE(audio.isPlaying());
}

}  // namespace
}  // namespace engine
