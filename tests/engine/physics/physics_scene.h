#pragma once
// A small physics scene for the tests: balls, walls and a recorder of contact callbacks. Steps are
// taken one fixed step at a time, so a test can say on which step something happened.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/colliders.h"
#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/scene/scene.h"

namespace engine::physics_testing {

// Writes "<step> <receiver> <event> <other>" for every callback it receives.
class Recorder : public Component {
 public:
  std::vector<std::string>* log = nullptr;
  const int* step = nullptr;
  std::function<void(Collider2D& other)> onEnter;
  std::vector<Collision2D> collisions;  // every Collision2D received, in order

 private:
  void Write(const char* event, Collider2D& other) {
    log->push_back(std::to_string(*step) + " " + Node().Name() + " " + event + " " + other.Node().Name());
  }
  void OnCollisionEnter2D(const Collision2D& c) override {
    Write("enter", *c.collider);
    collisions.push_back(c);
    if (onEnter) onEnter(*c.collider);
  }
  void OnCollisionStay2D(const Collision2D& c) override {
    Write("stay", *c.collider);
    collisions.push_back(c);
  }
  void OnCollisionExit2D(const Collision2D& c) override {
    Write("exit", *c.collider);
    collisions.push_back(c);
  }
  void OnTriggerEnter2D(Collider2D& other) override {
    Write("trigger-enter", other);
    if (onEnter) onEnter(other);
  }
  void OnTriggerExit2D(Collider2D& other) override { Write("trigger-exit", other); }
};

class PhysicsScene : public testing::Test {
 protected:
  PhysicsScene() {
    Physics2D::Reset();
    Time::Reset();
  }
  ~PhysicsScene() override { Time::Reset(); }

  SceneNode& Ball(std::string name, Vector2 position, float radius = 0.5f, SceneNode* parent = nullptr) {
    SceneNode& node = scene.CreateNode(std::move(name), parent);
    node.SetPosition(position);
    node.AddComponent<Rigidbody2D>();
    node.AddComponent<CircleCollider2D>().SetRadius(radius);
    return node;
  }
  // A static box collider: a wall or the floor.
  SceneNode& Wall(std::string name, Vector2 center, Vector2 size) {
    SceneNode& node = scene.CreateNode(std::move(name));
    node.SetPosition(center);
    node.AddComponent<BoxCollider2D>().SetSize(size);
    return node;
  }
  Recorder& Record(SceneNode& node) {
    auto& r = node.AddComponent<Recorder>();
    r.log = &log;
    r.step = &step;
    return r;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) {
      ++step;
      Physics2D::Step(Physics2D::kFixedStep);
    }
  }
  void Seconds(float seconds) { Steps(static_cast<int>(std::lround(seconds / Physics2D::kFixedStep))); }
  // The lines of the log that mention `fragment`.
  std::vector<std::string> LogWith(const std::string& fragment) const {
    std::vector<std::string> out;
    for (auto& line : log)
      if (line.find(fragment) != std::string::npos) out.push_back(line);
    return out;
  }

  Scene scene;
  std::vector<std::string> log;
  int step = 0;
};

}  // namespace engine::physics_testing
