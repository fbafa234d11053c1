#pragma once
// The weighted choice of the next held piece's level: levels 1..curMaxLevel, level i weighing
// weights[i - 1]. The draw comes from the game's one random source (Utils), so a seeded run
// repeats its pieces.
#include <vector>

namespace plumora {

// 0 when the weights of the allowed levels add up to nothing.
int ChooseNextLevel(const std::vector<int>& weights, int curMaxLevel);

}  // namespace plumora
