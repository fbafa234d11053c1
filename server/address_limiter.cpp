#include "server/address_limiter.h"

#include <algorithm>

namespace rankd {

bool AddressLimiter::Allow(const std::string& address, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  // Full buckets say nothing; dropping them now and then keeps the map as small as the clients
  // of the last seconds.
  if (now - lastSweep_ > std::chrono::seconds(10)) {
    std::erase_if(buckets_, [&](const auto& entry) {
      return std::chrono::duration<double>(now - entry.second.filled).count() * perSecond_ + entry.second.tokens >=
             perSecond_;
    });
    lastSweep_ = now;
  }
  auto [it, added] = buckets_.try_emplace(address, Bucket{perSecond_, now});
  Bucket& bucket = it->second;
  double elapsed = std::chrono::duration<double>(now - bucket.filled).count();
  bucket.tokens = std::min(perSecond_, bucket.tokens + elapsed * perSecond_);
  bucket.filled = now;
  if (bucket.tokens < 1) return false;
  bucket.tokens -= 1;
  return true;
}

}  // namespace rankd
