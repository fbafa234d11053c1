#pragma once
// How winning a level moves the player on: the current level goes to the next one, and the next
// one unlocks when it was still locked. The highest unlocked level only ever grows, and neither
// goes past the last level, which has no row after it.
namespace plumora {

// Records a win of the current level; the level that was won.
int RecordCheckPointWin();

}  // namespace plumora
