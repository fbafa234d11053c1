// The content that ships: the level table's 300 levels are winnable and grow harder, every string
// a player can see is there in all thirteen languages, and the skin catalogue is what the shop,
// the check-in and a new player's first start rely on.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <random>
#include <set>

#include "config/level_language_table.h"
#include "config/tavol_config_controller.h"
#include "engine/assets/basic_assets.h"
#include "engine/assets/resources.h"
#include "engine/scene/scene.h"

namespace plumora {
namespace {

const Table& ShippedTable() {
  static const Table table = [] {
    engine::Resources::SetSource(nullptr);
    auto file = engine::Resources::Load<engine::BytesAsset>(kTableAssetPath);
    EXPECT_TRUE(file) << "the build exports the table file";
    std::string error;
    std::optional<Table> read = file ? ReadTableFile(file->Bytes(), error) : std::nullopt;
    EXPECT_TRUE(read) << error;
    return read ? *read : Table{};
  }();
  return table;
}

struct Goal {
  int level = 0;
  int count = 0;
};

std::vector<Goal> GoalsOf(const std::string& condition) {
  std::vector<int> numbers;
  for (size_t start = 0; start <= condition.size();) {
    size_t end = std::min(condition.find(',', start), condition.size());
    int n = 0;
    std::from_chars(condition.data() + start, condition.data() + end, n);
    numbers.push_back(n);
    start = end + 1;
  }
  std::vector<Goal> goals;
  for (size_t i = 0; i + 1 < numbers.size(); i += 2) goals.push_back({numbers[i], numbers[i + 1]});
  return goals;
}

// One level played by a player who always manages to put equal fruits together: every drop lands
// on the heap of its level, and two of a level merge at once, into the next level or, while a goal
// for that level is open, into the goal. The drops follow the game's rules: weights 9, 8, 7, 6, 5
// for levels 1 to 5 up to the highest level allowed (5 at the start; a merge of that level raises
// it, a goal-level fruit of it made while the goal stays open lowers it), and the next fruit is
// drawn one drop ahead, as the preview shows it. Returns the drops the goals took.
int DropsToWin(const std::vector<Goal>& goals, std::mt19937& random, int cap) {
  constexpr std::array<int, 11> kWeights = {9, 8, 7, 6, 5, 0, 0, 0, 0, 0, 0};
  int highest = 5;
  auto draw = [&] {
    int n = std::min(highest, 11);
    int total = 0;
    for (int i = 0; i < n; ++i) total += kWeights[i];
    int r = std::uniform_int_distribution<int>(1, total)(random);
    for (int i = 0; i < n; ++i) {
      if (r <= kWeights[i]) return i + 1;
      r -= kWeights[i];
    }
    return n;
  };
  std::array<int, 13> open{};
  for (const Goal& goal : goals) open[goal.level] = goal.count;
  std::array<int, 13> heap{};
  int held = draw(), next = draw();
  for (int drops = 1; drops <= cap; ++drops) {
    ++heap[held];
    for (bool merged = true; merged;) {
      merged = false;
      for (int level = 1; level <= 11 && !merged; ++level) {
        if (heap[level] < 2) continue;
        heap[level] -= 2;
        merged = true;
        if (level == 11) continue;  // two watermelons vanish
        if (level == highest) ++highest;
        int born = level + 1;
        if (open[born] >= 1) {
          --open[born];
          if (open[born] > 0 && highest == born) --highest;
        } else {
          ++heap[born];
        }
      }
    }
    if (std::all_of(open.begin(), open.end(), [](int n) { return n == 0; })) return drops;
    held = next;
    next = draw();
  }
  return cap + 1;
}

TEST(ShippedLevels, ThreeHundredLevelsInOrderWithRisingShapes) {
  const std::vector<LevelDataDefine>& levels = ShippedTable().LevelData;
  ASSERT_EQ(levels.size(), 300u);
  int previousShape = 1;
  for (size_t i = 0; i < levels.size(); ++i) {
    const LevelDataDefine& level = levels[i];
    EXPECT_EQ(level.List, static_cast<int>(i) + 1);
    EXPECT_GE(level.Level_map, previousShape) << "level " << level.List;
    previousShape = level.Level_map;
    std::vector<Goal> goals = GoalsOf(level.Success_condition);
    EXPECT_FALSE(goals.empty()) << "level " << level.List;
    for (const Goal& goal : goals) {
      EXPECT_TRUE(goal.level >= 2 && goal.level <= 11 && goal.count >= 1)
          << "level " << level.List << ": " << level.Success_condition;
    }
  }
  EXPECT_EQ(levels.front().Level_map, 1);
  EXPECT_GE(levels.back().Level_map, 6);
}

// Every level must be won within its budget by a player who merges well, nearly whatever the drops
// are. The budgets were set with margin over the 99.5th percentile of such games, so a level that
// falls below 97 % here has been made too tight.
TEST(ShippedLevels, EveryLevelIsWonWithinItsBudgetAndTheyGrowHarder) {
  const std::vector<LevelDataDefine>& levels = ShippedTable().LevelData;
  ASSERT_EQ(levels.size(), 300u);
  constexpr int kGames = 1000;
  std::mt19937 random(4242);
  std::vector<double> medians;
  for (const LevelDataDefine& level : levels) {
    std::vector<Goal> goals = GoalsOf(level.Success_condition);
    std::vector<int> drops;
    int won = 0;
    for (int game = 0; game < kGames; ++game) {
      int needed = DropsToWin(goals, random, 5000);
      drops.push_back(needed);
      if (needed <= level.Level_step) ++won;
    }
    EXPECT_GE(won, kGames * 97 / 100) << "level " << level.List << " (" << level.Success_condition << " in "
                                      << level.Level_step << " drops) is won in " << won << " of " << kGames;
    std::nth_element(drops.begin(), drops.begin() + kGames / 2, drops.end());
    medians.push_back(drops[kGames / 2]);
  }
  // Harder by blocks of 50 levels: more drops needed, and fewer spare drops in the budget.
  double previousNeed = 0, previousSlack = 1e9;
  for (size_t block = 0; block < 6; ++block) {
    double need = 0, slack = 0;
    for (size_t i = block * 50; i < block * 50 + 50; ++i) {
      need += medians[i];
      slack += levels[i].Level_step / medians[i];
    }
    EXPECT_GT(need, previousNeed) << "block " << block;
    EXPECT_LT(slack, previousSlack) << "block " << block;
    previousNeed = need;
    previousSlack = slack;
  }
}

std::set<std::string> LanguageKeys() {
  std::set<std::string> keys;
  for (const languageDefine& row : ShippedTable().language) keys.insert(row.ID);
  return keys;
}

TEST(ShippedStrings, EveryKeyHasAllThirteenLanguages) {
  const std::vector<languageDefine>& rows = ShippedTable().language;
  ASSERT_FALSE(rows.empty());
  for (const languageDefine& row : rows)
    for (LanguageName language : kLanguageNames)
      EXPECT_FALSE(row.Text(language).empty()) << "\"" << row.ID << "\" in " << NameOf(language);
}

TEST(ShippedStrings, EveryTextThePlayerSeesHasAKey) {
  // The keys the game's code asks for, as it spells them (the commas of the congratulations are
  // full-width, the question mark of the rating prompt too).
  const char* asked[] = {
      "Level",
      "Are you sure you want to spend <color=yellow>{0}</color> gold coins to purchase the item?",
      "Purchase successful",
      "Video not ready",
      "Remaining times today",
      "Refresh time.",
      "Today's attempts have been used up.",
      "The gift is not yet unlocked",
      "Today's Global Ranking",
      "Month's Global Ranking",
      "All Time Global Ranking",
      "Today's Personal Ranking",
      "Month's Personal Ranking",
      "All Time Personal Ranking",
      "Time Remaining",
      "Number of players Today:",
      "Number of players this month:",
      "Number of players Total:",
      "Congratulations，Your All Time Ranking is Increased",
      "Congratulations，Your Month's Ranking is Increased",
      "Congratulations，Your Today's Ranking is Increased",
      "Username cannot be empty",
      "Please share your thoughts with us.",
      "Like our game？",
      "The best popular game-Plumora,Please download  it:",
  };
  std::set<std::string> keys = LanguageKeys();
  for (const char* key : asked) EXPECT_TRUE(keys.contains(key)) << key;

  // The purchase question keeps its price field and colour in every language.
  for (const languageDefine& row : ShippedTable().language) {
    if (row.ID != asked[1]) continue;
    for (LanguageName language : kLanguageNames)
      EXPECT_NE(row.Text(language).find("<color=yellow>{0}</color>"), std::string::npos) << NameOf(language);
  }

  // Skin names and check-in titles come from the tables.
  engine::Scene scene;
  engine::Resources::SetSource(nullptr);
  TavolConfigController& tables = TavolConfigController::Instance();
  ASSERT_TRUE(tables.GetTables()) << tables.LoadError().value_or("");
  for (const SkinData& skin : tables.tavol_WatermelonSkinConfig->DataList())
    EXPECT_TRUE(keys.contains(skin.Language)) << "skin " << skin.SkinID << " \"" << skin.Language << "\"";
  for (const DailyCheckIn& day : tables.tavolDailyCheckInConfig->DataList())
    EXPECT_TRUE(keys.contains(day.Detial)) << "check-in day " << day.Id;
}

TEST(ShippedSkins, EverySlotHasAFreeDefaultAndFruitsHaveSkinsToBuy) {
  engine::Scene scene;
  engine::Resources::SetSource(nullptr);
  TavolConfigController& tables = TavolConfigController::Instance();
  ASSERT_TRUE(tables.GetTables()) << tables.LoadError().value_or("");
  const Tavol_WatermelonSkinConfig& skins = *tables.tavol_WatermelonSkinConfig;

  std::map<SkinType, int> freeDefaults, buyable;
  std::set<std::string> names;
  int markedNew = 0;
  for (const SkinData& skin : skins.DataList()) {
    if (skin.IsDefault && skin.IsFree) ++freeDefaults[skin.SkinType];
    if (!skin.IsFree) {
      ++buyable[skin.SkinType];
      EXPECT_GT(skin.Unlock.NeedGold, 0) << "skin " << skin.SkinID;
    }
    EXPECT_TRUE(names.insert(skin.Name).second) << "two skins draw the image " << skin.Name;
    if (skin.IsReadPoint) ++markedNew;
    // Fruits and backgrounds are templates (faces, foreground part); the shop page follows the slot.
    SkinType_Shop page = skin.SkinType == SkinType::BG      ? SkinType_Shop::BG
                         : skin.SkinType == SkinType::Cloud ? SkinType_Shop::Other
                                                            : SkinType_Shop::Watermelon;
    EXPECT_EQ(skin.SkinTypeShop, page) << "skin " << skin.SkinID;
    if (skin.SkinType != SkinType::Cloud) {
      EXPECT_EQ(skin.SkinLoadMethod, Skin_LoadMethod::Template) << "skin " << skin.SkinID;
    }
  }
  for (int slot = 0; slot <= static_cast<int>(SkinType::Cloud); ++slot) {
    SkinType type = static_cast<SkinType>(slot);
    EXPECT_EQ(freeDefaults[type], 1) << NameOf(type);
    if (slot <= static_cast<int>(SkinType::Watermelon_11)) {
      EXPECT_GE(buyable[type], 2) << NameOf(type);
    }
  }
  EXPECT_EQ(skins.DataMap_SkinType().at(SkinType::BG).size(), 3u);
  EXPECT_EQ(skins.DataMap_SkinType().at(SkinType::Cloud).size(), 2u);
  EXPECT_GT(markedNew, 0);

  // Fruit level n is drawn by slot Watermelon_n.
  for (int level = 1; level <= 11; ++level)
    EXPECT_EQ(static_cast<int>(tables.tavolWatermelon_Skin_Level_RelationshipConfig->GetByLevel(level)->SkinType),
              level - 1);

  // The check-in shows rows of seven and gives only skins that exist.
  const auto& days = tables.tavolDailyCheckInConfig->DataList();
  EXPECT_EQ(days.size(), 14u);
  for (const DailyCheckIn& day : days) {
    EXPECT_TRUE(day.RewardGold > 0 || !day.RewardSkins.empty()) << "day " << day.Id;
    for (const SkinData* skin : day.RewardSkins_Ref) EXPECT_TRUE(skin) << "day " << day.Id;
  }
}

}  // namespace
}  // namespace plumora
