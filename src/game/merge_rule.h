#pragma once
// What one piece does when its body touches another, decided from plain facts so the rule can be
// read (and checked) apart from the physics. The piece's contact callback gathers the facts, asks
// JudgeContact, and carries out the answer.
#include "game/game_mediation.h"

namespace plumora {

struct PieceContact {
  GameState state = GameState::playing;
  // The other body is on the layer "Collider", which pieces ignore.
  bool otherOnColliderLayer = false;
  bool selfNotBottom = true;
  // The other body is the box floor "coll_buttom".
  bool otherIsFloor = false;
  // Both carry the piece tag "wm".
  bool bothPieces = false;
  bool selfCanMerge = true, otherCanMerge = true;
  int selfLevel = 1, otherLevel = 1;
  float selfLocalY = 0, otherLocalY = 0;
};

enum class ContactResult {
  Nothing,          // not playing, or a body pieces ignore
  Settle,           // settle gravity and mark the piece landed; nothing else
  FirstFloorTouch,  // settle, play "drop" once, take no part in merging
  ChangeFace,       // settle and show the collision face
  Merge,            // settle, show the face, and merge with the other as the partner
};

ContactResult JudgeContact(const PieceContact& contact);

// The score of merging two pieces of `level`: 1 + 2 + ... + level.
int MergeScore(int level);
// `score` plus the merge's score, stopping at the largest int: a score never wraps to negative.
int ScoreAfterMerge(int score, int level);

}  // namespace plumora
