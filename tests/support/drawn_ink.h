#pragma once
// Where a drawn label's letters actually lie on the screen, for tests of labels that must keep
// clear of an icon or of a button's rounded ends. Texts are laid out when drawn, so a test takes a
// screenshot first.
#include <optional>
#include <string_view>

#include "engine/gui/text.h"
#include "engine/scene/scene_node.h"

namespace plumora::testing {

// Left and right screen pixels of a node's rect.
struct ScreenSpan {
  float left = 0, right = 0;
};
ScreenSpan SpanOf(const engine::SceneNode& node);

// A node's rect on the screen, in pixels from the lower left.
struct ScreenBox {
  float left = 0, bottom = 0, right = 0, top = 0;
};
ScreenBox BoxOf(const engine::SceneNode& node);

// The span from the first to the last column of the label's last drawing with any ink; empty
// before it was drawn or when nothing shows.
std::optional<ScreenSpan> InkOf(const engine::Text& label);

// How much room a button's label leaves between its ink and the icon on the button's left, and
// between its ink and the button's right end, in canvas units (1080 across a screen of
// `screenWidth` pixels); empty when the button lacks the icon or the label, or nothing was drawn.
struct LabelRoom {
  float fromIcon = 0, toEnd = 0;
};
std::optional<LabelRoom> RoomOfLabel(const engine::SceneNode& button, std::string_view label, int screenWidth);

}  // namespace plumora::testing
