// The rank views as a player meets them: the board carousel of the game-over window (swipes,
// arrows, page turns and refreshes), the leaderboard window from the menu, and the rank-up popup.
#include <gtest/gtest.h>

#include "engine/gui/input.h"
#include "engine/scene/scene_node.h"
#include "game/panel_lose.h"
#include "rank/panel_rank.h"
#include "rank/panel_rank_up.h"
#include "rank/rank_drag_model.h"
#include "rank/rank_manager.h"
#include "rank/rank_text.h"
#include "rank_screens_fixture.h"
#include "save/player_save_score_manager.h"
#include "ui/ui.h"

namespace plumora::testing {
namespace {

// Rows get scores that count down from 1000 in list order, so three names carry 1000, 999 and 998.
// Names and scores go in pairwise, and a test can tell from "name|1000" that the first entry of
// this very board is shown.
RankData Board(std::string title, std::vector<std::string> names) {
  RankData board;
  board.name = std::move(title);
  for (size_t i = 0; i < names.size(); ++i) {
    board.scores.push_back(std::to_string(1000 - i));
    board.data.push_back({.UserID = "u", .Username = names[i], .Country = {}});
  }
  return board;
}

// The helpers act on the live carousel of a real game-over window. Swipe lets the turn finish
// before it returns, while Move and a tap on an arrow return at once, so after those a test has to
// run the game itself before it reads the page.
class RankScreensTest : public RankScreensFixture {
 protected:
  // The game-over window's carousel, with its own boards in place of the six fetched ones.
  Rank_DragModel& Carousel(std::vector<RankData> boards) {
    Panel_Lose* lose = UIManager::Instance().ShowWindow<Panel_Lose>();
    EXPECT_TRUE(lose);
    game->RunSeconds(1);
    auto* carousel = lose->Node().FindDescendant("rank")->GetComponent<Rank_DragModel>();
    // Clearing has to come before adding, since added boards join those already held. It also puts
    // the carousel back on page 0, which a test relies on when it calls this helper again after a
    // page turn.
    carousel->CleanData();
    for (RankData& board : boards) carousel->AddData(std::move(board));
    return *carousel;
  }
  // Gives one visible row as "name|score". The index counts rows on screen, not entries of a
  // board, and an index past the last row throws.
  std::string Row(Rank_DragModel& carousel, size_t i) {
    RankText& row = *carousel.rankTextList.at(i);
    return row.text_PlayerName->text() + "|" + row.text_PlayerScore->text();
  }
  bool ArrowShown(Rank_DragModel& carousel, bool left) {
    // Asks about the whole chain of parents, so an arrow that is itself active but sits under an
    // inactive node counts as hidden.
    return (left ? carousel.btn_Left : carousel.btn_Right)->Node().ActiveInHierarchy();
  }
  // A horizontal swipe of `dx` screen pixels across the middle of the carousel.
  void Swipe(Rank_DragModel& carousel, float dx) {
    engine::Vector2 from = game->ScreenCenter(carousel.rankTextCanvasGroup->Node());
    game->Drag(from, {from.x + dx, from.y}, 6);
    // Longer than a page turn, so the caller reads the settled page and its next swipe is not
    // ignored as falling within the turn.
    game->RunSeconds(0.8f);
  }
};

TEST_F(RankScreensTest, ACarouselWithOneBoardNeverTurns) {
  Rank_DragModel& carousel = Carousel({Board("Only", {"Ann"})});
  EXPECT_FALSE(ArrowShown(carousel, true));
  EXPECT_TRUE(ArrowShown(carousel, false)) << "page 0 hides only the left arrow, even when it is also the last";
  Swipe(carousel, -200);
  Swipe(carousel, 200);
  // Asks for the next page directly, past both the swipe threshold and the arrows, so the carousel
  // itself has to stop at its last board.
  carousel.Move(+1);
  game->RunSeconds(0.8f);
  EXPECT_EQ(carousel.nowIndex, 0);
  EXPECT_EQ(Row(carousel, 0), "Ann|1000");
  // A row without an entry shows the placeholder name and a zero score.
  EXPECT_EQ(Row(carousel, 1), "---------|0");
}

TEST_F(RankScreensTest, ASwipeTurnsThePageOnlyWhenLongerThanTheThreshold) {
  struct Case {
    float dx;
    int page;
  };
  // Screen pixels are window pixels; the threshold is 10.
  for (const Case& c : {Case{-10, 0}, Case{-11, 1}, Case{10, 0}, Case{-200, 1}}) {
    // A fresh set of boards starts every case on page 0. A drag of exactly 10 pixels does not turn
    // and one of 11 does. With three boards, the swipe of -200 also shows that a long one moves a
    // single page, to 1 and not 2.
    Rank_DragModel& carousel = Carousel({Board("A", {"a"}), Board("B", {"b"}), Board("C", {"c"})});
    Swipe(carousel, c.dx);
    EXPECT_EQ(carousel.nowIndex, c.page) << c.dx;
    EXPECT_EQ(carousel.title->text(), std::string(1, static_cast<char>('A' + c.page))) << c.dx;
  }
  Rank_DragModel& carousel = Carousel({Board("A", {"a"}), Board("B", {"b"})});
  // Page 0 has nothing before it, so going back can only be seen from page 1.
  carousel.Move(+1);
  game->RunSeconds(0.8f);
  Swipe(carousel, 11);
  EXPECT_EQ(carousel.nowIndex, 0) << "a swipe to the right goes back";
}

TEST_F(RankScreensTest, APageTurnTakesItsTimeAndIgnoresASecondPress) {
  Rank_DragModel& carousel = Carousel({Board("A", {"a"}), Board("B", {"b"}), Board("C", {"c"})});
  // If the second press were queued or counted, the carousel would end on page 2. It ends on page
  // 1 of three, where both arrows have somewhere to go.
  game->Tap("btn_Right");
  game->Tap("btn_Right");  // during the turn
  EXPECT_TRUE(carousel.IsTurning());
  game->RunSeconds(1);
  EXPECT_FALSE(carousel.IsTurning());
  EXPECT_EQ(carousel.nowIndex, 1);
  EXPECT_EQ(Row(carousel, 0), "b|1000");
  EXPECT_TRUE(ArrowShown(carousel, true));
  EXPECT_TRUE(ArrowShown(carousel, false));
  // The rows must be fully opaque again once the turn is over.
  EXPECT_FLOAT_EQ(carousel.rankTextCanvasGroup->alpha, 1);
  game->Tap("btn_Right");
  game->RunSeconds(1);
  EXPECT_EQ(carousel.nowIndex, 2);
  EXPECT_FALSE(ArrowShown(carousel, false)) << "the last page hides the right arrow";
}

TEST_F(RankScreensTest, NewBoardsDuringAPageTurnStopItAndShowTheirOwnRows) {
  // Three rows on each old board leave names in rows that the new one-entry board does not fill,
  // so leftovers would show.
  Rank_DragModel& carousel = Carousel({Board("A", {"a1", "a2", "a3"}), Board("B", {"b1", "b2", "b3"})});
  carousel.Move(+1);
  // Stops the clock partway through the turn, so the boards are replaced while it is still
  // running.
  game->RunSeconds(0.1f);
  carousel.CleanData();
  carousel.AddData(Board("New", {"n1"}));
  game->RunSeconds(1);
  EXPECT_EQ(carousel.nowIndex, 0) << "the old turn's end must not move past the new boards";
  EXPECT_EQ(carousel.title->text(), "New");
  EXPECT_EQ(Row(carousel, 0), "n1|1000");
  EXPECT_EQ(Row(carousel, 1), "---------|0") << "rows beyond the new board are empty, not the old board's";
  EXPECT_FLOAT_EQ(carousel.rankTextCanvasGroup->alpha, 1);
}

TEST_F(RankScreensTest, TheGameOverCarouselShowsTheSixBoardsWithNamesAsPlainText) {
  Configure([](RankServiceStub& s) { s.daily = {{"<color=red>Bo</color>", 900}, {"西瓜王", 800}}; });
  // The stub's replies have just changed, so the boards are fetched again before the window takes
  // them.
  RankManager::Instance().Reacquire(nullptr);
  game->RunSeconds(1);
  PlayerSave_ScoreManager::Instance().AddScore(321);
  Panel_Lose* lose = UIManager::Instance().ShowWindow<Panel_Lose>();
  auto* carousel = lose->Node().FindDescendant("rank")->GetComponent<Rank_DragModel>();
  ASSERT_TRUE(game->RunUntil([&] { return carousel->rankDatas.size() == 6; }, 10));
  EXPECT_EQ(carousel->title->text(), "Today's Global Ranking");
  RankText& first = *carousel->rankTextList[0];
  EXPECT_EQ(first.text_PlayerName->text(), "<color=red>Bo</color>");
  // The text reads the same whether or not its tags are interpreted, so only this flag shows that
  // the name is drawn with its markup as plain letters.
  EXPECT_FALSE(first.text_PlayerName->supportRichText);
  // The fourth board holds the score added above, which did not come from the stub's replies.
  EXPECT_EQ(carousel->rankDatas[3].scores, std::vector<std::string>{"321"});
}

TEST_F(RankScreensTest, TheMenuOpensTheLeaderboardOnTodayWithBothCountdowns) {
  // The last day of the month, at noon UTC: 21:00 in UTC+9, three hours before the month turns.
  game.reset();
  HarnessOptions options{.rankUrl = server.Url("/rank")};
  options.now = engine::UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 31}} + std::chrono::hours{12};
  // The old harness was dropped first because the new one is built before the assignment would
  // release it, and the two would otherwise exist side by side.
  game = std::make_unique<GameHarness>(options);
  Configure([](RankServiceStub& s) {
    s.daily = {{"Ann", 900}};
    s.neighboursDay = {{"Ann", 900, 1}, {"Tester", 500, 2}};
    // Only one entry, where the day's reply has two. Entries fill the strip from the top, so Kai
    // replaces Ann in row_above and nothing arrives for row_player.
    s.neighboursHis = {{"Kai", 5000, 7}};
  });
  Boot();
  ASSERT_TRUE(game->Tap("btn_rank"));
  // Looks the window up without creating or showing it, so a tap that opened nothing gives null
  // here.
  auto* panel = dynamic_cast<Panel_Rank*>(UIManager::Instance().GetWindow<Panel_Rank>(AutoCreate::No, AutoShow::No));
  ASSERT_TRUE(panel);
  ASSERT_TRUE(game->RunUntil([&] { return panel->rankData_All_Personal.has_value() && !panel->Loading(); }, 10));
  game->RunSeconds(0.5f);
  EXPECT_EQ(TextAt("tra_serverRows/row_1/text_PlayerName"), "Ann");
  EXPECT_EQ(TextAt("tra_serverRows/row_2/text_PlayerName"), "---------");
  EXPECT_TRUE(game->Find("bg_Server")->ActiveInHierarchy()) << "the global side comes first";
  EXPECT_EQ(TextAt("rank_MainRank/rank_ThreeRank/row_player/text_PlayerName"), "Tester");
  EXPECT_EQ(TextAt("rank_MainRank/rank_ThreeRank/txt_TodayPlayerCount"), "Players today: 120");
  EXPECT_EQ(TextAt("txt_RemainingTime_Day_1"), "Ends in 3:0:0");
  EXPECT_EQ(TextAt("txt_RemainingTime_Month_1"), "Ends in 0:3:0:0") << "no days left on the last day";

  ASSERT_TRUE(game->Tap("btn_All"));
  game->RunSeconds(0.5f);
  EXPECT_EQ(TextAt("rank_MainRank/rank_ThreeRank/row_above/text_PlayerName"), "Kai");
  EXPECT_EQ(TextAt("rank_MainRank/rank_ThreeRank/row_player/text_PlayerName"), "Tester")
      << "a reply with fewer rows leaves the rest as they were";
  ASSERT_TRUE(game->Tap("toggle_Personal"));
  EXPECT_TRUE(game->Find("bg_Personal")->ActiveInHierarchy());
  EXPECT_FALSE(game->Find("bg_Server")->ActiveInHierarchy());
}

// The player's own strip at the bottom sits inside the board with at least the margin the board
// list keeps from the board's sides, rather than running into the frame.
TEST_F(RankScreensTest, TheLeaderboardsBoxesKeepTheBoardsMargin) {
  ASSERT_TRUE(game->Tap("btn_rank"));
  game->RunSeconds(0.6f);
  BaseWindow* panel = UIManager::Instance().GetWindow<Panel_Rank>(AutoCreate::No, AutoShow::No);
  ASSERT_TRUE(panel);
  auto edges = [&](std::string_view name) {
    engine::SceneNode* node = panel->Node().FindDescendant(name);
    // A lambda that returns a value cannot use ASSERT_TRUE, which returns without one, hence the
    // check for null before the corners are read.
    EXPECT_TRUE(node) << name;
    engine::Vector2 corners[4];
    if (node) node->WorldCorners(corners);
    return std::pair{corners[0], corners[2]};  // bottom-left, top-right
  };
  auto [boardMin, boardMax] = edges("img_Board");
  auto [listMin, listMax] = edges("bg_Server");
  auto [ownMin, ownMax] = edges("rank_ThreeRank");
  const float margin = listMin.x - boardMin.x;
  // With a margin of zero or less, the checks below would pass even for a strip touching the
  // frame.
  ASSERT_GT(margin, 0);
  EXPECT_NEAR(boardMax.x - listMax.x, margin, 0.5f);
  EXPECT_GE(ownMin.x - boardMin.x, margin);
  EXPECT_GE(boardMax.x - ownMax.x, margin);
  EXPECT_GE(ownMin.y - boardMin.y, margin) << "the bottom strip keeps the margin from the frame";
  EXPECT_GT(ownMin.y, boardMin.y);
}

TEST_F(RankScreensTest, TheRankUpPopupForTheMonthFetchesItsStripAndLeadsToTheGameOverWindow) {
  // The entries are the row above, the player and the row below. The player is first, so the row
  // above is blank and its medal reads "--".
  Configure([](RankServiceStub& s) { s.neighboursMonth = {{"", 0, 0}, {"Tester", 9100, 1}, {"Mia", 9000, 2}}; });
  int before = 0;
  {
    std::lock_guard lock(service.mutex);
    // Earlier requests may already have been counted, so the test compares with this number. The
    // lock ends with its block and is not held while the game runs and the service answers.
    before = service.neighbourRequests;
  }
  // The period travels in the window's context and decides both the congratulation and the strip,
  // here the monthly ones.
  UIManager::Instance().ShowWindow<Panel_RankUp>(std::make_shared<UIWindowContextData>("", RankType_Time::Mon));
  game->RunSeconds(1);
  {
    std::lock_guard lock(service.mutex);
    EXPECT_EQ(service.neighbourRequests, before + 1) << "a fresh strip for the popup";
  }
  EXPECT_EQ(TextAt("txt_Detial"), "Congratulations! Your monthly rank went up!");
  EXPECT_EQ(TextAt("Panel_RankUp/rank_ThreeRank/txt_TodayPlayerCount"), "Players this month: 3400");
  EXPECT_EQ(TextAt("Panel_RankUp/rank_ThreeRank/row_above/text_Medal"), "--");
  EXPECT_EQ(TextAt("Panel_RankUp/rank_ThreeRank/row_player/text_PlayerScore"), "9100");

  ASSERT_TRUE(game->Tap("btn_Close"));
  // A second press while the popup may already be closing. Its result is not checked, because the
  // button may be gone by then, but the game-over window must still follow.
  game->Tap("btn_Close");
  ASSERT_TRUE(game->RunUntil([] { return !UIManager::Instance().IsWindowShown<Panel_RankUp>(); }, 3));
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Lose>());
}

}  // namespace
}  // namespace plumora::testing
