/*
 * Converts the game's events to analytics parameters and sends them, or queues them until the
 * service is ready. Start resets the state and launches both services; a good dependency check
 * then sets the ready flag, logs an init event and flushes the queue through SendEvent, all under
 * one recursive lock. The social service has its own atomic flag and holds no events back.
 */
#include "services/analytics/analytics_sdk_manager.h"

#include <type_traits>
#include <vector>

#include "engine/app/log.h"
#include "engine/platform/social_sdk.h"

namespace plumora {
namespace {

using engine::AnalyticsParameter;
using engine::Log;

AnalyticsParameter ToParameter(const std::string& key, const EventValue& value) {
  return std::visit(
      [&key](const auto& v) -> AnalyticsParameter {
        using T = std::decay_t<decltype(v)>;
        // Bool needs its own branch, as the last one would send true as the integer 1. There int 7
        // becomes a 64-bit 7, while float 0.5 is widened to a double.
        if constexpr (std::is_same_v<T, bool>)
          return {key, std::string(v ? "true" : "false")};
        else if constexpr (std::is_same_v<T, std::string>)
          return {key, v};
        else if constexpr (std::is_floating_point_v<T>)
          return {key, static_cast<double>(v)};
        else
          return {key, static_cast<std::int64_t>(v)};
      },
      value);
}

std::string ValueText(const engine::AnalyticsValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
          return v;
        else
          return fmt::format("{}", v);
      },
      value);
}

}  // namespace

void AnalyticsSDKManager::Start() {
  {
    std::lock_guard lock(eventCacheLock);
    analyticsReady_ = false;
    // A game that ended before its service was ready took its player's events with it; they are
    // not this game's to report.
    if (!eventCache.empty()) Log::Warning("analytics: {} events of the game before are dropped", eventCache.size());
    eventCache.clear();
  }
  socialReady_ = false;
  // Both services start after the flags are reset and the lock is released, so an answer arriving
  // at once is not overwritten by the reset.
  engine::AnalyticsSdk::CheckAndFixDependenciesAsync(
      [this](engine::DependencyStatus status) { OnDependencyStatus(status); });
  engine::SocialSdk::Init([this] { OnSocialInitialised(); });
}

void AnalyticsSDKManager::OnDependencyStatus(engine::DependencyStatus status) {
  if (status != engine::DependencyStatus::Available) {
    Log::Error("analytics: dependencies unavailable ({}), events stay queued", static_cast<int>(status));
    return;
  }
  std::lock_guard lock(eventCacheLock);
  analyticsReady_ = true;
  // Goes straight to the SDK before the flush, so this event precedes the kept ones.
  engine::AnalyticsSdk::LogEvent("SDK", {{"analytics_init", std::string("Success")}});
  CallInitializedMethods();
  Log::Info("初始化成功");
}

void AnalyticsSDKManager::OnSocialInitialised() {
  if (!engine::SocialSdk::IsInitialized()) return;
  Log::Info("social app events initialised");
  socialReady_ = true;
  engine::SocialSdk::ActivateApp();
}

bool AnalyticsSDKManager::IsAnalyticsReady() {
  std::lock_guard lock(eventCacheLock);
  return analyticsReady_;
}

void AnalyticsSDKManager::SendEvent(std::string_view eventName, const EventDictionary& dict) {
  if (eventName.empty()) {
    Log::Error("SendEvent error");
    return;
  }
  Log::Warning("SendEvent succeeful! ID: {}", eventName);
  // Converted before this call takes the lock, so threads sending at the same time do not wait for
  // each other's conversion.
  std::vector<AnalyticsParameter> parameters;
  parameters.reserve(dict.size());
  for (const auto& [key, value] : dict) parameters.push_back(ToParameter(key, value));

  std::lock_guard lock(eventCacheLock);
  if (analyticsReady_) {
    for (const AnalyticsParameter& p : parameters)
      Log::Warning("事件名: {0}, 参数: {1}, {2}", eventName, p.name, ValueText(p.value));
    engine::AnalyticsSdk::LogEvent(eventName, parameters);
    return;
  }
  // With 1000 events kept, the front one goes before the new one is added, so the queue stays at
  // 1000.
  if (eventCache.size() >= kMaxCachedEvents) {
    Log::Warning("analytics not ready: dropping the oldest kept event {}", eventCache.front().m_eventName);
    eventCache.pop_front();
  }
  // The unconverted parameters are kept, because the flush passes them through SendEvent again.
  eventCache.push_back({std::string(eventName), dict});
}

void AnalyticsSDKManager::CallInitializedMethods() {
  // Taken out first: whatever a send does, the kept events go out exactly once.
  std::deque<AnalyticsEvent> kept;
  kept.swap(eventCache);
  // The ready flag must already be set here, or SendEvent would queue each event again instead of
  // sending it.
  for (const AnalyticsEvent& event : kept) SendEvent(event.m_eventName, event.m_eventDict);
}

}  // namespace plumora
