/*
 * Fills the configuration structs from JSON and indexes their lists by key. Each Read chains its
 * members with &&, so reading stops at the first bad one; the result of the chain is dropped
 * because the failure stays in the JsonMembers error that nested readers share. Process runs after
 * a successful Read, since it builds the maps from the lists.
 */
#include "config/config_assets.h"

#include <fmt/format.h>

namespace plumora {
namespace {

void ReadPicture(JsonMembers& in, PictureRef& out) { in.Text("atlas", out.atlas) && in.Text("sprite", out.sprite); }

void ReadAltas(JsonMembers& in, WatermelonAltasData& out) {
  in.Object("cover", [&out](JsonMembers& cover) { ReadPicture(cover, out.cover); }) && in.Int("id", out.id) &&
      in.Text("spriteAtlas", out.spriteAtlas);
}

// Builds `dic` from `list` by id; the problem when an id repeats.
std::optional<std::string> ById(const std::vector<WatermelonAltasData>& list, std::map<int, WatermelonAltasData>& dic,
                                std::string_view listName) {
  // Starting empty lets Process run again without finding its own earlier entries as repeats.
  dic.clear();
  // emplace keeps the first entry and refuses the second, so the index reported is that of the
  // repeat: ids 1, 2, 1 give "watermelonAltas[2].id", id 1.
  for (size_t i = 0; i < list.size(); ++i)
    if (!dic.emplace(list[i].id, list[i]).second)
      return fmt::format("member \"{}[{}].id\": id {} is given twice", listName, i, list[i].id);
  return std::nullopt;
}

}  // namespace

// The map holds copies of the rows, so a later change to watermelonSizeDatas shows there only
// after another Process.
std::optional<std::string> WatermelonSizeConfig::Process() {
  watermelonSizeDic.clear();
  for (size_t i = 0; i < watermelonSizeDatas.size(); ++i)
    if (!watermelonSizeDic.emplace(watermelonSizeDatas[i].level, watermelonSizeDatas[i]).second)
      return fmt::format("member \"watermelonSizeDatas[{}].level\": level {} is given twice", i,
                         watermelonSizeDatas[i].level);
  return std::nullopt;
}

void WatermelonSizeConfig::Read(JsonMembers& in, WatermelonSizeConfig& out) {
  in.ObjectArray("watermelonSizeDatas", [&out](JsonMembers& row) {
    // The row is added before it is read, so a failed read leaves a half-filled one; Decode then
    // drops the whole config. The reference holds because the next row is added only after this
    // one is done.
    WatermelonSizeData& data = out.watermelonSizeDatas.emplace_back();
    row.Object("cover", [&data](JsonMembers& cover) { ReadPicture(cover, data.cover); }) &&
        row.Int("level", data.level) && row.Float("size", data.size) &&
        // A fruit of no size has no collision circle.
        (data.size > 0 || row.Fail("size", fmt::format("must be above 0, is {}", data.size)));
  });
}

std::optional<std::string> WatermelonAltasConfig::Process() {
  // A repeat in the first list returns at once, leaving uiSkinAltasDic unbuilt.
  if (auto problem = ById(watermelonAltas, watermelonAltasDic, "watermelonAltas")) return problem;
  return ById(uiSkinAltas, uiSkinAltasDic, "uiSkinAltas");
}

void WatermelonAltasConfig::Read(JsonMembers& in, WatermelonAltasConfig& out) {
  in.ObjectArray("watermelonAltas", [&out](JsonMembers& row) { ReadAltas(row, out.watermelonAltas.emplace_back()); }) &&
      in.ObjectArray("uiSkinAltas", [&out](JsonMembers& row) { ReadAltas(row, out.uiSkinAltas.emplace_back()); });
}

void GameSettingConfig::Read(JsonMembers& in, GameSettingConfig& out) { in.Float("gravityScale", out.gravityScale); }

void GameBaseConfig::Read(JsonMembers& in, GameBaseConfig& out) {
  in.Int("gold_TodayADGold_RemainingTime", out.gold_TodayADGold_RemainingTime) &&
      in.Int("gold_ADGetGold_Today", out.gold_ADGetGold_Today);
}

void RankTextConfig::Read(JsonMembers& in, RankTextConfig& out) {
  // Rows are appended in file order, which is what ties a row's position to its rank.
  in.ObjectArray("rankTextDetials", [&out](JsonMembers& row) {
    RankTextDetial& detail = out.rankTextDetials.emplace_back();
    row.Object("sprite", [&detail](JsonMembers& sprite) { ReadPicture(sprite, detail.sprite); }) &&
        row.Color("text_MedalColor", detail.text_MedalColor) &&
        row.Color("text_PlayerNameColor", detail.text_PlayerNameColor) &&
        row.Color("text_PlayerScoreColor", detail.text_PlayerScoreColor);
  });
}

}  // namespace plumora
