/*
 * Lends out pooled bursts by level and gets them back on two paths: the burst's own finished
 * event, or Recycle for those still out. Init has to run before Get, which returns null for a
 * level without a pool. pools_ owns the pools, taken_ lists what is out now, and wired_ remembers
 * which bursts already carry the finished handler.
 */
#include "game/main_game_particle_loader.h"

#include <algorithm>
#include <fmt/format.h>

#include "config/tavol_config_controller.h"
#include "engine/assets/resources.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/template.h"

namespace plumora {

std::string MainGameParticleLoader::EffectPath(int level) {
  return level <= 9 ? fmt::format("Art/eff/Particle_0{}", level) : fmt::format("Art/eff/Particle_{}", level);
}

void MainGameParticleLoader::Init() {
  if (!parent_Particle) parent_Particle = &Node();
  const auto* table = TavolConfigController::Instance().GetTavolWatermelon_Skin_Level_RelationshipConfig();
  if (!table) return;
  for (const auto& row : table->DataList()) {
    // Rows may repeat a level, and Init may run again: a pool once built is kept.
    if (pools_.contains(row.Level)) continue;
    auto effect = engine::Resources::Load<engine::Template>(EffectPath(row.Level));
    if (!effect) continue;
    // The pool clones its own prototype; the first instance only shows it the way.
    engine::SceneNode& sample = effect->Instantiate(parent_Particle.Get());
    sample.SetActive(false);
    if (auto* burst = sample.GetComponent<engine::ParticleBurst>())
      pools_[row.Level] = std::make_unique<GObjPool<engine::ParticleBurst>>(*parent_Particle, *burst, 0);
    engine::Destroy(sample);
  }
}

engine::ParticleBurst* MainGameParticleLoader::Get(int level) {
  auto it = pools_.find(level);
  if (it == pools_.end()) return nullptr;
  engine::ParticleBurst* burst = it->second->GetObj();
  if (!burst) return nullptr;
  // Pooled bursts come round again, and a second subscription would run TakeBack twice for one
  // finish.
  bool wired = std::any_of(wired_.begin(), wired_.end(), [&](const auto& r) { return r.Get() == burst; });
  if (!wired) {
    wired_.emplace_back(burst);
    burst->onFinished.Subscribe(burst, [this, level, burst] { TakeBack(level, *burst); });
  }
  taken_.push_back({level, burst});
  return burst;
}

void MainGameParticleLoader::TakeBack(int level, engine::ParticleBurst& burst) {
  // Struck off the list, so a later Recycle does not hand the same burst to its pool again.
  std::erase_if(taken_, [&](const Taken& t) { return t.burst.Get() == &burst; });
  if (auto it = pools_.find(level); it != pools_.end()) it->second->RecycleObj(&burst);
}

void MainGameParticleLoader::Recycle() {
  // The loop walks a moved-out list, so it stays valid even if recycling a burst leads to
  // TakeBack, which erases from taken_.
  std::vector<Taken> out = std::move(taken_);
  taken_.clear();
  for (Taken& t : out)
    if (auto* burst = t.burst.Get())
      if (auto it = pools_.find(t.level); it != pools_.end()) it->second->RecycleObj(burst);
}

void MainGameParticleLoader::Register() {
  engine::ComponentRegistry::Global().Register<MainGameParticleLoader>(
      "MainGameParticleLoader", [](auto& b) { b.Field("parent_Particle", &MainGameParticleLoader::parent_Particle); });
}

}  // namespace plumora
