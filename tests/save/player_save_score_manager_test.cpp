// The personal score lists: entering scores, the day and month boundaries, and the best ranks.
#include "save/player_save_score_manager.h"

#include "save_fixture.h"

namespace plumora {
namespace {

using namespace std::chrono;
using engine::PlayerPrefs;
using List = std::vector<std::string>;

// Scores() writes expected lists the way the record holds them, as decimal strings. The tests feed
// PlayerSave_ScoreManager through AddScore(), SetRankNum() and the clock, then read its record
// with the daily, monthly and all-time lists, the ranks and the next boundaries. Time has no
// effect until RefreshAndSendAction() or a frame checks it. A fresh record takes its first check
// as a new day and month and clears both lists, so tests about the boundaries make that check
// before adding scores.
List Scores(std::initializer_list<int> values) {
  List list;
  for (int v : values) list.push_back(std::to_string(v));
  return list;
}

class ScoreManagerTest : public SaveTest {
 protected:
  ScoreManagerTest() {
    // This listens to the instance that exists when the fixture is built. The tests that check
    // changes do not call Restart().
    manager().onSaveScoreChange.Subscribe([this] { ++changes; });
  }
  PlayerSave_ScoreManager& manager() { return PlayerSave_ScoreManager::Instance(); }
  // Fills all three lists the same way.
  void Fill(const List& list) {
    // Writing through data() neither saves nor notifies, so a case starts with no trace of its own
    // setup.
    manager().data().rankData_Daily_Personal = list;
    manager().data().rankData_Month_Personal = list;
    manager().data().rankData_All_Personal = list;
  }
  int changes = 0;
};

TEST_F(ScoreManagerTest, AddScoreKeepsTheBestTenHighestFirst) {
  // Entries are strings but must be ordered as numbers, since "100" sorts before "90" as text. In
  // the full list, 95 makes eleven entries and the lowest, 10, falls out. With "junk" among ten
  // entries, adding 1 also makes eleven; the unreadable one is dropped and even the low 1 stays.
  const struct {
    const char* what;
    List before;
    int score;
    List after;
    bool changed;
  } cases[] = {
      {"first score", {}, 40, Scores({40}), true},
      {"sorted in", Scores({90, 50, 10}), 60, Scores({90, 60, 50, 10}), true},
      {"duplicates allowed", Scores({90, 50}), 50, Scores({90, 50, 50}), true},
      {"tenth score", Scores({100, 90, 80, 70, 60, 50, 40, 30, 20}), 5, Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 5}),
       true},
      // A full list loses its lowest entry, never a better one.
      {"eleventh, higher", Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 95,
       Scores({100, 95, 90, 80, 70, 60, 50, 40, 30, 20}), true},
      {"eleventh, above all", Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 500,
       Scores({500, 100, 90, 80, 70, 60, 50, 40, 30, 20}), true},
      {"eleventh, lowest", Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 5,
       Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), false},
      {"eleventh, equal to the lowest", Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), 10,
       Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10}), false},
      {"hand-edited entry goes first", {"100", "junk", "90", "80", "70", "60", "50", "40", "30", "20"}, 1,
       Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 1}), true},
  };
  for (const auto& c : cases) {
    Fill(c.before);
    // The key is removed so that finding it afterwards proves a save by this case and not by an
    // earlier one.
    PlayerPrefs::DeleteKey("playerData");
    changes = 0;
    manager().AddScore(c.score);
    const PlayerSave_ScoreData& d = manager().data();
    EXPECT_EQ(d.rankData_Daily_Personal, c.after) << c.what;
    EXPECT_EQ(d.rankData_Month_Personal, c.after) << c.what;
    EXPECT_EQ(d.rankData_All_Personal, c.after) << c.what;
    // All three lists change here, yet one AddScore() notifies once. A score that enters no list
    // notifies nobody, though the record is saved.
    EXPECT_EQ(changes, c.changed ? 1 : 0) << c.what;
    EXPECT_TRUE(PlayerPrefs::HasKey("playerData")) << c.what << ": saved in every case";
  }
}

TEST_F(ScoreManagerTest, OneChangedListIsEnoughToNotify) {
  manager().data().rankData_Daily_Personal = {};
  manager().data().rankData_Month_Personal = Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  manager().data().rankData_All_Personal = Scores({100, 90, 80, 70, 60, 50, 40, 30, 20, 10});
  // 7 enters the empty daily list but is below the lowest entry, 10, of the two full ones.
  manager().AddScore(7);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(manager().data().rankData_Daily_Personal, Scores({7}));
}

TEST_F(ScoreManagerTest, DailyListResetsAtFifteenHundredUtc) {
  int daily = 0;
  manager().onRefresh_Daily.Subscribe([&] { ++daily; });
  At(Utc(2026y / 3 / 10, 14h));
  manager().RefreshAndSendAction();  // the first check of a fresh record resets both
  EXPECT_EQ(daily, 1);
  manager().AddScore(300);
  // Three different ranks show which of them the daily reset touches: only the first falls back to
  // -1.
  manager().SetRankNum(4, 8, 12);

  At(Utc(2026y / 3 / 10, 14h, 59min, 59s));
  manager().RefreshAndSendAction();
  EXPECT_EQ(manager().data().rankData_Daily_Personal, Scores({300}));
  EXPECT_EQ(daily, 1);

  At(Utc(2026y / 3 / 10, 15h));
  manager().RefreshAndSendAction();
  const PlayerSave_ScoreData& d = manager().data();
  EXPECT_TRUE(d.rankData_Daily_Personal.empty());
  EXPECT_EQ(d.nextRefeshRankTime_Daily_Personal_UTC, Utc(2026y / 3 / 11, 15h));
  EXPECT_EQ(manager().GetRankNum(), (RankNum{-1, 8, 12}));
  EXPECT_EQ(d.rankData_Month_Personal, Scores({300}));  // the month goes on
  EXPECT_EQ(daily, 2);
  // The clock stands exactly on the boundary just passed, so a full day is left until the next.
  EXPECT_EQ(manager().GetRefeshRankRemainingTime_Daily(), hours{24});

  // What was reset is stored.
  Restart();
  EXPECT_TRUE(PlayerSave_ScoreManager::Instance().data().rankData_Daily_Personal.empty());
}

TEST_F(ScoreManagerTest, MonthTurnsAtMidnightOfTheFirstInUtcPlusNine) {
  // Midnight in UTC+9 is 15:00 UTC of the day before, so a month ends at 15:00 UTC on its last
  // day. From 15:00 on 30 June, already 1 July there, the next turn is 1 August, which is 31 July
  // 15:00 UTC. February 2028 ends on the 29th.
  const struct {
    engine::UtcTime now, next;
  } boundaries[] = {
      {Utc(2026y / 6 / 30, 14h, 59min, 59s), Utc(2026y / 6 / 30, 15h)},
      {Utc(2026y / 6 / 30, 15h), Utc(2026y / 7 / 31, 15h)},  // 1 July in UTC+9
      {Utc(2026y / 12 / 31, 15h), Utc(2027y / 1 / 31, 15h)},
      {Utc(2028y / 1 / 31, 15h), Utc(2028y / 2 / 29, 15h)},
      {Utc(2026y / 7 / 1, 0h), Utc(2026y / 7 / 31, 15h)},
  };
  for (const auto& b : boundaries) EXPECT_EQ(NextMonthStart(b.now), b.next) << engine::FormatJsonDate(b.now);

  At(Utc(2026y / 6 / 30, 14h));
  manager().RefreshAndSendAction();
  manager().AddScore(120);
  manager().SetRankNum(3, 5, 9);
  int daily = 0;
  // Subscribing after the first check leaves that one out, so the expected 1 is the turn at 15:00
  // alone.
  manager().onRefresh_Daily.Subscribe([&] { ++daily; });

  At(Utc(2026y / 6 / 30, 14h, 59min, 59s));
  manager().RefreshAndSendAction();
  EXPECT_EQ(manager().data().rankData_Month_Personal, Scores({120}));

  At(Utc(2026y / 6 / 30, 15h));
  manager().RefreshAndSendAction();
  const PlayerSave_ScoreData& d = manager().data();
  EXPECT_TRUE(d.rankData_Month_Personal.empty());
  EXPECT_EQ(d.nextRefeshRankTime_Month_Personal_UTC_Fix, Utc(2026y / 7 / 31, 15h));
  EXPECT_EQ(d.rankNum_Month, -1);
  EXPECT_EQ(d.rankData_All_Personal, Scores({120}));
  EXPECT_EQ(d.rankNum_History, 9);
  EXPECT_EQ(daily, 1);  // the day turned too; the month itself raises nothing
  // The record has two monthly boundaries, and only the one ending in _Fix is moved. The other
  // keeps kNever, written as 01/01/1980 in the record text.
  EXPECT_EQ(d.nextRefeshRankTime_Month_Personal_UTC, PlayerSave_ScoreData::kNever);  // untouched
}

TEST_F(ScoreManagerTest, EveryFrameChecksTheDayThenTellsTheCountdown) {
  At(Utc(2026y / 3 / 10, 14h, 59min, 59s));
  std::vector<std::string> order;
  manager().onRefresh_Daily.Subscribe([&] { order.push_back("day"); });
  manager().onRefreshTime.Subscribe([&] { order.push_back("time"); });
  Frame();
  // The score is added after the first frame because that frame resets the fresh record and would
  // wipe it.
  manager().AddScore(10);
  Frame();
  EXPECT_EQ(manager().data().rankData_Daily_Personal, Scores({10}));
  At(Utc(2026y / 3 / 10, 15h));
  Frame();
  EXPECT_TRUE(manager().data().rankData_Daily_Personal.empty());
  // The first frame gives "day", "time" for the fresh record, the second only "time", and the
  // third, at 15:00, "day", "time" again. The day must come first so that countdown listeners
  // already see the new boundary.
  EXPECT_EQ(order, (std::vector<std::string>{"day", "time", "time", "day", "time"}));
}

TEST_F(ScoreManagerTest, SetRankNumKeepsTheBestRankOfEachBoard) {
  // No rank is stored as -1, which is smaller than any real rank but must still give way to the
  // first one.
  manager().SetRankNum(5, 7, 9);
  EXPECT_EQ(manager().GetRankNum(), (RankNum{5, 7, 9}));
  // A smaller number is a better rank, judged for each board alone: 6 loses to 5, 3 beats 7 and 10
  // loses to 9.
  manager().SetRankNum(6, 3, 10);
  EXPECT_EQ(manager().GetRankNum(), (RankNum{5, 3, 9}));
  Restart();
  EXPECT_EQ(PlayerSave_ScoreManager::Instance().GetRankNum(), (RankNum{5, 3, 9}));
}

TEST_F(ScoreManagerTest, RecordTextForAKnownState) {
  // At this instant the day and the month both turn, so the text below shows both new boundaries,
  // 07/01 and 07/31.
  At(Utc(2026y / 6 / 30, 15h));
  manager().RefreshAndSendAction();
  manager().AddScore(1200);
  manager().AddScore(860);
  manager().SetRankNum(4, 17, 230);
  EXPECT_EQ(PlayerPrefs::GetString("playerData"),
            R"({"nextRefeshRankTime_Daily_Personal_UTC":"07/01/2026 15:00:00",)"
            R"("nextRefeshRankTime_Month_Personal_UTC":"01/01/1980 00:00:00",)"
            R"("nextRefeshRankTime_Month_Personal_UTC_Fix":"07/31/2026 15:00:00",)"
            R"("rankData_Daily_Personal":["1200","860"],"rankData_Month_Personal":["1200","860"],)"
            R"("rankData_All_Personal":["1200","860"],"rankNum_Daily":4,"rankNum_Month":17,"rankNum_History":230})");
}

}  // namespace
}  // namespace plumora
