#pragma once
// The board carousel of the play window and the game-over window: one board per page, its title,
// its rows and the last game's score, with arrows and a swipe to turn the page and a dot per page.
// A page turn fades and slides the rows out and the next page in, 0.6 s in all; a second turn
// asked for meanwhile is ignored. A swipe turns the page once it is longer than
// MoveTriggerValue_pixel screen pixels: to the right for the previous page, to the left for the next.
//
//   carousel.CleanData();
//   for (RankData& board : boards) carousel.AddData(std::move(board));
#include <vector>

#include "engine/gui/button.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/pointer_events.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "engine/tween/sequence.h"
#include "rank/rank_data.h"

namespace plumora {

class PageIndicator;
class RankText;

class Rank_DragModel : public engine::Component,
                       public engine::IBeginDragHandler,
                       public engine::IDragHandler,
                       public engine::IEndDragHandler {
 public:
  std::vector<RankData> rankDatas;
  int nowIndex = 0;
  // The rows of one page: the RankText children of rankTextCanvasGroup, in child order.
  std::vector<engine::Ref<RankText>> rankTextList;
  engine::Ref<engine::Text> title;
  engine::Ref<engine::Text> txt_LastScore;
  engine::Ref<engine::Button> btn_Left, btn_Right;
  engine::Ref<PageIndicator> pageIndicator;
  engine::Ref<engine::CanvasGroup> rankTextCanvasGroup;
  float MoveTriggerValue_pixel = 10;
  float moveDis = 8;
  engine::Sequence sequence_play;

  void Init();
  // Drops every board; a page turn under way stops where it is.
  void CleanData();
  void AddData(RankData rank);
  void SetLastScore(int lastScore);
  // CleanData, then AddData of the six boards of the rank views as they come in. A load still
  // under way is dropped first, so two refreshes never add their boards twice.
  void LoadSixBoards();

  // +1 the next page, -1 the previous one.
  void Move(int direction);
  bool IsTurning() const { return sequence_play.IsActive(); }

  void OnBeginDrag(engine::PointerEventData& eventData) override;
  void OnDrag(engine::PointerEventData& eventData) override;
  void OnEndDrag(engine::PointerEventData& eventData) override;

  static void Register();

 private:
  void ShowPage(int index);
  void StopTurn();
  engine::Task<> LoadSixBoardsRun();

  engine::TaskHandle loading_;
  float dragStartX_ = 0;
  bool initialised_ = false;
};

}  // namespace plumora
