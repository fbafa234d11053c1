#pragma once
// The counters behind the red badges: one count per notification item, shared by the whole run and
// never saved (the producers rebuild them from their records when they start). Every change tells
// every listener which item changed, even when the count stayed the same, so a badge can simply
// redraw. It sits under both sides: the records that produce the counts (save/, rewards/) and the
// badges that show them (ui/redpoint/). Main thread only.
#include <cstdint>
#include <map>

#include "engine/core/action.h"

namespace plumora {

// Stored as 32-bit integers; the gaps and Max are kept so saved or authored numbers keep meaning.
enum class ERedPointItem : std::int32_t {
  None = 0,
  VersionUpdate = 1,
  PlayerUpgrade = 2,
  DailyReward = 3,
  Quest = 4,
  Achievement = 5,
  Max = 6,
  DailyCheckin = 7,
  Shop_Skin_BG = 8,
  Shop_Skin_Other = 9,
};

class RedPointNotify {
 public:
  // An item without an entry counts 0.
  static inline std::map<ERedPointItem, std::int32_t> RedPointCounter;
  static inline engine::Action<ERedPointItem> OnRedPointChange;

  // Adds `count` (negative to take away); the result never goes below 0.
  static void AddMark(ERedPointItem item, std::int32_t count);
  // Stores `count` exactly, negative values included.
  static void SetMark(ERedPointItem item, std::int32_t count);
  // Sets the count to 0; the entry stays.
  static void ClearMark(ERedPointItem item);
  // Forgets the item's entry, so it counts 0 again.
  static void Init(ERedPointItem item);
  static std::int32_t GetCount(ERedPointItem item);
};

}  // namespace plumora
