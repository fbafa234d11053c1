/*
 * Fills one board row and, through ShowBoardRows, a whole list of them. The setters look up the
 * text parts before writing, so a row can be filled before it wakes. A part that cannot be found
 * is skipped while the others are still written.
 */
#include "rank/rank_text.h"

#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "rank/rank_data.h"

namespace plumora {

void RankText::Awake() { Resolve(); }

// Rows on a page that was never shown have not woken up yet; they find their parts when first used.
void RankText::Resolve() {
  // A field that is already set is kept; one still empty is searched for by name again on each
  // call.
  auto find = [this](engine::Ref<engine::Text>& field, std::string_view name) {
    if (field) return;
    if (engine::SceneNode* node = Node().FindDescendant(name)) field = node->GetComponent<engine::Text>();
  };
  find(text_Medal, "text_Medal");
  find(text_PlayerName, "text_PlayerName");
  find(text_PlayerScore, "text_PlayerScore");
  if (text_PlayerName) text_PlayerName->supportRichText = false;
}

void RankText::SetData(std::string_view medal, std::string_view playerName, std::string_view score) {
  Resolve();
  if (text_Medal) text_Medal->SetText(std::string(medal));
  SetNameAndScore(playerName, score);
}

void RankText::SetNameAndScore(std::string_view playerName, std::string_view score) {
  Resolve();
  if (text_PlayerName) {
    // Set again at each write, so the name is drawn plain even if the flag was changed since
    // Resolve.
    text_PlayerName->supportRichText = false;
    text_PlayerName->SetText(std::string(playerName));
  }
  if (text_PlayerScore) text_PlayerScore->SetText(std::string(score));
}

void RankText::SetEmpty() { SetData(kEmptyMedal, kEmptyName, kEmptyScore); }

// The scores decide the length, and data is read at the same index, so it must be at least as
// long. With 10 rows and 3 scores, rows 0 to 2 are filled and rows 3 to 9 get the empty name and
// "0".
void ShowBoardRows(const std::vector<engine::Ref<RankText>>& rows, const RankData& board) {
  for (size_t i = 0; i < rows.size(); ++i) {
    RankText* row = rows[i].Get();
    // A missing row still uses up its index, so the rows after it keep their places on the board.
    if (!row) continue;
    if (i < board.scores.size()) {
      row->SetNameAndScore(board.data[i].Username.value_or(""), board.scores[i]);
    } else {
      row->SetNameAndScore(RankText::kEmptyName, "0");
    }
  }
}

void RankText::Register() {
  engine::ComponentRegistry::Global().Register<RankText>("RankText", [](engine::ComponentBinder<RankText>& b) {
    b.Field("text_Medal", &RankText::text_Medal)
        .Field("text_PlayerName", &RankText::text_PlayerName)
        .Field("text_PlayerScore", &RankText::text_PlayerScore);
  });
}

}  // namespace plumora
