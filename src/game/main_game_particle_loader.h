#pragma once
// The merge bursts of the play window, one pool per fruit level ("Art/eff/Particle_05" for level
// 5). A burst goes back to its pool by itself when it has finished, so after each level has burst
// once, merging allocates nothing.
#include <map>
#include <memory>
#include <vector>

#include "core/gobj_pool.h"
#include "engine/gfx/particle_burst.h"
#include "engine/scene/component.h"

namespace plumora {

class MainGameParticleLoader : public engine::Component {
 public:
  engine::Ref<engine::SceneNode> parent_Particle;

  // Builds the pools for every level of the skin-level table that has an effect.
  void Init();
  // A playing burst of the level, or null when the level has no effect.
  engine::ParticleBurst* Get(int level);
  // Takes back every burst still out.
  void Recycle();

  // "Particle_0" and the level up to 9, "Particle_" and the level from 10 on.
  static std::string EffectPath(int level);
  static void Register();

 private:
  struct Taken {
    int level;
    engine::Ref<engine::ParticleBurst> burst;
  };
  void TakeBack(int level, engine::ParticleBurst& burst);

  std::map<int, std::unique_ptr<GObjPool<engine::ParticleBurst>>> pools_;
  std::vector<Taken> taken_;
  std::vector<engine::Ref<engine::ParticleBurst>> wired_;
};

}  // namespace plumora
