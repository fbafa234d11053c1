/*
 * Pages through boards with arrows and swipes. Boards come in through AddData, which shows the
 * first page, and LoadSixBoards fills the carousel from RankManager. The arrows and OnEndDrag both
 * end in Move, which runs a sequence of two halves; ShowPage redraws between them, when the rows
 * are faded out. nowIndex changes at that midpoint, so CleanData and AddData call StopTurn before
 * they touch rankDatas. Init has to run before the first page is shown, as it finds the rows,
 * arrows and texts.
 */
#include "rank/rank_drag_model.h"

#include "engine/gui/gui_tweens.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_node.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "rank/rank_manager.h"
#include "rank/rank_text.h"
#include "ui/widgets/page_indicator.h"

namespace plumora {
namespace {

constexpr float kHalfTurnSeconds = 0.3f;

template <class T>
engine::Ref<T> Part(engine::SceneNode& root, std::string_view name) {
  engine::SceneNode* node = root.FindDescendant(name);
  return engine::Ref<T>(node ? node->GetComponent<T>() : nullptr);
}

}  // namespace

void Rank_DragModel::Init() {
  // A second run would add the arrow listeners again and collect the rows anew.
  if (initialised_) return;
  initialised_ = true;
  engine::SceneNode& root = Node();
  // A part that is already set is kept; one that is not found stays null, which the uses below
  // check for.
  if (!title) title = Part<engine::Text>(root, "txt_title");
  if (!txt_LastScore) txt_LastScore = Part<engine::Text>(root, "txt_LastScore");
  if (!btn_Left) btn_Left = Part<engine::Button>(root, "btn_Left");
  if (!btn_Right) btn_Right = Part<engine::Button>(root, "btn_Right");
  if (!pageIndicator) pageIndicator = Part<PageIndicator>(root, "pageIndicator");
  if (!rankTextCanvasGroup) rankTextCanvasGroup = Part<engine::CanvasGroup>(root, "tra_rows");
  rankTextList.clear();
  if (rankTextCanvasGroup)
    for (const auto& child : rankTextCanvasGroup->Node().Children())
      if (auto* row = child->GetComponent<RankText>()) rankTextList.emplace_back(row);
  if (btn_Left) btn_Left->onClick.AddListener(this, [this] { Move(-1); });
  if (btn_Right) btn_Right->onClick.AddListener(this, [this] { Move(+1); });
  if (pageIndicator) pageIndicator->Init();
}

void Rank_DragModel::StopTurn() {
  if (sequence_play.IsActive()) sequence_play.Kill();
  sequence_play = {};
  if (rankTextCanvasGroup) {
    // A sequence killed halfway leaves the rows faded and off to one side, so they are put back in
    // full view.
    rankTextCanvasGroup->alpha = 1;
    engine::SceneNode& rows = rankTextCanvasGroup->Node();
    engine::Vector3 at = rows.LocalPosition();
    rows.SetLocalPosition({0, at.y, at.z});
  }
}

void Rank_DragModel::CleanData() {
  // A turn still under way would move nowIndex past boards that are gone at its midpoint.
  StopTurn();
  rankDatas.clear();
  nowIndex = 0;
}

void Rank_DragModel::AddData(RankData rank) {
  StopTurn();
  rankDatas.push_back(std::move(rank));
  // Each added board brings the view back to the first page, so after a load of six it stands on
  // the first.
  nowIndex = 0;
  if (pageIndicator) pageIndicator->SetData(static_cast<int>(rankDatas.size()));
  ShowPage(0);
}

void Rank_DragModel::SetLastScore(int lastScore) {
  if (txt_LastScore) txt_LastScore->SetText(std::to_string(lastScore));
}

void Rank_DragModel::LoadSixBoards() {
  loading_.Stop();
  loading_ = engine::TaskScheduler::Current().Start(LoadSixBoardsRun(), this);
}

engine::Task<> Rank_DragModel::LoadSixBoardsRun() {
  // Empties the list before the wait, though the rows on screen keep their texts until the first
  // AddData.
  CleanData();
  std::vector<RankData> boards = co_await RankManager::GetSixRankDatas();
  for (RankData& board : boards) AddData(std::move(board));
}

void Rank_DragModel::ShowPage(int index) {
  if (index < 0 || index >= static_cast<int>(rankDatas.size())) return;
  const RankData& board = rankDatas[index];
  ShowBoardRows(rankTextList, board);
  if (btn_Left) btn_Left->Node().SetActive(true);
  if (btn_Right) btn_Right->Node().SetActive(true);
  if (index == 0) {
    if (btn_Left) btn_Left->Node().SetActive(false);
  } else if (index == static_cast<int>(rankDatas.size()) - 1) {
    if (btn_Right) btn_Right->Node().SetActive(false);
  }
  if (pageIndicator) pageIndicator->SetPage(index);
  if (title) title->SetText(board.name);
}

void Rank_DragModel::Move(int direction) {
  if (sequence_play.IsActive()) return;
  int target = nowIndex + direction;
  if (direction == 0 || target < 0 || target >= static_cast<int>(rankDatas.size())) return;
  // With no group to fade and slide, the page changes at once.
  if (!rankTextCanvasGroup) {
    nowIndex = target;
    ShowPage(nowIndex);
    return;
  }
  engine::Tweens().Kill(this);
  engine::CanvasGroup& group = *rankTextCanvasGroup;
  engine::SceneNode& rows = group.Node();
  // With moveDis at 8, the next page (+1) sends the rows out to -8, sets them at +8 with the new
  // board, and slides them in to 0; the previous page mirrors this.
  float out = -moveDis * static_cast<float>(direction);
  sequence_play = engine::Tweens()
                      .NewSequence()
                      .Insert(0, engine::DOFade(group, 0, kHalfTurnSeconds))
                      .Insert(0, engine::DOLocalMoveX(rows, out, kHalfTurnSeconds).OnComplete([this, direction] {
                        engine::SceneNode& moved = rankTextCanvasGroup->Node();
                        engine::Vector3 at = moved.LocalPosition();
                        moved.SetLocalPosition({moveDis * static_cast<float>(direction), at.y, at.z});
                        nowIndex += direction;
                        ShowPage(nowIndex);
                      }))
                      .Insert(kHalfTurnSeconds, engine::DOFade(group, 1, kHalfTurnSeconds))
                      .Insert(kHalfTurnSeconds, engine::DOLocalMoveX(rows, 0, kHalfTurnSeconds))
                      .SetTarget(this);
}

void Rank_DragModel::OnBeginDrag(engine::PointerEventData& eventData) {
  // From where the finger went down, so the page turns on the swipe's whole length.
  dragStartX_ = eventData.pressPosition.x;
}

void Rank_DragModel::OnDrag(engine::PointerEventData& /*eventData*/) {}

void Rank_DragModel::OnEndDrag(engine::PointerEventData& eventData) {
  float d = eventData.position.x - dragStartX_;
  // The threshold itself does not count: at 10 pixels, a swipe of 10 does nothing, 11 to the right
  // goes back and 11 to the left goes on.
  if (d > MoveTriggerValue_pixel) {
    Move(-1);
  } else if (-d > MoveTriggerValue_pixel) {
    Move(+1);
  }
}

void Rank_DragModel::Register() {
  engine::ComponentRegistry::Global().Register<Rank_DragModel>(
      "Rank_DragModel", [](engine::ComponentBinder<Rank_DragModel>& b) {
        // Templates set just these two numbers; the parts are found by name in Init.
        b.Field("MoveTriggerValue_pixel", &Rank_DragModel::MoveTriggerValue_pixel)
            .Field("moveDis", &Rank_DragModel::moveDis);
      });
}

}  // namespace plumora
