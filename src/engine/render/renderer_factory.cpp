/*
 * Maps a kind to a new backend the caller owns; the window and offscreen factories receive
 * `error`, while the null renderer leaves it untouched.
 */
#include "engine/render/renderer_factory.h"

#include "engine/render/null_renderer.h"
#include "engine/render/software_renderer.h"
#include "engine/render/window_renderer.h"

namespace engine {

std::unique_ptr<Renderer> CreateRenderer(RendererKind kind, int width, int height, const std::string& title,
                                         std::string* error) {
  switch (kind) {
    case RendererKind::Window:
      return WindowRenderer::Create(title, width, height, error);
    case RendererKind::Offscreen:
      return SoftwareRenderer::Create(width, height, error);
    case RendererKind::Null:
      return std::make_unique<NullRenderer>(width, height);
  }
  // Reached only by a value outside the enumerators, such as a cast 3; `error` may be null.
  if (error) *error = "unknown renderer kind";
  return nullptr;
}

}  // namespace engine
