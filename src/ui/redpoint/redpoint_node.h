#pragma once
// The red badge on a button: it follows some notification items and shows itself while their
// counts add up to more than zero, with the sum as its number ("!" for a single one). Placed in
// window templates on a node that stays active; `RedpointGroup` is the child that is switched on
// and off:
//
//   { "name": "tra_RedPoint", "components": [ { "type": "RedpointNode", "Subscribe": [7],
//       "RedpointGroup": "img_RedPoint", "CountText": "img_RedPoint/txt_Count" } ], ... }
//
// Screens that learn what to follow at run time change `Subscribe` and call Refresh().
#include <cstdint>
#include <vector>

#include "core/red_point_notify.h"
#include "engine/core/action.h"
#include "engine/gui/text.h"
#include "engine/scene/component.h"

namespace plumora {

class RedpointNode : public engine::Component {
 public:
  std::vector<ERedPointItem> Subscribe;
  engine::Ref<engine::SceneNode> RedpointGroup;
  // Either label may be missing; both get the same text.
  engine::Ref<engine::Text> CountText;
  engine::Ref<engine::Text> CountTextPro;

  // Redraws from the current counts.
  void Refresh();
  bool HasSubscribe(ERedPointItem item) const;
  // The counts of every followed item added up; an item listed twice counts twice.
  std::int64_t TotalCount() const;

  static void Register();

 private:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;
  void OnItemChanged(ERedPointItem item);

  engine::Action<ERedPointItem>::Subscription subscription_ = 0;
};

}  // namespace plumora
