/*
 * Feeds contacts between a piece and what it touches to the merge rule and compares the verdicts,
 * without any scene or physics. Every contact starts as a plain pair that would merge or change
 * face, and a case edits just the fields it is about.
 */
#include "game/merge_rule.h"
#include "support/case_names.h"

#include <gtest/gtest.h>

namespace plumora {
namespace {

// Sets the levels and marks both sides as pieces, with the first floor touch already behind. The
// remaining fields keep the defaults of PieceContact, under which two equal levels merge, so any
// other verdict for an equal pair comes from the fields a case edits.
PieceContact Pair(int self, int other) {
  PieceContact c;
  c.selfNotBottom = false;
  c.bothPieces = true;
  c.selfLevel = self;
  c.otherLevel = other;
  return c;
}

struct ContactCase {
  const char* name;
  PieceContact contact;
  ContactResult expected;
  // GoogleTest finds this by argument-dependent lookup and prints the case name on a failure
  // instead of the raw bytes of the struct.
  friend void PrintTo(const ContactCase& c, std::ostream* out) { *out << c.name; }
};

// The contact comes in by value, so an edit stays within its own case. The plain function pointer
// accepts only lambdas without captures.
PieceContact With(PieceContact c, void (*edit)(PieceContact&)) {
  edit(c);
  return c;
}

class JudgeContactTest : public ::testing::TestWithParam<ContactCase> {};

TEST_P(JudgeContactTest, DecidesAsTheMergeRuleSays) {
  EXPECT_EQ(JudgeContact(GetParam().contact), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JudgeContactTest,
    ::testing::Values(
        ContactCase{"EqualSideBySide", Pair(3, 3), ContactResult::Merge},
        ContactCase{"ThreeBesideFour", Pair(3, 4), ContactResult::ChangeFace},
        ContactCase{"UpperOfTwoEqualLeavesTheMergeToTheLower",
                    With(Pair(3, 3), [](PieceContact& c) { c.selfLocalY = 0; c.otherLocalY = 10; }),
                    ContactResult::ChangeFace},
        ContactCase{"LowerOfTwoEqualMerges", With(Pair(5, 5), [](PieceContact& c) { c.otherLocalY = 80; c.selfLocalY = 120; }),
                    ContactResult::Merge},
        ContactCase{"PartnerAlreadyMerging", With(Pair(3, 3), [](PieceContact& c) { c.otherCanMerge = false; }),
                    ContactResult::ChangeFace},
        ContactCase{"SelfAlreadyMerging", With(Pair(3, 3), [](PieceContact& c) { c.selfCanMerge = false; }),
                    ContactResult::ChangeFace},
        ContactCase{"Paused", With(Pair(3, 3), [](PieceContact& c) { c.state = GameState::pause; }), ContactResult::Nothing},
        ContactCase{"Over", With(Pair(3, 3), [](PieceContact& c) { c.state = GameState::over; }), ContactResult::Nothing},
        ContactCase{"ColliderLayerIgnoredEvenOnFirstFloorTouch",
                    With(Pair(3, 3), [](PieceContact& c) { c.otherOnColliderLayer = true; c.selfNotBottom = true; c.otherIsFloor = true; }),
                    ContactResult::Nothing},
        ContactCase{"FirstFloorTouch",
                    With(Pair(3, 3), [](PieceContact& c) { c.selfNotBottom = true; c.otherIsFloor = true; c.bothPieces = false; }),
                    ContactResult::FirstFloorTouch},
        ContactCase{"LaterFloorTouchOnlySettles",
                    With(Pair(3, 3), [](PieceContact& c) { c.otherIsFloor = true; c.bothPieces = false; }),
                    ContactResult::Settle},
        ContactCase{"WallOnlySettles", With(Pair(3, 3), [](PieceContact& c) { c.bothPieces = false; }), ContactResult::Settle}),
    plumora::testing::CaseName());

// The score is 1 + 2 + ... + level, or level * (level + 1) / 2: level 5 gives 5 * 6 / 2 = 15 and
// level 11 gives 66.
TEST(MergeScoreTest, ScoresTheLevelSummedFromOne) {
  struct Case {
    int level, score;
  };
  for (Case c : {Case{1, 1}, Case{5, 15}, Case{10, 55}, Case{11, 66}}) EXPECT_EQ(MergeScore(c.level), c.score) << c.level;
}

}  // namespace
}  // namespace plumora
