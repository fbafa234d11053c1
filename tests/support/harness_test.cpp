/*
 * Tries the harness in both its modes. On the bare engine, Board builds a small interface, and one
 * test taps it, reads it, drags across it and compares a screenshot with it; the steps share the
 * board's click count, so their order matters. On the booted game, the other test expects the
 * cover to show and the clock to stand at the default time.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/gui/button.h"
#include "engine/gui/canvas.h"
#include "engine/gui/canvas_scaler.h"
#include "engine/gui/camera.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/render/bitmap.h"
#include "support/harness.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

// A small interface built in code: a root canvas with a button and a label.
struct Board {
  explicit Board(GameHarness& game) {
    engine::Scene& scene = game.Scene();
    scene.CreateNode("Main Camera").AddComponent<engine::Camera>();
    engine::SceneNode& canvas = scene.CreateNode("Canvas");
    canvas.EnableRect();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>();
    engine::SceneNode& button = canvas.CreateChild("btn_ok");
    button.EnableRect();
    button.SetAnchoredPosition({-200, 300});
    button.SetSizeDelta({300, 120});
    button.AddComponent<engine::Image>().color = {0.9f, 0.3f, 0.2f, 1};
    // The listener keeps this board's address, so the board must not move or go away while clicks
    // can still arrive.
    button.AddComponent<engine::Button>().onClick.AddListener([this] { ++clicks; });
    engine::SceneNode& label = canvas.CreateChild("txt_score");
    label.EnableRect();
    label.SetSizeDelta({400, 100});
    label.AddComponent<engine::Text>().SetText("1234");
  }
  int clicks = 0;
};

TEST(GameHarnessTest, TapsNodesReadsTextsAndDrawsScreenshots) {
  GameHarness game({.bootGame = false});
  Board board(game);
  game.RunFrames(1);
  EXPECT_TRUE(game.Tap("btn_ok"));
  EXPECT_EQ(board.clicks, 1);
  // Without a node Tap returns before it sends any press.
  EXPECT_FALSE(game.Tap("btn_missing"));
  EXPECT_EQ(game.ReadText("Canvas/txt_score"), "1234");

  // A drag that starts on the button and ends elsewhere is not a click.
  engine::Vector2 on = game.ScreenCenter(*game.Find("btn_ok"));
  game.Drag(on, on + engine::Vector2{0, -300});
  EXPECT_EQ(board.clicks, 1);

  TempDir dir;
  auto path = dir.path / "shot.png";
  ASSERT_TRUE(game.Screenshot(path.string()));
  std::ifstream file(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
  auto shot = engine::DecodePng(bytes);
  // Fatal, because the checks below read through `shot`.
  ASSERT_TRUE(shot);
  // The picture has the harness's default size, so a screen point found by ScreenCenter can index
  // its pixels without scaling.
  EXPECT_EQ(shot->width, 540);
  EXPECT_EQ(shot->height, 960);
  // The button's centre (screen y from the bottom) is drawn in its colour.
  const uint8_t* px = shot->Pixel(static_cast<int>(on.x), shot->height - static_cast<int>(on.y));
  // The button's red of 0.9 is about 230 out of 255 and its blue of 0.2 is 51, so both bounds
  // leave some tolerance.
  EXPECT_GT(px[0], 200);
  EXPECT_LT(px[2], 90);
  std::filesystem::remove(path);
}

TEST(GameHarnessTest, GameBootsOnTheCoverWithAFixedClock) {
  GameHarness game;
  EXPECT_EQ(engine::Clock::Current().Now(), HarnessOptions{}.now);
  game.RunFrames(2);
  engine::SceneNode* cover = game.Find("softLoadingObj");
  ASSERT_TRUE(cover);
  EXPECT_TRUE(cover->ActiveInHierarchy());
  // A path starts at a root node, so this also checks that the cover sits under Main.
  EXPECT_TRUE(game.Find("Main/softLoadingObj/img_logo"));
}

}  // namespace
}  // namespace plumora::testing
