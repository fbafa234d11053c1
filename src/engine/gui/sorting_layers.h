#pragma once
// The project's sorting layers, drawn in list order: every canvas on a later layer draws above
// every canvas on an earlier one, whatever their orders within the layer. A name that is not in the
// table sorts as "Default", as Unity does.
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SortingLayers {
 public:
  static const std::vector<std::string>& Names();
  // Replaces the table. "Default" goes first when the list lacks it; duplicates are dropped.
  static void SetNames(std::vector<std::string> names);
  // The position of the layer in the table; that of "Default" for an unknown name.
  static int IndexOf(std::string_view name);
};

}  // namespace engine
