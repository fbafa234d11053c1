#pragma once
// Haptic feedback. A phone gives a short impact pulse; on a desktop the nearest thing is the rumble
// of a game controller or a force-feedback device, used when one is plugged in. Without one the
// call falls back to the plain vibration, which on a desktop has nothing to shake. Failures of the
// device are swallowed: a missed buzz must never disturb play.
//
// Every call is counted, so tests (which run headless, where no device is ever opened) can see
// what the game asked for.

namespace engine {

// The one strength the game asks for.
enum class HapticImpact { Medium };

struct HapticsRecord {
  int impacts = 0;     // Impact calls
  int rumbles = 0;     // pulses a device actually played
  int vibrations = 0;  // plain vibrations, asked for directly or as the fallback of an impact
};

class Haptics {
 public:
  // A short pulse on a rumble device; the plain vibration when there is none or it refuses.
  static void Impact(HapticImpact impact);
  // The plain vibration: a longer full-strength rumble where a device exists, else nothing to feel.
  static void Vibrate();

  static HapticsRecord Record();
  static void ResetRecord();
};

}  // namespace engine
