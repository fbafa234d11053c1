#pragma once
// UTC "now" for the game-day rules. The running game uses the system clock; tests install a fixed
// clock so they can stand at any instant.
#include <chrono>
#include <memory>

namespace engine {

using UtcTime = std::chrono::sys_seconds;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcTime Now() const = 0;

  // The clock the game reads. Never empty: the system clock until another is installed.
  static const Clock& Current();
  // Installs `clock` (nullptr restores the system clock).
  static void Install(std::shared_ptr<const Clock> clock);
};

class SystemClock final : public Clock {
 public:
  UtcTime Now() const override {
    return std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now());
  }
};

class FixedClock final : public Clock {
 public:
  explicit FixedClock(UtcTime now) : now_(now) {}
  UtcTime Now() const override { return now_; }
  void Set(UtcTime now) { now_ = now; }
  void Advance(std::chrono::seconds by) { now_ += by; }

 private:
  UtcTime now_;
};

}  // namespace engine
