/*
 * Creates windows from templates and moves them through show, hide and destroy while hooks,
 * animations and subscribers run in between. Two tables keyed by window id carry the state: one
 * lists the created windows, the other those on show. A show goes through PrepareToShowWindow,
 * which finds or builds the window and sets its depth and background, then through the hooks and
 * into the shown table; a hide runs its hooks and takes the row out again. Hooks may destroy
 * windows or change the tables, so several paths hold an engine::Ref or work on a copy.
 */
#include "ui/base_ui_manager.h"

#include <algorithm>
#include <typeinfo>

#include "core/cs_object_pool.h"
#include "core/resource_manager.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/platform/rewarded_video_ads.h"
#include "engine/task/scheduler.h"
#include "ui/popups/problem_notice.h"
#include "ui/ui_tools.h"
#include "ui/ui_window_interfaces.h"

namespace plumora {

using engine::Log;

// typeid on a reference to a polymorphic class reads the runtime class, so a BaseWindow& to a
// derived panel gives the panel's hash. Descriptor ids must agree with it, or calls that take a
// window pointer would miss rows created from a descriptor.
WindowId IdOf(const BaseWindow& window) { return typeid(window).hash_code(); }

namespace detail {
namespace {

// A positive frame count wins and gameSeconds is then ignored: (0 s, 1 frame) waits one frame, (2
// s, 0 frames) two seconds. The action is taken by value so that the suspended coroutine owns it.
engine::Task<> AfterDelay(float gameSeconds, int frames, std::function<void()> action) {
  if (frames > 0)
    co_await engine::Wait::Frames(frames);
  else
    co_await engine::Wait::Seconds(gameSeconds);
  action();
}

}  // namespace

void StartManagerDelay(const engine::Object& owner, float gameSeconds, int frames, std::function<void()> action) {
  // The callers' lambdas capture a bare `this`, so the manager must be passed as the owner for the
  // delay to end with it.
  engine::TaskScheduler::Current().Start(AfterDelay(std::max(gameSeconds, 0.0f), frames, std::move(action)), &owner);
}

}  // namespace detail

// --- tables

BaseWindow* BaseUIManagerCore::Lookup(const Table& table, WindowId id) {
  // Null stands for two cases: no row with this id, or a row whose window has since been
  // destroyed.
  for (const Entry& e : table)
    if (e.id == id) return e.window.Get();
  return nullptr;
}

void BaseUIManagerCore::Erase(Table& table, WindowId id) {
  std::erase_if(table, [id](const Entry& e) { return e.id == id; });
}

BaseWindow* BaseUIManagerCore::FindWindow(WindowId id) const { return Lookup(m_AllWindowsDic, id); }

bool BaseUIManagerCore::IsWindowShown(WindowId id) const { return Lookup(m_ShownWindowsDic, id) != nullptr; }

std::vector<BaseWindow*> BaseUIManagerCore::GetAllShownWindows() const {
  std::vector<BaseWindow*> shown;
  for (const Entry& e : m_ShownWindowsDic)
    if (e.window) shown.push_back(e.window.Get());
  return shown;
}

// Only forgets the windows: no hook runs, no notification is raised and no node is destroyed here.
void BaseUIManagerCore::ClearWindowTables() {
  m_AllWindowsDic.clear();
  m_ShownWindowsDic.clear();
  m_TopWindowCache.Reset();
  MarkTopStale();
}

std::shared_ptr<engine::Template> BaseUIManagerCore::LoadTemplate(const std::string& path) {
  return ResourceManager::Instance().Load<engine::Template>(path);
}

// --- creation

BaseWindow* BaseUIManagerCore::CreateWindow(const UIWindowClass& type, std::string& why) {
  if (type.resourcePath.empty()) {
    why = "the window's template path cannot be read (the class declares no ResourcePath)";
    return nullptr;
  }
  const std::string path(type.resourcePath);
  std::shared_ptr<engine::Template> prefab = LoadTemplate(path);
  if (!prefab) {
    why = engine::Resources::Failure<engine::Template>(path).value_or(fmt::format("no window template at '{}'", path));
    return nullptr;
  }
  engine::Scene* scene = engine::Scene::Current();
  if (!scene) {
    why = "there is no scene to put it in";
    return nullptr;
  }
  // The clone wakes (OnAwake) inside Instantiate, before Init below.
  engine::SceneNode& clone = prefab->Instantiate(nullptr, *scene);
  BaseWindow& window = type.getOrAdd(clone);
  window.Init(type.name);
  // The layer is known only after Init, where OnInitProperty fills it in, so the container cannot
  // be checked earlier. The window is in no table yet, so destroying the clone is enough to undo
  // the creation.
  if (!GetTargetWindowRoot(window.WindowProperty().windowType)) {
    why = "the window's layer has no container (is the interface root missing?)";
    engine::Destroy(clone);
    return nullptr;
  }
  FinishCreation(window, type.id, Existing::No);
  return &window;
}

void BaseUIManagerCore::FinishCreation(BaseWindow& window, WindowId id, Existing existing) {
  // A window that was in the scene already keeps its local placement; a fresh clone is reset.
  UITools::AddChildToTarget(GetTargetWindowRoot(window.WindowProperty().windowType), &window.Node(),
                            existing == Existing::Yes ? ResetTransform::No : ResetTransform::Yes, LayerFromParent::No);
  // Registered before the hooks below, so an OnInitEnd or listener that looks up this class finds
  // the window instead of creating a second one.
  m_AllWindowsDic.push_back({id, &window});
  window.InitEnd();
  for (IWindowInit* listener : window.Node().GetComponentsInChildren<IWindowInit>(engine::IncludeInactive::Yes))
    listener->OnWindowInitEnd();
}

void BaseUIManagerCore::AdoptExistingWindow(BaseWindow& window) {
  WindowId id = IdOf(window);
  // One window per class: a further one of the same class found in the scene is neither
  // initialised nor registered.
  if (Lookup(m_AllWindowsDic, id)) return;
  window.Init(typeid(window).name());
  FinishCreation(window, id, Existing::Yes);
  if (window.Node().ActiveSelf()) ApplyWindowShowProperty(window);
}

// --- show

std::pair<BaseWindow*, bool> BaseUIManagerCore::PrepareToShowWindow(const UIWindowClass& type) {
  // Already on show: the false stops the caller, so the hooks, the new data and onComplete are all
  // skipped.
  if (BaseWindow* shown = Lookup(m_ShownWindowsDic, type.id)) return {shown, false};
  BaseWindow* window = FindWindow(type.id);
  if (!window) {
    std::string why;
    window = CreateWindow(type, why);
    if (!window) {
      // The player pressed for something that does not come: say why rather than do nothing.
      ProblemNotice::Instance().ReportFailure(fmt::format("{} cannot open: {}", type.name, why));
      Log::Error("CreateWindow() failed! window = {}", type.name);
      return {nullptr, false};
    }
    ApplyWindowShowProperty(*window);
    return {window, true};
  }
  // During an exit animation the window has left the shown table but stays locked until AfterHide,
  // so a show requested in that time is dropped here.
  if (window->IsLock()) return {window, false};
  // The depth is worked out again for each show, which puts a reopened window above those opened
  // since it was hidden.
  ApplyWindowShowProperty(*window);
  return {window, true};
}

BaseWindow* BaseUIManagerCore::ShowWindow(const UIWindowClass* type) {
  return type ? Base_ShowWindow(*type, Animate::Yes, {}, nullptr) : nullptr;
}

BaseWindow* BaseUIManagerCore::Base_ShowWindow(const UIWindowClass& type, Animate animate,
                                               std::function<void(BaseWindow*)> onComplete,
                                               UIWindowContextDataPtr showData) {
  auto [window, go] = PrepareToShowWindow(type);
  if (!go) return window;
  engine::Ref<BaseWindow> alive(window);
  UIWindowContextData* data = showData.get();
  window->BeforeShow(data);
  // Activated only after BeforeShow, so OnBeforeShow can fill in the content while a hidden window
  // is still invisible.
  window->Node().SetActive(true);
  window->_Internal_OnShow(data);
  auto* animated = dynamic_cast<IWindowAnimation*>(window);
  if (animate == Animate::Yes && animated) {
    // The callback keeps its own copy of showData, because the raw `data` pointer is good only
    // while some owner holds the object and the animation may outlast this call.
    animated->EnterAnimation(data, [alive, showData, onComplete] {
      if (!alive) return;
      alive->AfterShow(showData.get());
      if (onComplete) onComplete(alive.Get());
    });
  } else {
    window->AfterShow(data);
  }
  // A hook may have destroyed the window; then it is not shown.
  if (!alive) return nullptr;
  // OnBeforeShow and OnShow have run without this row, so IsWindowShown is still false inside
  // them. With an animation the row does not wait for its end: the window counts as shown while it
  // is still locked.
  m_ShownWindowsDic.push_back({type.id, window});
  MarkTopStale();
  // An animated show runs onComplete from its callback instead. Here it comes after the row is
  // added, so it sees the window as shown.
  if (!(animate == Animate::Yes && animated) && onComplete) onComplete(window);
  onWindowShowImmediate.Invoke(window);
  return window;
}

BaseWindow* BaseUIManagerCore::Base_PreLoadWindow(const UIWindowClass& type) {
  auto [window, go] = PrepareToShowWindow(type);
  // `go` is true only with a window that exists and is neither shown nor locked, so this cannot
  // blank one on screen or in transition.
  if (go) window->Node().SetActive(false);
  return window;
}

void BaseUIManagerCore::ApplyWindowShowProperty(BaseWindow& window) {
  AdjustWindowDepth(window);
  AddColliderBgForWindow(window);
}

void BaseUIManagerCore::AdjustWindowDepth(BaseWindow& window) {
  UIWindowType layer = window.WindowProperty().windowType;
  engine::SceneNode* container = GetTargetWindowRoot(layer);
  int base = GetTargetWindowBaseDepth(layer);
  // Inactive nodes are passed over, so hidden windows do not push the depth up. With a base of
  // 100, a highest visible depth of 104 gives 105, while a highest of 40 gives 100; without a
  // container the -1 leaves the base to decide.
  int highest = container ? UITools::GetTargetMaxPanelDepth(*container, engine::IncludeInactive::No) : -1;
  int minimum = std::max(highest + 1, base);
  if (minimum == window.MinPanelDepth()) return;
  UITools::SetTargetMinPanelDepth(window.Node(), minimum);
  window.SetMinPanelDepth(minimum);
}

void BaseUIManagerCore::AddColliderBgForWindow(BaseWindow& window) {
  const UIWindowProperty& property = window.WindowProperty();
  // The background is attached once and reused by later shows.
  if (window.HasColliderBg() || property.bgMaskMode == UIWindowBgMaskMode::None) return;
  BgLook look = property.bgMaskMode == UIWindowBgMaskMode::Normal ? BgLook::Transparent : BgLook::Black;
  bool isNew = false;
  engine::SceneNode* bg = UITools::AddBgColliderToTarget(window.Node(), look, isNew, property.bgMaskAlpha);
  if (!bg) {
    Log::Error("AddColliderBgForWindow() failed! window = {}", window.WindowName());
    return;
  }
  window.AfterAddBgMask(*bg);
}

// --- hide

void BaseUIManagerCore::HideWindow(BaseWindow* window, Animate animate, UIWindowContextDataPtr hideData) {
  if (window) Base_HideWindow(IdOf(*window), animate, {}, std::move(hideData));
}

void BaseUIManagerCore::HideWindow(BaseWindow* window, std::function<void()> onComplete,
                                   UIWindowContextDataPtr hideData) {
  if (window) Base_HideWindow(IdOf(*window), Animate::Yes, std::move(onComplete), std::move(hideData));
}

// OnHide still sees an active node. AfterHide follows the deactivation and clears the shown and
// lock flags.
void BaseUIManagerCore::FinishHide(BaseWindow& window, UIWindowContextData* data) {
  window._Internal_OnHide(data);
  window.Node().SetActive(false);
  window.AfterHide(data);
}

void BaseUIManagerCore::Base_HideWindow(WindowId id, Animate animate, std::function<void()> onComplete,
                                        UIWindowContextDataPtr hideData) {
  BaseWindow* window = Lookup(m_ShownWindowsDic, id);
  // A refused hide also drops onComplete, so callers cannot count on it running.
  if (!window || window->IsLock()) return;
  engine::Ref<BaseWindow> alive(window);
  UIWindowContextData* data = hideData.get();
  window->BeforeHide(data);
  auto* animated = dynamic_cast<IWindowAnimation*>(window);
  bool waits = animate == Animate::Yes && animated;
  if (waits) {
    animated->ExitAnimation(data, [this, alive, hideData, onComplete] {
      if (!alive) return;
      FinishHide(*alive, hideData.get());
      if (onComplete) onComplete();
    });
  } else {
    FinishHide(*window, data);
  }
  // Removed as soon as the exit animation starts, so the top window and the back key pass on to
  // the next window without waiting for it to end.
  Erase(m_ShownWindowsDic, id);
  MarkTopStale();
  if (!waits && onComplete) onComplete();
  // onComplete may have destroyed the window, as Close does, and subscribers must not receive a
  // dead pointer.
  if (alive) onWindowHideImmediate.Invoke(alive.Get());
}

void BaseUIManagerCore::HideAllWindow(IncludeFixed includeFixed) {
  // Hooks may show or hide other windows; work on a copy and look at the table afresh afterwards.
  auto snapshot = ListPool<engine::Ref<BaseWindow>>::Pop();
  for (const Entry& e : m_ShownWindowsDic) snapshot->push_back(e.window);
  for (engine::Ref<BaseWindow>& ref : *snapshot) {
    if (!ref) continue;
    if (includeFixed == IncludeFixed::No && ref->WindowProperty().windowType == UIWindowType::Fixed) continue;
    ref->BeforeHide(nullptr);
    // BeforeHide may have destroyed the window, hence the second test.
    if (ref) FinishHide(*ref, nullptr);
  }
  ListPool<engine::Ref<BaseWindow>>::Push(std::move(snapshot));
  // Tests IsShown rather than clearing the table, so kept Fixed windows and windows a hook has
  // just shown stay listed.
  std::erase_if(m_ShownWindowsDic, [](const Entry& e) { return !e.window || !e.window->IsShown(); });
  MarkTopStale();
}

// --- destroy

void BaseUIManagerCore::DestroyWindow(BaseWindow* window) {
  if (window) Base_DestroyWindow(IdOf(*window), window->WindowName());
}

void BaseUIManagerCore::Base_DestroyWindow(WindowId id, std::string_view name) {
  BaseWindow* window = FindWindow(id);
  if (!window) {
    Log::Info("the window is not exist, can't destroy it! window = {}", name);
    return;
  }
  if (window->IsShowAnimation()) {
    // On its way out it takes no more clicks: a tap meant for what comes next (the new game's
    // first drop) must not press a button of the window that is leaving.
    window->Lock();
    engine::Ref<BaseWindow> alive(window);
    window->OnEndWithAnimation([this, alive, id] {
      // The window stays registered while it shrinks. By the end the id may belong to a newer
      // window of the same class, which must be left alone.
      if (alive && FindWindow(id) == alive.Get()) RemoveAndDestroy(id);
    });
    return;
  }
  RemoveAndDestroy(id);
}

void BaseUIManagerCore::RemoveAndDestroy(WindowId id) {
  BaseWindow* window = FindWindow(id);
  // Both rows go before the notification, so a subscriber that looks up this class no longer finds
  // the dying window.
  Erase(m_ShownWindowsDic, id);
  Erase(m_AllWindowsDic, id);
  MarkTopStale();
  if (!window) return;
  engine::Ref<BaseWindow> alive(window);
  onWindowDestroyImmediate.Invoke(window);
  if (!alive) return;
  engine::SceneNode& node = window->Node();
  // Detached first, so the node no longer counts in the depth scan of its layer's container.
  node.SetParent(nullptr);
  engine::Destroy(node);
}

void BaseUIManagerCore::DestroyAllWindow() {
  auto removed = ListPool<engine::Ref<BaseWindow>>::Pop();
  auto keep = [](const Entry& e) { return e.window && e.window->WindowProperty().dontDestroy; };
  for (const Entry& e : m_AllWindowsDic)
    if (!keep(e)) removed->push_back(e.window);
  // Both tables are purged before any subscriber runs, so one that shows a window adds to tables
  // that are no longer being walked.
  std::erase_if(m_AllWindowsDic, [&](const Entry& e) { return !keep(e); });
  std::erase_if(m_ShownWindowsDic, [&](const Entry& e) { return !keep(e); });
  MarkTopStale();
  for (engine::Ref<BaseWindow>& ref : *removed) {
    if (!ref) continue;
    onWindowDestroyImmediate.Invoke(ref.Get());
    // A subscriber may itself have destroyed the window.
    if (!ref) continue;
    engine::SceneNode& node = ref->Node();
    node.SetParent(nullptr);
    engine::Destroy(node);
  }
  ListPool<engine::Ref<BaseWindow>>::Push(std::move(removed));
}

// --- the rest

void BaseUIManagerCore::Base_ResetWindow(WindowId id, std::string_view name) {
  BaseWindow* window = FindWindow(id);
  if (!window) {
    Log::Info("the window is not exist, can't reset it! window = {}", name);
    return;
  }
  window->ResetWindow();
}

void BaseUIManagerCore::RefreshAllWindowsLanguage() {
  // A refresh hook may create a window and so grow the table, which would break a direct loop over
  // it. Such a window misses nothing, as its Init refreshes the language.
  auto windows = ListPool<engine::Ref<BaseWindow>>::Pop();
  for (const Entry& e : m_AllWindowsDic) windows->push_back(e.window);
  for (engine::Ref<BaseWindow>& ref : *windows)
    if (ref) ref->RefreshLanguage();
  ListPool<engine::Ref<BaseWindow>>::Push(std::move(windows));
}

BaseWindow* BaseUIManagerCore::TopmostShown(bool backKeyOnly) const {
  BaseWindow* top = nullptr;
  for (const Entry& e : m_ShownWindowsDic) {
    BaseWindow* w = e.window.Get();
    if (!w || (backKeyOnly && !w->WindowProperty().takesBackKey)) continue;
    // The strict comparison keeps the earlier window on a tie: depths 105, 110, 110 give the
    // second.
    if (!top || w->MinPanelDepth() > top->MinPanelDepth()) top = w;
  }
  return top;
}

BaseWindow* BaseUIManagerCore::GetCurrentTopWindow() {
  // A cached window destroyed outside the manager must not linger as the top.
  if (!m_CheckTopWindowFlag && !m_TopWindowCache.Expired()) return m_TopWindowCache.Get();
  BaseWindow* top = TopmostShown(/*backKeyOnly=*/false);
  m_TopWindowCache = top;
  m_CheckTopWindowFlag = false;
  return top;
}

void BaseUIManagerCore::UpdateTopWindowInput() {
  // A rewarded video on screen keeps the back key to itself, as a phone's video player does.
  if (engine::RewardedVideoAds::HoldsBackKey()) return;
  // The cached top is no use here because it may not take the back key; the highest window that
  // does take it gets the input, even from beneath others.
  if (BaseWindow* top = TopmostShown(/*backKeyOnly=*/true)) top->InputKeyUpdate();
}

}  // namespace plumora
