#pragma once
// The social network's app-events service of a desktop build. There is no such network here, so it
// reports itself initialised on the next frame and takes note of app activations in the log; the
// game's own activation event goes to the analytics file (analytics_sdk.h).
#include <functional>

namespace engine {

class SocialSdk {
 public:
  // Starts the service; `onInitComplete` runs on the main thread, from the running engine's next
  // task pass. Asked for without an engine it never completes.
  static void Init(std::function<void()> onInitComplete);
  static bool IsInitialized();
  static void ActivateApp();
};

}  // namespace engine
