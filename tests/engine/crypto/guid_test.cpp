/*
 * Draws 1000 GUIDs and checks that each is lowercase version 4 text, with 8, 9, a or b as variant
 * digit, and that none repeats.
 */
#include "engine/crypto/guid.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace engine {
namespace {

TEST(GuidTest, VersionFourTextAndNoRepeats) {
  const std::regex shape("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::optional<std::string> guid = NewGuid();
    ASSERT_TRUE(guid);
    ASSERT_TRUE(std::regex_match(*guid, shape)) << *guid;
    seen.insert(*guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace engine
