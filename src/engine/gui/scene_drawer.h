#pragma once
// Draws a frame of the scene: clears to the main camera's background, then draws every canvas
// graphic in drawing order (see draw_list.h), placed through its canvas's view, faded by its canvas
// groups and clipped by its masks. Graphics that are fully transparent or entirely off screen are
// skipped. The frame loop calls this once per frame; screenshots call it on an offscreen renderer.
#include <cstdint>
#include <optional>

namespace engine {

class Renderer;
class Scene;

// A digest of every triangle, colour, picture and clip a frame sent, and of the output's size.
using FrameDigest = uint64_t;

// Draws the frame and returns true. Given the digest of the frame last shown, a frame that would
// send exactly the same is neither drawn nor presented (false), so a still screen costs no drawing.
bool DrawScene(Scene& scene, Renderer& renderer, std::optional<FrameDigest>* lastShown = nullptr);

}  // namespace engine
