#pragma once
// The goals of a level as its row writes them: "6,2,7,1" asks for two level-6 fruits and one
// level-7 fruit. Elements are taken in pairs from the start, in display order; the level element
// is kept as written, because it also names the goal's icon and pictures.
#include <string>
#include <string_view>
#include <vector>

namespace plumora {

struct LevelGoal {
  std::string levelText;  // names the goal node and its pictures
  int level = 0;          // compared with the levels merges make; 0 when the text is not a number
  int count = 0;
};

// A lone element at the end has no count and makes no goal.
std::vector<LevelGoal> ParseSuccessCondition(std::string_view condition);

}  // namespace plumora
