// The box a saved board is held to: where the play window's walls, floor and lid stand on this
// screen, known before the window is ever built, and a board with a piece outside it refused on
// load like any other impossible board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fmt/format.h>

#include "app/auto_player.h"
#include "engine/app/log.h"
#include "engine/store/player_prefs.h"
#include "game/cloud.h"
#include "game/panel_main_game.h"
#include "game/play_box_layout.h"
#include "game/watermelon_creater.h"
#include "save/player_save_level_manager.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// The name is stored before any frame runs, so the menu comes up as for a player who already has
// one. The extra 0.6 s lets the shown menu settle before a test reads or taps it.
void UpToTheMenu(GameHarness& harness) {
  engine::PlayerPrefs::SetString("UserName", "Tester");
  ASSERT_TRUE(harness.RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_Welcome>(); }, 3));
  harness.RunSeconds(0.6f);
}

// The inner face of a built node, world units: the corner nearest the middle of the box.
float Face(const engine::SceneNode& node, bool alongX, bool highest) {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  // Starts from the first corner and keeps the extreme along one axis. A wall on the low side
  // (left wall, floor) faces the box with its highest coordinate, one on the high side (right
  // wall, lid) with its lowest.
  float face = alongX ? corners[0].x : corners[0].y;
  for (engine::Vector2 c : corners) face = highest ? std::max(face, alongX ? c.x : c.y) : std::min(face, alongX ? c.x : c.y);
  return face;
}

TEST(PlayBoxTest, TheBoxKnownBeforeThePlayWindowIsWhereItsWallsStand) {
  // The first and last screens share one shape at two sizes; the second is taller and the third
  // nearly square, so the box is checked against different aspect ratios.
  const struct {
    int width, height;
  } screens[] = {{540, 960}, {540, 1170}, {900, 960}, {1080, 1920}};
  for (auto [width, height] : screens) {
    SCOPED_TRACE(fmt::format("{}x{}", width, height));
    GameHarness harness(HarnessOptions{.width = width, .height = height});
    UpToTheMenu(harness);
    // AutoCreate::No keeps this lookup from building the window itself. The box has to be worked
    // out while no walls exist, or the comparison below would prove nothing.
    ASSERT_FALSE(UIManager::Instance().GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No));
    std::optional<PlayBox> box = LaidOutPlayBox();
    ASSERT_TRUE(box);

    Panel_MainGame* game = UIManager::Instance().ShowWindow<Panel_MainGame>();
    ASSERT_TRUE(game);
    harness.RunFrames(2);
    auto part = [&](std::string_view name) { return UITools::FindDeepChild(game->Node(), name); };
    ASSERT_TRUE(part("coll_wallLeft") && part("coll_wallRight") && part("coll_buttom") && part("coll_top"));
    EXPECT_NEAR(box->left, Face(*part("coll_wallLeft"), true, true), 1e-3f);
    EXPECT_NEAR(box->right, Face(*part("coll_wallRight"), true, false), 1e-3f);
    EXPECT_NEAR(box->floor, Face(*part("coll_buttom"), false, true), 1e-3f);
    EXPECT_NEAR(box->ceiling, Face(*part("coll_top"), false, false), 1e-3f);
    // The tolerance must be more than nothing yet under a twentieth of the box's width: in a box 6
    // units wide, less than 0.3.
    EXPECT_GT(box->tolerance, 0);
    EXPECT_LT(box->tolerance, (box->right - box->left) / 20);
  }
}

// Builds a saved board of two pieces. The first, index 0, goes to the given place; the second
// always lies at (1.0, -2.5), so a refusal has to name piece 0. Doubled braces are fmt's escape
// for single ones.
std::string BoardWith(float x, float y) {
  return fmt::format(R"({{"lastScore":57,"nowWatermelonLevel":2,"nextWatermelonLevel":3,"fruitDatas":[)"
                     R"({{"fruitLevel":4,"posx":{},"posy":{}}},{{"fruitLevel":2,"posx":1.0,"posy":-2.5}}],)"
                     R"("lastGameStartTime":"03/09/2026 21:30:00","lastGameMergeCount":3}})",
                     x, y);
}

// A first game only measures the box and the cloud's height, and is gone when its scope closes.
// Each case then boots a game of its own on a board placed relative to those numbers.
TEST(PlayBoxTest, ASavedPieceOutsideTheBoxIsKeptAsideAndAnyInsideItPlays) {
  PlayBox box;
  float cloud = 0;
  {
    GameHarness harness;
    UpToTheMenu(harness);
    box = LaidOutPlayBox().value_or(PlayBox{});
    Panel_MainGame* game = UIManager::Instance().ShowWindow<Panel_MainGame>();
    ASSERT_TRUE(game && game->GetCloud());
    cloud = game->GetCloud()->Node().Position().y;
  }
  // The cases are built from these numbers, so the box needs some height and the cloud has to hang
  // more than 1 unit below the lid.
  ASSERT_LT(box.floor, box.ceiling);
  ASSERT_LT(cloud, box.ceiling - 1);
  const float middle = (box.left + box.right) / 2;
  // The floor cases bracket the tolerance: with a floor at -5 and a tolerance of 0.1, a piece at
  // -5.05 is still kept and one at -5.2 is refused.
  const struct {
    const char* where;
    float x, y;
    bool kept;
  } cases[] = {
      {"in the middle", middle, (box.floor + cloud) / 2, true},
      {"resting on the floor", middle, box.floor + 0.25f, true},
      {"pressed into the floor", middle, box.floor - box.tolerance / 2, true},
      {"against the left wall", box.left + 0.2f, box.floor + 0.3f, true},
      {"above the cloud", middle, cloud + 1.5f, true},
      {"just below the floor", middle, box.floor - 2 * box.tolerance, false},
      {"far below the floor", 0.0f, -6.4f, false},
      {"beyond the right wall", box.right + 0.4f, box.floor + 1, false},
      {"in the left wall", box.left - 2 * box.tolerance, 0.0f, false},
      {"above the lid", middle, box.ceiling + 0.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} ({}, {})", c.where, c.x, c.y));
    TempDir dir;
    const std::string board = BoardWith(c.x, c.y);
    // The board has to be in the preferences file before the harness starts, because the harness
    // gets the same directory as its data directory and the game meets the board while starting
    // up.
    ASSERT_TRUE(engine::PlayerPrefs::OpenFile(dir.path / engine::PlayerPrefs::kFileName));
    engine::PlayerPrefs::SetString(PlayerSave_LevelManager::saveName, board);
    engine::PlayerPrefs::Install(nullptr);

    // Capturing starts before the game does, so that a warning given while the board is loaded is
    // heard.
    engine::LogCapture log;
    GameHarness harness(HarnessOptions{.dataDir = dir.path.string()});
    UpToTheMenu(harness);
    engine::SceneNode* resume = harness.Find("btn_Continue");
    ASSERT_TRUE(resume);
    // The button's node exists in either case; whether it is active tells if the board was
    // accepted.
    EXPECT_EQ(resume->ActiveInHierarchy(), c.kept);
    EXPECT_EQ(engine::PlayerPrefs::HasKey("playerSave_LevelData.corrupt"), !c.kept);
    if (!c.kept) {
      // A refused board is kept under the other key exactly as it was written.
      EXPECT_EQ(engine::PlayerPrefs::GetString("playerSave_LevelData.corrupt"), board);
      EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "piece 0 lies at")) << "the reason is named";
      continue;
    }
    // What the check lets through plays inside the box.
    ASSERT_TRUE(harness.Tap("btn_Continue"));
    ASSERT_TRUE(harness.RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_MainGame>(); }, 3));
    Panel_MainGame* game = UIManager::Instance().GetWindow<Panel_MainGame>(AutoCreate::No, AutoShow::No);
    ASSERT_TRUE(game);
    EXPECT_GE(game->Creater()->GetActiveChildren().size(), 2u);
    std::optional<PieceBoxWatch> watch = PieceBoxWatch::For(*game);
    ASSERT_TRUE(watch);
    // Checked after every single frame: a piece may count as outside for up to kGraceFrames
    // frames, so a short push into a wall is no failure.
    for (int frame = 0; frame < 120; ++frame) {
      harness.RunFrames(1);
      for (const PieceBoxWatch::Outside& piece : watch->Check(*game))
        ASSERT_LE(piece.frames, PieceBoxWatch::kGraceFrames) << "a level " << piece.level << " piece left the box";
    }
  }
}

}  // namespace
}  // namespace plumora::testing
