/*
 * Judges a contact by a chain of early exits whose order matters: the floor is tested before the
 * piece checks, and Merge is left for two mergeable pieces of one level.
 */
#include "game/merge_rule.h"

#include <limits>

#include "core/utils.h"

namespace plumora {

ContactResult JudgeContact(const PieceContact& c) {
  if (c.state != GameState::playing) return ContactResult::Nothing;
  if (c.otherOnColliderLayer) return ContactResult::Nothing;
  if (c.selfNotBottom && c.otherIsFloor) return ContactResult::FirstFloorTouch;
  if (!c.bothPieces) return ContactResult::Settle;
  if (!c.otherCanMerge || !c.selfCanMerge || c.selfLevel != c.otherLevel) return ContactResult::ChangeFace;
  // Of two equal pieces the lower survives; at one height, whichever callback runs first.
  if (c.otherLocalY > c.selfLocalY) return ContactResult::ChangeFace;
  // With self at height 30 and the other at 10, self gets Merge; the other's own callback gets
  // ChangeFace.
  return ContactResult::Merge;
}

int MergeScore(int level) { return Utils::SumArithmeticSeries(level); }

int ScoreAfterMerge(int score, int level) {
  int sum = 0;
  return __builtin_add_overflow(score, MergeScore(level), &sum) ? std::numeric_limits<int>::max() : sum;
}

}  // namespace plumora
