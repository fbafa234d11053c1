#pragma once
// One row of a board: the rank label, the player's name and the score. Names come from other
// players, so they are always drawn as plain text: a name that looks like a colour tag is shown
// as it was typed.
#include <string_view>
#include <vector>

#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace plumora {

class RankText : public engine::Component {
 public:
  static constexpr std::string_view kEmptyMedal = "--";
  static constexpr std::string_view kEmptyName = "---------";
  static constexpr std::string_view kEmptyScore = "--";

  engine::Ref<engine::Text> text_Medal;
  engine::Ref<engine::Text> text_PlayerName;
  engine::Ref<engine::Text> text_PlayerScore;

  void SetData(std::string_view medal, std::string_view playerName, std::string_view score);
  // The name and score only; the rank label keeps what the layout gave it.
  void SetNameAndScore(std::string_view playerName, std::string_view score);
  // "--", "---------", "--".
  void SetEmpty();

  static void Register();

 private:
  void Awake() override;
  void Resolve();
};

// Shows a board on a list of rows: row i gets the board's i-th name and score, rows past the
// board's end the empty name and a score of 0; the rank labels stay the layout's.
struct RankData;
void ShowBoardRows(const std::vector<engine::Ref<RankText>>& rows, const RankData& board);

}  // namespace plumora
