/*
 * Init starts a task that waits one frame, raises the shared flag and then calls back.
 */
#include "engine/platform/social_sdk.h"

#include <atomic>

#include "engine/app/log.h"
#include "engine/task/scheduler.h"
#include "engine/task/wait.h"

namespace engine {
namespace {

std::atomic<bool> initialized{false};

Task<> FinishInit(std::function<void()> onInitComplete) {
  co_await Wait::Frames(1);
  // Raised before the callback, so IsInitialized already answers true inside it. An empty callback
  // is skipped.
  initialized = true;
  if (onInitComplete) onInitComplete();
}

}  // namespace

void SocialSdk::Init(std::function<void()> onInitComplete) {
  TaskScheduler::Current().Start(FinishInit(std::move(onInitComplete)));
}

bool SocialSdk::IsInitialized() { return initialized; }

void SocialSdk::ActivateApp() { Log::Info("social app events: app activated"); }

}  // namespace engine
