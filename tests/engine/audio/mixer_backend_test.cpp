/*
 * Opens MixerBackend on SDL's dummy driver and follows the voices it hands out, mostly through
 * their ids. Two clocks are at work: a voice's position moves with the seconds given to Update,
 * while the sound itself runs out in the device's real time. Clip length matters too, since a
 * 12-second clip goes to SDL_mixer's one music stream, which the tests also query directly. The
 * driver is chosen inside Open, so each test sets SDL_AUDIODRIVER first.
 */
#include "engine/audio/mixer_backend.h"

#include <SDL_mixer.h>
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
    // The frame count is cut to a whole number: 0.05 seconds at 22050 Hz gives 1102 frames.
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
  // Capturing has to begin before Open, because the warning about the fallback is logged during
  // that call.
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
  // Id 0 means that nothing was started, so the checks below would be pointless with it.
  ASSERT_NE(music, 0u);
  ASSERT_NE(effect, music);
  EXPECT_TRUE(mixer->IsPlaying(music));
  EXPECT_NEAR(mixer->Volume(music), 0.5f, 0.01f);

  // No real quarter second passes here; the position is exactly the sum of the steps given to
  // Update.
  mixer->Update(0.25f);
  EXPECT_NEAR(mixer->Time(music), 0.25f, 1e-4) << "positions are kept by the frame loop's clock";
  mixer->SetPaused(music, true);
  EXPECT_FALSE(mixer->IsPlaying(music));
  EXPECT_TRUE(mixer->IsPaused(music));
  // A whole second goes by while the voice is paused, and its position must stay at 0.25.
  mixer->Update(1);
  EXPECT_NEAR(mixer->Time(music), 0.25f, 1e-4);
  mixer->SetPaused(music, false);
  EXPECT_TRUE(mixer->IsPlaying(music));

  mixer->Stop(effect);
  EXPECT_FALSE(mixer->IsPlaying(effect));
  EXPECT_TRUE(mixer->IsPlaying(music));
  // The id of a stopped voice may still be asked about; its volume reads 0.
  EXPECT_EQ(mixer->Volume(effect), 0);
}

// The music is streamed, not decoded whole: it plays on the mixer's music stream beside the effects'
// channels, pauses, resumes and changes volume there, and a second piece of music ends the first.
TEST_F(MixerBackendTest, MusicStreamsBesideTheEffects) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto music = MakeClip(12);
  auto effect = MakeClip(1);

  VoiceId tune = mixer->Play(*music, 0.5f, Looping::Yes);
  ASSERT_NE(tune, 0u);
  EXPECT_TRUE(Mix_PlayingMusic()) << "a long clip goes to the music stream";
  std::vector<VoiceId> effects;
  // Twenty at once is more than the 8 channels SDL_mixer starts with, so the backend has to
  // provide more.
  for (int i = 0; i < 20; ++i) effects.push_back(mixer->Play(*effect, 1, Looping::No));
  for (VoiceId voice : effects) EXPECT_TRUE(mixer->IsPlaying(voice));
  EXPECT_TRUE(mixer->IsPlaying(tune)) << "effects never take the music's place";
  EXPECT_NEAR(mixer->Volume(tune), 0.5f, 0.01f);
  mixer->SetVolume(tune, 0.25f);
  EXPECT_NEAR(mixer->Volume(tune), 0.25f, 0.01f);
  // The music's volume is separate: turning the tune down to 0.25 leaves the effects at full
  // volume.
  EXPECT_NEAR(mixer->Volume(effects[0]), 1, 0.01f);

  mixer->Update(0.5f);
  mixer->SetPaused(tune, true);
  EXPECT_TRUE(Mix_PausedMusic());
  EXPECT_TRUE(mixer->IsPaused(tune));
  mixer->Update(1);
  // Only the 0.5 seconds before the pause count, not the full second after it.
  EXPECT_NEAR(mixer->Time(tune), 0.5f, 1e-4);
  mixer->SetPaused(tune, false);
  EXPECT_TRUE(mixer->IsPlaying(tune));

  // Muted while paused, then another piece: it starts sounding, and the first is over.
  mixer->SetPaused(tune, true);
  auto other = MakeClip(15);
  VoiceId next = mixer->Play(*other, 1, Looping::No);
  EXPECT_TRUE(mixer->IsPlaying(next));
  // SDL_mixer has one pause state for its music stream, so the first piece's pause must not carry
  // over to the second.
  EXPECT_FALSE(Mix_PausedMusic());
  EXPECT_FALSE(mixer->IsPlaying(tune) || mixer->IsPaused(tune));
  mixer->Update(0.1f);
  // The replaced voice gets no share of the last Update: an ended voice reports position 0.
  EXPECT_EQ(mixer->Time(tune), 0);

  mixer->Stop(next);
  EXPECT_FALSE(Mix_PlayingMusic());
  EXPECT_FALSE(mixer->IsPlaying(next));
  EXPECT_TRUE(mixer->IsPlaying(effects[0])) << "stopping the music leaves the effects";
}

// A clip destroyed while it sounds takes its voice with it, streamed or not; a new clip at the same
// address is prepared afresh.
TEST_F(MixerBackendTest, ADestroyedClipEndsItsVoice) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  // One second and twelve seconds take the clip through both ways of playing, effect channel and
  // music stream.
  for (float seconds : {1.0f, 12.0f}) {
    SCOPED_TRACE(seconds);
    auto clip = MakeClip(seconds);
    // Looping rules out the voice simply reaching its end, so only the clip's destruction can stop
    // it.
    VoiceId voice = mixer->Play(*clip, 1, Looping::Yes);
    ASSERT_TRUE(mixer->IsPlaying(voice));
    clip.reset();
    mixer->Update(0.1f);
    EXPECT_FALSE(mixer->IsPlaying(voice));
    auto fresh = MakeClip(seconds);
    EXPECT_TRUE(mixer->IsPlaying(mixer->Play(*fresh, 1, Looping::No)));
  }
}

TEST_F(MixerBackendTest, MoreOverlappingSoundsThanChannelsAllPlay) {
  plumora::testing::ScopedEnvironment driver("SDL_AUDIODRIVER", "dummy");
  std::string error;
  std::unique_ptr<MixerBackend> mixer = MixerBackend::Open(error);
  ASSERT_TRUE(mixer) << error;
  auto clip = MakeClip(5);
  std::vector<VoiceId> voices;
  // Five-second clips far outlast this loop, so all forty voices overlap.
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
  // Update is not called here, so the end must come from the device's own progress. The deadline
  // turns a voice that never ends into a failed check below instead of a hang.
  while (mixer->IsPlaying(first) && std::chrono::steady_clock::now() < giveUp)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(mixer->IsPlaying(first));

  // Ids must not be reused along with the channel, or whoever still holds the first id would
  // control the second sound.
  VoiceId second = mixer->Play(*clip, 1, Looping::No);
  EXPECT_TRUE(mixer->IsPlaying(second));
  EXPECT_FALSE(mixer->IsPlaying(first)) << "a new voice on the old channel is not the old voice";
}

}  // namespace
}  // namespace engine
