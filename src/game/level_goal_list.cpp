/*
 * Splits a goal string at its commas and pairs the elements into goals.
 */
#include "game/level_goal_list.h"

#include <algorithm>
#include <charconv>

namespace plumora {
namespace {

// The whole text must be a number: "6a" and an empty text both give 0.
int NumberOr0(std::string_view text) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

std::vector<LevelGoal> ParseSuccessCondition(std::string_view condition) {
  std::vector<std::string_view> elements;
  for (size_t start = 0; start <= condition.size();) {
    size_t end = std::min(condition.find(',', start), condition.size());
    elements.push_back(condition.substr(start, end - start));
    start = end + 1;
  }
  std::vector<LevelGoal> goals;
  // For "6,2,7" the loop stops at i = 2, so the lone 7 is dropped.
  for (size_t i = 0; i + 1 < elements.size(); i += 2)
    goals.push_back({std::string(elements[i]), NumberOr0(elements[i]), NumberOr0(elements[i + 1])});
  return goals;
}

}  // namespace plumora
