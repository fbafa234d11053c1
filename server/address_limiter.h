#pragma once
// At most so many requests a second from one client address: a token bucket per address that
// refills continuously. It protects this process only; submissions per player are limited in the
// store, where every process sees them.
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rankd {

class AddressLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit AddressLimiter(double perSecond) : perSecond_(perSecond) {}

  // Whether a request from `address` at `now` is within the limit (and takes its token).
  bool Allow(const std::string& address, Clock::time_point now);

 private:
  struct Bucket {
    double tokens = 0;
    Clock::time_point filled;
  };
  double perSecond_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
  Clock::time_point lastSweep_;
};

}  // namespace rankd
