/*
 * Holds the current clock in one function-local static, created on first use.
 */
#include "engine/core/clock.h"

namespace engine {
namespace {
std::shared_ptr<const Clock>& Installed() {
  static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
  return clock;
}
}  // namespace

const Clock& Clock::Current() { return *Installed(); }

// A reference from an earlier Current() outlives this call only if something else still owns the
// replaced clock.
void Clock::Install(std::shared_ptr<const Clock> clock) {
  Installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

}  // namespace engine
