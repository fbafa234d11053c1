#pragma once
// Whether a saved board can be real. A live game only ever saves pieces of the eleven levels that
// lie in the play field, no more of them than the box holds, and held and next fruits of levels
// the draw gives; anything else came from a damaged or edited save. Playing it would hang the game
// or crash the physics (a thousand pieces in one box), so such a board is refused like an
// unreadable text: kept aside, and no Continue is offered.
#include <string>

#include "save/player_save_level_manager.h"

namespace plumora {

// The box is 940 by 1120 canvas units; even the smallest pieces, packed tight, fill it at about 170.
inline constexpr size_t kMaxSavedPieces = 200;
// Saved positions are world units, and no screen lays the box out farther than this from the
// origin. Only a store read with no interface around it, before any box is laid out, falls back on it.
inline constexpr float kPlayFieldReach = 10;

// Why the board cannot be played; empty when it can, and for a record that holds no board. A piece
// must lie in the box as the play window lays it out on this screen (PlayBox::Current()); one below
// the floor or in a wall would be rebuilt outside the box and never come back.
std::string SavedBoardProblem(const PlayerSave_LevelData& board);

}  // namespace plumora
