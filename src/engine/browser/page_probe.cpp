// What a script in the page (the browser tests) may ask the running game, the way the desktop's test
// harness asks it: where a node is on the canvas and what text it shows. Read-only.
#include <emscripten.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <string>
#include <string_view>
#include <vector>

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

void EveryActiveNamed(const engine::SceneNode& node, std::string_view name, std::vector<engine::SceneNode*>& found) {
  for (const auto& child : node.Children()) {
    if (!child->ActiveInHierarchy()) continue;
    if (child->Name() == name) found.push_back(child.get());
    EveryActiveNamed(*child, name, found);
  }
}

// Found, active, the centre and the size in canvas pixels (from the top-left corner), the node's
// own scale, the text of a Text or InputField on the node, and how many characters its label was
// last drawn with as the missing-glyph box (the field's label for a field).
nlohmann::json Facts(engine::SceneNode& node) {
  engine::Vector2 corners[4];
  node.WorldCorners(corners);
  engine::Camera* camera = engine::Camera::Main();
  auto toScreen = [camera](engine::Vector2 world) { return camera ? camera->WorldToScreenPoint(world) : world; };
  engine::Vector2 low = toScreen(corners[0]);
  engine::Vector2 high = toScreen(corners[2]);
  engine::Vector2 screen = (low + high) * 0.5f;
  nlohmann::json out = {{"found", true},
                        {"active", node.ActiveInHierarchy()},
                        {"x", screen.x},
                        {"y", static_cast<float>(engine::Screen::height()) - screen.y},
                        {"width", std::fabs(high.x - low.x)},
                        {"height", std::fabs(high.y - low.y)},
                        {"scale", node.LocalScale().x}};
  const engine::Text* label = node.GetComponent<engine::Text>();
  if (label) out["text"] = label->text();
  if (auto* field = node.GetComponent<engine::InputField>()) {
    out["text"] = field->text();
    label = field->textComponent.Get();
  }
  if (label && label->Drawn()) out["boxes"] = label->Drawn()->boxes;
  return out;
}

// The strings live until the next call.
const char* Describe(const char* pathOrName) {
  static std::string reply;
  engine::Engine* game = engine::Engine::Current();
  engine::SceneNode* node = game ? Lookup(game->GetScene(), pathOrName) : nullptr;
  reply = (node ? Facts(*node) : nlohmann::json{{"found", false}}).dump();
  return reply.c_str();
}

const char* DescribeEvery(const char* name) {
  static std::string reply;
  std::vector<engine::SceneNode*> found;
  if (engine::Engine* game = engine::Engine::Current()) {
    for (const auto& root : game->GetScene().Roots()) {
      if (!root->ActiveInHierarchy()) continue;
      if (root->Name() == name) found.push_back(root.get());
      EveryActiveNamed(*root, name, found);
    }
  }
  nlohmann::json out = nlohmann::json::array();
  for (engine::SceneNode* node : found) out.push_back(Facts(*node));
  reply = out.dump();
  return reply.c_str();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const char* plumora_probe(const char* pathOrName) { return Describe(pathOrName); }
// Every node of that name on screen, as plumora_probe describes one (the pieces on a board).
extern "C" EMSCRIPTEN_KEEPALIVE const char* plumora_probe_all(const char* name) { return DescribeEvery(name); }
