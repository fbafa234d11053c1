#pragma once
// What the game asks of the running application: the frame rate it wants, where its data lives,
// whether a display exists, and a way to quit.
#include <filesystem>

namespace engine {

class Application {
 public:
  static int targetFrameRate() { return state().targetFrameRate; }
  // Frames per second the window loop aims for; 0 or less means as fast as the display allows.
  static void SetTargetFrameRate(int fps) { state().targetFrameRate = fps; }
  static bool IsHeadless() { return state().headless; }
  static const std::filesystem::path& persistentDataPath() { return state().dataPath; }
  // The run was given its data folder (--data-dir): whatever it writes stays inside that folder.
  static bool dataFolderGiven() { return state().dataFolderGiven; }
  static void Quit() { state().quitRequested = true; }
  static bool QuitRequested() { return state().quitRequested; }

 private:
  friend class Engine;
  struct State {
    int targetFrameRate = 60;
    bool headless = true;
    bool quitRequested = false;
    std::filesystem::path dataPath;
    bool dataFolderGiven = false;
  };
  static State& state() {
    static State s;
    return s;
  }
};

}  // namespace engine
