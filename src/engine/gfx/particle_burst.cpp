/*
 * Simulates and draws a short burst of quads. Play seeds the generator and gives each particle its
 * velocity and scale, Update moves them until the lifetime is over, and PopulateMesh turns the
 * current positions into quads. Size and colour are not stored per step: they follow from the
 * shared age, so particles differ only in path and scale.
 */
#include "engine/gfx/particle_burst.h"

#include <algorithm>
#include <cmath>

#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/gui/sprite_resolver.h"
#include "engine/scene/component_registry.h"

namespace engine {

void ParticleBurst::Play() {
  // Zero must not reach the generator: xorshift maps zero to zero, and every particle would get
  // the same values.
  state_ = seed ? static_cast<uint32_t>(seed) : 1u;
  // Replaces leftovers of an earlier burst, so a replay starts at the origin; a negative count
  // gives no particles.
  particles_.assign(std::max(count, 0), {});
  // Each particle draws angle, speed and scale in this order. Changing the order or adding a draw
  // changes the look of every seed.
  for (Particle& p : particles_) {
    // Mostly upwards and sideways: a burst on a pile should be seen above it.
    float angle = 0.15f + NextUnit() * (3.14159265f - 0.3f);
    float speed = speedMin + NextUnit() * (speedMax - speedMin);
    p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
    // Used as a size factor from 0.7 up to 1.3 when drawing; nothing is rotated by it.
    p.spin = 0.7f + NextUnit() * 0.6f;
  }
  age_ = 0;
  playing_ = true;
}

float ParticleBurst::NextUnit() {
  // xorshift32: tiny, and the same sequence on every platform.
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  // 24 bits fit a float exactly, so the result is at least 0 and always below 1.
  return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void ParticleBurst::Update() {
  if (!playing_) return;
  float dt = Time::deltaTime();
  age_ += dt;
  for (Particle& p : particles_) {
    p.velocity.y += gravity * dt;
    p.position = p.position + p.velocity * dt;
  }
  if (age_ >= lifetime) {
    // The state is reset before the event, so a handler may call Play() and its new burst is kept.
    playing_ = false;
    particles_.clear();
    onFinished.Invoke();
  }
}

void ParticleBurst::SetSpritePath(const std::string& path) {
  spritePath_ = path;
  sprite_ = path.empty() ? nullptr : SpriteResolver::Resolve(path);
  if (!path.empty() && !sprite_) Log::Warning("ParticleBurst: no sprite at '{}'", path);
}

void ParticleBurst::PopulateMesh(GraphicMesh& mesh, const MeshContext&) {
  if (!playing_ || particles_.empty()) return;
  // A lifetime of zero or less counts as finished, which also avoids dividing by zero.
  float t = lifetime > 0 ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1.0f;
  Color c = Color{Lerp(startColor.r, endColor.r, t), Lerp(startColor.g, endColor.g, t),
                  Lerp(startColor.b, endColor.b, t), Lerp(startColor.a, endColor.a, t)} *
            DrawColor();
  Vector2 uv0{0, 1}, uv1{1, 0};
  if (sprite_ && sprite_->bitmap && sprite_->bitmap->width > 0 && sprite_->bitmap->height > 0) {
    mesh.texture = sprite_->bitmap.get();
    float bw = static_cast<float>(sprite_->bitmap->width), bh = static_cast<float>(sprite_->bitmap->height);
    // Bitmap rows run downwards, so the quad's lower corner takes the larger v. A 30x10 sprite at
    // (20, 10) in a 100x50 bitmap gives uv0 (0.2, 0.4) and uv1 (0.5, 0.2).
    uv0 = {sprite_->x / bw, (sprite_->y + sprite_->height) / bh};
    uv1 = {(sprite_->x + sprite_->width) / bw, sprite_->y / bh};
  }
  for (const Particle& p : particles_) {
    // With the default sizes, halfway through, the side is 34 - 14 = 20, so half is 10 times the
    // particle's factor.
    float half = 0.5f * (sizeStart + (sizeEnd - sizeStart) * t) * p.spin;
    mesh.AddQuad(p.position - Vector2{half, half}, p.position + Vector2{half, half}, c, uv0, uv1);
  }
}

void ParticleBurst::Register() {
  ComponentRegistry::Global().Register<ParticleBurst>("ParticleBurst", [](ComponentBinder<ParticleBurst>& b) {
    // The colour is inherited, so its member pointer has the base class's type; the cast makes it
    // one of ParticleBurst.
    b.Field("color", static_cast<Color ParticleBurst::*>(&ParticleBurst::color))
        .Field("count", &ParticleBurst::count)
        .Field("lifetime", &ParticleBurst::lifetime)
        .Field("speedMin", &ParticleBurst::speedMin)
        .Field("speedMax", &ParticleBurst::speedMax)
        .Field("gravity", &ParticleBurst::gravity)
        .Field("sizeStart", &ParticleBurst::sizeStart)
        .Field("sizeEnd", &ParticleBurst::sizeEnd)
        .Field("startColor", &ParticleBurst::startColor)
        .Field("endColor", &ParticleBurst::endColor)
        .Field("seed", &ParticleBurst::seed)
        .Property<std::string>("sprite", &ParticleBurst::spritePath, &ParticleBurst::SetSpritePath);
  });
}

}  // namespace engine
