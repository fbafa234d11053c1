#pragma once
// The records of the six data tables, as the designers' JSON files hold them, with the readers
// that check every member (the JSON member names are in the readers). A field may carry the name
// of its type (SkinData::SkinType); the type is then written with its namespace inside the record.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/json_members.h"

namespace plumora {

// A skin slot. The names are also the folder names of skin templates ("SkinPrefab/Watermelon_3/...").
enum class SkinType {
  Watermelon_1 = 0,
  Watermelon_2,
  Watermelon_3,
  Watermelon_4,
  Watermelon_5,
  Watermelon_6,
  Watermelon_7,
  Watermelon_8,
  Watermelon_9,
  Watermelon_10,
  Watermelon_11,
  BG = 11,
  Cloud = 12,
};

// The shop page that lists a skin.
enum class SkinType_Shop { Watermelon = 0, BG = 1, Other = 2 };

enum class Skin_LoadMethod { Sprite = 0, Template = 1 };

enum class UnlockMethodType { Gold = 0, Other = 1 };

enum class EQuality { WHITE = 1, BLUE = 2, PURPLE = 3, RED = 4 };

// "Watermelon_1" ... "Watermelon_11", "BG", "Cloud".
std::string NameOf(SkinType type);

struct Unlock {
  UnlockMethodType UnlockMethod = UnlockMethodType::Gold;  // loaded; every price is paid in gold
  int NeedGold = 0;                                        // the price, and the gold given for a repeat grant
};

struct SkinData {
  int SkinID = 0;
  plumora::SkinType SkinType = plumora::SkinType::Watermelon_1;  // the slot
  SkinType_Shop SkinTypeShop = SkinType_Shop::Watermelon;
  Skin_LoadMethod SkinLoadMethod = Skin_LoadMethod::Sprite;
  std::string Name;      // image name in the skin atlas, and template name for template skins
  std::string Language;  // localisation key of the display name
  bool IsFree = false;
  bool IsDefault = false;
  plumora::Unlock Unlock;
  bool IsBlocked = false;    // left out of the multi-choice window
  bool IsReadPoint = false;  // shows a new-skin marker in the shop until seen

  static void Read(JsonMembers& in, SkinData& out);
};

// Which slot draws fruits of one level.
struct Watermelon_Skin_Level_Relationship {
  int Level = 0;
  plumora::SkinType SkinType = plumora::SkinType::Watermelon_1;

  static void Read(JsonMembers& in, Watermelon_Skin_Level_Relationship& out);
};

// The skins a player of an old interface skin set is given as choices on migration.
struct Skin_UIIDFix {
  int SkinUIID = 0;
  std::vector<int> SkinIDs;

  static void Read(JsonMembers& in, Skin_UIIDFix& out);
};

struct DailyCheckIn {
  int Id = 0;
  std::string Detial;  // the day's title
  int RewardGold = 0;
  std::vector<int> RewardSkins;
  // The skins of RewardSkins, in the same order; null for an id the skin table lacks.
  std::vector<const SkinData*> RewardSkins_Ref;

  static void Read(JsonMembers& in, DailyCheckIn& out);
};

struct Activity {
  int ActivityIndex = 0;
  std::string TimeStart;
  std::string TimeEnd;
};

struct GameActivity {
  Activity DailyCheckInBasic;

  static void Read(JsonMembers& in, GameActivity& out);
};

struct ItemExchange {
  int Id = 0;
  int Num = 0;
};

struct Item {
  int Id = 0;
  std::string Name;
  std::string Desc;
  int Price = 0;
  int UpgradeToItemId = 0;
  std::optional<int64_t> ExpireTime;  // none when absent or null
  bool BatchUseable = false;
  EQuality Quality = EQuality::WHITE;
  ItemExchange ExchangeStream;
  std::vector<ItemExchange> ExchangeList;
  ItemExchange ExchangeColumn;
  const Item* UpgradeToItemId_Ref = nullptr;  // the item UpgradeToItemId names, if any

  static void Read(JsonMembers& in, Item& out);
};

}  // namespace plumora
