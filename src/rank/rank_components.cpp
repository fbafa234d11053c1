#include "rank/rank_components.h"

#include "rank/rank_drag_model.h"
#include "rank/rank_main_rank.h"
#include "rank/rank_text.h"
#include "rank/rank_three_rank.h"

namespace plumora {

void RegisterRankComponents() {
  // Registering twice would replace types that parsed templates already point at.
  static const bool registered = [] {
    RankText::Register();
    Rank_ThreeRank::Register();
    Rank_MainRank::Register();
    Rank_DragModel::Register();
    return true;
  }();
  (void)registered;
}

}  // namespace plumora
