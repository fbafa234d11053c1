/*
 * Shows the best endless game's recording in a second run of the game while this one is paused and
 * hidden. Watch starts that run and holds it in viewing_, Update notices when it has ended, and
 * Back brings this game's window and play back.
 */
#include "replay/best_game_viewing.h"

#include <string>
#include <vector>

#include "engine/app/engine.h"
#include "engine/app/log.h"
#include "engine/platform/system_language.h"
#include "replay/game_records.h"

namespace plumora {

// Reads and decodes the whole recording on each call, after the cheaper checks; an empty
// WhyUnplayable text means it can be played.
bool BestGameViewing::Available() {
  if (!engine::GameRun::Supported()) return false;
  std::optional<std::filesystem::path> best = GameRecords::BestEndlessFile();
  if (!best || !std::filesystem::exists(*best)) return false;
  engine::DecodedRecording decoded = GameRecords::ReadFile(*best);
  return decoded.recording && GameRecords::WhyUnplayable(*decoded.recording).empty();
}

bool BestGameViewing::Watch() {
  if (viewing_ || !Available()) return false;
  std::vector<std::string> arguments = {"--replay", GameRecords::BestEndlessFile()->string()};
  engine::Engine* engine = engine::Engine::Current();
  if (engine && engine->Setup().options.headless) arguments.push_back("--headless");
  // The replay speaks the language this run speaks.
  if (engine::Language language = engine::SystemLanguage(); language != engine::Language::Unknown)
    arguments.insert(arguments.end(), {"--language", std::string(engine::NameOf(language))});
  std::string error;
  // Pausing and hiding wait until the run has started, so a failed start leaves this game visible
  // and playing.
  viewing_ = engine::GameRun::Start(arguments, error);
  if (!viewing_) {
    engine::Log::Error("The best game cannot be shown: {}", error);
    return false;
  }
  if (engine) {
    engine->SendApplicationPause(true);
    engine->ShowWindow(false);
  }
  return true;
}

void BestGameViewing::Update() {
  if (viewing_ && viewing_->Ended()) Back();
}

void BestGameViewing::Back() {
  // Cleared even without an engine, so that Watch can start another viewing.
  viewing_.reset();
  if (engine::Engine* engine = engine::Engine::Current()) {
    engine->ShowWindow(true);
    engine->SendApplicationPause(false);
  }
}

}  // namespace plumora
