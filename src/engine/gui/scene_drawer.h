#pragma once
// Draws a frame of the scene: clears to the main camera's background, then draws every canvas
// graphic in drawing order (see draw_list.h), placed through its canvas's view, faded by its canvas
// groups and clipped by its masks. Graphics that are fully transparent or entirely off screen are
// skipped. The frame loop calls this once per frame; screenshots call it on an offscreen renderer.
namespace engine {

class Renderer;
class Scene;

void DrawScene(Scene& scene, Renderer& renderer);

}  // namespace engine
