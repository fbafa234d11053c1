#pragma once
// A minimal state machine: each state has one action, run when the machine changes to it. There
// are no exit actions and no transition table; any state may follow any other, and changing to
// the current state runs its action again.
//
// A default-constructed machine stands for one its owner has not created yet: it still works, but
// every call says so in the log. Owners create it in their set-up, e.g. `fsm = LiteFSM(State::Stay)`.
#include <functional>
#include <map>

#include "engine/app/log.h"

namespace plumora {

template <class T>
class LiteFSM {
 public:
  using StateAction = std::function<void()>;

  LiteFSM() = default;
  explicit LiteFSM(T initialState) : nowState(initialState), isInit(true) {}

  // Keeps the first action when the state already has one.
  void AddState(T stateName, StateAction action) {
    CheckInit();
    if (stateDic.contains(stateName)) {
      engine::Log::Error("stateName is already exist");
      return;
    }
    stateDic.emplace(stateName, std::move(action));
  }

  void RemoveState(T stateName) {
    CheckInit();
    if (stateDic.erase(stateName) == 0) engine::Log::Error("stateName is not exist");
  }

  // Runs the state's action, then makes it the current state; an unknown state changes nothing.
  void ChangeState(T stateName) {
    CheckInit();
    auto it = stateDic.find(stateName);
    if (it == stateDic.end()) {
      engine::Log::Error("stateName is not exist");
      return;
    }
    // A copy, so an action that removes its own state does not pull the rug from under itself.
    StateAction action = it->second;
    if (action) action();
    nowState = stateName;
  }

  T NowState() const { return nowState; }

 private:
  void CheckInit() const {
    if (!isInit) engine::Log::Error("LiteFSM未初始化");
  }

  T nowState{};
  std::map<T, StateAction> stateDic;
  bool isInit = false;
};

}  // namespace plumora
