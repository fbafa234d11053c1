/*
 * Steps small 2D scenes and checks which contact callbacks components hear, on which step and in
 * what order. Recorders write a line per callback into the fixture's shared log, stamped with its
 * step counter; a typical test steps until an enter appears, clears the log, changes something and
 * compares the lines that follow. Other tests destroy nodes or components inside a callback, where
 * destroyed objects are still read until FreeDestroyed runs. Most scenes use a floor whose top is
 * at y = 0 and balls of radius 0.5, so a ball at rest has its centre near 0.5.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/app/log.h"
#include "physics_scene.h"

namespace engine::physics_testing {
namespace {

class ContactsTest : public PhysicsScene {
 protected:
  // Steps until the log has a line with `fragment`; false after `maxSteps`.
  bool StepUntil(const std::string& fragment, int maxSteps = 240) {
    // The log is searched before each step, so a line already there costs no step and the counter
    // stays on the step that wrote the match. The search after the loop covers the last step. The
    // fragment may match any receiver, and "enter" also matches "trigger-enter".
    for (int i = 0; i < maxSteps; ++i) {
      if (!LogWith(fragment).empty()) return true;
      Steps(1);
    }
    return !LogWith(fragment).empty();
  }
};

TEST_F(ContactsTest, EnterThenStayEveryStepThenExitToBothSidesAfterTheStep) {
  SceneNode& floor = Wall("floor", {0, -0.5f}, {10, 1});
  SceneNode& ball = Ball("ball", {0, 0.6f});
  Record(floor);
  auto& recorder = Record(ball);
  bool synced = false;
  LogCapture capture;
  // Only the ball's recorder gets this hook. The nested Step is expected to log an error, and
  // since it bypasses Steps it does not advance the counter.
  recorder.onEnter = [&](Collider2D&) {
    // Dispatched after the step: the node already stands where the body is, and the world is ours.
    synced = ball.Position().xy() == ball.GetComponent<Rigidbody2D>()->position();
    Physics2D::Step(1);
  };
  ASSERT_TRUE(StepUntil("enter"));
  // Numbers below count from the step of the enter. If s is 10, the stays fall on 11 and 12, the
  // ball is then moved away, the exit falls on 13, and steps 14 and 15 must add nothing.
  int s = step;
  EXPECT_TRUE(synced);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "inside a physics step or contact callback"));
  log.clear();
  Steps(2);
  ball.SetPosition({0, 5});
  Steps(3);
  auto at = [](int n, const char* rest) { return std::to_string(n) + " " + rest; };
  // Box2D's fixture order decides which side hears first; it is the same on every step.
  bool ballFirst = LogWith("stay").front().find(" ball ") != std::string::npos;
  auto both = [&](int n, const char* event) {
    std::string b = at(n, ("ball " + std::string(event) + " floor").c_str());
    std::string f = at(n, ("floor " + std::string(event) + " ball").c_str());
    return ballFirst ? std::vector<std::string>{b, f} : std::vector<std::string>{f, b};
  };
  // Comparing the whole log, six lines in order, also catches repeated or extra callbacks, which a
  // search for single lines would miss.
  std::vector<std::string> expected;
  for (auto& part : {both(s + 1, "stay"), both(s + 2, "stay"), both(s + 3, "exit")})
    expected.insert(expected.end(), part.begin(), part.end());
  EXPECT_EQ(log, expected) << "nothing after the exit";
}

TEST_F(ContactsTest, PairAtRestIsNotToldAgainUntilWoken) {
  Wall("floor", {0, -0.5f}, {10, 1});
  // The ball's lower edge starts 0.05 above the floor, so it lands softly and is asleep well
  // within the two seconds.
  SceneNode& ball = Ball("ball", {0, 0.55f});
  Record(ball);
  Seconds(2);
  auto* body = ball.GetComponent<Rigidbody2D>();
  ASSERT_TRUE(body->IsSleeping());
  log.clear();
  Steps(10);
  EXPECT_TRUE(log.empty());
  body->WakeUp();
  Steps(1);
  // Waking resumes the old pair with a stay, not a second enter. One line is expected because only
  // the ball has a recorder.
  EXPECT_EQ(LogWith("stay").size(), 1u);
}

// Once the whole world sleeps nothing is told at all; what then changes the pairs from outside a
// step is still heard as it would be in a waking world.
TEST_F(ContactsTest, WhatChangesASleepingWorldIsStillHeard) {
  struct Case {
    const char* name;
    std::function<void(SceneNode& ball)> change;
    std::vector<std::string> heard;  // the ball's lines over the next three steps, without step numbers
  };
  // Waking continues the contact that never ended. Switching the collider off and on makes a new
  // contact, so an enter comes with no exit before it. A rebuild is heard as one exit, with no new
  // enter within the three steps.
  const Case cases[] = {
      {"a body woken",
       [](SceneNode& ball) { ball.GetComponent<Rigidbody2D>()->WakeUp(); },
       {"ball stay floor", "ball stay floor", "ball stay floor"}},
      {"its collider switched off and on",
       [](SceneNode& ball) {
         ball.GetComponent<CircleCollider2D>()->SetEnabled(false);
         ball.GetComponent<CircleCollider2D>()->SetEnabled(true);
       },
       {"ball enter floor", "ball stay floor", "ball stay floor"}},
      {"the world rebuilt", [](SceneNode&) { Physics2D::RebuildWorld(); }, {"ball exit floor"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneNode& floor = Wall("floor", {0, -0.5f}, {10, 1});
    SceneNode& ball = Ball("ball", {0, 0.55f});
    Record(ball);
    Seconds(2);
    ASSERT_TRUE(ball.GetComponent<Rigidbody2D>()->IsSleeping());
    log.clear();
    // Confirms that the sleeping world is silent first, so whatever is heard afterwards comes from
    // the change.
    Steps(3);
    EXPECT_TRUE(log.empty());
    c.change(ball);
    Steps(3);
    std::vector<std::string> heard;
    // Cuts the step number, so "130 ball stay floor" becomes "ball stay floor" and compares equal
    // whatever step the case began on.
    for (const std::string& line : LogWith("ball ")) heard.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(heard, c.heard);
    // The cases share one scene. The old nodes are destroyed and freed, and a step is taken before
    // the log is cleared, so that nothing from this case is left in the log for the next.
    Destroy(ball);
    Destroy(floor);
    scene.FreeDestroyed();
    Steps(1);
    log.clear();
  }
}

TEST_F(ContactsTest, PairsAreToldInTheOrderTheyFirstTouched) {
  Wall("floor", {0, -0.5f}, {10, 1});
  // The early ball starts 0.05 above the floor and the late one 1.0 above it, so the first is
  // already touching when the second lands.
  Record(Ball("early", {-2, 0.55f}));
  Record(Ball("late", {2, 1.5f}));
  ASSERT_TRUE(StepUntil("late enter"));
  log.clear();
  Steps(1);
  auto stays = LogWith("stay");
  ASSERT_EQ(stays.size(), 2u) << "the floor has no recorder";
  EXPECT_NE(stays[0].find("early"), std::string::npos);
  EXPECT_NE(stays[1].find("late"), std::string::npos);
}

TEST_F(ContactsTest, CollisionNamesBothSidesWithNormalsTowardsTheReceiver) {
  SceneNode& floor = Wall("floor", {0, -0.5f}, {10, 1});
  floor.SetTag("ground");
  floor.SetLayer(9);
  SceneNode& ball = Ball("ball", {0.25f, 0.6f});
  auto& onFloor = Record(floor);
  auto& onBall = Record(ball);
  ASSERT_TRUE(StepUntil("enter"));
  // StepUntil stops on the step of the first enter, so each recorder holds one collision and no
  // stay yet.
  ASSERT_EQ(onBall.collisions.size(), 1u);
  ASSERT_EQ(onFloor.collisions.size(), 1u);
  // Seen from the receiver, collider and rigidbody are the other side, while otherCollider and
  // otherRigidbody are its own. The floor's copy of the same touch therefore has them swapped and
  // the normal reversed.
  const Collision2D& b = onBall.collisions[0];
  EXPECT_EQ(b.collider, floor.GetComponent<BoxCollider2D>());
  EXPECT_EQ(b.otherCollider, ball.GetComponent<CircleCollider2D>());
  EXPECT_EQ(b.rigidbody, nullptr) << "a wall has no body of its own";
  EXPECT_EQ(b.otherRigidbody, ball.GetComponent<Rigidbody2D>());
  EXPECT_TRUE(b.gameObject().CompareTag("ground"));
  EXPECT_EQ(b.gameObject().Layer(), 9);
  ASSERT_EQ(b.contactCount(), 1);
  EXPECT_NEAR(b.contacts()[0].normal.y, 1, 1e-4f);
  // The ball is placed off centre so that a point taken from the floor's centre, at x = 0, would
  // fail here.
  EXPECT_NEAR(b.contacts()[0].point.x, 0.25f, 0.01f);
  EXPECT_NEAR(b.contacts()[0].point.y, 0, 0.02f);
  const Collision2D& f = onFloor.collisions[0];
  EXPECT_EQ(f.rigidbody, ball.GetComponent<Rigidbody2D>());
  EXPECT_NEAR(f.contacts()[0].normal.y, -1, 1e-4f);
}

// Two pieces meet; the first to hear of it acts, as the merge does, and the other is told nothing.
enum class Removes { Other, Self, Both };

// GoogleTest finds this by argument-dependent lookup, and PrintToStringParamName builds the test
// names from its output, so the words must stay valid in a test name.
void PrintTo(Removes removes, std::ostream* out) {
  *out << (removes == Removes::Other ? "Other" : removes == Removes::Self ? "Self" : "Both");
}

class DestroyInCallbackTest : public ContactsTest, public testing::WithParamInterface<Removes> {};

TEST_P(DestroyInCallbackTest, IsSafeAndTheOtherSideHearsNothingMore) {
  Physics2D::SetGravity({0, 0});
  SceneNode& a = Ball("a", {0, 0});
  SceneNode& b = Ball("b", {1.5f, 0});
  // Unequal masses, so the pair still moves after its inelastic meeting.
  a.GetComponent<Rigidbody2D>()->SetMass(3);
  a.GetComponent<Rigidbody2D>()->SetVelocity({2, 0});
  b.GetComponent<Rigidbody2D>()->SetVelocity({-2, 0});
  // Stays null when both are removed, which skips the movement check at the end.
  Ref<SceneNode> survivor;
  bool gone = false, outOfWorld = false;
  // Which side hears first is not fixed here, so both get the same callback. The loop variable
  // self must be captured by value, since the callback runs after the loop has ended.
  for (SceneNode* self : {&a, &b}) {
    Record(*self).onEnter = [&, self](Collider2D& other) {
      // Only the first side to hear acts. A second enter would still be written by the recorder,
      // and the log size check below would catch it.
      if (gone) return;
      gone = true;
      SceneNode& partner = other.Node();
      // Read before the removal, as the spot to probe once the partner is gone.
      Vector2 where = partner.Position().xy();
      if (GetParam() != Removes::Self) Destroy(partner);
      if (GetParam() != Removes::Other) Destroy(*self);
      survivor = GetParam() == Removes::Other ? self : GetParam() == Removes::Self ? &partner : nullptr;
      // The removed body left the world at once.
      Collider2D* there = Physics2D::OverlapCircle(GetParam() == Removes::Self ? self->Position().xy() : where, 0.01f);
      // The probe is a tiny circle at the removed ball's centre. Touching balls have centres about
      // 1 apart, so the survivor's edge is about 0.5 away and cannot be what is found.
      outOfWorld = there == nullptr;
    };
  }
  ASSERT_TRUE(StepUntil("enter"));
  Steps(30);
  EXPECT_EQ(log.size(), 1u) << "one side heard the enter; nobody heard anything after";
  EXPECT_TRUE(outOfWorld);
  if (survivor) {
    Vector2 p = survivor->Position().xy();
    Steps(30);
    // A removed body still in the world would block the survivor's path, so it must have changed
    // position after 30 steps.
    EXPECT_NE(survivor->Position().xy(), p) << "the survivor moves on through where the other was";
  }
  scene.FreeDestroyed();
}

INSTANTIATE_TEST_SUITE_P(Removals, DestroyInCallbackTest, testing::Values(Removes::Other, Removes::Self, Removes::Both),
                         testing::PrintToStringParamName());

// A merge removes the partner from inside the callback; the points of the touch that caused it
// are still there to be read, before or after the removal, and in a copy kept for later.
class PointsAfterRemovalTest : public ContactsTest, public testing::WithParamInterface<bool> {};

// Removes its partner on the first enter, either before or after reading the contact points, and
// keeps what it read for the test to check once stepping is over.
class Merger : public Component {
 public:
  bool removeFirst = false;
  // -1 means no enter has been heard; it also serves as the flag that makes later enters return
  // early.
  int count = -1;
  ContactPoint2D seen;
  Collision2D kept;

 private:
  void OnCollisionEnter2D(const Collision2D& c) override {
    if (count >= 0) return;
    if (removeFirst) Destroy(c.gameObject());
    count = c.contactCount();
    seen = c.contacts()[0];
    if (!removeFirst) Destroy(c.gameObject());
    // Copied after the partner is destroyed in both orders, so the points must survive both the
    // removal and the end of the callback.
    kept = c;
  }
};

TEST_P(PointsAfterRemovalTest, AreThoseOfTheTouch) {
  Physics2D::SetGravity({0, 0});
  // Edges start 1 apart and close at 3 + 3 = 6 per second, so they meet after about a sixth of a
  // second, by symmetry near x = 0.
  SceneNode& left = Ball("left", {-1, 0});
  SceneNode& right = Ball("right", {1, 0});
  left.GetComponent<Rigidbody2D>()->SetVelocity({3, 0});
  right.GetComponent<Rigidbody2D>()->SetVelocity({-3, 0});
  Merger& merger = left.AddComponent<Merger>();
  merger.removeFirst = GetParam();
  Seconds(1);
  ASSERT_EQ(merger.count, 1) << "two circles touch at one point";
  EXPECT_NEAR(merger.seen.point.x, 0, 0.05f);
  EXPECT_NEAR(merger.seen.point.y, 0, 1e-4f);
  EXPECT_NEAR(merger.seen.normal.x, -1, 1e-4f) << "from the partner on the right towards the receiver";
  ASSERT_EQ(merger.kept.contactCount(), 1);
  EXPECT_EQ(merger.kept.contacts()[0].point.x, merger.seen.point.x);
  EXPECT_EQ(merger.kept.contacts()[0].normal.x, merger.seen.normal.x);
  // The destroyed node is still asked here, so FreeDestroyed has to come after this line.
  EXPECT_FALSE(right.IsAlive());
  scene.FreeDestroyed();
}

INSTANTIATE_TEST_SUITE_P(Order, PointsAfterRemovalTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "RemovedFirst" : "ReadFirst"; });

// Components that answer only some of the contact hooks, side by side with one that answers none:
// each hears exactly its own, however often the others were passed over.
class OnlyEnter : public Component {
 public:
  int heard = 0;

 private:
  void OnCollisionEnter2D(const Collision2D&) override { ++heard; }
};
class OnlyStay : public Component {
 public:
  int heard = 0;

 private:
  void OnCollisionStay2D(const Collision2D&) override { ++heard; }
};
class OnlyExit : public Component {
 public:
  int heard = 0;

 private:
  void OnCollisionExit2D(const Collision2D&) override { ++heard; }
};
// Overrides no hook; it stands first on the ball so that passing it over can be seen not to
// disturb the components after it.
class Deaf : public Component {};

TEST_F(ContactsTest, EachComponentHearsTheHooksItAnswersAndThoseAddedOrRemovedMidStepFollow) {
  Wall("floor", {0, -0.5f}, {10, 1});
  SceneNode& ball = Ball("ball", {0, 0.55f});
  ball.AddComponent<Deaf>();
  auto& enter = ball.AddComponent<OnlyEnter>();
  auto& stay = ball.AddComponent<OnlyStay>();
  auto& exit = ball.AddComponent<OnlyExit>();
  auto& recorder = Record(ball);
  // Added by the enter callback and removed again by the same callback a few steps on: the
  // newcomer hears from the next step, the removed one nothing after its removal.
  OnlyStay* late = nullptr;
  // Added before the contact, so it would hear stays if the enter callback did not remove it.
  OnlyStay* doomed = &ball.AddComponent<OnlyStay>();
  recorder.onEnter = [&](Collider2D&) {
    late = &ball.AddComponent<OnlyStay>();
    Destroy(*doomed);
  };
  ASSERT_TRUE(StepUntil("enter"));
  // Without gravity or speed the ball stays where it touched, so the next five steps each give one
  // stay. Moving it away then ends the contact once.
  ball.GetComponent<Rigidbody2D>()->SetGravityScale(0);
  ball.GetComponent<Rigidbody2D>()->SetVelocity({0, 0});
  Steps(5);
  ball.SetPosition({0, 5});
  Steps(3);

  struct Row {
    const char* who;
    int heard, expected;
  };
  // The -1 entries make a newcomer that was never added, or a doomed component still alive, fail
  // its row instead of passing as a plausible count. Reading doomed is possible because
  // FreeDestroyed runs only at the end.
  const Row rows[] = {
      {"enter only", enter.heard, 1},
      {"stay only", stay.heard, 5},
      {"exit only", exit.heard, 1},
      {"added by the enter callback", late ? late->heard : -1, 5},
      {"removed by the enter callback", doomed->IsAlive() ? -1 : doomed->heard, 0},
  };
  for (const Row& row : rows) EXPECT_EQ(row.heard, row.expected) << row.who;
  EXPECT_EQ(LogWith("ball stay").size(), 5u) << "the recorder answers every hook";
  scene.FreeDestroyed();
}

TEST_F(ContactsTest, TriggerReportsEnterAndExitToBothAndStopsNothing) {
  // The zone spans y from -0.5 to 0.5, so the falling ball overlaps it from a centre height of 1
  // down to -1 and has left it when its height is checked.
  SceneNode& zone = Wall("zone", {0, 0}, {4, 1});
  zone.GetComponent<BoxCollider2D>()->SetIsTrigger(true);
  SceneNode& ball = Ball("ball", {0, 2});
  Record(zone);
  Record(ball);
  Seconds(1.5f);
  EXPECT_LT(ball.Position().y, -2) << "a trigger stops nothing";
  auto enters = LogWith("trigger-enter");
  auto exits = LogWith("trigger-exit");
  ASSERT_EQ(enters.size(), 2u);
  ASSERT_EQ(exits.size(), 2u);
  // The text before the first space is the step number, so this compares steps and not receivers.
  EXPECT_EQ(enters[0].substr(0, enters[0].find(' ')), enters[1].substr(0, enters[1].find(' '))) << "same step";
  EXPECT_EQ(log.size(), 4u) << "no collision callbacks and no stay";
}

TEST_F(ContactsTest, LayerMatrixLetsIgnoredLayersPassThrough) {
  Wall("floor", {0, -0.5f}, {20, 1}).SetLayer(9);
  // Set as 8 and 9 but queried as 9 and 8, since the matrix is symmetric; a layer's collisions
  // with itself are untouched.
  Physics2D::IgnoreLayerCollision(8, 9);
  EXPECT_TRUE(Physics2D::GetIgnoreLayerCollision(9, 8));
  EXPECT_FALSE(Physics2D::GetIgnoreLayerCollision(8, 8));
  SceneNode& ghost = Ball("ghost", {-3, 1});
  ghost.SetLayer(8);
  SceneNode& piece = Ball("piece", {3, 1});
  piece.SetLayer(10);
  Seconds(3);
  EXPECT_LT(ghost.Position().y, -1);
  EXPECT_NEAR(piece.Position().y, 0.5f, 0.02f);
  // Sleep is a precondition for the next part, which shows that a layer change reaches a body that
  // is not being simulated.
  ASSERT_TRUE(piece.GetComponent<Rigidbody2D>()->IsSleeping());

  // A sleeping piece moved to an ignored layer falls; the change is seen at the next step.
  piece.SetLayer(8);
  Seconds(1);
  EXPECT_LT(piece.Position().y, -1);

  // Passing false restores the pair, so a new ball on the same layer now lands.
  Physics2D::IgnoreLayerCollision(8, 9, false);
  SceneNode& again = Ball("again", {0, 1});
  again.SetLayer(8);
  Seconds(1.5f);
  EXPECT_NEAR(again.Position().y, 0.5f, 0.02f);
}

TEST_F(ContactsTest, DisabledColliderEndsItsContactsSilentlyAndEntersAgainWhenEnabled) {
  Wall("floor", {0, -0.5f}, {10, 1});
  SceneNode& ball = Ball("ball", {0, 0.55f});
  Record(ball);
  ASSERT_TRUE(StepUntil("enter"));
  auto* body = ball.GetComponent<Rigidbody2D>();
  auto* circle = ball.GetComponent<CircleCollider2D>();
  // Holds the ball in place while its collider is off; otherwise it would fall and not be touching
  // the floor when the collider returns.
  body->SetGravityScale(0);
  body->SetVelocity({0, 0});
  log.clear();
  circle->SetEnabled(false);
  Steps(5);
  EXPECT_TRUE(log.empty()) << "no exit for a collider that left the world";
  circle->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(LogWith("enter").size(), 1u);
}

TEST_F(ContactsTest, GrowingColliderKeepsItsContactGoing) {
  Wall("floor", {0, -0.5f}, {10, 1});
  SceneNode& ball = Ball("ball", {0, 0.51f});
  Record(ball);
  ASSERT_TRUE(StepUntil("enter"));
  log.clear();
  for (int i = 1; i <= 10; ++i) {
    // The scale runs from 1.02 to 1.2 in ten steps, so the radius ends at 0.5 * 1.2 = 0.6, the
    // resting height checked below.
    float s = 1 + 0.02f * static_cast<float>(i);
    ball.SetLocalScale({s, s, 1});
    Steps(1);
  }
  EXPECT_EQ(LogWith("stay").size(), 10u);
  EXPECT_EQ(log.size(), 10u) << "a rebuilt shape is the same contact, not a new one";
  Seconds(1);
  EXPECT_NEAR(ball.Position().y, 0.6f, 0.02f) << "the radius follows the node's scale";
}

TEST_F(ContactsTest, BirthAnimationFromZeroScaleNeverBreaksTheWorld) {
  Wall("floor", {0, -0.5f}, {10, 1});
  SceneNode& piece = Ball("piece", {0, 0.5f});
  // Zero comes twice so that setting it again is covered too, and the overshoot to 1.5 makes the
  // shape shrink as well as grow before it ends at full size.
  for (float s : {0.0f, 0.0f, 0.2f, 0.7f, 1.2f, 1.5f, 1.3f, 1.1f, 1.0f}) {
    piece.SetLocalScale({s, s, 1});
    Steps(2);
    if (s == 0) {
      EXPECT_EQ(Physics2D::OverlapCircle(piece.Position().xy(), 0.001f), nullptr) << "no shape at scale 0";
    }
  }
  Seconds(2);
  EXPECT_NEAR(piece.Position().y, 0.5f, 0.05f) << "back on the floor at its full size";
}

}  // namespace
}  // namespace engine::physics_testing
