#pragma once
// Clipping: everything beneath a node with a Mask or a RectMask2D is drawn and hit only inside
// that node's rect (its bounding box on screen, when the node is rotated). Masks nest by
// intersection. A Mask may hide its own graphic and keep only the clipping.
#include "engine/scene/component.h"

namespace engine {

class Mask final : public Component {
 public:
  bool showMaskGraphic = true;
};

class RectMask2D final : public Component {};

}  // namespace engine
