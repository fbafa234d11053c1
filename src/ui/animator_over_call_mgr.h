#pragma once
// Finish callbacks for nodes animated by an engine Animator. AnimatorExtend::Play plays a state and
// calls its action once when the clip ends: the manager puts an "OverCall" event at the end of the
// animator's clips and an AnimatorOverCall receiver on its node, which reports every "OverCall" to
// the manager.
//
//   AnimatorCallback opened = [this] { ShowButtons(); };   // keep it: identity is the object
//   AnimatorExtend::Play(*animator, "Open", opened);
//
// A callback is registered once per animator however often it is passed before the clip ends.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/scene_singleton.h"
#include "engine/anim/animator.h"

namespace plumora {

// A callback with an identity, so that registering the same one twice registers it once (plain
// std::functions cannot be compared). Copies share the identity.
class AnimatorCallback {
 public:
  AnimatorCallback() = default;
  template <class F>
    requires std::is_invocable_v<F&> && (!std::is_same_v<std::decay_t<F>, AnimatorCallback>)
  AnimatorCallback(F&& fn) : fn_(std::make_shared<std::function<void()>>(std::forward<F>(fn))) {}

  void operator()() const {
    if (fn_ && *fn_) (*fn_)();
  }
  explicit operator bool() const { return fn_ && *fn_; }
  bool operator==(const AnimatorCallback& other) const { return fn_ == other.fn_; }

 private:
  std::shared_ptr<std::function<void()>> fn_;
};

inline constexpr std::string_view kOverCallEvent = "OverCall";

class AnimatorOverCallMgr : public SceneSingleton<AnimatorOverCallMgr> {
 public:
  static std::string_view TypeName() { return "AnimatorOverCallMgr"; }
  // Receives (layer index, short name hash of the state playing on that layer).
  using LayerCallback = std::function<void(int, int)>;

  // Calls `action` once, at the next "OverCall" of the player's clips.
  void AddListener(engine::Animator& player, AnimatorCallback action);
  // Calls `callback` for every layer at every "OverCall" of the player's clips, until removed.
  void AddListener(engine::Animator& player, LayerCallback callback);
  void RemoveListener(engine::Animator& player);

  // From the player's AnimatorOverCall: a clip reached "OverCall".
  void OnOverCall(const std::string& key);
  // From the player's AnimatorOverCall: it is being destroyed.
  void RemoveEntry(const std::string& key) { m_Entries.erase(key); }

  // The key of a player: the text form of its instance number.
  static std::string KeyOf(const engine::Animator& player);

 private:
  struct Entry {
    engine::Ref<engine::Animator> player;
    std::vector<AnimatorCallback> once;
    LayerCallback persistent;
  };

  void OnInit() override;
  Entry& EnsureHooked(engine::Animator& player);

  std::map<std::string, Entry, std::less<>> m_Entries;
};

// The receiver the manager puts on an animated node.
class AnimatorOverCall final : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  std::string key;

  void OnAnimationEvent(const engine::AnimationEvent& event) override;

 private:
  void OnDestroy() override;
};

class AnimatorExtend {
 public:
  // Plays the state and calls `action` when its clip ends; when the player has no such state,
  // calls `action` at once and logs the error.
  static void Play(engine::Animator& player, std::string_view stateName, AnimatorCallback action, int layer = 0);
};

}  // namespace plumora
