#pragma once
// The paired lists of the leaderboard window: the player's own best scores and the global board of
// one period, one list shown at a time by the personal / global toggle, the last game's score and
// the strip of rows around the player.
#include <optional>
#include <vector>

#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "rank/rank_data.h"

namespace plumora {

class GRadioButton;
class RankText;
class Rank_ThreeRank;

class Rank_MainRank : public engine::Component {
 public:
  std::vector<engine::Ref<RankText>> texts_Personal;
  std::vector<engine::Ref<RankText>> texts_Server;
  std::optional<RankData> rankDatas_Personal;
  std::optional<RankData> rankDatas_Server;
  engine::Ref<engine::Text> txt_LastScore;
  engine::Ref<Rank_ThreeRank> rank_ThreeRank;
  engine::Ref<GRadioButton> toggle_Personal, toggle_Server;
  // Each side's list background and tab highlight.
  engine::Ref<engine::SceneNode> bg_Personal, bg_Server, highlight_Personal, highlight_Server;

  // Collects the rows and wires the toggle.
  void Init();
  // Shows both boards (either may be missing while the boards load) and the strip for `type`.
  void SetData(const std::optional<RankData>& personal, const std::optional<RankData>& server, RankType_Time type);

  static void Register();

 private:
  void ShowSide(bool personal);

  bool toggled_ = false;
};

}  // namespace plumora
