#pragma once
// Shared by the configuration tests: running a loader task to its end, the shipped table files,
// and standing the process in another locale for a while.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"
#include "engine/core/time.h"
#include "engine/task/scheduler.h"

namespace plumora::testing_config {

// Runs `task` frame by frame, completing asset loads in between, until it returns.
template <class T>
std::optional<T> RunToEnd(engine::Task<T> task, int maxFrames = 100) {
  engine::TaskScheduler scheduler;
  engine::TaskScheduler::Scope scope(scheduler);
  std::optional<T> result;
  auto runner = [](engine::Task<T> inner, std::optional<T>* out) -> engine::Task<> {
    *out = co_await std::move(inner);
  };
  scheduler.Start(runner(std::move(task), &result));
  for (int frame = 0; frame < maxFrames && !result; ++frame) {
    engine::Time::BeginFrame(1 / 60.0f);
    engine::Resources::PollAsync();
    scheduler.ResumeFrame();
    scheduler.ResumeEndOfFrame();
  }
  return result;
}

// The packaged text of a file, read from the build's assets.
inline std::string ShippedText(const std::string& path) {
  engine::Resources::SetSource(nullptr);
  auto text = engine::Resources::Load<engine::TextAsset>(path);
  EXPECT_TRUE(text) << path << " is not among the packaged assets";
  return text ? text->Text() : std::string();
}

// Sets the locale variable the system language is read from first, and puts it back afterwards.
class LanguageEnvironment {
 public:
  explicit LanguageEnvironment(const char* value) {
    if (const char* old = getenv("LANGUAGE")) previous_ = old;
    setenv("LANGUAGE", value, 1);
  }
  ~LanguageEnvironment() { previous_ ? setenv("LANGUAGE", previous_->c_str(), 1) : unsetenv("LANGUAGE"); }
  LanguageEnvironment(const LanguageEnvironment&) = delete;
  LanguageEnvironment& operator=(const LanguageEnvironment&) = delete;

 private:
  std::optional<std::string> previous_;
};

}  // namespace plumora::testing_config
