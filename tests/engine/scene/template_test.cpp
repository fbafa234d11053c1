/*
 * Parses scene templates from JSON and checks the node trees built from them: bound values,
 * references, error texts, the depth limit, nested templates, and clones of live nodes. A small
 * component registered before the tests run gives the JSON something to bind and records what its
 * Awake saw. The TemplateTest cases work on a local Scene and get nested templates from a
 * callback. The TemplateAssetTest cases go through Resources instead, so they install an in-memory
 * source first and reset it to null at the end.
 */
#include <gtest/gtest.h>

#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/scene/template.h"

namespace {

using engine::Color;
using engine::ComponentBinder;
using engine::ComponentRegistry;
using engine::Ref;
using engine::Scene;
using engine::SceneNode;
using engine::Template;
using nlohmann::json;

// The fields up to `target` are bound to JSON keys by the registration below. `seenInAwake` is
// not, so the JSON cannot set it and it shows what Awake itself found.
class Label : public engine::Component {
 public:
  std::string text;
  Color color;
  // Differs from the 3 in the clone test, so a value that was never read from the JSON would show.
  int size = 10;
  Ref<SceneNode> target;
  std::vector<std::string> seenInAwake;  // children visible when Awake ran

 private:
  // Records direct children in order, not deeper nodes: for Panel > Body > btn_ok it keeps just
  // "Body".
  void Awake() override {
    for (auto& c : Node().Children()) seenInAwake.push_back(c->Name());
  }
};

// Registers from the constructor of a namespace-scope object, so "TestLabel" is known before a
// test parses it. Without that, these templates would fail as an unknown component.
struct RegisterLabel {
  RegisterLabel() {
    ComponentRegistry::Global().Register<Label>("TestLabel", [](ComponentBinder<Label>& b) {
      b.Field("text", &Label::text).Field("color", &Label::color).Field("size", &Label::size).Field("target", &Label::target);
    });
  }
} registerLabel;

// Reports a failed parse with EXPECT because gtest's ASSERT macros need a function returning void.
// The default loader is empty, which suits JSON that names no other template.
std::shared_ptr<Template> MustParse(const json& j, const Template::NestedLoader& nested = {}) {
  std::string error;
  auto t = Template::Parse(j, "UIPrefabs/Test", error, nested);
  EXPECT_TRUE(t) << error;
  return t;
}

TEST(TemplateTest, ClonesTreeWithValuesAndResolvesReferences) {
  auto t = MustParse(json::parse(R"({
    "name": "Panel", "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
    "components": [{"type": "TestLabel", "text": "hi", "color": "#ff000080", "size": 3, "target": "Body/btn_ok"}],
    "children": [
      {"name": "Body", "active": false, "children": [{"name": "btn_ok", "position": [1, 2]}]}
    ]})"));
  Scene scene;
  SceneNode& a = t->Instantiate(nullptr, scene);
  // The second clone comes from the same parsed template, to show that clones share no nodes and
  // that each label points into its own tree.
  SceneNode& b = t->Instantiate(nullptr, scene);
  EXPECT_NE(&a, &b);
  auto* label = a.GetComponent<Label>();
  ASSERT_TRUE(label);
  EXPECT_EQ(label->text, "hi");
  EXPECT_EQ(label->size, 3);
  // The last hex pair is the alpha: 0x80 is 128, so 128 / 255, about 0.502.
  EXPECT_NEAR(label->color.a, 128 / 255.0f, 1e-6);
  // The path starts at the node holding the label, and it resolves even though Body is inactive.
  EXPECT_EQ(label->target.Get(), a.Find("Body/btn_ok"));
  EXPECT_EQ(label->seenInAwake, std::vector<std::string>{"Body"});  // Awake saw the whole clone
  EXPECT_FALSE(a.Find("Body")->ActiveSelf());
  EXPECT_EQ(b.GetComponent<Label>()->target.Get(), b.Find("Body/btn_ok"));
}

TEST(TemplateTest, ErrorsNameTheFileAndJsonPath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Expected texts hold the template's path, a slash-separated path into the JSON, then the
  // problem. Array positions count from zero, so /children/1 is the second child, after the empty
  // first one.
  const Case cases[] = {
      {R"({"components": [{"type": "Nope"}]})", "UIPrefabs/Test: /components/0/type: unknown component 'Nope'"},
      {R"({"components": [{"type": "TestLabel", "colour": "#fff"}]})",
       "UIPrefabs/Test: /components/0/colour: unknown property 'colour' of TestLabel"},
      {R"({"children": [{}, {"components": [{"type": "TestLabel", "size": "big"}]}]})",
       "UIPrefabs/Test: /children/1/components/0/size: expected a whole number"},
      {R"({"components": [{"type": "TestLabel", "color": "#ggg000"}]})",
       "UIPrefabs/Test: /components/0/color: expected a colour"},
      {R"({"active": 1})", "UIPrefabs/Test: /active: expected true or false"},
      {R"({"children": [{"template": "UIPrefabs/Missing"}]})", "UIPrefabs/Test: /children/0/template: no template 'UIPrefabs/Missing'"},
      {R"({"rect": {"sise": [1, 2]}})", "UIPrefabs/Test: /rect/sise: unknown key 'sise'"},
      {R"([1, 2])", "UIPrefabs/Test: /: expected an object"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The loader finds nothing and leaves its error string empty, so the "no template" text has to
    // come from the parser.
    auto t = Template::Parse(json::parse(c.json), "UIPrefabs/Test", error,
                             [](const std::string&, std::string&) { return nullptr; });
    EXPECT_FALSE(t) << c.json;
    // rfind with position 0 matches at the start only, so this is a prefix test and more text may
    // follow.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
  }
}

// A node with `depth` - 1 generations of single children below it.
json Chain(int depth) {
  // Chain(3) gives {"children":[{"children":[{}]}]}, and Chain(1) just {}. The text is built with
  // loops, so the deep case needs no recursion here.
  std::string text;
  for (int i = 1; i < depth; ++i) text += R"({"children":[)";
  text += "{}";
  for (int i = 1; i < depth; ++i) text += "]}";
  return json::parse(text);
}

TEST(TemplateTest, NodesNestedBeyondTheLimitAreRefusedWithTheirPath) {
  std::string error;
  // Exactly kMaxDepth nodes deep is still accepted; the limit is inclusive.
  auto deepest = Template::Parse(Chain(Template::kMaxDepth), "UIPrefabs/Deep", error);
  ASSERT_TRUE(deepest) << error;
  EXPECT_EQ(deepest->Depth(), Template::kMaxDepth);

  // One level too many checks the boundary. 100000 levels check that parsing stops at the limit
  // instead of recursing on through the input.
  for (int depth : {Template::kMaxDepth + 1, 100000}) {
    EXPECT_FALSE(Template::Parse(Chain(depth), "UIPrefabs/Deep", error)) << depth;
    EXPECT_EQ(error.rfind("UIPrefabs/Deep: /children/0/children/0/", 0), 0u) << error.substr(0, 80);
    EXPECT_NE(error.find("nodes nested more than 64 deep"), std::string::npos) << error.substr(error.size() - 80);
  }

  // A nested template counts with its own depth where it is put.
  auto nest = [&](const std::string&, std::string&) -> std::shared_ptr<const Template> { return deepest; };
  // Here the nested template stands in for the root itself and adds no level: 64 stays within the
  // limit.
  EXPECT_TRUE(Template::Parse(json::parse(R"({"template": "UIPrefabs/Deep"})"), "UIPrefabs/Page", error, nest));
  // One level down, the same template reaches 1 + 64 = 65 and is refused at the place that names
  // it.
  EXPECT_FALSE(Template::Parse(json::parse(R"({"children": [{"template": "UIPrefabs/Deep"}]})"), "UIPrefabs/Page",
                               error, nest));
  EXPECT_EQ(error, "UIPrefabs/Page: /children/0/template: template 'UIPrefabs/Deep' nests nodes more than 64 deep");
}

TEST(TemplateTest, NestedTemplateIsBuiltInPlaceWithOverrides) {
  auto button = MustParse(json::parse(R"({"name": "Button", "components": [{"type": "TestLabel", "text": "OK", "target": "Icon"}],
                                          "children": [{"name": "Icon"}]})"));
  // The entry's name and position apply to the button's root, while its children join the button's
  // own. So Icon from the button and Extra from the page end up under one node, btn_close.
  auto page = MustParse(json::parse(R"({"name": "Page", "children": [
      {"template": "UIPrefabs/Button", "name": "btn_close", "position": [5, 0], "children": [{"name": "Extra"}]}]})"),
                        [&](const std::string& path, std::string&) { return path == "UIPrefabs/Button" ? button : nullptr; });
  Scene scene;
  SceneNode& root = page->Instantiate(nullptr, scene);
  SceneNode* close = root.Find("btn_close");
  ASSERT_TRUE(close);
  EXPECT_EQ(close->LocalPosition().x, 5);
  EXPECT_TRUE(close->Find("Icon"));
  EXPECT_TRUE(close->Find("Extra"));
  // References inside the nested template stay relative to its own root.
  EXPECT_EQ(close->GetComponent<Label>()->target.Get(), close->Find("Icon"));
}

TEST(TemplateTest, CloningALiveNodeCopiesStateAndKeepsOutsideReferences) {
  Scene scene;
  SceneNode& outside = scene.CreateNode("outside");
  SceneNode& proto = scene.CreateNode("proto");
  SceneNode& inner = proto.CreateChild("inner");
  SceneNode& twin = proto.CreateChild("inner");  // same name: references must still find the right one
  // The label points at the second "inner", so a reference carried over by name could land on the
  // first.
  auto& label = proto.AddComponent<Label>();
  label.text = "live";
  label.target = &twin;
  auto& second = inner.AddComponent<Label>();
  second.target = &outside;
  // Switched off before cloning, so the copy has to take over the inactive state as well.
  proto.SetActive(false);

  SceneNode& copy = engine::Instantiate(proto, nullptr);
  EXPECT_FALSE(copy.ActiveSelf());
  EXPECT_EQ(copy.GetComponent<Label>()->text, "live");
  // Child 1 of the copy is the counterpart of `twin`. The reference moved into the copy, whereas
  // the one to `outside`, which is not under `proto`, keeps its original target.
  EXPECT_EQ(copy.GetComponent<Label>()->target.Get(), copy.Child(1));
  EXPECT_EQ(copy.Child(0)->GetComponent<Label>()->target.Get(), &outside);
}

}  // namespace

namespace {

TEST(TemplateAssetTest, LoadsNestedTemplatesThroughResourcesAndRefusesSelfInclusion) {
  auto source = std::make_shared<engine::MemorySource>();
  // Source entries carry the .json ending; Load and the "template" keys leave it out.
  source->Add("UIPrefabs/Button.json", std::string_view(R"({"name": "Button", "children": [{"name": "Label"}]})"));
  source->Add("UIPrefabs/Page.json", std::string_view(R"({"name": "Page", "children": [{"template": "UIPrefabs/Button"}]})"));
  source->Add("UIPrefabs/Loop.json", std::string_view(R"({"children": [{"template": "UIPrefabs/Loop"}]})"));
  source->Add("UIPrefabs/Broken.json", std::string_view(R"({"name": )"));
  engine::Resources::SetSource(source);

  auto page = engine::Resources::Load<Template>("UIPrefabs/Page");
  ASSERT_TRUE(page);
  Scene scene;
  EXPECT_TRUE(page->Instantiate(nullptr, scene).Find("Button/Label"));

  // Load reports failure to its caller as null and the reason goes to the log, so the capture has
  // to start before the failing loads.
  engine::LogCapture log;
  EXPECT_FALSE(engine::Resources::Load<Template>("UIPrefabs/Loop"));
  EXPECT_TRUE(log.ContainsAnywhere("includes itself"));
  EXPECT_FALSE(engine::Resources::Load<Template>("UIPrefabs/Broken"));
  EXPECT_TRUE(log.ContainsAnywhere("UIPrefabs/Broken.json"));
  // The source is shared by the whole process; resetting it keeps these files from later tests.
  engine::Resources::SetSource(nullptr);
}

TEST(TemplateAssetTest, AChainOfTemplatesTooLongIsRefusedBeforeItRunsOffTheStack) {
  auto source = std::make_shared<engine::MemorySource>();
  const int files = 5000;
  // T0 nests T1, T1 nests T2, and so on to T4999, which nests the leaf T5000.
  for (int i = 0; i < files; ++i)
    source->Add("UIPrefabs/T" + std::to_string(i) + ".json",
                R"({"children": [{"template": "UIPrefabs/T)" + std::to_string(i + 1) + R"("}]})");
  source->Add("UIPrefabs/T" + std::to_string(files) + ".json", std::string_view(R"({"name": "Leaf"})"));
  engine::Resources::SetSource(source);
  engine::LogCapture log;
  EXPECT_FALSE(engine::Resources::Load<Template>("UIPrefabs/T0"));
  EXPECT_TRUE(log.ContainsAnywhere("UIPrefabs/T0.json")) << "the error names the file asked for";
  EXPECT_TRUE(log.ContainsAnywhere("more than 64 deep"));
  // From T4970 to the leaf is 31 templates, one node level each, well within 64. It also shows
  // that loading still works after the refusal.
  EXPECT_TRUE(engine::Resources::Load<Template>("UIPrefabs/T" + std::to_string(files - 30)));
  engine::Resources::SetSource(nullptr);
}

}  // namespace
