#include "engine/audio/haptics.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Tests run headless, where no input device is ever opened: every impact takes the fallback.
TEST(HapticsTest, ImpactWithoutARumbleDeviceFallsBackToThePlainVibration) {
  Haptics::ResetRecord();
  Haptics::Impact(HapticImpact::Medium);
  Haptics::Impact(HapticImpact::Medium);
  Haptics::Vibrate();
  HapticsRecord record = Haptics::Record();
  EXPECT_EQ(record.impacts, 2);
  EXPECT_EQ(record.vibrations, 3);
  EXPECT_EQ(record.rumbles, 0);
  Haptics::ResetRecord();
  EXPECT_EQ(Haptics::Record().vibrations, 0);
}

}  // namespace
}  // namespace engine
