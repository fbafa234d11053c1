#pragma once
// Holds every running tween and advances it once per frame, at the "tweens" stage (after the
// resumed tasks, before LateUpdate). Main thread only. Tweens created during an Update start
// moving at the next one.
#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/object.h"
#include "engine/tween/sequence.h"
#include "engine/tween/tween.h"

namespace engine {

class TweenManager {
 public:
  TweenManager() = default;
  // Drops every tween silently.
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Drives a property of `target` (may be null) from its value at the start to `end`.
  // `getter` returns V, `setter` takes V; V is float, Vector2, Vector3 or Color.
  template <detail::TweenValue V, class Getter, class Setter>
    requires std::is_invocable_r_v<V, Getter&> && std::is_invocable_v<Setter&, V>
  Tween To(const Object* target, Getter getter, Setter setter, V end, float duration) {
    std::function<V()> get(std::move(getter));
    std::function<void(V)> set(std::move(setter));
    if (!get || !set) {
      ReportEmptyAccessor();
      return {};
    }
    return Add(std::make_shared<detail::PropertyTween<V>>(std::move(get), std::move(set), end, Positive(duration)),
               target);
  }
  // A float from `from` to `to`, handed to `onUpdate` every frame.
  Tween Float(float from, float to, float duration, std::function<void(float)> onUpdate);
  Sequence NewSequence();

  void Update(float deltaTime, float unscaledDeltaTime);

  // Kill the running top-level tweens with this id or target; how many were killed.
  int Kill(std::string_view id, KillMode mode = KillMode::Stop);
  int Kill(const Object* target, KillMode mode = KillMode::Stop);
  bool IsTweening(std::string_view id) const;
  bool IsTweening(const Object* target) const;
  // Top-level tweens and sequences still running.
  size_t Count() const;

  // The manager of the running engine or test; a process-wide fallback when none is installed.
  static TweenManager& Current();

  // Installs a manager as Current() for its lifetime and puts the previous one back afterwards.
  class Scope {
   public:
    explicit Scope(TweenManager& manager);
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    TweenManager* previous_;
  };

 private:
  template <class Self>
  friend class TweenSettings;
  friend class Sequence;

  static float Positive(float seconds) { return seconds > 0 ? seconds : 0; }
  static void ReportEmptyAccessor();
  Tween Add(std::shared_ptr<detail::TweenCore> core, const Object* target);
  void Kill(detail::TweenCore& core, KillMode mode);
  int KillWhere(const std::function<bool(const detail::TweenCore&)>& match, KillMode mode);
  // Hands a tween over to a sequence; false (and logged) when it cannot be.
  bool Adopt(detail::TweenCore& core);
  void Finish(detail::TweenCore& core);
  // Dead and adopted tweens leave the list here, never while it is being walked.
  void Compact();
  static bool Running(const detail::TweenCore& core);

  std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
  int busy_ = 0;  // walks of the list in progress (callbacks nest them)
};

// The current manager: `Tweens().To(...)`.
inline TweenManager& Tweens() { return TweenManager::Current(); }

}  // namespace engine
