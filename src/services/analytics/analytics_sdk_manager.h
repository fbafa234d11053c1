#pragma once
// The one sender of analytics events. It starts the analytics and social app-events services,
// turns the game's parameters into the service's types, and keeps the events that come before the
// analytics service is ready; once it is, they go out in the order they were sent, and later
// events go straight through.
//
//   AnalyticsSDKManager::Instance().SendEvent("s_retry_click", {{"status", 0}});
//
// The game's events have one operation each in WatermelonEvent; send through those.
#include <atomic>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string_view>

#include "core/singleton.h"
#include "engine/platform/analytics_sdk.h"
#include "services/analytics/analytics_event.h"

namespace plumora {

class AnalyticsSDKManager : public Singleton<AnalyticsSDKManager> {
 public:
  // Events kept while the service is not ready. A service that never gets ready must not grow
  // the game's memory without end, so beyond this the oldest are dropped.
  static constexpr std::size_t kMaxCachedEvents = 1000;

  // Starts both services on the frames of the game booting now. Until the analytics service is
  // ready again, events wait: a process that boots a second game (the replay checker going
  // through recordings, a test) had its first check end with the first game, and the new game's
  // events go to the new game's data folder after the new check's own line, without the events
  // the first game left waiting.
  void Start();

  // Any thread may send. An empty name sends nothing.
  void SendEvent(std::string_view eventName, const EventDictionary& dict = {});

  bool IsAnalyticsReady();
  bool IsSocialReady() const { return socialReady_; }

 private:
  friend class Singleton<AnalyticsSDKManager>;
  AnalyticsSDKManager() = default;

  void OnDependencyStatus(engine::DependencyStatus status);
  void OnSocialInitialised();
  // Sends every kept event; called with the lock held and the ready flag set.
  void CallInitializedMethods();

  // The flag is read and set only under the lock, so an event sent on another thread while the
  // kept ones go out waits for them and follows them, and none slips into the cache after the
  // flush. Recursive: the flush sends through SendEvent.
  bool analyticsReady_ = false;
  std::atomic<bool> socialReady_{false};
  static inline std::recursive_mutex eventCacheLock;
  static inline std::deque<AnalyticsEvent> eventCache;
};

}  // namespace plumora
