#pragma once
// One place that turns "how do we draw this run" into a backend: a desktop window, an offscreen
// surface (headless runs that still want pixels, screenshots), or nothing at all.
#include <memory>
#include <string>

#include "engine/render/renderer.h"

namespace engine {

enum class RendererKind { Window, Offscreen, Null };

// `width` x `height` is the window size in points or the offscreen size in pixels; `title` is only
// used by a window. Empty (with the reason in `error`) when the backend cannot start.
std::unique_ptr<Renderer> CreateRenderer(RendererKind kind, int width, int height, const std::string& title,
                                         std::string* error = nullptr);

}  // namespace engine
