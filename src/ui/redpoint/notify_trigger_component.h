#pragma once
// Lets a template change one notification counter: a button's action calls one of the
// underscore methods, and every badge following the item redraws.
#include <cstdint>

#include "core/red_point_notify.h"
#include "engine/scene/component.h"

namespace plumora {

class NotifyTriggerComponent : public engine::Component {
 public:
  ERedPointItem ItemType = ERedPointItem::None;

  void _AddOne() { RedPointNotify::AddMark(ItemType, 1); }
  void _SubtractOne() { RedPointNotify::AddMark(ItemType, -1); }
  void _Add(std::int32_t count) { RedPointNotify::AddMark(ItemType, count); }
  void _Reset() { RedPointNotify::ClearMark(ItemType); }

  static void Register();
};

}  // namespace plumora
