/*
 * Judges a loaded board and returns the first reason it cannot be played, or an empty string. The
 * piece count is tested first, then each piece's level and position, then the held and next
 * fruits. Level limits and draw weights come from GlobalDataManager, the walls, floor and lid from
 * PlayBox.
 */
#include "save/saved_board_check.h"

#include <fmt/format.h>

#include <cmath>

#include "save/global_data_manager.h"
#include "save/play_box.h"

namespace plumora {
namespace {

// The highest level the next-fruit draw can give: the last one with any weight.
int HighestDrawnLevel(const std::vector<int>& weights) {
  // Levels are one above their index: weights {5, 3, 0, 2, 0} give 4. An empty or all-zero table
  // gives 1.
  int highest = 1;
  for (size_t i = 0; i < weights.size(); ++i)
    if (weights[i] > 0) highest = static_cast<int>(i) + 1;
  return highest;
}

// Also false for NaN, which compares false with everything.
bool Within(float value, float reach) { return std::abs(value) <= reach; }

}  // namespace

std::string SavedBoardProblem(const PlayerSave_LevelData& board) {
  // A record without pieces passes before its held and next levels are looked at, so their values
  // cannot get it refused.
  if (board.fruitDatas.empty()) return {};
  const GlobalDataManager& global = GlobalDataManager::Instance();
  if (board.fruitDatas.size() > kMaxSavedPieces)
    return fmt::format("{} pieces; a box holds at most {}", board.fruitDatas.size(), kMaxSavedPieces);
  const std::optional<PlayBox> box = PlayBox::Current();
  for (size_t i = 0; i < board.fruitDatas.size(); ++i) {
    const FruitData& piece = board.fruitDatas[i];
    if (piece.fruitLevel < 1 || piece.fruitLevel > global.maxLevel)
      return fmt::format("piece {} has level {}; levels run from 1 to {}", i, piece.fruitLevel, global.maxLevel);
    if (box && !box->Holds(piece.posx, piece.posy))
      return fmt::format("piece {} lies at ({}, {}), outside the play field (walls at {:.2f} and {:.2f}, floor at "
                         "{:.2f}, lid at {:.2f})",
                         i, piece.posx, piece.posy, box->left, box->right, box->floor, box->ceiling);
    // Without a box each coordinate may run from -10 to 10, both ends included.
    if (!box && (!Within(piece.posx, kPlayFieldReach) || !Within(piece.posy, kPlayFieldReach)))
      return fmt::format("piece {} lies at ({}, {}), outside the play field", i, piece.posx, piece.posy);
  }
  const int drawn = HighestDrawnLevel(global.EvaluateRand);
  for (auto [name, level] : {std::pair{"held", board.nowWatermelonLevel}, std::pair{"next", board.nextWatermelonLevel}})
    if (level < 1 || level > drawn)
      return fmt::format("the {} fruit has level {}; the draw gives levels 1 to {}", name, level, drawn);
  return {};
}

}  // namespace plumora
