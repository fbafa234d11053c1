/*
 * Runs frames until running_ drops, a quit is requested or the optional frame count is reached.
 * Headless runs are never slowed; otherwise Pace fills out frames for which SleepWhileStill
 * returned false.
 */
#include <SDL.h>

#include <thread>

#include "engine/app/application.h"
#include "engine/app/engine.h"

namespace engine {

void Engine::Run() {
  const std::optional<int>& frames = setup_.options.frames;
  while (running_ && !Application::QuitRequested() && (!frames || framesRun_ < *frames)) {
    uint64_t start = SDL_GetPerformanceCounter();
    RunFrame();
    if (!setup_.options.headless && !SleepWhileStill()) Pace(start);
  }
  // Still running here means a quit request or the frame count ended the loop.
  if (running_) BroadcastQuit();
}

void Engine::Pace(uint64_t frameStartTicks) {
  int fps = Application::targetFrameRate();
  if (fps <= 0) return;
  // At 60 fps the budget is about 16.7 ms, so a 5 ms frame sleeps about 11.7 ms.
  double budget = 1.0 / fps;
  double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStartTicks) / SDL_GetPerformanceFrequency();
  if (spent < budget) std::this_thread::sleep_for(std::chrono::duration<double>(budget - spent));
}

}  // namespace engine
