#pragma once
// The six data tables with their lookup indexes, and Tables, which loads them all. Each table is a
// JSON array of records in designer order. Loading checks every member of every record, rejects
// duplicate keys and resolves the references between tables; the first problem stops it with a
// message naming the file, the record and the member. Once loaded, the tables never change.
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tavol_records.h"
#include "engine/app/log.h"

namespace plumora {

// Where the table files live among the packaged resources; a file is this + its name.
inline constexpr std::string_view kTableFolder = "Config/output_json/";

// A table keyed by one int member of its records.
template <class Record, int Record::*Key>
class KeyedTable {
 public:
  KeyedTable() = default;
  KeyedTable(const KeyedTable&) = delete;
  KeyedTable& operator=(const KeyedTable&) = delete;

  const std::vector<Record>& DataList() const { return list_; }
  const std::map<int, const Record*>& DataMap() const { return map_; }

  // The record of `key`, or null.
  const Record* GetOrDefault(int key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
  }
  // The record of `key`, which must exist: ids from the tables themselves are checked when they
  // load, but an id from a save may be stale, so look those up with GetOrDefault.
  const Record& Get(int key) const {
    if (const Record* record = GetOrDefault(key)) return *record;
    engine::Log::Error("table lookup of a missing key {}", key);
    std::abort();
  }

 private:
  friend class Tables;
  // Reads every record of `json`; `file` and `keyMember` name them in errors.
  bool Load(const nlohmann::json& json, const std::string& file, std::string_view keyMember, std::string& error);

  std::vector<Record> list_;
  std::map<int, const Record*> map_;
};

class TbItem : public KeyedTable<Item, &Item::Id> {};

class Tavol_WatermelonSkinConfig : public KeyedTable<SkinData, &SkinData::SkinID> {
 public:
  // Every skin of a slot, or of a shop page, in file order; built on first use. The first skin of
  // a slot is that slot's fallback.
  const std::map<SkinType, std::vector<const SkinData*>>& DataMap_SkinType() const;
  const std::map<SkinType_Shop, std::vector<const SkinData*>>& DataMap_SkinType_Shop() const;

 private:
  mutable std::optional<std::map<SkinType, std::vector<const SkinData*>>> bySkinType_;
  mutable std::optional<std::map<SkinType_Shop, std::vector<const SkinData*>>> byShop_;
};

class TavolSkin_UIIDFix_Config : public KeyedTable<Skin_UIIDFix, &Skin_UIIDFix::SkinUIID> {};

class TavolDailyCheckInConfig : public KeyedTable<DailyCheckIn, &DailyCheckIn::Id> {};

// Which slot draws each fruit level; keyed by level and, separately, by slot.
class TavolWatermelon_Skin_Level_RelationshipConfig {
 public:
  TavolWatermelon_Skin_Level_RelationshipConfig() = default;
  TavolWatermelon_Skin_Level_RelationshipConfig(const TavolWatermelon_Skin_Level_RelationshipConfig&) = delete;
  TavolWatermelon_Skin_Level_RelationshipConfig& operator=(const TavolWatermelon_Skin_Level_RelationshipConfig&) =
      delete;

  const std::vector<Watermelon_Skin_Level_Relationship>& DataList() const { return list_; }
  const Watermelon_Skin_Level_Relationship* GetByLevel(int level) const;
  const Watermelon_Skin_Level_Relationship* GetBySkinType(SkinType type) const;

 private:
  friend class Tables;
  bool Load(const nlohmann::json& json, const std::string& file, std::string& error);

  std::vector<Watermelon_Skin_Level_Relationship> list_;
  std::map<int, const Watermelon_Skin_Level_Relationship*> byLevel_;
  std::map<SkinType, const Watermelon_Skin_Level_Relationship*> bySkinType_;
};

// A table of exactly one record.
class TavolGameActivityConfig {
 public:
  TavolGameActivityConfig() = default;
  TavolGameActivityConfig(const TavolGameActivityConfig&) = delete;
  TavolGameActivityConfig& operator=(const TavolGameActivityConfig&) = delete;

  const GameActivity& Data() const { return data_; }
  const Activity& DailyCheckInBasic() const { return data_.DailyCheckInBasic; }

 private:
  friend class Tables;
  bool Load(const nlohmann::json& json, const std::string& file, std::string& error);

  GameActivity data_;
};

// Gives the parsed JSON of a table file by its name ("item_tbitem"); on failure nothing, with the
// reason in `error`.
using TableFileLoader = std::function<std::optional<nlohmann::json>(const std::string& name, std::string& error)>;

class Tables {
 public:
  // Loads the six tables and resolves their references; on failure returns null, with the file,
  // record and member in `error`.
  static std::unique_ptr<const Tables> Load(const TableFileLoader& loader, std::string& error);

  plumora::TbItem TbItem;
  plumora::Tavol_WatermelonSkinConfig Tavol_WatermelonSkinConfig;
  plumora::TavolWatermelon_Skin_Level_RelationshipConfig TavolWatermelon_Skin_Level_RelationshipConfig;
  plumora::TavolSkin_UIIDFix_Config TavolSkin_UIIDFix_Config;
  plumora::TavolDailyCheckInConfig TavolDailyCheckInConfig;
  plumora::TavolGameActivityConfig TavolGameActivityConfig;

 private:
  Tables() = default;
  bool ResolveReferences(std::string& error);
};

}  // namespace plumora
