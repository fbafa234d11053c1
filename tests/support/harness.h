#pragma once
// Boots the whole game headless for tests and benchmarks: an in-memory player store, a fixed UTC
// clock, and frames of exactly 1/60 s. Everything a player can do goes through the real input path.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/core/clock.h"

namespace plumora::testing {

struct HarnessOptions {
  // 2026-12-23 12:00:00 UTC unless a test stands elsewhere.
  engine::UtcTime now = engine::UtcTime{std::chrono::sys_days{std::chrono::year{2026} / 12 / 23}} +
                        std::chrono::hours{12};
  int width = 540, height = 960;
  // Builds the game's scene (AppInit and the cover); off for tests of the bare engine.
  bool bootGame = true;
  // A player who has collected today's check-in gift, so the check-in does not open over the menu.
  bool todaysGiftCollected = true;
  // Keeps the player's data in the real SQLite store of this folder instead of in memory, so a
  // second harness (or process) finds it.
  std::optional<std::string> dataDir = std::nullopt;
  // The rank service the game talks to (PLUMORA_RANK_URL for the harness's life). Without one, a
  // loopback port that refuses every connection, so no test ever reaches a service running here.
  std::optional<std::string> rankUrl = std::nullopt;
  // The language the game is told to use instead of the test machine's.
  std::optional<engine::Language> language = std::nullopt;
};

class RefusingEndpoint;

class GameHarness {
 public:
  explicit GameHarness(HarnessOptions options = {});
  ~GameHarness();

  engine::Engine& Engine() { return *engine_; }
  engine::Scene& Scene() { return engine_->GetScene(); }
  engine::FixedClock& Clock() { return *clock_; }

  // While HTTP requests are in flight, each frame also waits a moment for the network, as a frame
  // of a real game would last long enough for a loopback reply.
  void RunFrames(int frames);
  void RunSeconds(float seconds);
  // Runs frames until `done` holds or `maxSeconds` of game time pass; whether it held.
  bool RunUntil(const std::function<bool()>& done, float maxSeconds);

  // A node by path from a root ("UI Root/Canvas/btn_ok") or by name anywhere, where a node that
  // shows wins over hidden ones of the same name.
  engine::SceneNode* Find(std::string_view pathOrName) const;
  // Presses and releases finger 0 on the centre of the node's rect, one frame apart.
  bool Tap(std::string_view pathOrName);
  // Drags finger 0 from one screen point to another (pixels, origin bottom-left) over `frames` frames.
  void Drag(engine::Vector2 from, engine::Vector2 to, int frames = 10);
  // The screen point (pixels, origin bottom-left) at the centre of a node's rect.
  engine::Vector2 ScreenCenter(const engine::SceneNode& node) const;
  // The text shown by the node's Text component; empty when it has none.
  std::string ReadText(std::string_view pathOrName) const;
  bool Screenshot(const std::string& path);

 private:
  void Step();

  std::unique_ptr<RefusingEndpoint> refusing_;
  std::optional<std::string> previousRankUrl_;
  std::shared_ptr<engine::FixedClock> clock_;
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace plumora::testing
