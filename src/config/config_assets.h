#pragma once
// The five configuration assets under "Config/": fruit sizes, skin sets, the fall gravity, the
// ad-gold allowance and the rank text styles. Each is a JSON file of its fields; every member is
// required, so a misspelt one is reported instead of quietly taking a default. Pictures are named
// by atlas and sprite and loaded by whoever shows them, so loading the assets reads no art.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "config/json_members.h"
#include "engine/core/math.h"

namespace plumora {

// A picture of an atlas under "Atlas/": {"atlas": "Skin_Watermelon_All", "sprite": "Fruit_Cherry"}.
struct PictureRef {
  std::string atlas;
  std::string sprite;
};

struct WatermelonSizeData {
  PictureRef cover;  // a picture of the level; the play logic does not read it
  int level = 0;
  float size = 0;  // width and height of a fruit of this level in play-field units
};

struct WatermelonSizeConfig {
  static constexpr const char* kPath = "Config/WatermelonSizeConfig";

  std::vector<WatermelonSizeData> watermelonSizeDatas;
  std::map<int, WatermelonSizeData> watermelonSizeDic;  // by level, built by Process

  // Builds watermelonSizeDic; a level given twice is the problem returned.
  std::optional<std::string> Process();
  static void Read(JsonMembers& in, WatermelonSizeConfig& out);
};

struct WatermelonAltasData {
  PictureRef cover;
  int id = 0;
  std::string spriteAtlas;  // the set's atlas, by name under "Atlas/"
};

struct WatermelonAltasConfig {
  static constexpr const char* kPath = "Config/WatermelonAltasConfig";

  std::vector<WatermelonAltasData> watermelonAltas;  // the fruit skin sets
  std::map<int, WatermelonAltasData> watermelonAltasDic;
  std::vector<WatermelonAltasData> uiSkinAltas;  // the interface skin sets
  std::map<int, WatermelonAltasData> uiSkinAltasDic;

  // Builds both maps; an id given twice within one list is the problem returned. The lists are
  // separate, so one id may be in both.
  std::optional<std::string> Process();
  static void Read(JsonMembers& in, WatermelonAltasConfig& out);
};

struct GameSettingConfig {
  static constexpr const char* kPath = "Config/GameSettingConfig";

  float gravityScale = 0.98f;  // given to a fruit's body when it is dropped

  static void Read(JsonMembers& in, GameSettingConfig& out);
};

struct GameBaseConfig {
  static constexpr const char* kPath = "Config/GameBaseConfig";

  int gold_TodayADGold_RemainingTime = 5;  // rewarded videos for gold per game day
  int gold_ADGetGold_Today = 2;            // gold for one of them

  static void Read(JsonMembers& in, GameBaseConfig& out);
};

struct RankTextDetial {
  PictureRef sprite;  // the medal
  engine::Color text_MedalColor;
  engine::Color text_PlayerNameColor;
  engine::Color text_PlayerScoreColor;
};

// Display styles by rank: row 0 for the first place, and so on; the last row for every rank below.
struct RankTextConfig {
  static constexpr const char* kPath = "Config/RankTextConfig";

  std::vector<RankTextDetial> rankTextDetials;

  static void Read(JsonMembers& in, RankTextConfig& out);
};

}  // namespace plumora
