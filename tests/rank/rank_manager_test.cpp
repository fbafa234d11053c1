// The rank cache and the end-of-game submission, through the real client against a small rank
// service of the test's own: what is fetched when, which window a finished game ends on, and what
// becomes of the stored best ranks.
#include "rank/rank_manager.h"

#include <gtest/gtest.h>

#include "game/panel_lose.h"
#include "rank/corvel_rsa_helper.h"
#include "rank/panel_rank_up.h"
#include "rank_fixture.h"
#include "rank_screens_fixture.h"
#include "save/player_save_score_manager.h"
#include "ui/popups/panel_waiting.h"
#include "ui/ui.h"

namespace plumora::testing {
namespace {

// Separates the two forms a failed board takes: the manager's cached board stays null, while the
// six boards handed to a view hold an empty one in its place, so the view has no null to handle.
TEST(RankManagerOffline, WithoutANetworkTheBoardsStayNullAndTheViewsGetEmptyBoards) {
  engine::LogCapture log;
  GameHarness game;  // its rank endpoint refuses every connection
  auto* init = game.Scene().FindObjectOfType<AppInit>();
  ASSERT_TRUE(game.RunUntil([&] { return init->Finished(); }, 5));
  // The board fetch may still be running when start-up reports itself finished, so it gets half a
  // second to end before its log line is looked for.
  game.RunSeconds(0.5f);
  RankManager& ranks = RankManager::Instance();
  EXPECT_TRUE(log.ContainsAnywhere("加载排行榜成功")) << "the start-up fetch ends even when every board failed";
  EXPECT_FALSE(ranks.rankData_daily_allServer);
  EXPECT_FALSE(ranks.rankData_month_allServer);
  EXPECT_FALSE(ranks.rankData_historybest_allServer);

  PlayerSave_ScoreManager::Instance().AddScore(700);
  // The start-up fetch has already logged errors of its own, so only the increase from here on
  // belongs to this view: at least one for each of the three global boards.
  int failedBefore = log.Count(engine::LogLevel::Error);
  auto boards = RunToEnd(game, RankManager::GetSixRankDatas());
  ASSERT_TRUE(boards.value);
  ASSERT_EQ(boards.value->size(), 6u);
  for (int i = 0; i < 3; ++i) EXPECT_TRUE((*boards.value)[i].scores.empty()) << i;
  EXPECT_EQ((*boards.value)[0].name, "Today's Global Ranking");
  EXPECT_EQ((*boards.value)[3].scores, std::vector<std::string>{"700"}) << "the player's own lists need no network";
  // This test stores no UserName, so the player's own row carries an empty name.
  EXPECT_EQ((*boards.value)[3].data[0].Username, "");
  EXPECT_GE(log.Count(engine::LogLevel::Error), failedBefore + 3) << "each view fetches the failed boards again";
}

// Plays finished games against the stub service. The window a submission ends on is its visible
// result, so the tests set the stored ranks and the stub's reply, finish a game, and then look at
// the windows and at the ranks now stored.
class RankManagerTest : public RankScreensFixture {
 protected:
  PlayerSave_ScoreManager& Scores() { return PlayerSave_ScoreManager::Instance(); }

  // Records a finished game as the play window does and runs the submission to its end.
  void FinishGame(int score) {
    Scores().AddScore(score);
    RankManager::Instance().SubmitGameScore(score);
    ASSERT_TRUE(game->RunUntil([] { return Ended(); }, 30)) << "the submission ended on no window";
    game->RunSeconds(0.2f);
  }
  // True for a window left over from an earlier game too, so a test that finishes several games
  // hides the old window before each one.
  static bool Ended() {
    return UIManager::Instance().IsWindowShown<Panel_Lose>() || UIManager::Instance().IsWindowShown<Panel_RankUp>();
  }
  static bool WaitingShown() { return UIManager::Instance().IsWindowShown<Panel_Waiting>(); }
};

// A lower number is a better rank, and -1 stands for nothing stored. With {3, 5, 9} stored, a
// reply of 2, 5, 9 improves the day alone: the popup comes up and {2, 5, 9} is stored. Equal ranks
// are no rise, and worse ones never overwrite the stored best.
TEST_F(RankManagerTest, TheRankUpCheckComparesEachBoardWithTheStoredBest) {
  struct Case {
    const char* what;
    RankNum stored;
    std::string day, month, his;
    bool rankUp;
    RankNum after;
  };
  // A reply counts as a whole. With {3, 5, 9} stored, the reply 0, 1, 1 has a better month and
  // all-time rank, but its day rank of 0 makes it a failed one, so nothing is stored and the game
  // ends on the game-over window.
  const Case cases[] = {
      {"nothing stored: all time first", {-1, -1, -1}, "7", "7", "7", true, {7, 7, 7}},
      {"a better day only", {3, 5, 9}, "2", "5", "9", true, {2, 5, 9}},
      {"a better month wins over a better day", {3, 5, 9}, "1", "4", "9", true, {1, 4, 9}},
      {"all worse", {3, 5, 9}, "4", "6", "10", false, {3, 5, 9}},
      {"all equal", {3, 5, 9}, "3", "5", "9", false, {3, 5, 9}},
      {"a rank of 0 is a failed reply", {3, 5, 9}, "0", "1", "1", false, {3, 5, 9}},
      {"a negative rank too", {3, 5, 9}, "2", "-1", "9", false, {3, 5, 9}},
      {"a rank that is not a number", {3, 5, 9}, "first", "5", "9", false, {3, 5, 9}},
      {"a missing rank", {3, 5, 9}, "2", "", "9", false, {3, 5, 9}},
  };
  for (const Case& c : cases) {
    UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
    UIManager::Instance().HideWindow<Panel_RankUp>(Animate::No);
    Scores().data().rankNum_Daily = c.stored.daily;
    Scores().data().rankNum_Month = c.stored.month;
    Scores().data().rankNum_History = c.stored.history;
    // With today's list empty, 500 is the day's best in each case, so the score is sent and the
    // reply under test arrives.
    Scores().data().rankData_Daily_Personal.clear();
    Configure([&](RankServiceStub& s) {
      s.rankDay = c.day;
      s.rankMonth = c.month;
      s.rankHis = c.his;
    });
    FinishGame(500);
    EXPECT_EQ(UIManager::Instance().IsWindowShown<Panel_RankUp>(), c.rankUp) << c.what;
    EXPECT_EQ(UIManager::Instance().IsWindowShown<Panel_Lose>(), !c.rankUp) << c.what;
    EXPECT_FALSE(WaitingShown()) << c.what;
    EXPECT_EQ(Scores().GetRankNum(), c.after) << c.what;
  }
}

// The day's best decides whether the service hears of a game at all. With 900 as the best, 300
// stays on the device, while 900 and 1200 are sent; the first game of a day is always its best.
TEST_F(RankManagerTest, OnlyAGameThatSetsOrEqualsTodaysBestIsSubmitted) {
  struct Case {
    std::vector<std::string> todayBefore;
    int score;
    bool submitted;
  };
  const Case cases[] = {
      {{}, 300, true},
      {{"900"}, 300, false},
      {{"900"}, 900, true},
      {{"900"}, 1200, true},
  };
  for (const Case& c : cases) {
    UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
    UIManager::Instance().HideWindow<Panel_RankUp>(Animate::No);
    Scores().data().rankData_Daily_Personal = c.todayBefore;
    // The stub counts over the whole test, so each case looks at the difference.
    int before = ScoresReceived();
    FinishGame(c.score);
    EXPECT_EQ(ScoresReceived() - before, c.submitted ? 1 : 0) << c.score;
    // A game that is not sent has no ranks to compare and must end on the game-over window. One
    // that is sent may end on either, depending on the ranks, so its window is left unchecked
    // here.
    if (!c.submitted) {
      EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Lose>()) << c.score;
    }
  }
}

// A failure may cost the player the rank-up but nothing else: the waiting popup goes, the
// game-over window comes, and the stored ranks stay as they were.
TEST_F(RankManagerTest, AFailedSubmissionEndsOnTheGameOverWindowWithTheRanksKept) {
  struct Case {
    const char* what;
    int status;
    bool dropKey;
  };
  // The last case has the service answer 200, so the missing key alone makes it fail.
  const Case cases[] = {{"refused score", 401, false}, {"server error", 500, false}, {"no public key", 200, true}};
  for (const Case& c : cases) {
    // Each case ends on this window and not on the rank-up, so it is the only one to clear away.
    UIManager::Instance().HideWindow<Panel_Lose>(Animate::No);
    Scores().data().rankNum_Daily = 3;
    Scores().data().rankNum_Month = 5;
    Scores().data().rankNum_History = 9;
    Scores().data().rankData_Daily_Personal.clear();
    Configure([&](RankServiceStub& s) { s.scoreStatus = c.status; });
    // The helper is shared by the whole process, so its key is put back straight after the game. A
    // failed assertion inside FinishGame returns only from FinishGame, so the key is restored then
    // too.
    std::string key = CorvelRSAHelper::Instance().publickey_str_2_requestai;
    if (c.dropKey) CorvelRSAHelper::Instance().publickey_str_2_requestai.clear();
    FinishGame(100);
    CorvelRSAHelper::Instance().publickey_str_2_requestai = key;
    EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Lose>()) << c.what;
    EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_RankUp>()) << c.what;
    EXPECT_FALSE(WaitingShown()) << c.what << ": the waiting popup must go";
    EXPECT_EQ(Scores().GetRankNum(), (RankNum{3, 5, 9})) << c.what;
    EXPECT_TRUE(log.ContainsAnywhere("分数发送失败")) << c.what;
  }
}

// FinishGame cannot be used here, since it waits for a window that does not come while the score
// goes unanswered. The steps are written out, and the test looks half a second in.
TEST_F(RankManagerTest, TheWaitingPopupStaysUpWhileTheServiceIsThinking) {
  Configure([](RankServiceStub& s) { s.holdScores = true; });
  Scores().data().rankData_Daily_Personal.clear();
  Scores().AddScore(40);
  RankManager::Instance().SubmitGameScore(40);
  game->RunSeconds(0.5f);
  EXPECT_TRUE(WaitingShown());
  EXPECT_FALSE(Ended());
}

TEST(RankManagerCountry, TheCountryIsTheDeviceLanguageWithEveryChineseAsOne) {
  struct Case {
    const char* locale;
    const char* country;
  };
  const char* previous = std::getenv("LANGUAGE");
  // Copied, because the setenv calls below may invalidate the pointer from getenv. After them the
  // pointer only tells whether the variable was set at all, so that one which was absent is
  // removed again and not left empty.
  std::string kept = previous ? previous : "";
  // The two Chinese locales differ in region, and one has an encoding suffix, yet both give the
  // same text. A code that names no known language gives "Unknown", not an empty text.
  for (const Case& c : {Case{"zh_TW.UTF-8", "Chinese"}, Case{"zh_CN", "Chinese"}, Case{"th_TH", "Thai"},
                        Case{"en_GB", "English"}, Case{"xx", "Unknown"}}) {
    setenv("LANGUAGE", c.locale, 1);
    EXPECT_EQ(RankManager::CountryText(), c.country) << c.locale;
  }
  if (previous) {
    setenv("LANGUAGE", kept.c_str(), 1);
  } else {
    unsetenv("LANGUAGE");
  }
}

}  // namespace
}  // namespace plumora::testing
