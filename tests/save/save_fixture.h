#pragma once
// Each save test stands in its own scene, on an empty in-memory store, at a fixed UTC instant.
// Restart() drops the scene with its managers, as closing the game does, and opens a new one on
// the same store, so the next Instance() loads everything again from the stored texts.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

#include "engine/core/clock.h"
#include "engine/scene/scene.h"
#include "engine/store/memory_store.h"
#include "engine/store/player_prefs.h"

namespace plumora {

inline engine::UtcTime Utc(std::chrono::year_month_day day, std::chrono::hours h = std::chrono::hours{0},
                           std::chrono::minutes m = std::chrono::minutes{0},
                           std::chrono::seconds s = std::chrono::seconds{0}) {
  return engine::UtcTime{std::chrono::sys_days{day}} + h + m + s;
}

class SaveTest : public ::testing::Test {
 protected:
  SaveTest() {
    engine::PlayerPrefs::Install(std::make_unique<engine::MemoryStore>());
    engine::Clock::Install(clock_);
    scene_.emplace();
  }
  ~SaveTest() override {
    scene_.reset();
    engine::Clock::Install(nullptr);
    engine::PlayerPrefs::Install(nullptr);
  }

  void At(engine::UtcTime now) { clock_->Set(now); }
  void Restart() {
    scene_.reset();
    scene_.emplace();
  }
  // One frame of the scene: pending starts, then every Update.
  void Frame() {
    scene_->RunStarts();
    scene_->RunUpdate();
  }

  std::shared_ptr<engine::FixedClock> clock_ =
      std::make_shared<engine::FixedClock>(Utc(std::chrono::year{2026} / 3 / 10, std::chrono::hours{12}));
  std::optional<engine::Scene> scene_;
};

}  // namespace plumora
