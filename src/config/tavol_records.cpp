/*
 * Fills each record type from the members of a JSON object. Every reader is a chain of && that
 * goes on only while the reads succeed, so members after a failed one keep their defaults. The
 * readers return nothing; the caller learns the outcome from the Ok() of the JsonMembers it passed
 * in.
 */
#include "config/tavol_records.h"

namespace plumora {
namespace {

void ReadItemExchange(JsonMembers& in, ItemExchange& out) { in.Int("id", out.Id) && in.Int("num", out.Num); }

}  // namespace

// The slots count from 0 and the names from 1: value 2 gives "Watermelon_3". BG and Cloud need
// their own cases, since BG is 11 and would otherwise come out as "Watermelon_12".
std::string NameOf(SkinType type) {
  switch (type) {
    case SkinType::BG: return "BG";
    case SkinType::Cloud: return "Cloud";
    default: return "Watermelon_" + std::to_string(static_cast<int>(type) + 1);
  }
}

void SkinData::Read(JsonMembers& in, SkinData& out) {
  in.Int("skinID", out.SkinID) &&
      in.Enum("skinType", out.SkinType, plumora::SkinType::Watermelon_1, plumora::SkinType::Cloud, "SkinType") &&
      in.Enum("SkinType_Shop", out.SkinTypeShop, SkinType_Shop::Watermelon, SkinType_Shop::Other, "SkinType_Shop") &&
      in.Enum("Skin_LoadMethod", out.SkinLoadMethod, Skin_LoadMethod::Sprite, Skin_LoadMethod::Template,
              "Skin_LoadMethod") &&
      in.Text("name", out.Name) && in.Text("language", out.Language) && in.Bool("isFree", out.IsFree) &&
      in.Bool("isDefault", out.IsDefault) &&
      in.Object("unlock",
                [&out](JsonMembers& unlock) {
                  // The lambda returns nothing, so the outer chain depends on what Object returns
                  // to stop after a failure in here.
                  unlock.Enum("unlockMethod", out.Unlock.UnlockMethod, UnlockMethodType::Gold, UnlockMethodType::Other,
                              "UnlockMethodType") &&
                      unlock.Int("need_Gold", out.Unlock.NeedGold);
                }) &&
      in.Bool("isBlocked", out.IsBlocked) && in.Bool("isReadPoint", out.IsReadPoint);
}

void Watermelon_Skin_Level_Relationship::Read(JsonMembers& in, Watermelon_Skin_Level_Relationship& out) {
  in.Int("level", out.Level) &&
      in.Enum("skinType", out.SkinType, plumora::SkinType::Watermelon_1, plumora::SkinType::Cloud, "SkinType");
}

void Skin_UIIDFix::Read(JsonMembers& in, Skin_UIIDFix& out) {
  in.Int("skin_UIID", out.SkinUIID) && in.IntArray("skinIDs", out.SkinIDs);
}

// Leaves RewardSkins_Ref empty; Tables::ResolveReferences fills it once the skin table is loaded
// too.
void DailyCheckIn::Read(JsonMembers& in, DailyCheckIn& out) {
  in.Int("id", out.Id) && in.Text("detial", out.Detial) && in.Int("reward_Gold", out.RewardGold) &&
      in.IntArray("reward_Skins", out.RewardSkins);
}

void GameActivity::Read(JsonMembers& in, GameActivity& out) {
  // The start and end times are kept as text; nothing here checks that they are dates.
  in.Object("DailyCheckIn_Basic", [&out](JsonMembers& activity) {
    Activity& a = out.DailyCheckInBasic;
    activity.Int("activityIndex", a.ActivityIndex) && activity.Text("time_Start", a.TimeStart) &&
        activity.Text("time_End", a.TimeEnd);
  });
}

// Each element of exchange_list is appended first and then read in place. UpgradeToItemId_Ref
// stays null here, because the item it names may come later in the file.
void Item::Read(JsonMembers& in, Item& out) {
  in.Int("id", out.Id) && in.Text("name", out.Name) && in.Text("desc", out.Desc) && in.Int("price", out.Price) &&
      in.Int("upgrade_to_item_id", out.UpgradeToItemId) && in.OptionalInt64("expire_time", out.ExpireTime) &&
      in.Bool("batch_useable", out.BatchUseable) &&
      in.Enum("quality", out.Quality, EQuality::WHITE, EQuality::RED, "EQuality") &&
      in.Object("exchange_stream", [&out](JsonMembers& e) { ReadItemExchange(e, out.ExchangeStream); }) &&
      in.ObjectArray("exchange_list",
                     [&out](JsonMembers& e) { ReadItemExchange(e, out.ExchangeList.emplace_back()); }) &&
      in.Object("exchange_column", [&out](JsonMembers& e) { ReadItemExchange(e, out.ExchangeColumn); });
}

}  // namespace plumora
