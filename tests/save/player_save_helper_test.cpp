// The game day begins at 15:00 UTC: the daily refresh record and its notification.
#include "save/player_save_helper.h"

#include "save_fixture.h"

namespace plumora {
namespace {

using namespace std::chrono;
using engine::PlayerPrefs;

// The day turn is tested in two layers: NextGameDayStart() as a plain function of a time, then
// PlayerSaveHelper, which holds the clock against the boundary in its record, raises
// onRefresh_Daily when it is reached and stores the next one. A helper without a record raises on
// its first check. Nothing happens until RefreshAndSentAction() is called.
class PlayerSaveHelperTest : public SaveTest {};

TEST(GameDayTest, NextBoundaryIsTodaysOrTomorrowsFifteenHundredUtc) {
  // At exactly 15:00 the answer is already the next day's boundary. If it were the same instant, a
  // refresh would store a boundary that has been reached and raise again on the next check.
  const struct {
    engine::UtcTime now, next;
  } cases[] = {
      {Utc(2026y / 3 / 10, 14h, 59min, 59s), Utc(2026y / 3 / 10, 15h)},
      {Utc(2026y / 3 / 10, 15h), Utc(2026y / 3 / 11, 15h)},
      {Utc(2026y / 3 / 10, 0h), Utc(2026y / 3 / 10, 15h)},
      {Utc(2026y / 12 / 31, 23h, 59min, 59s), Utc(2027y / 1 / 1, 15h)},
      {Utc(2028y / 2 / 28, 15h), Utc(2028y / 2 / 29, 15h)},
  };
  for (const auto& c : cases) EXPECT_EQ(NextGameDayStart(c.now), c.next) << engine::FormatJsonDate(c.now);
}

TEST_F(PlayerSaveHelperTest, FirstStartRaisesOnceAndStoresTheNextBoundary) {
  At(Utc(2026y / 3 / 10, 14h, 59min, 59s));
  PlayerSaveHelper& helper = PlayerSaveHelper::Instance();
  int raised = 0;
  helper.onRefresh_Daily.Subscribe([&] { ++raised; });
  EXPECT_FALSE(PlayerPrefs::HasKey("playerSaveHelper"));  // initialising checks nothing

  helper.RefreshAndSentAction();
  EXPECT_EQ(raised, 1);
  EXPECT_EQ(PlayerPrefs::GetString("playerSaveHelper"), R"({"refresh_Daily":"03/10/2026 15:00:00"})");

  helper.RefreshAndSentAction();  // the same game day
  EXPECT_EQ(raised, 1);

  At(Utc(2026y / 3 / 10, 15h));
  helper.RefreshAndSentAction();
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(helper.Data().refresh_Daily, Utc(2026y / 3 / 11, 15h));
}

TEST_F(PlayerSaveHelperTest, StoredBoundaryIsReadAsUtcAfterARestart) {
  PlayerPrefs::SetString("playerSaveHelper", R"({"refresh_Daily":"03/11/2026 15:00:00"})");
  // Together with the check at 15:00 this pins the time zone. Read as local time, the stored text
  // would be due too early east of UTC and too late west of it.
  At(Utc(2026y / 3 / 11, 14h, 59min, 59s));
  int raised = 0;
  PlayerSaveHelper::Instance().onRefresh_Daily.Subscribe([&] { ++raised; });
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  EXPECT_EQ(raised, 0);

  Restart();
  At(Utc(2026y / 3 / 11, 15h));
  // The subscription made before Restart() must be gone, or raised would end at 2.
  PlayerSaveHelper::Instance().onRefresh_Daily.Subscribe([&] { ++raised; });
  PlayerSaveHelper::Instance().RefreshAndSentAction();
  EXPECT_EQ(raised, 1);
}

}  // namespace
}  // namespace plumora
