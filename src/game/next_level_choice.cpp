/*
 * Walks the allowed weights, taking each off a single random draw until the rest of the draw fits.
 */
#include "game/next_level_choice.h"

#include <algorithm>

#include "core/utils.h"

namespace plumora {

int ChooseNextLevel(const std::vector<int>& weights, int curMaxLevel) {
  int n = std::clamp(curMaxLevel, 0, static_cast<int>(weights.size()));
  int total = 0;
  for (int i = 0; i < n; ++i) total += std::max(weights[i], 0);
  if (total <= 0) return 0;
  int r = Utils::GetRandom(1, total + 1);
  for (int i = 0; i < n; ++i) {
    int w = std::max(weights[i], 0);
    if (r <= w) return i + 1;
    // Weights {2, 3} and a draw of 4: 4 exceeds 2 and leaves 2, which fits 3, so level 2.
    r -= w;
  }
  return 0;
}

}  // namespace plumora
