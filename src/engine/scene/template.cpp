/*
 * Turns JSON or a live node tree into a TemplateNode description, and that description into live
 * nodes. Decode parses text and hands it to Parse, whose Parser checks each key as it fills the
 * tree, so a bad value fails before any node is built; Capture fills the same structure from live
 * nodes. Instantiate then works in two passes: Build creates nodes and components and queues their
 * property values, and ApplyValues writes them once the whole tree stands, so a value can refer to
 * a node created after its component.
 */
#include "engine/scene/template.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "engine/app/log.h"
#include "engine/assets/resources.h"

namespace engine {
namespace {

using nlohmann::json;

bool ReadVector2(const json& j, Vector2& out) { return FieldCodec<Vector2>::Read(j, out, nullptr); }

// Keeps references to the file name, error and loader, so these must outlive it. The false from
// Fail is passed straight up, so the first problem ends the read.
class Parser {
 public:
  Parser(const std::string& file, std::string& error, const Template::NestedLoader& loadNested)
      : file_(file), error_(error), loadNested_(loadNested) {}

  // The deepest node read, counted from the root at 1, nested templates included.
  int Deepest() const { return deepest_; }

  // Fills `out` in place and recurses for children, extending `path` with each key and index for
  // the error text. After a failure `out` is left half filled, and Parse drops the whole template.
  bool Node(const json& j, const std::string& path, TemplateNode& out, int depth = 1) {
    if (!j.is_object()) return Fail(path, "expected an object describing a node");
    if (depth > Template::kMaxDepth)
      return Fail(path, fmt::format("nodes nested more than {} deep", Template::kMaxDepth));
    deepest_ = std::max(deepest_, depth);
    for (auto& [key, value] : j.items()) {
      std::string at = path + "/" + key;
      if (key == "name") {
        if (!value.is_string()) return Fail(at, "expected a text");
        out.name = value.get<std::string>();
      } else if (key == "active") {
        if (!value.is_boolean()) return Fail(at, "expected true or false");
        out.active = value.get<bool>();
      } else if (key == "tag") {
        if (!value.is_string()) return Fail(at, "expected a text");
        out.tag = value.get<std::string>();
      } else if (key == "layer") {
        if (!value.is_number_integer() || value.get<int>() < 0 || value.get<int>() > 31)
          return Fail(at, "expected a layer number from 0 to 31");
        out.layer = value.get<int>();
      } else if (key == "rect") {
        // The rect starts from RectSpec's defaults, so keys left out keep anchors and pivot at 0.5
        // and the size at 100 by 100.
        if (!Rect(value, at, out.rect.emplace(TemplateNode::RectSpec{}))) return false;
      } else if (key == "position") {
        Vector3 v;
        if (!FieldCodec<Vector3>::Read(value, v, nullptr)) return Fail(at, "expected [x, y] or [x, y, z]");
        out.position = v;
      } else if (key == "rotation") {
        if (!value.is_number()) return Fail(at, "expected a number of degrees");
        out.rotation = value.get<float>();
      } else if (key == "scale") {
        // The short forms leave depth unscaled: 2 becomes {2, 2, 1} and [2, 3] becomes {2, 3, 1}.
        // Other shapes go to the Vector3 codec.
        Vector3 v{1, 1, 1};
        if (value.is_number()) {
          float s = value.get<float>();
          v = {s, s, 1};
        } else if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
          v = {value[0].get<float>(), value[1].get<float>(), 1};
        } else if (!FieldCodec<Vector3>::Read(value, v, nullptr)) {
          return Fail(at, "expected a number, [x, y] or [x, y, z]");
        }
        out.scale = v;
      } else if (key == "components") {
        if (!value.is_array()) return Fail(at, "expected a list of components");
        for (size_t i = 0; i < value.size(); ++i)
          if (!Component(value[i], at + "/" + std::to_string(i), out.components.emplace_back())) return false;
      } else if (key == "children") {
        if (!value.is_array()) return Fail(at, "expected a list of nodes");
        // The recursive call grows only the new child's own vectors, so the reference from
        // emplace_back stays valid until it returns.
        for (size_t i = 0; i < value.size(); ++i)
          if (!Node(value[i], at + "/" + std::to_string(i), out.children.emplace_back(), depth + 1)) return false;
      } else if (key == "template") {
        if (!value.is_string()) return Fail(at, "expected the asset path of a template");
        std::string reason;
        if (!loadNested_ || !(out.nested = loadNested_(value.get<std::string>(), reason)))
          return Fail(at, reason.empty() ? fmt::format("no template '{}'", value.get<std::string>()) : reason);
        // The nested root takes this node's place instead of hanging below it, hence the minus
        // one: at depth 3, a template 4 deep reaches 3 - 1 + 4 = 6.
        const int deepest = depth - 1 + out.nested->Depth();
        if (deepest > Template::kMaxDepth)
          return Fail(at, fmt::format("template '{}' nests nodes more than {} deep", value.get<std::string>(),
                                      Template::kMaxDepth));
        deepest_ = std::max(deepest_, deepest);
      } else {
        return Fail(at, fmt::format("unknown key '{}'", key));
      }
    }
    return true;
  }

 private:
  bool Rect(const json& j, const std::string& path, TemplateNode::RectSpec& out) {
    if (!j.is_object()) return Fail(path, "expected an object with anchorMin, anchorMax, pivot, pos, size");
    for (auto& [key, value] : j.items()) {
      Vector2* target = key == "anchorMin" ? &out.anchorMin
                        : key == "anchorMax" ? &out.anchorMax
                        : key == "pivot"     ? &out.pivot
                        : key == "pos"       ? &out.pos
                        : key == "size"      ? &out.size
                        : nullptr;
      // Shorthand that puts both anchors on one point. nlohmann::json walks keys in sorted order,
      // so "anchor" comes before "anchorMax" and "anchorMin", and either of these given beside it
      // overrides its half. It has no target above, so it must be handled before the unknown-key
      // check.
      if (key == "anchor") {
        if (!ReadVector2(value, out.anchorMin)) return Fail(path + "/" + key, "expected [x, y]");
        out.anchorMax = out.anchorMin;
        continue;
      }
      if (!target) return Fail(path + "/" + key, fmt::format("unknown key '{}'", key));
      if (!ReadVector2(value, *target)) return Fail(path + "/" + key, "expected [x, y]");
    }
    return true;
  }

  // The type is looked up before the loop because the other keys can be checked only against that
  // type's properties.
  bool Component(const json& j, const std::string& path, TemplateNode::ComponentSpec& out) {
    if (!j.is_object()) return Fail(path, "expected an object with a \"type\"");
    auto typeIt = j.find("type");
    if (typeIt == j.end() || !typeIt->is_string()) return Fail(path + "/type", "expected the component's type name");
    out.type = ComponentRegistry::Global().Find(typeIt->get<std::string>());
    if (!out.type) return Fail(path + "/type", fmt::format("unknown component '{}'", typeIt->get<std::string>()));
    for (auto& [key, value] : j.items()) {
      if (key == "type") continue;
      std::string at = path + "/" + key;
      if (key == "enabled") {
        if (!value.is_boolean()) return Fail(at, "expected true or false");
        out.enabled = value.get<bool>();
        continue;
      }
      const PropertyInfo* property = out.type->FindProperty(key);
      if (!property) return Fail(at, fmt::format("unknown property '{}' of {}", key, out.type->name));
      if (std::string expected = property->check(value); !expected.empty()) return Fail(at, "expected " + expected);
      // The value stays JSON until ApplyValues, since a node reference in it can be resolved only
      // against live nodes.
      out.values.emplace_back(property, value);
    }
    return true;
  }

  // Returns false so that callers can report and leave in one statement. An empty path means the
  // root node and is shown as "/".
  bool Fail(const std::string& path, const std::string& reason) {
    error_ = fmt::format("{}: {}: {}", file_, path.empty() ? "/" : path, reason);
    return false;
  }

  const std::string& file_;
  std::string& error_;
  const Template::NestedLoader& loadNested_;
  int deepest_ = 0;
};

// Index path of a node below `root`: "#2/0" is the first child of root's third child.
std::string IndexPath(const SceneNode& node, const SceneNode& root) {
  // The climb ends only at `root`, so `node` must be root or lie below it. Each index goes in
  // front of those found so far: 0, then 2, gives "2/0". Root itself gives "#".
  std::string path;
  for (const SceneNode* n = &node; n != &root; n = n->Parent())
    path = std::to_string(n->SiblingIndex()) + (path.empty() ? "" : "/" + path);
  return "#" + path;
}

// Reverses IndexPath, with the "#" already removed by the caller: "2/0" takes Child(2), then
// Child(0). An empty path is the root, and a null child ends the walk with null. Steps must be
// decimal digits, as IndexPath writes them.
SceneNode* FindByIndexPath(SceneNode& root, std::string_view path) {
  SceneNode* node = &root;
  while (!path.empty() && node) {
    size_t slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    int index = 0;
    for (char ch : step) index = index * 10 + (ch - '0');
    node = node->Child(index);
  }
  return node;
}

// Values waiting for the tree to be complete. `root` is where the component's reference paths
// start, and `owner` is the template whose External list its "$ref" numbers index. All four are
// borrowed pointers, so the template must stay alive until ApplyValues is done.
struct PendingValues {
  Component* component;
  const TemplateNode::ComponentSpec* desc;
  SceneNode* root;
  const Template* owner;
};

}  // namespace

// Builds one template's tree; nested templates build theirs through the same builder so every
// component's values are applied after the whole clone exists.
class TemplateBuilder {
 public:
  explicit TemplateBuilder(Scene& scene) : scene_(scene) {}

  // A null `root` means this node starts a template and becomes the root for the references below
  // it. Nested templates are built with null, so their paths resolve inside their own part of the
  // tree, while components added by the including node resolve from the outer root.
  SceneNode& Build(const TemplateNode& desc, SceneNode* parent, SceneNode* root, const Template& owner) {
    SceneNode* node;
    if (desc.nested) {
      // The nested root stands in for this node, and the settings below then override what the
      // nested template gave it.
      node = &Build(desc.nested->Root(), parent, nullptr, *desc.nested);
    } else {
      node = &scene_.CreateNode(desc.name.value_or("Node"), parent);
    }
    if (!root) root = node;
    if (desc.name) node->SetName(*desc.name);
    if (desc.tag) node->SetTag(*desc.tag);
    if (desc.layer) node->SetLayer(*desc.layer);
    if (desc.rect) {
      node->EnableRect();
      node->SetAnchors(desc.rect->anchorMin, desc.rect->anchorMax);
      node->SetPivot(desc.rect->pivot);
      node->SetSizeDelta(desc.rect->size);
      node->SetAnchoredPosition(desc.rect->pos);
    }
    // Comes after the rect, so when a node gives both, the position is applied last.
    if (desc.position) node->SetLocalPosition(*desc.position);
    if (desc.rotation) node->SetLocalRotation(*desc.rotation);
    if (desc.scale) node->SetLocalScale(*desc.scale);
    if (desc.active) node->SetActive(*desc.active);
    for (auto& c : desc.components) {
      Component& component = c.type->add(*node);
      component.SetEnabled(c.enabled);
      pending_.push_back({&component, &c, root, &owner});
    }
    for (auto& child : desc.children) Build(child, node, root, owner);
    return *node;
  }

  // Call once, after the outermost Build. Values go out in the order components were added, so a
  // nested template's components get theirs before those added by the node that includes it.
  void ApplyValues() {
    for (auto& p : pending_) {
      CodecContext ctx;
      ctx.resolve = [&p](const json& reference) -> SceneNode* {
        // An object is a reference to a node outside the tree. Only Capture fills External(), so
        // in a template read from JSON a "$ref" finds nothing and resolves to null.
        if (reference.is_object()) {
          auto it = reference.find("$ref");
          if (it == reference.end() || !it->is_number_unsigned()) return nullptr;
          size_t index = it->get<size_t>();
          auto& external = p.owner->External();
          return index < external.size() ? external[index].Get() : nullptr;
        }
        std::string path = reference.get<std::string>();
        // This is the root of the template that wrote the reference, not the node the component
        // sits on.
        if (path.empty() || path == ".") return p.root;
        if (path[0] == '#') return FindByIndexPath(*p.root, std::string_view(path).substr(1));
        return p.root->Find(path);
      };
      for (auto& [property, value] : p.desc->values) property->apply(*p.component, value, ctx);
    }
  }

 private:
  Scene& scene_;
  std::vector<PendingValues> pending_;
};

std::shared_ptr<Template> Template::Parse(const json& j, const std::string& file, std::string& error,
                                          const NestedLoader& loadNested) {
  auto t = std::make_shared<Template>();
  t->file_ = file;
  Parser parser(file, error, loadNested);
  if (!parser.Node(j, "", t->root_)) return nullptr;
  // Kept so that a template including this one can check the depth limit without walking the tree
  // again.
  t->depth_ = parser.Deepest();
  return t;
}

namespace {
// Sets name, activity, tag, layer, rotation and scale even when they are ordinary, so the clone
// does not depend on what a new node starts with.
TemplateNode CaptureNode(const SceneNode& n, const CodecContext& ctx) {
  TemplateNode out;
  out.name = n.Name();
  out.active = n.ActiveSelf();
  out.tag = n.Tag();
  out.layer = n.Layer();
  if (n.HasRect()) {
    out.rect = TemplateNode::RectSpec{n.AnchorMin(), n.AnchorMax(), n.Pivot(), n.AnchoredPosition(), n.SizeDelta()};
    // RectSpec has no depth, so a position is added only when z is not 0.
    if (n.LocalPosition().z != 0) out.position = n.LocalPosition();
  } else {
    out.position = n.LocalPosition();
  }
  out.rotation = n.LocalRotation();
  out.scale = n.LocalScale();
  for (auto& c : n.Components()) {
    if (!c->IsAlive()) continue;
    const ComponentType* type = ComponentRegistry::Global().TypeOf(*c);
    if (!type) {
      Log::Error("Cloning '{}': a component of an unregistered type is left out", n.Path());
      continue;
    }
    auto& desc = out.components.emplace_back();
    desc.type = type;
    desc.enabled = c->Enabled();
    for (auto& property : type->properties) desc.values.emplace_back(&property, property.read(*c, ctx));
  }
  for (auto& child : n.Children()) out.children.push_back(CaptureNode(*child, ctx));
  return out;
}
}  // namespace

std::shared_ptr<Template> Template::Capture(const SceneNode& root) {
  auto t = std::make_shared<Template>();
  t->file_ = root.Path();
  CodecContext ctx;
  // Decides what a reference means in the clone: a node inside the tree becomes a path, so the
  // clone points at its own copy, while an outside node is listed in external_ and stays the same
  // live node. Index paths still find the right node when siblings share a name.
  ctx.reference = [&](const SceneNode* target) -> json {
    if (!target) return nullptr;
    if (target == &root) return ".";
    if (target->IsChildOf(root)) return IndexPath(*target, root);
    t->external_.emplace_back(const_cast<SceneNode*>(target));
    return json{{"$ref", t->external_.size() - 1}};
  };
  t->root_ = CaptureNode(root, ctx);
  return t;
}

std::span<const std::string_view> Template::Extensions() {
  static constexpr std::array<std::string_view, 1> kExtensions{".json"};
  return kExtensions;
}

std::shared_ptr<Template> Template::Decode(const AssetFile& file, std::string& error) {
  // With exceptions switched off, bad JSON comes back as a discarded value, tested next.
  json j = json::parse(file.Text(), nullptr, false);
  if (j.is_discarded()) {
    error = fmt::format("{}: not valid JSON", file.name);
    return nullptr;
  }
  // Templates being read right now, so one that includes itself fails instead of recursing.
  static std::vector<std::string> reading;
  // Pushed only after the JSON check, so the early return above leaves the list balanced.
  reading.push_back(file.name);
  auto nested = [&](const std::string& path, std::string& reason) -> std::shared_ptr<const Template> {
    std::string asJson = path + ".json";
    // If A includes B and B includes A, the list holds "A.json" and "B.json" when B asks for "A",
    // and the request is refused.
    if (std::find(reading.begin(), reading.end(), asJson) != reading.end()) {
      reason = fmt::format("template '{}' includes itself", path);
      return nullptr;
    }
    // Every template in the chain adds a level, so a longer chain is too deep anyway; stopping
    // here keeps the reading itself off the end of the stack.
    if (reading.size() >= static_cast<size_t>(kMaxDepth)) {
      reason = fmt::format("templates nested more than {} deep at '{}'", kMaxDepth, path);
      return nullptr;
    }
    // `reason` stays empty here, so on null Node reports "no template" with the path.
    return Resources::Load<Template>(path);
  };
  auto t = Parse(j, file.name, error, nested);
  // Runs whether or not Parse succeeded; a name left behind would make a later include of that
  // template look like a cycle.
  reading.pop_back();
  return t;
}

// The batch is declared first and so is destroyed last, on return, when both the tree and its
// values are in place.
SceneNode& Template::Instantiate(SceneNode* parent, Scene& scene) const {
  Scene::BuildBatch batch(scene);
  TemplateBuilder builder(scene);
  SceneNode& node = builder.Build(root_, parent, nullptr, *this);
  builder.ApplyValues();
  return node;
}

// The capture is finished before anything is built, so `parent` may lie inside `original` without
// the clone copying itself. The temporary template lives until Instantiate returns, as the queued
// pointers need.
SceneNode& Instantiate(const SceneNode& original, SceneNode* parent) {
  return Template::Capture(original)->Instantiate(parent, original.GetScene());
}

}  // namespace engine
