/*
 * Builds the whole set of tables from JSON files, or fails with a message that names the file.
 * Tables::Load reads the files one after another, each table checks its own records and indexes
 * them, and ResolveReferences then links and checks records across tables. The indexes and links
 * are pointers into the record vectors, so those vectors must not grow or be reordered once a
 * table is loaded.
 */
#include "config/tavol_tables.h"

#include <fmt/format.h>

namespace plumora {
namespace {

// Fruit levels run from 1 to this number, and the relationship table must cover all of them.
constexpr int kFruitLevels = 11;

std::string FileOf(std::string_view name) { return std::string(kTableFolder) + std::string(name); }

// The index counts from 0, as in the JSON array.
std::string RecordAt(const std::string& file, size_t index) { return fmt::format("{}, record [{}]", file, index); }

// Every table file is an array of records, whatever number of them its table takes.
bool IsArrayOfRecords(const nlohmann::json& json, const std::string& file, std::string& error) {
  if (json.is_array()) return true;
  error = fmt::format("{}: must be an array of records, is {}", file, KindOf(json));
  return false;
}

// Reads every element of a table's array into `list`, in file order.
template <class Record>
bool ReadRecords(const nlohmann::json& json, const std::string& file, std::vector<Record>& list, std::string& error) {
  if (!IsArrayOfRecords(json, file, error)) return false;
  list.clear();
  list.reserve(json.size());
  for (size_t i = 0; i < json.size(); ++i) {
    JsonMembers members(json[i], error, RecordAt(file, i));
    Record::Read(members, list.emplace_back());
    // Stops at the first bad record. The list then holds a partly read record, which does no harm
    // because Tables::Load drops the whole set on failure.
    if (!members.Ok()) return false;
  }
  return true;
}

// Adds `record` under `key`; a key already there fails, naming both records.
template <class Key, class Record>
bool AddUnique(std::map<Key, const Record*>& map, Key key, const Record& record, const std::vector<Record>& list,
               const std::string& file, std::string_view member, std::string& error) {
  // emplace keeps the first record and returns its position, which lets the message name both.
  // With ids 5, 7, 5 the third record fails: record [2], 5 already used by record [0].
  auto [it, added] = map.emplace(key, &record);
  if (added) return true;
  // The subtractions turn addresses into indices, so `record` and the records in the map must be
  // elements of `list`. The cast lets enum keys be printed as numbers.
  error = fmt::format("{}, member \"{}\": {} is already used by record [{}]", RecordAt(file, &record - list.data()),
                      member, static_cast<int>(key), it->second - list.data());
  return false;
}

}  // namespace

template <class Record, int Record::*Key>
bool KeyedTable<Record, Key>::Load(const nlohmann::json& json, const std::string& file, std::string_view keyMember,
                                   std::string& error) {
  // The list must be complete before the loop below takes addresses from it, since a growing
  // vector moves its records.
  if (!ReadRecords(json, file, list_, error)) return false;
  map_.clear();
  for (const Record& record : list_)
    if (!AddUnique(map_, record.*Key, record, list_, file, keyMember, error)) return false;
  return true;
}

const std::map<SkinType, std::vector<const SkinData*>>& Tavol_WatermelonSkinConfig::DataMap_SkinType() const {
  // Built on the first call and then kept, so the table must be loaded before that: an index made
  // from an empty list would stay empty. Each group keeps file order, and a slot without skins has
  // no entry.
  if (!bySkinType_) {
    bySkinType_.emplace();
    for (const SkinData& skin : DataList()) (*bySkinType_)[skin.SkinType].push_back(&skin);
  }
  return *bySkinType_;
}

const std::map<SkinType_Shop, std::vector<const SkinData*>>& Tavol_WatermelonSkinConfig::DataMap_SkinType_Shop() const {
  if (!byShop_) {
    // Built once and kept in the same way as the index by slot.
    byShop_.emplace();
    for (const SkinData& skin : DataList()) (*byShop_)[skin.SkinTypeShop].push_back(&skin);
  }
  return *byShop_;
}

bool TavolWatermelon_Skin_Level_RelationshipConfig::Load(const nlohmann::json& json, const std::string& file,
                                                         std::string& error) {
  if (!ReadRecords(json, file, list_, error)) return false;
  byLevel_.clear();
  bySkinType_.clear();
  for (const Watermelon_Skin_Level_Relationship& link : list_) {
    // Both columns must be unique, so a level has one slot and a slot serves one level.
    if (!AddUnique(byLevel_, link.Level, link, list_, file, "level", error) ||
        !AddUnique(bySkinType_, link.SkinType, link, list_, file, "skinType", error))
      return false;
  }
  // Every fruit needs a slot to be drawn from; a level without one cannot be shown at all.
  for (int level = 1; level <= kFruitLevels; ++level) {
    // Only gaps in the range are refused; a record for a level outside it, such as 12, passes this
    // check.
    if (!byLevel_.contains(level)) {
      error = fmt::format("{}: fruit level {} has no record", file, level);
      return false;
    }
  }
  return true;
}

const Watermelon_Skin_Level_Relationship* TavolWatermelon_Skin_Level_RelationshipConfig::GetByLevel(int level) const {
  // A level without a record gives null, which for a loaded table means one outside the range
  // checked in Load.
  auto it = byLevel_.find(level);
  return it == byLevel_.end() ? nullptr : it->second;
}

const Watermelon_Skin_Level_Relationship* TavolWatermelon_Skin_Level_RelationshipConfig::GetBySkinType(
    SkinType type) const {
  auto it = bySkinType_.find(type);
  return it == bySkinType_.end() ? nullptr : it->second;
}

bool TavolGameActivityConfig::Load(const nlohmann::json& json, const std::string& file, std::string& error) {
  if (!IsArrayOfRecords(json, file, error)) return false;
  // The file is still an array, but both an empty one and one with two records are refused.
  if (json.size() != 1) {
    error = fmt::format("{}: table mode=one, but size != 1 (it has {})", file, json.size());
    return false;
  }
  JsonMembers members(json[0], error, RecordAt(file, 0));
  GameActivity::Read(members, data_);
  return members.Ok();
}

std::unique_ptr<const Tables> Tables::Load(const TableFileLoader& loader, std::string& error) {
  // Held as non-const while it is filled and linked; the return turns it into a pointer to const
  // without moving the tables, so pointers into them stay valid.
  std::unique_ptr<Tables> tables(new Tables());
  auto load = [&](std::string_view name, auto&& read) {
    std::string file = FileOf(name);
    std::string reason;
    std::optional<nlohmann::json> json = loader(std::string(name), reason);
    if (!json) {
      // The loader gets the bare name and gives only a reason, so the file is added here. The
      // readers put the file into their messages themselves.
      error = file + ": " + reason;
      return false;
    }
    return read(*json, file);
  };
  bool loaded =
      load("item_tbitem", [&](auto& json, auto& file) { return tables->TbItem.Load(json, file, "id", error); }) &&
      load("tavol_watermelonskinconfig",
           [&](auto& json, auto& file) {
             return tables->Tavol_WatermelonSkinConfig.Load(json, file, "skinID", error);
           }) &&
      load("tavolwatermelon_skin_level_relationshipconfig",
           [&](auto& json, auto& file) {
             return tables->TavolWatermelon_Skin_Level_RelationshipConfig.Load(json, file, error);
           }) &&
      load("tavolskin_uiidfix_config",
           [&](auto& json, auto& file) {
             return tables->TavolSkin_UIIDFix_Config.Load(json, file, "skin_UIID", error);
           }) &&
      load("tavoldailycheckinconfig",
           [&](auto& json, auto& file) { return tables->TavolDailyCheckInConfig.Load(json, file, "id", error); }) &&
      load("tavolgameactivityconfig",
           [&](auto& json, auto& file) { return tables->TavolGameActivityConfig.Load(json, file, error); });
  // References are resolved only after every table has loaded, because they lead from one table
  // into another.
  if (!loaded || !tables->ResolveReferences(error)) return nullptr;
  return tables;
}

bool Tables::ResolveReferences(std::string& error) {
  // An id that names no item just leaves the pointer null, unlike the skin ids below, where a miss
  // fails the load.
  for (Item& item : TbItem.list_) item.UpgradeToItemId_Ref = TbItem.GetOrDefault(item.UpgradeToItemId);

  // A migrated player is given these skins by id, so each one must exist.
  const std::vector<Skin_UIIDFix>& fixes = TavolSkin_UIIDFix_Config.DataList();
  for (size_t i = 0; i < fixes.size(); ++i) {
    for (size_t k = 0; k < fixes[i].SkinIDs.size(); ++k) {
      if (!Tavol_WatermelonSkinConfig.GetOrDefault(fixes[i].SkinIDs[k])) {
        error = fmt::format("{}, member \"skinIDs[{}]\": skin {} is not in {}",
                            RecordAt(FileOf("tavolskin_uiidfix_config"), i), k, fixes[i].SkinIDs[k],
                            FileOf("tavol_watermelonskinconfig"));
        return false;
      }
    }
  }

  // The check-in window shows its rewards a full row of seven at a time.
  constexpr size_t kCheckInRow = 7;
  const size_t days = TavolDailyCheckInConfig.list_.size();
  // Zero needs its own test because 0 % 7 is 0. 7 or 14 records pass; 10 leave a remainder of 3
  // and fail.
  if (days == 0 || days % kCheckInRow != 0) {
    error = fmt::format("{}: {} records; the daily check-in needs whole rows of {} (and at least one)",
                        FileOf("tavoldailycheckinconfig"), days, kCheckInRow);
    return false;
  }

  // A reward skin the skin table lacks is simply not given.
  for (DailyCheckIn& day : TavolDailyCheckInConfig.list_) {
    day.RewardSkins_Ref.clear();
    // A missing skin is pushed as null rather than skipped, which keeps both lists aligned by
    // index: if 99 is unknown, ids {3, 99} give {skin 3, null}. Users of the list must check for
    // null.
    for (int id : day.RewardSkins) day.RewardSkins_Ref.push_back(Tavol_WatermelonSkinConfig.GetOrDefault(id));
  }
  return true;
}

}  // namespace plumora
