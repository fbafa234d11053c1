// A game sent in parts: the parts read back in their order, a single recording reads as a chain of
// one (files and uploads from before chains), and a chain past its bounds or with a damaged part
// is an error that says which bound or which part, read before anything is decompressed.
#include "engine/replay/recording_chain.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

Recording APart(int64_t score, bool decided, uint32_t frames) {
  Recording r;
  r.buildId = "test-build";
  r.seed = static_cast<uint64_t>(score) * 7919;
  r.screenWidth = 540;
  r.screenHeight = 960;
  r.settings = {{"playerSave_LevelData", false, R"({"lastScore":)" + std::to_string(score) + "}"}};
  r.result = {decided, score, score / 10, score / 20, 0xabcdull + static_cast<uint64_t>(score), frames};
  for (uint32_t i = 0; i < frames; ++i) r.frames.push_back({1000, {{RecordedInput::Kind::Down, 0, 540, 1375}}});
  return r;
}

std::vector<std::vector<uint8_t>> Encoded(const std::vector<Recording>& parts) {
  std::vector<std::vector<uint8_t>> out;
  for (const Recording& part : parts) out.push_back(EncodeRecording(part));
  return out;
}

TEST(RecordingChainTest, PartsReadBackInOrderAndASingleRecordingIsAChainOfOne) {
  const std::vector<Recording> three = {APart(100, false, 30), APart(250, false, 40), APart(900, true, 50)};
  std::vector<uint8_t> chain = EncodeRecordingChain(Encoded(three));
  EXPECT_EQ(chain.size(), RecordingChainBytes(Encoded(three)));
  DecodedRecordingChain back = DecodeRecordingChain(chain);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.parts, three);

  // One part is written as the recording it is, and a recording read as a chain is that recording.
  std::vector<uint8_t> single = EncodeRecording(three[2]);
  EXPECT_EQ(EncodeRecordingChain({single}), single);
  back = DecodeRecordingChain(single);
  ASSERT_EQ(back.error, "");
  EXPECT_EQ(back.parts, std::vector<Recording>{three[2]});
}

TEST(RecordingChainTest, AChainPastItsBoundsOrWithADamagedPartIsAnErrorThatSaysWhy) {
  const std::vector<std::vector<uint8_t>> two = Encoded({APart(100, false, 30), APart(900, true, 50)});
  const std::vector<uint8_t> good = EncodeRecordingChain(two);
  auto edited = [&](const std::function<void(std::vector<uint8_t>&)>& edit) {
    std::vector<uint8_t> bytes = good;
    edit(bytes);
    return bytes;
  };
  // The header is "PLRC", the version, the count (a byte here) and the first part's length (two).
  const size_t firstPart = 4 + 1 + 1 + 2;
  std::vector<std::vector<uint8_t>> tooMany(kMaxChainParts + 1, two[0]);
  std::vector<uint8_t> bigBody = two[0];
  bigBody[8] = 0x01;  // a body of 16 MB and more claimed
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* error;
  } cases[] = {
      {"too many parts", EncodeRecordingChain(tooMany), "the chain has 33 parts, more than 32"},
      {"no parts", {'P', 'L', 'R', 'C', 1, 0}, "the chain's part count is unreadable"},
      {"another version", edited([](auto& b) { b[4] = 2; }), "the chain of recordings is of another format version"},
      {"cut short", edited([](auto& b) { b.resize(b.size() - 5); }), "part 2 of the chain is cut short"},
      {"bytes after the last part", edited([](auto& b) { b.push_back(0); }), "the chain has bytes after its last part"},
      {"a part that is no recording", edited([&](auto& b) { b[firstPart] = 'X'; }),
       "part 1 of the chain: this is not a recording"},
      {"a corrupt part", edited([&](auto& b) { b[firstPart + 20] ^= 0xff; }),
       "part 1 of the chain: the recording is corrupt or cut short"},
      {"parts claiming bodies past a recording's cap", EncodeRecordingChain({bigBody, two[1]}),
       "the chain's parts claim bodies too large"},
      {"larger than 1 MB", std::vector<uint8_t>(kMaxRecordingBytes + 1, 'P'), "the recording is larger than 1 MB"},
      {"neither a chain nor a recording", {'P', 'L', 'R', 'X', 1}, "this is not a recording"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DecodedRecordingChain back = DecodeRecordingChain(c.bytes);
    EXPECT_EQ(back.error, c.error);
    EXPECT_TRUE(back.parts.empty());
  }
}

}  // namespace
}  // namespace engine
