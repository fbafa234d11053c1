/*
 * Gives window manager tests a set of ready-made windows and a fixture to open them in. A
 * WindowSpec constant feeds a TestWindow instantiation its name, template path and properties, and
 * the window's lifecycle hooks append to one log that HooksOf and CountOf query. UiTest clears
 * that log, fills a memory source with the templates, makes it the active resource source and only
 * then builds the harness. A test then works through Ui() and advances with Frames() or Tap().
 * Because the windows share the log, it also shows the order of hooks between different windows.
 */
#pragma once
// Windows for the tests of the window manager: each records its hooks in one shared log, and their
// templates live in memory next to the real interface root template.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/asset_source.h"
#include "engine/assets/resources.h"
#include "engine/gui/input.h"
#include "support/harness.h"
#include "ui/ui.h"
#include "ui/ui_components.h"
#include "ui/ui_tools.h"
#include "ui/ui_window_interfaces.h"

namespace plumora::testing {

// Every hook of every test window, as "Window.Hook", in call order.
inline std::vector<std::string>& HookLog() {
  // An inline function has one static local for the whole program, so test files that include this
  // header write to the same log. It outlives a single test, which is why UiTest clears it.
  static std::vector<std::string> log;
  return log;
}
// The hooks of one window only, without the per-frame ones.
inline std::vector<std::string> HooksOf(std::string_view window) {
  std::vector<std::string> out;
  // The dot ends the name, so asking for "Panel_A" does not pick up "Panel_Animated.OnInit". An
  // entry such as "Panel_A.OnShow" comes back as "OnShow".
  std::string prefix = std::string(window) + ".";
  for (auto& entry : HookLog())
    if (entry.starts_with(prefix) && entry != prefix + "OnUpdate" && entry != prefix + "OnLateUpdate" &&
        entry != prefix + "OnInputKeyUpdate")
      out.push_back(entry.substr(prefix.size()));
  return out;
}
// Takes the full "Window.Hook" entry and, unlike HooksOf, can count the per-frame hooks too.
inline int CountOf(std::string_view entry) {
  return static_cast<int>(std::count(HookLog().begin(), HookLog().end(), entry));
}

// The constants below fill these members by position, so inserting or reordering one silently
// shifts their values.
struct WindowSpec {
  const char* name;
  const char* path;
  UIWindowType type = UIWindowType::Popup;
  UIWindowBgMaskMode bg = UIWindowBgMaskMode::None;
  float alpha = 0.6f;
  bool dontDestroy = false;
  // The part that plays the built-in open animation; none when empty.
  const char* showAnimation = "";
  bool takesBackKey = true;
};

// A window whose every hook is logged; the data it was last shown with is kept.
template <const WindowSpec& S>
class TestWindow : public BaseWindow {
 public:
  static std::string_view TypeName() { return S.name; }
  static std::string_view ResourcePath() { return S.path; }

  // The bare pointer from the last OnShow, null before the first one; the window does not own what
  // it points to.
  UIWindowContextData* lastShowData = nullptr;
  // Sampled inside OnShow, because the lock may have changed by the time a test can look.
  bool lockedDuringShow = false;
  std::vector<std::string> clicks;
  int bgClicks = 0;
  int animationsDone = 0;

  engine::SceneNode* Part(std::string_view name) { return UITools::FindDeepChild(Node(), name); }
  using BaseWindow::_showAnimation;

 protected:
  void Log(const char* hook) { HookLog().push_back(std::string(S.name) + "." + hook); }

  void OnInitProperty(UIWindowProperty& p) override {
    Log("OnInitProperty");
    p.windowType = S.type;
    p.bgMaskMode = S.bg;
    p.bgMaskAlpha = S.alpha;
    p.dontDestroy = S.dontDestroy;
    p.takesBackKey = S.takesBackKey;
    // Tests the first character, so "" means no animation; the pointer itself must not be null.
    if (*S.showAnimation) {
      _showAnimation = Part(S.showAnimation);
      // Counts each run of the callback. It captures this, so it must not be called after the
      // window is gone.
      _animation = [this] { ++animationsDone; };
    }
  }
  void OnInit() override { Log("OnInit"); }
  void OnInitEnd() override { Log("OnInitEnd"); }
  void OnAddBgMask(engine::SceneNode&) override { Log("OnAddBgMask"); }
  void OnBeforeShow(UIWindowContextData*) override { Log("OnBeforeShow"); }
  void OnShow(UIWindowContextData* data) override {
    Log("OnShow");
    lastShowData = data;
    lockedDuringShow = IsLock();
  }
  void OnAfterShow(UIWindowContextData*) override { Log("OnAfterShow"); }
  void OnBeforeHide(UIWindowContextData*) override { Log("OnBeforeHide"); }
  void OnHide(UIWindowContextData*) override { Log("OnHide"); }
  void OnAfterHide(UIWindowContextData*) override { Log("OnAfterHide"); }
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override {
    // The templates here give their buttons no click arguments. The node's name goes to clicks
    // instead of the hook log, so a test can tell btn_a from btn_b.
    EXPECT_TRUE(args.empty());
    clicks.push_back(go.Name());
  }
  void OnClickBgMask() override { ++bgClicks; }
  void OnResetWindow() override { Log("OnResetWindow"); }
  void OnRefreshLanguage() override { Log("OnRefreshLanguage"); }
  void OnInputKeyUpdate() override { Log("OnInputKeyUpdate"); }
  void OnAndroidBackDown() override { Log("OnAndroidBackDown"); }
  void OnAwake() override { Log("OnAwake"); }
  void OnStart() override { Log("OnStart"); }
  void OnUpdate() override { Log("OnUpdate"); }
  void OnLateUpdate() override { Log("OnLateUpdate"); }
  void OnDestroyWindow() override { Log("OnDestroyWindow"); }
};

// These are inline so that each has one address across test files: TestWindow takes its spec by
// reference, and one address means one window type. UiTest stores each template under the path
// here plus ".json".
inline constexpr WindowSpec kPopupA{"Panel_A", "Test/Panel_A"};
inline constexpr WindowSpec kPopupB{"Panel_B", "Test/Panel_B"};
inline constexpr WindowSpec kNormal{"Panel_Normal", "Test/Panel_Normal", UIWindowType::Normal, UIWindowBgMaskMode::Black, 0.5f};
inline constexpr WindowSpec kFixed{"Panel_Fixed", "Test/Panel_Fixed", UIWindowType::Fixed};
inline constexpr WindowSpec kCatcher{"Panel_Catcher", "Test/Panel_Catcher", UIWindowType::Top2, UIWindowBgMaskMode::Normal};
// bg and alpha repeat their defaults only to reach dontDestroy, which comes after them.
inline constexpr WindowSpec kKeep{"Panel_Keep", "Test/Panel_Keep", UIWindowType::Top, UIWindowBgMaskMode::None, 0.6f, true};
// "tra_panel" is the panel that WindowTemplate puts into each window, so the two names must stay
// the same.
inline constexpr WindowSpec kAnimated{"Panel_Animated", "Test/Panel_Animated", UIWindowType::Popup,
                                      UIWindowBgMaskMode::None, 0.6f, false, "tra_panel"};
inline constexpr WindowSpec kStrip{"Panel_Strip", "Test/Panel_Strip", UIWindowType::Top, UIWindowBgMaskMode::None,
                                   0.6f, false, "", false};
// UiTest adds no template for this path, which lets a test ask for a window whose template is not
// there.
inline constexpr WindowSpec kMissing{"Panel_Missing", "Test/Panel_Missing"};

using Panel_A = TestWindow<kPopupA>;
using Panel_B = TestWindow<kPopupB>;
using Panel_Normal = TestWindow<kNormal>;
using Panel_Fixed = TestWindow<kFixed>;
using Panel_Catcher = TestWindow<kCatcher>;
using Panel_Keep = TestWindow<kKeep>;
using Panel_Animated = TestWindow<kAnimated>;
using Panel_Strip = TestWindow<kStrip>;
using Panel_Missing = TestWindow<kMissing>;

// A window class that declares no template path.
class Panel_NoPath : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_NoPath"; }

 protected:
  void OnInitProperty(UIWindowProperty&) override {}
};

// A full-screen window template: its own canvas at `order`, a panel with two buttons, and nested
// canvases at `nested` orders.
inline std::string WindowTemplate(const std::string& name, int order, std::vector<int> nested = {}) {
  using nlohmann::json;
  // json::array is spelled out because nlohmann turns a braced list of string-led pairs into an
  // object, while components and children have to be lists.
  auto button = [](const char* id, float x) {
    return json{{"name", id},
                {"rect", {{"pos", {x, 0}}, {"size", {200, 120}}}},
                {"components", json::array({{{"type", "Image"}, {"color", "#3080f0"}}, {{"type", "Button"}}})}};
  };
  json panel = {{"name", "tra_panel"},
                {"rect", {{"size", {800, 600}}}},
                {"components", json::array({{{"type", "Image"}, {"color", "#ffffff"}}, {{"type", "Text"}, {"text", "hi"}}})},
                {"children", json::array({button("btn_a", -200), button("btn_b", 200)})}};
  json children = json::array({panel});
  // Orders {1, 3} give tra_canvas0 at 1 and tra_canvas1 at 3, placed after the panel as siblings
  // and stretched over the root. With no orders the panel is the only child.
  for (size_t i = 0; i < nested.size(); ++i)
    children.push_back({{"name", "tra_canvas" + std::to_string(i)},
                        {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
                        {"components", json::array({{{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", nested[i]}}})}});
  json root = {{"name", name},
               {"layer", 5},
               {"rect", {{"anchorMin", {0, 0}}, {"anchorMax", {1, 1}}, {"size", {0, 0}}}},
               {"components", json::array({{{"type", "Canvas"}, {"overrideSorting", true}, {"sortingOrder", order}}})},
               {"children", children}};
  return root.dump();
}

// Reads from disk under the resource root, whatever source is active. A file that cannot be opened
// gives an empty string, which the fixture's constructor checks for.
inline std::string ReadPackaged(const std::string& file) {
  std::ifstream in(engine::Resources::Root() / file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), {});
}

// The real interface root and the test windows' templates, an empty scene, and the manager.
class UiTest : public ::testing::Test {
 protected:
  UiTest() {
    RegisterUiComponents();
    HookLog().clear();
    std::string root = ReadPackaged("UIPrefabs/UI Root.json");
    // EXPECT is used because GoogleTest's fatal assertions cannot be used in a constructor.
    EXPECT_FALSE(root.empty()) << "the packaged interface root template is missing";
    source->Add("UIPrefabs/UI Root.json", root);
    // The one window here with nested canvases, and with an order of its own other than 0: 5 on
    // the root, 1 and 3 below it.
    source->Add("Test/Panel_A.json", WindowTemplate("Panel_A", 5, {1, 3}));
    source->Add("Test/Panel_B.json", WindowTemplate("Panel_B", 0));
    source->Add("Test/Panel_Normal.json", WindowTemplate("Panel_Normal", 0));
    source->Add("Test/Panel_Fixed.json", WindowTemplate("Panel_Fixed", 0));
    source->Add("Test/Panel_Catcher.json", WindowTemplate("Panel_Catcher", 0));
    source->Add("Test/Panel_Keep.json", WindowTemplate("Panel_Keep", 0));
    source->Add("Test/Panel_Animated.json", WindowTemplate("Panel_Animated", 0));
    source->Add("Test/Panel_Strip.json", WindowTemplate("Panel_Strip", 0));
    // Must come before the harness is built, so that whatever it loads while starting already
    // comes from the memory source.
    engine::Resources::SetSource(source);
    harness = std::make_unique<GameHarness>(HarnessOptions{.bootGame = false});
  }
  ~UiTest() override {
    // The harness goes first, while the memory source is still set; clearing the source afterwards
    // keeps it from reaching the next test.
    harness.reset();
    engine::Resources::SetSource(nullptr);
  }

  UIManager& Ui() { return UIManager::Instance(); }
  void Frames(int n) { harness->RunFrames(n); }

  // Press in one frame, release in the next: the click is dispatched in the second.
  void Tap(engine::SceneNode& node) {
    // Measured once, so the release lands on the point of the press even if the node moves in
    // between.
    engine::Vector2 p = harness->ScreenCenter(node);
    engine::Input::PointerDown(0, p);
    Frames(1);
    engine::Input::PointerUp(0, p);
    Frames(1);
  }

  std::shared_ptr<engine::MemorySource> source = std::make_shared<engine::MemorySource>();
  std::unique_ptr<GameHarness> harness;
};

}  // namespace plumora::testing
