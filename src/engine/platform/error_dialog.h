#pragma once
// A dialog with an error for a player who has no terminal: the game could not even show its own
// screens. Blocks until the player closes it; does nothing where no display can show it.
#include <string>

namespace engine {

void ShowErrorDialog(const std::string& title, const std::string& message);

}  // namespace engine
