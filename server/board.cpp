/*
 * Builds the text name of a board and packs lists of names into one newline-separated string and
 * back.
 */
#include "server/rank_store.h"

#include <algorithm>

namespace rankd {

std::string Board::Name() const {
  std::string name;
  switch (period) {
    case Period::Day: name = "day:" + std::to_string(number); break;
    case Period::Month: name = "month:" + std::to_string(number); break;
    case Period::AllTime: name = "all"; break;
  }
  // Day number 5 for country FR gives "day:5:c:FR"; an all-time name leaves number out.
  if (perCountry) name += ":c:" + country;
  return name;
}

std::string JoinBoardNames(const std::vector<Board>& boards) {
  std::string names;
  for (const Board& board : boards) names += (names.empty() ? "" : "\n") + board.Name();
  return names;
}

std::vector<std::string> SplitBoardNames(const std::string& names) {
  std::vector<std::string> split;
  for (size_t start = 0; start <= names.size();) {
    // At the last name end is names.size(), so start moves past it and the loop ends.
    size_t end = std::min(names.find('\n', start), names.size());
    split.push_back(names.substr(start, end - start));
    start = end + 1;
  }
  return split;
}

}  // namespace rankd
