/*
 * One shared table, replaced whole by SetNames, gives each layer its index. Since the table keeps
 * "Default" through every replacement, the fallback in IndexOf finds an entry.
 */
#include "engine/gui/sorting_layers.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<std::string>& Table() {
  static std::vector<std::string> names{"Default"};
  return names;
}
}  // namespace

const std::vector<std::string>& SortingLayers::Names() { return Table(); }

void SortingLayers::SetNames(std::vector<std::string> names) {
  std::vector<std::string> table;
  // {"UI", "FX", "UI"} becomes {"Default", "UI", "FX"}; a list that names "Default" keeps it at
  // its own place.
  if (std::find(names.begin(), names.end(), "Default") == names.end()) table.push_back("Default");
  for (auto& name : names)
    if (std::find(table.begin(), table.end(), name) == table.end()) table.push_back(std::move(name));
  Table() = std::move(table);
}

int SortingLayers::IndexOf(std::string_view name) {
  const auto& table = Table();
  auto at = [&](std::string_view n) -> int {
    auto it = std::find(table.begin(), table.end(), n);
    return it == table.end() ? -1 : static_cast<int>(it - table.begin());
  };
  int index = at(name);
  return index >= 0 ? index : at("Default");
}

}  // namespace engine
