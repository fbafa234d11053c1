#pragma once
// The generic window manager: the tables of created and shown windows, and show, hide, destroy,
// preload and reset with their hook order and locks. `UIManager` (ui_manager.h) derives from it
// and adds the interface root, the layer containers and their base depths.
//
// The logic lives in BaseUIManagerCore, which knows windows by their class descriptor; the
// template BaseUIManager<T> makes it a scene singleton of T and adds the typed calls
// (ShowWindow<Panel_X>(data)). Windows are addressed by class only.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/core/action.h"
#include "engine/scene/template.h"
#include "ui/base_window.h"
#include "ui/ui_window_context_data.h"
#include "ui/ui_window_types.h"

namespace plumora {

enum class IncludeFixed { No, Yes };
enum class AutoCreate { No, Yes };
enum class AutoShow { No, Yes };

class BaseUIManagerCore {
 public:
  virtual ~BaseUIManagerCore() = default;

  // Raised at the end of every successful show and hide, and just before a removed window's node
  // is destroyed. Any code may subscribe.
  engine::Action<BaseWindow*> onWindowShowImmediate;
  engine::Action<BaseWindow*> onWindowHideImmediate;
  engine::Action<BaseWindow*> onWindowDestroyImmediate;

  // Shows a class chosen at run time, animated, without data; null for a null class.
  BaseWindow* ShowWindow(const UIWindowClass* type);
  // Hide or destroy the class of `window`; nothing for a null window.
  void HideWindow(BaseWindow* window, Animate animate = Animate::Yes, UIWindowContextDataPtr hideData = nullptr);
  void HideWindow(BaseWindow* window, std::function<void()> onComplete, UIWindowContextDataPtr hideData = nullptr);
  void DestroyWindow(BaseWindow* window);

  // Hides every shown window at once, without animation or data, keeping `Fixed` ones unless asked.
  // No hide notification is raised.
  void HideAllWindow(IncludeFixed includeFixed);
  // Destroys every window not marked dontDestroy, without animation or hide hooks.
  void DestroyAllWindow();
  // The language-refresh hook of every created window, shown or not.
  void RefreshAllWindowsLanguage();

  // The shown window with the highest MinPanelDepth (the first met wins a tie); null when none.
  BaseWindow* GetCurrentTopWindow();
  // The shown windows in the order they were shown; empty when none is.
  std::vector<BaseWindow*> GetAllShownWindows() const;

  // Created windows, shown or hidden, that are still registered.
  BaseWindow* FindWindow(WindowId id) const;
  bool IsWindowShown(WindowId id) const;

 protected:
  // The layer's container, created on first use; null for a value that is not a layer.
  virtual engine::SceneNode* GetTargetWindowRoot(UIWindowType type) = 0;
  // The layer's base drawing order; 1 for a value that is not a layer.
  virtual int GetTargetWindowBaseDepth(UIWindowType type) = 0;
  // A window's template, through the game's ResourceManager (loaded once per run).
  virtual std::shared_ptr<engine::Template> LoadTemplate(const std::string& path);

  BaseWindow* Base_ShowWindow(const UIWindowClass& type, Animate animate, std::function<void(BaseWindow*)> onComplete,
                              UIWindowContextDataPtr showData);
  void Base_HideWindow(WindowId id, Animate animate, std::function<void()> onComplete, UIWindowContextDataPtr hideData);
  void Base_DestroyWindow(WindowId id, std::string_view name);
  BaseWindow* Base_PreLoadWindow(const UIWindowClass& type);
  void Base_ResetWindow(WindowId id, std::string_view name);

  // A window found beneath the interface root at start-up: registered as created (not shown),
  // placement kept; an active one gets its depth and background.
  void AdoptExistingWindow(BaseWindow& window);
  // The key handling of the topmost window that takes the back key; once per frame.
  void UpdateTopWindowInput();
  void ClearWindowTables();

 private:
  struct Entry {
    WindowId id = 0;
    engine::Ref<BaseWindow> window;
  };
  using Table = std::vector<Entry>;

  enum class Existing { No, Yes };
  // The new window, or null with the reason in `why`.
  BaseWindow* CreateWindow(const UIWindowClass& type, std::string& why);
  void FinishCreation(BaseWindow& window, WindowId id, Existing existing);
  // Whether a show may go ahead; the window (possibly null) either way.
  std::pair<BaseWindow*, bool> PrepareToShowWindow(const UIWindowClass& type);
  void ApplyWindowShowProperty(BaseWindow& window);
  void AdjustWindowDepth(BaseWindow& window);
  void AddColliderBgForWindow(BaseWindow& window);
  void FinishHide(BaseWindow& window, UIWindowContextData* data);
  void RemoveAndDestroy(WindowId id);

  static BaseWindow* Lookup(const Table& table, WindowId id);
  static void Erase(Table& table, WindowId id);
  void MarkTopStale() { m_CheckTopWindowFlag = true; }
  // The shown window with the highest drawing order; with backKeyOnly, among those taking the key.
  BaseWindow* TopmostShown(bool backKeyOnly) const;

  Table m_AllWindowsDic;
  Table m_ShownWindowsDic;
  bool m_CheckTopWindowFlag = true;
  engine::Ref<BaseWindow> m_TopWindowCache;
};

// The id a live window is registered under: that of its most derived class.
WindowId IdOf(const BaseWindow& window);

template <class T>
class BaseUIManager : public SceneSingleton<T>, public BaseUIManagerCore {
 public:
  using BaseUIManagerCore::DestroyWindow;
  using BaseUIManagerCore::HideWindow;
  using BaseUIManagerCore::ShowWindow;

  // Shows W (animated), creating it when needed; the window, or null when it cannot be created.
  // Showing a shown (or locked) window changes nothing and returns it.
  template <WindowClass W>
  W* ShowWindow(UIWindowContextDataPtr showData = nullptr) {
    return ShowWindow<W>(Animate::Yes, std::move(showData));
  }
  template <WindowClass W>
  W* ShowWindow(Animate animate, UIWindowContextDataPtr showData = nullptr) {
    return static_cast<W*>(Base_ShowWindow(UIWindowClass::Of<W>(), animate, {}, std::move(showData)));
  }
  // `onComplete` runs once the show has finished; not for a window that was shown already.
  template <WindowClass W>
  W* ShowWindow(std::function<void(BaseWindow*)> onComplete, UIWindowContextDataPtr showData = nullptr) {
    return static_cast<W*>(Base_ShowWindow(UIWindowClass::Of<W>(), Animate::Yes, std::move(onComplete),
                                           std::move(showData)));
  }
  // Shows W after `delay` seconds of game time (a negative delay counts as 0).
  template <WindowClass W>
  void ShowWindowDelay(float delay, UIWindowContextDataPtr showData = nullptr) {
    StartDelayedShow(delay, [this, showData] { ShowWindow<W>(showData); });
  }
  // Creates (when needed) and prepares W, then leaves it hidden. A shown window stays as it is.
  template <WindowClass W>
  W* PreLoadWindow() {
    return static_cast<W*>(Base_PreLoadWindow(UIWindowClass::Of<W>()));
  }
  // W when it exists (shown, or hidden and not to be shown); shows it when it is hidden and
  // AutoShow::Yes, creates and shows it when it does not exist and AutoCreate::Yes; else null.
  template <WindowClass W>
  W* GetWindow(AutoCreate autoCreateIfNotExist, AutoShow autoShowIfNotShown) {
    const UIWindowClass& type = UIWindowClass::Of<W>();
    if (BaseWindow* window = FindWindow(type.id)) {
      if (BaseUIManagerCore::IsWindowShown(type.id) || autoShowIfNotShown == AutoShow::No) return static_cast<W*>(window);
      return ShowWindow<W>();
    }
    return autoCreateIfNotExist == AutoCreate::Yes ? ShowWindow<W>() : nullptr;
  }
  template <WindowClass W>
  bool IsWindowShown() const {
    return BaseUIManagerCore::IsWindowShown(UIWindowClass::Of<W>().id);
  }
  template <WindowClass W>
  void HideWindow(Animate animate = Animate::Yes, UIWindowContextDataPtr hideData = nullptr) {
    Base_HideWindow(UIWindowClass::Of<W>().id, animate, {}, std::move(hideData));
  }
  template <WindowClass W>
  void HideWindow(std::function<void()> onComplete, UIWindowContextDataPtr hideData = nullptr) {
    Base_HideWindow(UIWindowClass::Of<W>().id, Animate::Yes, std::move(onComplete), std::move(hideData));
  }
  // Hides W (animated) and destroys it one frame after the hide completes.
  template <WindowClass W>
  void HideWindowAndDestroy() {
    HideWindow<W>([this] { DestroyNextFrame(UIWindowClass::Of<W>()); });
  }
  template <WindowClass W>
  void DestroyWindow() {
    const UIWindowClass& type = UIWindowClass::Of<W>();
    Base_DestroyWindow(type.id, type.name);
  }
  template <WindowClass W>
  void ResetWindow() {
    const UIWindowClass& type = UIWindowClass::Of<W>();
    Base_ResetWindow(type.id, type.name);
  }

 protected:
  void OnSingletonDestroy() override { ClearWindowTables(); }

 private:
  void Update() override { UpdateTopWindowInput(); }
  void StartDelayedShow(float delay, std::function<void()> show);
  void DestroyNextFrame(const UIWindowClass& type);
};

// Delays of the manager run as tasks owned by it, so they die with it.
namespace detail {
void StartManagerDelay(const engine::Object& owner, float gameSeconds, int frames, std::function<void()> action);
}

template <class T>
void BaseUIManager<T>::StartDelayedShow(float delay, std::function<void()> show) {
  detail::StartManagerDelay(*this, delay, 0, std::move(show));
}

template <class T>
void BaseUIManager<T>::DestroyNextFrame(const UIWindowClass& type) {
  detail::StartManagerDelay(*this, 0, 1, [this, &type] { Base_DestroyWindow(type.id, type.name); });
}

}  // namespace plumora
