/*
 * Checks that SafeArea::For returns the whole screen until a rectangle is set, and afterwards that
 * rectangle clipped to the given screen.
 */
#include "engine/platform/safe_area.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(SafeAreaTest, FullScreenUnlessSetAndNeverOutsideTheScreen) {
  EXPECT_EQ(SafeArea::For({540, 960}), (Rect{0, 0, 540, 960}));

  SafeArea::Set(Rect{0, 40, 540, 880});
  EXPECT_EQ(SafeArea::For({540, 960}), (Rect{0, 40, 540, 880}));
  // A smaller window than the setting was made for clips it.
  EXPECT_EQ(SafeArea::For({400, 600}), (Rect{0, 40, 400, 560}));
  // Spans x -10 to 590 and y 900 to 1100, so clipping leaves 540 by 60.
  SafeArea::Set(Rect{-10, 900, 600, 200});
  EXPECT_EQ(SafeArea::For({540, 960}), (Rect{0, 900, 540, 60}));
  SafeArea::Set(Rect{600, 0, 10, 10});
  EXPECT_EQ(SafeArea::For({540, 960}), (Rect{540, 0, 0, 10}));

  // Clears the setting, which would otherwise outlive this test.
  SafeArea::Set(std::nullopt);
  EXPECT_EQ(SafeArea::For({540, 960}), (Rect{0, 0, 540, 960}));
}

}  // namespace
}  // namespace engine
