#pragma once
// A one-shot burst of particles on a canvas: when its node becomes active it throws `count`
// particles out from the node's origin, lets them fall, shrink and fade over `lifetime`, and then
// raises onFinished (a pool takes the effect back there). Each particle is a quad of the sprite,
// or of plain colour without one. The spread is the same for every burst of one effect (a small
// generator of its own, seeded from `seed`), so headless runs stay repeatable.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/gui/graphic.h"
#include "engine/render/sprite.h"

namespace engine {

class ParticleBurst : public Graphic {
 public:
  // A burst is seen, never touched.
  ParticleBurst() { raycastTarget = false; }

  int count = 14;
  float lifetime = 0.55f;
  // Canvas units per second.
  float speedMin = 250, speedMax = 650;
  float gravity = -1400;
  float sizeStart = 34, sizeEnd = 6;
  Color startColor = Color::White();
  Color endColor{1, 1, 1, 0};
  int seed = 1;

  Action<> onFinished;

  bool IsPlaying() const { return playing_; }
  void Play();

  void SetSpritePath(const std::string& path);
  const std::string& spritePath() const { return spritePath_; }

  void PopulateMesh(GraphicMesh& mesh, const MeshContext& context) override;

  static void Register();

 private:
  struct Particle {
    Vector2 position, velocity;
    float spin = 0;
  };

  void OnEnable() override { Play(); }
  void Update() override;
  float NextUnit();

  std::shared_ptr<Sprite> sprite_;
  std::string spritePath_;
  std::vector<Particle> particles_;
  float age_ = 0;
  bool playing_ = false;
  uint32_t state_ = 1;
};

}  // namespace engine
