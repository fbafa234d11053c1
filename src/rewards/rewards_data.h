#pragma once
// What a grant gave, for the rewards window: the gold after doubling and after owned skins were
// turned into their price, the skins actually given, and whether any skin was turned into gold.
#include <vector>

namespace plumora {

struct RewardsData {
  int goldNum = 0;
  std::vector<int> skins;
  bool isSkin2Gold = false;

  bool operator==(const RewardsData&) const = default;
};

}  // namespace plumora
