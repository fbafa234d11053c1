/*
 * Keeps a badge in step with the notification counters it subscribes to. A change event or being
 * enabled leads to Refresh, which sums the counters afresh, so no count is stored here that could
 * go stale.
 */
#include "ui/redpoint/redpoint_node.h"

#include <algorithm>
#include <string>

#include "engine/scene/component_registry.h"

namespace plumora {

void RedpointNode::Register() {
  engine::ComponentRegistry::Global().Register<RedpointNode>(
      "RedpointNode", [](engine::ComponentBinder<RedpointNode>& b) {
        b.Field("Subscribe", &RedpointNode::Subscribe)
            .Field("RedpointGroup", &RedpointNode::RedpointGroup)
            .Field("CountText", &RedpointNode::CountText)
            .Field("CountTextPro", &RedpointNode::CountTextPro);
      });
}

void RedpointNode::Awake() {
  // The subscription lasts until OnDestroy, not just while enabled, so OnItemChanged has to filter
  // out events for a disabled badge.
  subscription_ = RedPointNotify::OnRedPointChange.Subscribe(this, [this](ERedPointItem item) { OnItemChanged(item); });
}

void RedpointNode::OnEnable() { Refresh(); }

void RedpointNode::OnDestroy() { RedPointNotify::OnRedPointChange.Unsubscribe(subscription_); }

void RedpointNode::OnItemChanged(ERedPointItem item) {
  // A hidden badge is put right when it is shown again.
  if (!IsActiveAndEnabled() || !HasSubscribe(item)) return;
  Refresh();
}

void RedpointNode::Refresh() {
  std::int64_t total = TotalCount();
  // A total of 5 shows "5" and 1 shows "!"; 0 also gives "!", but the group is then hidden.
  std::string text = total > 1 ? std::to_string(total) : "!";
  if (CountText) CountText->SetText(text);
  if (CountTextPro) CountTextPro->SetText(text);
  if (RedpointGroup && RedpointGroup->ActiveSelf() != (total > 0)) RedpointGroup->SetActive(total > 0);
}

bool RedpointNode::HasSubscribe(ERedPointItem item) const {
  return std::find(Subscribe.begin(), Subscribe.end(), item) != Subscribe.end();
}

std::int64_t RedpointNode::TotalCount() const {
  std::int64_t total = 0;
  // An item listed twice in Subscribe is counted twice.
  for (ERedPointItem item : Subscribe) total += RedPointNotify::GetCount(item);
  return total;
}

}  // namespace plumora
