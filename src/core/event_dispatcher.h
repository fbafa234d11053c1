#pragma once
// The game's named-event bus: any code may raise an event, components subscribe to it by name.
// It forwards everything to its EventController; see there for the rules.
#include <string_view>

#include "core/scene_singleton.h"
#include "core/event_controller.h"

namespace plumora {

class EventDispatcher : public SceneSingleton<EventDispatcher> {
 public:
  static std::string_view TypeName() { return "EventDispatcher"; }

  template <class... Args>
  void AddEvent(EventNameDataBase name, const EventCallback<Args...>& callback) {
    ec.AddEvent(name, callback);
  }
  template <class... Args>
  void RemoveEvent(EventNameDataBase name, const EventCallback<Args...>& callback) {
    ec.RemoveEvent(name, callback);
  }
  template <class... Args>
  void TriggerEvent(EventNameDataBase name, Args... args) {
    ec.TriggerEvent(name, std::move(args)...);
  }

 private:
  void OnInit() override {}

  EventController ec;
};

}  // namespace plumora
