/*
 * Keeps the counts in one shared map and announces the item after each change. The map is written
 * before Notify, so a listener that calls GetCount from its callback reads the new value.
 */
#include "core/red_point_notify.h"

#include <algorithm>
#include <limits>

namespace plumora {
namespace {

void Notify(ERedPointItem item) { RedPointNotify::OnRedPointChange.Invoke(item); }

}  // namespace

void RedPointNotify::AddMark(ERedPointItem item, std::int32_t count) {
  auto it = RedPointCounter.find(item);
  std::int64_t old = it == RedPointCounter.end() ? 0 : it->second;
  // Summed wide so a huge count saturates instead of wrapping round to a negative one.
  std::int64_t sum = std::clamp<std::int64_t>(old + count, 0, std::numeric_limits<std::int32_t>::max());
  // A stored 3 with a count of -5 sums to -2 and is kept as 0.
  RedPointCounter[item] = static_cast<std::int32_t>(sum);
  Notify(item);
}

void RedPointNotify::SetMark(ERedPointItem item, std::int32_t count) {
  RedPointCounter[item] = count;
  Notify(item);
}

void RedPointNotify::ClearMark(ERedPointItem item) {
  RedPointCounter[item] = 0;
  Notify(item);
}

void RedPointNotify::Init(ERedPointItem item) {
  RedPointCounter.erase(item);
  Notify(item);
}

std::int32_t RedPointNotify::GetCount(ERedPointItem item) {
  // Uses find because operator[] would add an entry on a read.
  auto it = RedPointCounter.find(item);
  return it == RedPointCounter.end() ? 0 : it->second;
}

}  // namespace plumora
