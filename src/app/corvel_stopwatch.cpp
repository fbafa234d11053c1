/*
 * Measures one span of real time at a time in static state shared by all callers, so timings
 * cannot nest.
 */
#include "app/corvel_stopwatch.h"

#include "engine/app/log.h"

namespace plumora {

void CorvelStopwatch::Start() {
  startRecord = true;
  // A second Start before End begins the timing again.
  sw = std::chrono::steady_clock::now();
}

void CorvelStopwatch::End(std::string_view methodName) {
  if (!startRecord) {
    engine::Log::Error("CorvelStopwatch Start and End Method应该配对使用");
    return;
  }
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sw);
  engine::Log::Info("Stopwatch total:{} ms ----------{}", elapsed.count(), methodName);
  startRecord = false;
}

}  // namespace plumora
