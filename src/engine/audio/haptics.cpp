#include "engine/audio/haptics.h"

#include <SDL.h>

#include <cstdint>

#include "engine/app/application.h"

namespace engine {
namespace {

struct Pulse {
  float strength;  // 0 to 1
  uint32_t milliseconds;
};
// A medium impact is a firm tap; the plain vibration is the long buzz phones give.
constexpr Pulse kMediumImpact{0.5f, 40};
constexpr Pulse kVibration{1.0f, 400};

// The first device that can rumble, opened on first use and reopened after it is unplugged.
class RumbleDevice {
 public:
  ~RumbleDevice() { Close(); }

  bool Play(Pulse pulse) {
    if (!Ready()) return false;
    if (controller_) {
      auto motor = static_cast<uint16_t>(pulse.strength * 0xFFFF);
      return SDL_GameControllerRumble(controller_, motor, motor, pulse.milliseconds) == 0;
    }
    return SDL_HapticRumblePlay(haptic_, pulse.strength, pulse.milliseconds) == 0;
  }

 private:
  bool Ready() {
    // Headless runs (tests, servers) never touch input devices.
    if (Application::IsHeadless()) return false;
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) Close();
    if (controller_ || haptic_) return true;
    if (!started_) {
      started_ = true;
      available_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER | SDL_INIT_HAPTIC) == 0;
    }
    if (!available_) return false;
    // The device lists only change when something is plugged in; look again only then.
    int joysticks = SDL_NumJoysticks(), haptics = SDL_NumHaptics();
    if (joysticks == seenJoysticks_ && haptics == seenHaptics_) return false;
    seenJoysticks_ = joysticks;
    seenHaptics_ = haptics;
    for (int i = 0; i < joysticks && !controller_; ++i) {
      if (!SDL_IsGameController(i)) continue;
      controller_ = SDL_GameControllerOpen(i);
      if (controller_ && !SDL_GameControllerHasRumble(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
      }
    }
    for (int i = 0; i < haptics && !controller_ && !haptic_; ++i) {
      haptic_ = SDL_HapticOpen(i);
      if (haptic_ && (!SDL_HapticRumbleSupported(haptic_) || SDL_HapticRumbleInit(haptic_) != 0)) {
        SDL_HapticClose(haptic_);
        haptic_ = nullptr;
      }
    }
    return controller_ || haptic_;
  }

  void Close() {
    if (controller_) SDL_GameControllerClose(controller_);
    if (haptic_) SDL_HapticClose(haptic_);
    controller_ = nullptr;
    haptic_ = nullptr;
    // Forget what was seen, so the next call looks for the device that replaces it.
    seenJoysticks_ = seenHaptics_ = -1;
  }

  bool started_ = false;
  bool available_ = false;
  int seenJoysticks_ = -1, seenHaptics_ = -1;
  SDL_GameController* controller_ = nullptr;
  SDL_Haptic* haptic_ = nullptr;
};

RumbleDevice& Device() {
  static RumbleDevice device;
  return device;
}

HapticsRecord& Recorded() {
  static HapticsRecord record;
  return record;
}

}  // namespace

void Haptics::Impact(HapticImpact) {
  ++Recorded().impacts;
  if (Device().Play(kMediumImpact))
    ++Recorded().rumbles;
  else
    Vibrate();
}

void Haptics::Vibrate() {
  ++Recorded().vibrations;
  if (Device().Play(kVibration)) ++Recorded().rumbles;
}

HapticsRecord Haptics::Record() { return Recorded(); }

void Haptics::ResetRecord() { Recorded() = {}; }

}  // namespace engine
