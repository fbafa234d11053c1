#pragma once
// How this platform opens a URL that OpenUrl has already checked: a program of the desktop's, or a
// new tab of the browser the game runs in.
#include <string>

namespace engine {

// False, logged, when the URL could not be handed on.
bool LaunchUrl(std::string url);

}  // namespace engine
