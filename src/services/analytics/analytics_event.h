#pragma once
// One analytics event as the game hands it over: a name and its parameters, in the order they
// were added. A parameter holds one of the types the analytics service can carry.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace plumora {

using EventValue = std::variant<int, std::int64_t, float, double, std::string, bool>;
using EventDictionary = std::vector<std::pair<std::string, EventValue>>;

// An event sent before the analytics service was ready, waiting with its own copy of its
// parameters.
struct AnalyticsEvent {
  std::string m_eventName;
  EventDictionary m_eventDict;
};

}  // namespace plumora
