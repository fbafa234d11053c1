// A game started again from the pause panel, from the level result or by a won level's "next"
// is recorded with the way it really started, and its replay starts it that way too: the game,
// with a drop in its very first moments while the panel or board is still on its way out,
// verifies.
#include <gtest/gtest.h>

#include <functional>

#include "app/replay_check.h"
#include "engine/gui/input.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "game/panel_result.h"
#include "game/play_fixture.h"
#include "replay/game_records.h"
#include "save/global_data_manager.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"

namespace plumora::testing {
namespace {

// A player's session on the game's own windows, through taps.
class Session {
 public:
  explicit Session(GameHarness& harness) : harness_(harness) {}

  Panel_MainGame* Game() const {
    return UIManager::Instance().GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No);
  }
  // Taps `part` inside the shown node `within` (windows share button names).
  void Tap(std::string_view within, std::string_view part) {
    engine::SceneNode* root = harness_.Find(within);
    ASSERT_TRUE(root && root->ActiveInHierarchy()) << within;
    engine::SceneNode* node = UITools::FindDeepChild(*root, part);
    ASSERT_TRUE(node && node->ActiveInHierarchy()) << part;
    engine::Vector2 at = harness_.ScreenCenter(*node);
    engine::Input::PointerDown(0, at);
    harness_.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness_.RunFrames(1);
  }
  void WaitToPlay() {
    ASSERT_TRUE(harness_.RunUntil(
        [&] { return Game() && Game()->State() == GameState::playing && Game()->HeldWatermelon(); }, 5));
    // Past the loading cover, which takes the touches while it fades.
    harness_.RunSeconds(0.7f);
  }
  void StartEndless() {
    Tap("Panel_Welcome", "btn_start");
    WaitToPlay();
  }
  void StartLevel() {
    Tap("Panel_Welcome", "btn_lvl");
    Panel_MapCheckPoint* map = nullptr;
    ASSERT_TRUE(harness_.RunUntil(
        [&] {
          map = UIManager::Instance().GetWindow<Panel_MapCheckPoint>(AutoCreate::No, AutoShow::No);
          return map && map->IsShown() && !map->IsLock() && map->CurrentNode();
        },
        5));
    harness_.RunSeconds(0.5f);
    engine::SceneNode* level = map->CurrentNode();
    engine::Vector2 at = harness_.ScreenCenter(*level);
    engine::Input::PointerDown(0, at);
    harness_.RunFrames(1);
    engine::Input::PointerUp(0, at);
    WaitToPlay();
  }
  // Drops of the held fruit here and there; the first one at once.
  void Drop(int drops) {
    engine::Vector2 area = harness_.ScreenCenter(*harness_.Find("img_dragArea"));
    for (int i = 0; i < drops; ++i) {
      engine::Vector2 at{area.x + ((i * 7) % 9 - 4) * 45.0f, area.y};
      engine::Input::PointerDown(0, at);
      harness_.RunFrames(1);
      engine::Input::PointerUp(0, at);
      harness_.RunSeconds(0.6f);
    }
  }
  // Home from the pause panel: the game is left, and recorded so.
  std::optional<engine::Recording> Leave() {
    Tap("Panel_MainGame", "btn_pause");
    harness_.RunSeconds(0.6f);
    Tap("Panel_MainGame", "btn_main");
    harness_.RunSeconds(0.5f);
    return GameRecords::Instance().LastRecording();
  }
  GameHarness& harness_;
};

struct StartCase {
  const char* name;
  bool level;
  // From the game under way to the new game, by the way under test.
  std::function<void(Session&)> startAgain;
  StartPath recorded;
};

TEST(StartPaths, AGameStartedAgainFromAPanelOrBoardVerifies) {
  auto fromPausePanel = [](Session& s) {
    s.Tap("Panel_MainGame", "btn_pause");
    s.harness_.RunSeconds(0.6f);
    s.Tap("Panel_MainGame", "btn_restart");
  };
  const StartCase cases[] = {
      {"the pause panel's restart, endless", false, fromPausePanel, StartPath::PausePanel},
      {"the pause panel's restart, a level", true, fromPausePanel, StartPath::PausePanel},
      {"the level result's restart", true,
       [](Session& s) {
         s.Game()->ShowWinOrLose(ResultType::Lose);
         s.harness_.RunSeconds(0.6f);
         s.Tap("tra_lose", "btn_restart");
       },
       StartPath::ResultRestart},
      {"a won level's next", true,
       [](Session& s) {
         s.Game()->ShowWinOrLose(ResultType::Win);
         s.harness_.RunSeconds(0.6f);
         s.Tap("tra_win", "btn_next");
       },
       StartPath::ResultNext},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<engine::Recording> recorded;
    {
      GameHarness harness;
      StartUpAsReturningPlayer(harness);
      Session session(harness);
      if (c.level) {
        session.StartLevel();
      } else {
        session.StartEndless();
      }
      session.Drop(3);
      c.startAgain(session);
      session.Drop(5);
      recorded = session.Leave();
      if (::testing::Test::HasFatalFailure()) return;
    }
    ASSERT_TRUE(recorded);
    EXPECT_EQ(recorded->startPath, static_cast<uint8_t>(c.recorded));
    EXPECT_EQ(recorded->mode, static_cast<uint8_t>(c.level ? RecordedMode::Level : RecordedMode::Endless));
    EXPECT_GT(recorded->result.drops, 0);
    ReplayVerdict v = VerifyRecording(*recorded);
    EXPECT_EQ(v.kind, ReplayVerdict::Kind::Match) << FormatVerdict(v);
  }
}

}  // namespace
}  // namespace plumora::testing
