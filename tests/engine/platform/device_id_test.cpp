/*
 * Checks that DeviceId turns a machine id file into a repeatable id of 32 lowercase hex digits,
 * and falls back to a random one kept in the data folder when the file is unusable. Each case
 * writes its own machine id file through the fixture and calls DeviceId more than once, comparing
 * the results.
 */
#include "engine/platform/device_id.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

namespace engine {
namespace {

namespace fs = std::filesystem;

using plumora::testing::TempDir;

bool IsId(const std::string& id) {
  return id.size() == 32 && id.find_first_not_of("0123456789abcdef") == std::string::npos;
}

class DeviceIdTest : public testing::Test {
 protected:
  fs::path MachineId(const std::string& name, const std::string& content) {
    fs::path file = temp_.path / name;
    std::ofstream(file) << content;
    return file;
  }
  TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  fs::path data_ = temp_.path;
};

TEST_F(DeviceIdTest, DerivedFromTheMachineIdWithoutShowingIt) {
  const std::string raw = "3d1219c7c4c5404aaa1f6d2a48adfda4";
  std::string id = DeviceId(data_, MachineId("a", raw + "\n"));
  EXPECT_TRUE(IsId(id)) << id;
  EXPECT_NE(id, raw);
  EXPECT_EQ(DeviceId(data_, MachineId("a", raw + "\n")), id);
  EXPECT_NE(DeviceId(data_, MachineId("b", "0123456789abcdef0123456789abcdef\n")), id);
  EXPECT_FALSE(fs::exists(data_ / "device-id"));
}

TEST_F(DeviceIdTest, WithoutAMachineIdARandomIdIsKeptInTheDataFolder) {
  for (const char* content : {"", "uninitialized\n", "3d1219c7c4"}) {
    fs::path missing = MachineId("m", content);
    // Makes each round start without a stored id, so that its first call has to create one.
    fs::remove(data_ / "device-id");
    std::string first = DeviceId(data_, missing);
    EXPECT_TRUE(IsId(first)) << first;
    EXPECT_EQ(DeviceId(data_, missing), first) << content;
    // The id comes from the data folder here, so a missing file gives the same one as unusable
    // content.
    EXPECT_EQ(DeviceId(data_, temp_.path / "no-such-file"), first) << content;
  }
  TempDir other;
  EXPECT_NE(DeviceId(other.path, temp_.path / "no-such-file"), DeviceId(data_, temp_.path / "no-such-file"));
}

}  // namespace
}  // namespace engine
