#pragma once
// The start-up component of the game's one scene. When it starts it runs one resumable routine
// that switches the log off, brings the managers up in their fixed order, applies the frame rate
// and sound settings, preloads the first windows and finally hides the start-up cover.
#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/task/task.h"

namespace plumora {

class AppInit : public engine::Component {
 public:
  int targetFrameRate = 60;
  // The start-up cover, visible from launch until the routine's last step.
  engine::Ref<engine::SceneNode> softLoadingObj;
  // The pause between the window-preloading steps, in seconds.
  float delay = 0.2f;

  // A step of the routine: optionally timed with CorvelStopwatch and preceded by the 0.2 s delay.
  engine::Task<> RegisterNormalMethod(std::function<void()> method, bool enableDealy, bool enableStopWatch,
                                      std::string debugMethodName);
  // The same for a step that is itself a resumable task, run to its end before the stopwatch stops.
  engine::Task<> RegisterCorotinueMethod(std::function<engine::Task<>()> method, bool enableDealy,
                                         bool enableStopWatch, std::string debugMethodName);

  // True once the routine has run to its end.
  bool Finished() const { return finished_; }
  // Why start-up stopped (broken shipped data), as shown on the cover; empty when it did not.
  const std::string& StartupError() const { return startupError_; }

  static void Register();

 private:
  void Start() override;
  engine::Task<> StartRoutine();
  // Start-up cannot go on: the reason goes on the cover, where the player can see it.
  void ShowStartupError(const std::string& error);
  // The same for a reason that was reported already.
  void ShowOnCover(const std::string& error);

  bool finished_ = false;
  std::string startupError_;
};

}  // namespace plumora
