// While a recording plays in the window, the window's events steer the viewer alone: the watching
// keys come out as such (Escape, the back key, leaves the viewing), and no touch, click or key
// reaches the game, which must hear only the recording; closing the window ends the run.
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/gui/input.h"
#include "support/scoped_environment.h"

namespace engine {
namespace {

SDL_Event KeyDown(SDL_Keycode key) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  return e;
}

SDL_Event MouseDown(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = x;
  e.button.y = y;
  return e;
}

TEST(WatchingEventsTest, KeysSteerTheViewerAndNothingReachesTheGameAndClosingEndsTheRun) {
  // SDL's dummy video driver gives a real window with no display.
  plumora::testing::ScopedEnvironment video("SDL_VIDEODRIVER", "dummy");
  plumora::testing::ScopedEnvironment audio("SDL_AUDIODRIVER", "dummy");
  EngineSetup setup;
  setup.options.windowWidth = 108;
  setup.options.windowHeight = 192;
  setup.memoryStore = true;
  Engine engine(setup);
  std::string error;
  ASSERT_TRUE(engine.Start(error)) << error;

  for (SDL_Event e : {KeyDown(SDLK_SPACE), MouseDown(50, 90), KeyDown(SDLK_RIGHT), KeyDown(SDLK_a),
                      KeyDown(SDLK_LEFT), KeyDown(SDLK_ESCAPE)})
    SDL_PushEvent(&e);
  std::vector<WatchKey> keys;
  Input::BeginFrame();
  engine.PollEventsWhileWatching([&](WatchKey key) { keys.push_back(key); });
  EXPECT_EQ(keys, (std::vector<WatchKey>{WatchKey::PauseResume, WatchKey::Faster, WatchKey::Slower, WatchKey::Leave}));
  EXPECT_EQ(Input::touchCount(), 0) << "the click reached the game";
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape)) << "the back key reached the game";
  EXPECT_TRUE(engine.Running());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  engine.PollEventsWhileWatching([](WatchKey) {});
  EXPECT_FALSE(engine.Running());
}

}  // namespace
}  // namespace engine
