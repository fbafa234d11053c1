#pragma once
// Where the play window's box stands on this screen, worked out from the window's template and the
// interface's root canvas without building the window: the menu decides whether to offer Continue
// long before the play window first opens.
#include <optional>

#include "save/play_box.h"

namespace plumora {

// Empty while there is no root canvas, or when the template lacks the box, its walls, floor or lid.
std::optional<PlayBox> LaidOutPlayBox();

}  // namespace plumora
