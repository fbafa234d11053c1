#pragma once
// A component hook that throws must not take the frame (or the physics step) down with it: the
// error is logged with the hook and the node, and the caller goes on with the next component.
#include <exception>

#include "engine/app/log.h"
#include "engine/scene/component.h"

namespace engine {

template <class F>
void Guarded(const Component& c, const char* hook, F&& call) {
  try {
    call();
  } catch (const std::exception& e) {
    Log::Error("{} of a component on '{}' threw: {}", hook, c.Node().Path(), e.what());
  } catch (...) {
    Log::Error("{} of a component on '{}' threw", hook, c.Node().Path());
  }
}

}  // namespace engine
