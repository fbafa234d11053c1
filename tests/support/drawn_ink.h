#pragma once
// Where a drawn label's letters actually lie on the screen, for tests of labels that must keep
// clear of an icon or of a button's rounded ends. Texts are laid out when drawn, so a test takes a
// screenshot first.
#include <optional>

#include "engine/gui/text.h"
#include "engine/scene/scene_node.h"

namespace plumora::testing {

// Left and right screen pixels of a node's rect.
struct ScreenSpan {
  float left = 0, right = 0;
};
ScreenSpan SpanOf(const engine::SceneNode& node);

// The span from the first to the last column of the label's last drawing with any ink; empty
// before it was drawn or when nothing shows.
std::optional<ScreenSpan> InkOf(const engine::Text& label);

}  // namespace plumora::testing
