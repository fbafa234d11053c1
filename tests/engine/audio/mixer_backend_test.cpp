#include "engine/audio/mixer_backend.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/log.h"
#include "engine/assets/asset_files.h"
#include "engine/assets/audio_clip.h"
#include "support/scoped_environment.h"

namespace engine {
namespace {

// The tests run where no sound card exists: SDL_AUDIODRIVER is "dummy", which opens a device that
// consumes sound at a real device's pace without a speaker.
class MixerBackendTest : public ::testing::Test {
 protected:
  static std::shared_ptr<AudioClip> MakeClip(float seconds) {
    AssetFile file{"Sounds/clip.wav", testing_files::MakeWav({.channels = 1, .frequency = 22050,
                                                              .frames = static_cast<int>(seconds * 22050)})};
    std::string error;
    auto clip = AudioClip::Decode(file, error);
    EXPECT_TRUE(clip) << error;
    return clip;
  }
};

TEST_F(MixerBackendTest, FallsBackToTheDummyDriverWhenTheDeviceWillNotOpen) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "no-such-driver");
  LogCapture log;
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  EXPECT_EQ(mixer->Driver(), "dummy");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "dummy audio driver"));
}

TEST_F(MixerBackendTest, VoicesPlayPauseAndStop) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto clip = MakeClip(2);

  VoiceId music = mixer->Play(*clip, 0.5f, Looping::Yes);
  VoiceId effect = mixer->Play(*clip, 1, Looping::No);
  ASSERT_NE(music, 0u);
  ASSERT_NE(effect, music);
  EXPECT_TRUE(mixer->IsPlaying(music));
  EXPECT_NEAR(mixer->Volume(music), 0.5f, 0.01f);

  mixer->Update(0.25f);
  EXPECT_NEAR(mixer->Time(music), 0.25f, 1e-4) << "positions are kept by the frame loop's clock";
  mixer->SetPaused(music, true);
  EXPECT_FALSE(mixer->IsPlaying(music));
  EXPECT_TRUE(mixer->IsPaused(music));
  mixer->Update(1);
  EXPECT_NEAR(mixer->Time(music), 0.25f, 1e-4);
  mixer->SetPaused(music, false);
  EXPECT_TRUE(mixer->IsPlaying(music));

  mixer->Stop(effect);
  EXPECT_FALSE(mixer->IsPlaying(effect));
  EXPECT_TRUE(mixer->IsPlaying(music));
  EXPECT_EQ(mixer->Volume(effect), 0);
}

TEST_F(MixerBackendTest, MoreOverlappingSoundsThanChannelsAllPlay) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto clip = MakeClip(5);
  std::vector<VoiceId> voices;
  for (int i = 0; i < 40; ++i) voices.push_back(mixer->Play(*clip, 1, Looping::No));
  for (VoiceId voice : voices) EXPECT_TRUE(mixer->IsPlaying(voice));
}

TEST_F(MixerBackendTest, OneShotVoiceEndsByItselfAndItsChannelIsReused) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto clip = MakeClip(0.05f);
  VoiceId first = mixer->Play(*clip, 1, Looping::No);
  // The dummy device plays in real time; give it far longer than the clip lasts.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mixer->IsPlaying(first) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(mixer->IsPlaying(first));

  VoiceId second = mixer->Play(*clip, 1, Looping::No);
  EXPECT_TRUE(mixer->IsPlaying(second));
  EXPECT_FALSE(mixer->IsPlaying(first)) << "a new voice on the old channel is not the old voice";
}

}  // namespace
}  // namespace engine
