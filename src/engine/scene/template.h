#pragma once
// Object templates: a JSON description of a node tree with its components, validated when it is
// read and cloned into live nodes any number of times. A node may instantiate another template in
// place ("template": "UIPrefabs/Common/Button") and override its name, activity, placement, and add
// components and children. Errors name the file and the JSON path of the offending value.
//
//   { "name": "Panel", "active": true, "tag": "Untagged", "layer": 5,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5], "pos": [0,0], "size": [0,0] },
//     "position": [x, y, z], "rotation": 0, "scale": [1, 1],
//     "components": [ { "type": "Image", "enabled": true, "color": "#ffffff" } ],
//     "children": [ ... ] }
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "engine/assets/asset.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene.h"

namespace engine {

class Template;

struct TemplateNode {
  struct RectSpec {
    Vector2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, pos{}, size{100, 100};
  };
  struct ComponentSpec {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<std::pair<const PropertyInfo*, nlohmann::json>> values;
  };

  std::optional<std::string> name;
  std::optional<bool> active;
  std::optional<std::string> tag;
  std::optional<int> layer;
  std::optional<RectSpec> rect;
  std::optional<Vector3> position;
  std::optional<float> rotation;
  std::optional<Vector3> scale;
  std::vector<ComponentSpec> components;
  std::vector<TemplateNode> children;
  std::shared_ptr<const Template> nested;
};

// Loaded by asset path like any packaged resource: Resources::Load<Template>("UIPrefabs/UI Root").
class Template : public Asset {
 public:
  // Finds a nested template by asset path; empty when there is none.
  using NestedLoader = std::function<std::shared_ptr<const Template>(const std::string& path, std::string& error)>;

  // Reads a template; on failure returns empty and sets `error` to "file: /json/path: reason".
  static std::shared_ptr<Template> Parse(const nlohmann::json& json, const std::string& file, std::string& error,
                                         const NestedLoader& loadNested = {});
  // Describes a live node tree so it can be cloned; references to nodes outside it stay as they are.
  static std::shared_ptr<Template> Capture(const SceneNode& root);

  // As a packaged resource: a .json file whose nested templates load through Resources.
  static std::span<const std::string_view> Extensions();
  static std::shared_ptr<Template> Decode(const AssetFile& file, std::string& error);

  // Builds live nodes under `parent` (a root node when null). Awake and OnEnable run once the whole
  // tree exists, in tree order.
  SceneNode& Instantiate(SceneNode* parent, Scene& scene) const;
  SceneNode& Instantiate(SceneNode* parent) const { return Instantiate(parent, parent ? parent->GetScene() : *Scene::Current()); }

  const std::string& File() const { return file_; }
  const TemplateNode& Root() const { return root_; }
  // How many nodes deep the tree goes, nested templates included (the root alone is 1).
  int Depth() const { return depth_; }

  // The game's own windows are under ten nodes deep; a template much deeper than that is broken,
  // and reading or building it would run off the end of the stack.
  static constexpr int kMaxDepth = 64;
  const std::vector<Ref<SceneNode>>& External() const { return external_; }

 private:
  TemplateNode root_;
  std::string file_;
  int depth_ = 1;
  std::vector<Ref<SceneNode>> external_;  // nodes outside a captured tree that it refers to
};

// Clones a live node (and its subtree) under `parent`, as a pool clones its prototype.
SceneNode& Instantiate(const SceneNode& original, SceneNode* parent);

}  // namespace engine
