/*
 * Checks that a Ref turns empty and expired once its object is destroyed.
 */
#include <gtest/gtest.h>
#include "engine/scene/object.h"
TEST(Skeleton, RefEmptiesWhenObjectDies) {
  engine::Ref<engine::Object> ref;
  {
    engine::Object o;
    ref = engine::Ref<engine::Object>(&o);
    EXPECT_TRUE(ref);
  }
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref.Expired());
}
