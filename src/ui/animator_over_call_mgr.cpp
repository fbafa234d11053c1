/*
 * Turns the end of an animation clip into calls of registered callbacks. Registering hooks the
 * animator: an entry under its instance number, a receiver on its node with the same key, and an
 * event at the end of its clips. The receiver passes its key to OnOverCall, which runs the
 * persistent callback layer by layer, then the waiting one-time actions. The entry goes when the
 * receiver is destroyed.
 */
#include "ui/animator_over_call_mgr.h"

#include <algorithm>

#include "engine/app/log.h"

namespace plumora {

void AnimatorOverCallMgr::OnInit() { Node().SetDontDestroyOnLoad(); }

std::string AnimatorOverCallMgr::KeyOf(const engine::Animator& player) { return std::to_string(player.InstanceId()); }

AnimatorOverCallMgr::Entry& AnimatorOverCallMgr::EnsureHooked(engine::Animator& player) {
  std::string key = KeyOf(player);
  Entry& entry = m_Entries[key];
  entry.player = &player;
  if (!player.Node().GetComponent<AnimatorOverCall>()) {
    player.Node().AddComponent<AnimatorOverCall>().key = key;
    // The clips of one animator are set up together, so the first one already hooked means the
    // rest are too.
    for (engine::AnimationClip* clip : player.animationClips()) {
      if (clip->HasEvent(kOverCallEvent)) break;
      clip->AddEvent({clip->length, std::string(kOverCallEvent)});
    }
  }
  return entry;
}

void AnimatorOverCallMgr::AddListener(engine::Animator& player, AnimatorCallback action) {
  Entry& entry = EnsureHooked(player);
  // A repeated action moves to the end: A, B, A leaves B, A.
  std::erase(entry.once, action);
  entry.once.push_back(std::move(action));
}

void AnimatorOverCallMgr::AddListener(engine::Animator& player, LayerCallback callback) {
  // One slot per player: a later callback replaces the earlier one, and one-time actions are
  // unaffected.
  EnsureHooked(player).persistent = std::move(callback);
}

void AnimatorOverCallMgr::RemoveListener(engine::Animator& player) {
  auto it = m_Entries.find(KeyOf(player));
  if (it != m_Entries.end()) it->second.persistent = nullptr;
}

void AnimatorOverCallMgr::OnOverCall(const std::string& key) {
  auto it = m_Entries.find(key);
  if (it == m_Entries.end()) return;
  engine::Ref<engine::Animator> player = it->second.player;
  // Called through a copy, since the callback may remove itself or its entry while it runs.
  if (LayerCallback persistent = it->second.persistent; persistent && player) {
    for (int layer = 0; layer < player->layerCount() && player; ++layer)
      persistent(layer, player->GetCurrentStateShortNameHash(layer));
  }
  // Callbacks may register anew (for the next clip) or end the player; work on what was due.
  it = m_Entries.find(key);
  if (it == m_Entries.end()) return;
  // Moved out first, so actions added during the loop wait for the next event.
  std::vector<AnimatorCallback> due = std::move(it->second.once);
  it->second.once.clear();
  for (const AnimatorCallback& action : due) action();
}

void AnimatorOverCall::OnAnimationEvent(const engine::AnimationEvent& event) {
  if (event.functionName != kOverCallEvent) return;
  // Copied: the manager's callbacks may destroy this node.
  std::string k = key;
  AnimatorOverCallMgr::Instance().OnOverCall(k);
}

void AnimatorOverCall::OnDestroy() {
  if (AnimatorOverCallMgr* mgr = AnimatorOverCallMgr::InstanceNotAutoCreate()) mgr->RemoveEntry(key);
}

void AnimatorExtend::Play(engine::Animator& player, std::string_view stateName, AnimatorCallback action, int layer) {
  if (!player.HasState(layer, stateName)) {
    // No listener is registered on this path, so the action cannot run again at a later clip.
    action();
    engine::Log::Error("没有：{}State", stateName);
    return;
  }
  player.Play(stateName, layer);
  // Tied to the player, not the state: the next "OverCall" from any of its clips runs the action.
  AnimatorOverCallMgr::Instance().AddListener(player, std::move(action));
}

}  // namespace plumora
