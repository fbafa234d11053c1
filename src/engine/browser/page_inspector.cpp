// What a script in the page (the browser tests) may ask the running game, the way the desktop's test
// harness asks it: where a node is on the canvas and what text it shows. Read-only.
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

#include "engine/app/engine.h"
#include "engine/gui/camera.h"
#include "engine/gui/input_field.h"
#include "engine/gui/screen.h"
#include "engine/gui/text.h"
#include "engine/scene/scene_node.h"

namespace {

// Windows keep hidden copies of some nodes (the game-over window has a score label too), so a name
// means the node of that name that is on screen, if one is.
engine::SceneNode* ActiveNamed(const engine::SceneNode& node, std::string_view name) {
  for (const auto& child : node.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Name() == name) return child.get();
    if (engine::SceneNode* found = ActiveNamed(*child, name)) return found;
  }
  return nullptr;
}

engine::SceneNode* Lookup(engine::Scene& scene, std::string_view pathOrName) {
  if (pathOrName.find('/') == std::string_view::npos) {
    for (const auto& root : scene.Roots()) {
      if (!root->ActiveInHierarchy()) continue;
      if (root->Name() == pathOrName) return root.get();
      if (engine::SceneNode* found = ActiveNamed(*root, pathOrName)) return found;
    }
  }
  return scene.Find(pathOrName);
}

// A JSON object: found, active, the centre in canvas pixels from the top-left corner, and the text
// of a Text or InputField on the node. The string lives until the next call.
const char* Describe(const char* pathOrName) {
  static std::string reply;
  nlohmann::json out{{"found", false}};
  engine::Engine* game = engine::Engine::Current();
  engine::SceneNode* node = game ? Lookup(game->GetScene(), pathOrName) : nullptr;
  if (node) {
    engine::Vector2 corners[4];
    node->WorldCorners(corners);
    engine::Vector2 world = (corners[0] + corners[2]) * 0.5f;
    engine::Camera* camera = engine::Camera::Main();
    engine::Vector2 screen = camera ? camera->WorldToScreenPoint(world) : world;
    out = {{"found", true},
           {"active", node->ActiveInHierarchy()},
           {"x", screen.x},
           {"y", static_cast<float>(engine::Screen::height()) - screen.y}};
    if (auto* text = node->GetComponent<engine::Text>()) out["text"] = text->text();
    if (auto* field = node->GetComponent<engine::InputField>()) out["text"] = field->text();
  }
  reply = out.dump();
  return reply.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* plumora_inspect(const char* pathOrName) { return Describe(pathOrName); }
