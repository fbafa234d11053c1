#include "game/skin_watermelon.h"

#include <gtest/gtest.h>

#include "core/utils.h"
#include "support/harness.h"

namespace plumora::testing {
namespace {

using engine::SceneNode;

class SkinWatermelonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Utils::SetRandomSeed(11);
    SceneNode& visual = harness.Scene().CreateNode("Fruit_Cherry");
    stay = &visual.CreateChild("Obj_Face_Stay");
    knocked = &visual.CreateChild("Obj_Face_Collision");
    face = &visual.AddComponent<Skin_Watermelon>();
    face->Init();
  }
  bool ShowsCalmFace() const { return stay->ActiveSelf() && !knocked->ActiveSelf(); }

  GameHarness harness{{.bootGame = false}};
  SceneNode* stay = nullptr;
  SceneNode* knocked = nullptr;
  Skin_Watermelon* face = nullptr;
};

TEST_F(SkinWatermelonTest, AKnockShowsTheStartledFaceOnlyAfterTheCalmFaceHadItsTime) {
  EXPECT_EQ(face->State(), WatermelonState::Stay);
  EXPECT_TRUE(ShowsCalmFace());
  float calm = face->RemainingFaceTime();
  EXPECT_GE(calm, 1);
  EXPECT_LE(calm, 5);

  face->ChangeToOnCollision();
  EXPECT_TRUE(ShowsCalmFace()) << "too soon after the calm face appeared";

  harness.RunSeconds(calm + 0.1f);
  face->ChangeToOnCollision();
  EXPECT_EQ(face->State(), WatermelonState::OnCollision);
  EXPECT_FALSE(ShowsCalmFace());

  // The startled face goes back by itself within 5 s, and the next knock has to wait again.
  EXPECT_TRUE(harness.RunUntil([&] { return face->State() == WatermelonState::Stay; }, 5.2f));
  EXPECT_TRUE(ShowsCalmFace());
  EXPECT_GE(face->RemainingFaceTime(), 1 - 1 / 60.0f) << "the calm face draws a time of its own";
  EXPECT_LE(face->RemainingFaceTime(), 5);
  face->ChangeToOnCollision();
  EXPECT_EQ(face->State(), WatermelonState::Stay);
}

// The calm face's countdown rests once it ran out; a new calm face (a piece that levelled up)
// starts it again, and a knock has to wait for it.
TEST_F(SkinWatermelonTest, ACalmFaceShownAgainCountsDownAgain) {
  harness.RunSeconds(5.1f);
  face->ChangeToStay();
  float calm = face->RemainingFaceTime();
  ASSERT_GE(calm, 1);
  harness.RunSeconds(0.5f);
  EXPECT_NEAR(face->RemainingFaceTime(), calm - 0.5f, 0.02f);
  face->ChangeToOnCollision();
  EXPECT_EQ(face->State(), WatermelonState::Stay);
  harness.RunSeconds(calm);
  face->ChangeToOnCollision();
  EXPECT_EQ(face->State(), WatermelonState::OnCollision);
}

TEST_F(SkinWatermelonTest, InitTwiceKeepsTheFaceItShows) {
  harness.RunSeconds(5.1f);
  face->ChangeToOnCollision();
  ASSERT_EQ(face->State(), WatermelonState::OnCollision);
  face->Init();
  EXPECT_EQ(face->State(), WatermelonState::OnCollision);
}

}  // namespace
}  // namespace plumora::testing
