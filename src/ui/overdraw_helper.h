#pragma once
// An image that takes pointer hits but never draws: the invisible click catcher behind windows
// whose background mode is Normal. It costs no fill, which matters for a full-screen rect.
#include "engine/gui/image.h"

namespace plumora {

class OverdrawHelper final : public engine::Image {
 public:
  void PopulateMesh(engine::GraphicMesh& /*mesh*/, const engine::MeshContext& /*context*/) override {}
};

}  // namespace plumora
