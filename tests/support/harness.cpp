/*
 * Starts a headless engine on a fixed clock and moves it on only when a test asks. Frames run in
 * Step, which RunFrames, RunSeconds, RunUntil, Tap and Drag share, so pending HTTP requests get
 * their moment whichever way a test advances. The installed clock and the rank URL variable belong
 * to the whole process: the constructor sets them before the engine exists, and two harnesses
 * alive at once would overwrite each other's.
 */
#include "support/harness.h"

#include <cstdlib>

#include "app/boot.h"
#include "save/player_save_activity_manager.h"
#include "save/player_save_helper.h"
#include "save/saved_record.h"
#include "engine/gui/camera.h"
#include "engine/gui/input.h"
#include "engine/gui/text.h"
#include "engine/net/http_client.h"
#include "support/loopback_http_server.h"

namespace plumora::testing {

namespace {
constexpr const char* kRankUrlVariable = "PLUMORA_RANK_URL";
}  // namespace

GameHarness::GameHarness(HarnessOptions options) : clock_(std::make_shared<engine::FixedClock>(options.now)) {
  // Copied into a string, because the setenv below may invalidate the pointer getenv returned.
  if (const char* previous = std::getenv(kRankUrlVariable)) previousRankUrl_ = previous;
  if (!options.rankUrl) refusing_ = std::make_unique<RefusingEndpoint>();
  setenv(kRankUrlVariable, options.rankUrl ? options.rankUrl->c_str() : refusing_->Url("/rank").c_str(), 1);
  engine::Clock::Install(clock_);
  engine::EngineSetup setup = HeadlessSetup(options.width, options.height);
  setup.memoryStore = !options.dataDir;
  setup.options.dataDir = options.dataDir;
  setup.options.language = options.language;
  engine_ = std::make_unique<engine::Engine>(setup);
  std::string error;
  // Goes to StartGame alone, so todaysGiftCollected has no effect when bootGame is off.
  auto beforeBoot = [&options] {
    if (options.todaysGiftCollected) PlayerSave_ActivityManager::RecordTodaysGiftCollected();
  };
  bool started = options.bootGame ? StartGame(*engine_, beforeBoot, error) : engine_->Start(error);
  if (!started) throw std::runtime_error("the harness could not start: " + error);
}

GameHarness::~GameHarness() {
  // The engine goes first, while the clock and the rank URL it ran with are still in place.
  engine_.reset();
  engine::Clock::Install(nullptr);
  if (previousRankUrl_) {
    setenv(kRankUrlVariable, previousRankUrl_->c_str(), 1);
  } else {
    unsetenv(kRankUrlVariable);
  }
}

void GameHarness::Step() {
  engine_->RunFrame();
  engine::HttpClient& http = engine::HttpClient::Current();
  if (http.InFlight() > 0) http.Wait(std::chrono::milliseconds(2));
}

void GameHarness::RunFrames(int frames) {
  for (int i = 0; i < frames; ++i) Step();
}

void GameHarness::RunSeconds(float seconds) {
  // Adding 0.5 rounds to the nearest frame: 0.5 s is 30 frames, even if the float division comes
  // out just below 30.
  RunFrames(static_cast<int>(seconds / engine_->Setup().fixedDelta + 0.5f));
}

bool GameHarness::RunUntil(const std::function<bool()>& done, float maxSeconds) {
  int frames = static_cast<int>(maxSeconds / engine_->Setup().fixedDelta + 0.5f);
  // The condition is asked before each frame and once after the last, so one that already holds
  // costs no frame, and a limit of 0 still asks once.
  for (int i = 0; i < frames; ++i) {
    if (done()) return true;
    Step();
  }
  return done();
}

namespace {
// The first node of that name that shows, depth first.
engine::SceneNode* FindShown(engine::SceneNode& node, std::string_view name) {
  // A hidden node ends the search of its branch, since nothing below it can show.
  if (!node.ActiveInHierarchy()) return nullptr;
  if (node.Name() == name) return &node;
  for (const auto& child : node.Children())
    if (engine::SceneNode* found = FindShown(*child, name)) return found;
  return nullptr;
}
}  // namespace

engine::SceneNode* GameHarness::Find(std::string_view pathOrName) const {
  engine::SceneNode* found = engine_->GetScene().Find(pathOrName);
  // Windows kept hidden may hold parts of the same name as the one on show (two close buttons);
  // a name means the one the player can see.
  if (found && !found->ActiveInHierarchy() && pathOrName.find('/') == std::string_view::npos)
    for (const auto& root : engine_->GetScene().Roots())
      if (engine::SceneNode* shown = FindShown(*root, pathOrName)) return shown;
  // Can be a hidden node, when a path names it or no namesake shows; Tap therefore checks that the
  // node is active.
  return found;
}

engine::Vector2 GameHarness::ScreenCenter(const engine::SceneNode& node) const {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  engine::Vector2 world = (corners[0] + corners[2]) * 0.5f;
  engine::Camera* camera = engine::Camera::Main();
  return camera ? camera->WorldToScreenPoint(world) : world;
}

bool GameHarness::Tap(std::string_view pathOrName) {
  engine::SceneNode* node = Find(pathOrName);
  if (!node || !node->ActiveInHierarchy()) return false;
  engine::Vector2 p = ScreenCenter(*node);
  engine::Input::PointerDown(0, p);
  // Press and release each get a frame, so a click's listeners have run by the time Tap returns.
  Step();
  engine::Input::PointerUp(0, p);
  Step();
  return true;
}

void GameHarness::Drag(engine::Vector2 from, engine::Vector2 to, int frames) {
  // Keeps the division below from zero and guarantees one move.
  if (frames < 1) frames = 1;
  engine::Input::PointerDown(0, from);
  Step();
  // With 10 frames the finger covers a tenth of the way in each and has reached `to` before it
  // lifts.
  for (int i = 1; i <= frames; ++i) {
    engine::Input::PointerMove(0, engine::Vector2::Lerp(from, to, static_cast<float>(i) / frames));
    Step();
  }
  engine::Input::PointerUp(0, to);
  Step();
}

std::string GameHarness::ReadText(std::string_view pathOrName) const {
  engine::SceneNode* node = Find(pathOrName);
  // A missing node reads the same as an empty label.
  if (!node) return {};
  auto* text = node->GetComponent<engine::Text>();
  return text ? text->text() : std::string{};
}

bool GameHarness::Screenshot(const std::string& path) {
  std::string error;
  return engine_->Screenshot(path, error);
}

}  // namespace plumora::testing
