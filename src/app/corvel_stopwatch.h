#pragma once
// A process-wide stopwatch for timing start-up steps: Start() before a step, End(name) after it,
// and the step's whole milliseconds go to the log. Main thread only.
#include <chrono>
#include <string_view>

namespace plumora {

class CorvelStopwatch {
 public:
  static void Start();
  // Logs the time since Start(); an End() without a Start() only logs the mistake.
  static void End(std::string_view methodName);

 private:
  static inline std::chrono::steady_clock::time_point sw;
  static inline bool startRecord = false;  // between Start and End
};

}  // namespace plumora
