// The sounds the build synthesises into the packaged resources, checked as the game will get them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/audio_clip.h"
#include "engine/assets/resources.h"
#include "sound/sound_define.h"
#include "support/case_names.h"

namespace plumora::testing {
namespace {

constexpr int kFullScale = 32767;

// The samples of each channel of a 16-bit PCM clip.
std::vector<std::vector<int>> Channels(const engine::AudioClip& clip) {
  const std::vector<uint8_t>& b = clip.Bytes();
  size_t at = 12;
  while (at + 8 <= b.size() && std::string_view(reinterpret_cast<const char*>(&b[at]), 4) != "data") {
    uint32_t length = b[at + 4] | b[at + 5] << 8 | b[at + 6] << 16 | static_cast<uint32_t>(b[at + 7]) << 24;
    at += 8 + length + (length & 1);
  }
  std::vector<std::vector<int>> channels(static_cast<size_t>(clip.Channels()));
  for (int64_t frame = 0; frame < clip.Samples(); ++frame)
    for (int c = 0; c < clip.Channels(); ++c) {
      size_t p = at + 8 + static_cast<size_t>((frame * clip.Channels() + c) * 2);
      channels[static_cast<size_t>(c)].push_back(static_cast<int16_t>(b[p] | b[p + 1] << 8));
    }
  return channels;
}

int Peak(const std::vector<int>& samples) {
  int peak = 0;
  for (int s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

double Mean(const std::vector<int>& samples) {
  double sum = 0;
  for (int s : samples) sum += s;
  return sum / static_cast<double>(samples.size());
}

struct Expected {
  std::string_view name;
  int channels;
  float minSeconds, maxSeconds;
  friend void PrintTo(const Expected& c, std::ostream* out) { *out << c.name; }
};

class GeneratedSound : public ::testing::TestWithParam<Expected> {
 protected:
  // The build's own packaged resources, not a test's.
  void SetUp() override { engine::Resources::SetSource(nullptr); }
};

TEST_P(GeneratedSound, IsAClipTheGameCanPlayAtAComfortableLevel) {
  const Expected& e = GetParam();
  auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + std::string(e.name));
  ASSERT_TRUE(clip) << "the build writes Sounds/" << e.name << ".wav into " << engine::Resources::Root();
  EXPECT_EQ(clip->Frequency(), 44100);
  EXPECT_EQ(clip->Channels(), e.channels);
  EXPECT_GE(clip->Length(), e.minSeconds);
  EXPECT_LE(clip->Length(), e.maxSeconds);
  for (const std::vector<int>& channel : Channels(*clip)) {
    int peak = Peak(channel);
    EXPECT_LT(peak, kFullScale * 0.95) << "headroom: nothing near clipping";
    EXPECT_GT(peak, kFullScale / 4) << "loud enough to be heard over the music";
    EXPECT_LT(std::abs(Mean(channel)), kFullScale * 0.001) << "no offset from zero";
  }
}

// The music loops; its seam has a test of its own below.
class GeneratedEffect : public GeneratedSound {};

TEST_P(GeneratedEffect, StartsAndEndsAtSilence) {
  const Expected& e = GetParam();
  auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/" + std::string(e.name));
  ASSERT_TRUE(clip);
  for (const std::vector<int>& channel : Channels(*clip)) {
    EXPECT_LE(std::abs(channel.front()), 1);
    EXPECT_LE(std::abs(channel.back()), 1);
  }
}

constexpr Expected kMusic{SoundDefine::bgm_Game, 2, 30, 60};
constexpr Expected kEffects[] = {{SoundDefine::drop, 1, 0.1f, 1},        {SoundDefine::merge, 1, 0.1f, 1},
                                 {SoundDefine::biggest_wm, 1, 0.5f, 3},  {SoundDefine::knife_down, 1, 0.1f, 1},
                                 {SoundDefine::knife_floor, 1, 0.1f, 1}, {SoundDefine::knife_fruit, 1, 0.1f, 1}};

INSTANTIATE_TEST_SUITE_P(Music, GeneratedSound, ::testing::Values(kMusic), plumora::testing::CaseName());
INSTANTIATE_TEST_SUITE_P(Effects, GeneratedSound, ::testing::ValuesIn(kEffects), plumora::testing::CaseName());
INSTANTIATE_TEST_SUITE_P(Effects, GeneratedEffect, ::testing::ValuesIn(kEffects), plumora::testing::CaseName());

TEST(GeneratedMusic, LoopSeamIsNoBiggerThanAnOrdinaryStep) {
  engine::Resources::SetSource(nullptr);
  auto clip = engine::Resources::Load<engine::AudioClip>("Sounds/bgm_tile");
  ASSERT_TRUE(clip);
  for (const std::vector<int>& channel : Channels(*clip)) {
    std::vector<int> steps;
    for (size_t i = 1; i < channel.size(); ++i) steps.push_back(std::abs(channel[i] - channel[i - 1]));
    // Nine steps in ten inside the track are at most this big; a click would be many times more.
    size_t rank = steps.size() * 9 / 10;
    std::nth_element(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(rank), steps.end());
    int ordinary = steps[rank];
    // Going round, the last sample leads into the first like any two neighbours inside the track.
    EXPECT_LE(std::abs(channel.back() - channel.front()), ordinary);
    // And it starts from near silence, so the first play does not begin with a step either.
    EXPECT_LT(std::abs(channel.front()), kFullScale / 200);
    EXPECT_LT(std::abs(channel.back()), kFullScale / 200);
  }
}

}  // namespace
}  // namespace plumora::testing
