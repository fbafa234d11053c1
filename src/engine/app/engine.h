#pragma once
// The Engine owns one running game: the scene, the task scheduler, the tweens, the renderer and the
// frame loop. In a window it paces itself to the target frame rate and reads the OS's events, and a
// frame that would show what is shown already is not drawn: while nothing moves, waits or is
// touched, the loop sleeps until the next event or the next timed task. In headless mode every
// frame lasts exactly 1/60 s, so a run is repeatable.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/command_line.h"
#include "engine/gui/scene_drawer.h"
#include "engine/net/http_client.h"
#include "engine/render/renderer.h"
#include "engine/replay/frame_recorder.h"
#include "engine/replay/recording.h"
#include "engine/scene/scene.h"
#include "engine/task/scheduler.h"
#include "engine/tween/tween_manager.h"

struct SDL_WindowEvent;

namespace engine {

// Keys of a player watching a recording: they steer the viewer and never reach the game.
enum class WatchKey { PauseResume, Faster, Slower, Leave };

struct EngineSetup {
  LaunchOptions options;
  // Keep player data in memory only (the harness); otherwise a SQLite file in the data folder.
  bool memoryStore = false;
  // Seconds per headless frame.
  float fixedDelta = 1.0f / 60.0f;
  // Headless frames that last these seconds in turn instead of fixedDelta, as a window's frames
  // come unevenly; tests of recordings made in a window use them.
  std::vector<float> frameLengths;
};

class Engine {
 public:
  explicit Engine(EngineSetup setup);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Opens the window (or not), the renderer and the player data. False with `error` on failure.
  bool Start(std::string& error);
  // Runs frames until the window closes, the game quits or the requested frame count is reached.
  // In the browser the frames are the page's animation frames, and the call does not return.
  void Run();
  // One whole frame.
  void RunFrame();
  // One whole frame of the given length, as a window's frame of that length would run.
  void RunFrameOf(float seconds);
  // A recorded frame again: its length and its input instead of the clock's and the OS's.
  void RunRecordedFrame(const RecordedFrame& frame);
  // While a recording plays in the window: reads the OS's events for the window alone (closing it
  // ends the run) and hands the watching keys to `onKey`; no pointer, key or focus change reaches
  // the game, which hears only the recording.
  void PollEventsWhileWatching(const std::function<void(WatchKey)>& onKey);
  // Draws the scene as it stands, without a frame: what a paused viewer shows over it changed.
  void ShowScene();
  bool Running() const { return running_; }
  // Hides the window while another run of the game stands in for it, and shows it again.
  void ShowWindow(bool shown);
  // Runs `action` once, in the next frame, right after the given part of the frame.
  void AfterPhaseOfNextFrame(FramePhase phase, std::function<void()> action);
  FrameRecorder& Recorder() { return recorder_; }

  // Draws the current scene offscreen at the window size and writes a PNG.
  bool Screenshot(const std::string& path, std::string& error);

  Scene& GetScene() { return scene_; }
  Renderer& GetRenderer() { return *renderer_; }
  const EngineSetup& Setup() const { return setup_; }
  int64_t FramesRun() const { return framesRun_; }
  // Raises the pause callback as a phone does when the app goes to the background.
  void SendApplicationPause(bool paused);

  static Engine* Current();

 private:
  void Step(uint32_t ticks, const RecordedFrame* replayed);
  void EndPhase(FramePhase phase);
  void PollEvents();
  // Keeps the window's picture right after it was resized or uncovered.
  void WindowChanged(const SDL_WindowEvent& event);
  void BroadcastQuit();
  void ConnectTextInput();
  Vector2 ScreenPoint(float x, float yFromTop) const;
  void Render(Renderer& target);
  // After a frame that showed nothing new, with nothing running that could change the screen
  // unseen: sleeps until an event or the next timed task and says so; false when it did not sleep.
  bool SleepWhileStill();
  void Pace(uint64_t frameStartTicks);
  void Shutdown();

  EngineSetup setup_;
  TaskScheduler tasks_;
  TaskScheduler::Scope tasksScope_{tasks_};
  TweenManager tweens_;
  TweenManager::Scope tweensScope_{tweens_};
  HttpClient http_;
  HttpClient::Scope httpScope_{http_};
  Scene scene_;
  std::unique_ptr<Renderer> renderer_;
  bool sdlStarted_ = false;
  bool audioOpen_ = false;
  bool running_ = false;
  bool paused_ = false;
  int64_t framesRun_ = 0;
  uint64_t lastFrameTicks_ = 0;
  std::optional<FrameDigest> lastShown_;
  bool frameShown_ = true;
  bool sawEvents_ = false;
  double sleptSeconds_ = 0;
  FrameRecorder recorder_;
  std::optional<FramePhase> hookPhase_;
  bool hookArmed_ = false;
  std::function<void()> hook_;
};

}  // namespace engine
