// A saved board that cannot be real is refused on load like an unreadable text: kept aside, and
// the record reads as no saved game.
#include "save/saved_board_check.h"

#include "engine/app/log.h"
#include "save_fixture.h"

namespace plumora {
namespace {

using engine::PlayerPrefs;

// lastScore is fixed at 40, so a record that loaded can be told from the defaults, whose score is
// 0. The default levels 2 and 3 lie inside the draw's 1 to 5, so a case that passes pieces alone
// can fail on its pieces alone.
std::string Board(const std::string& pieces, int held = 2, int next = 3) {
  return R"({"lastScore":40,"nowWatermelonLevel":)" + std::to_string(held) + R"(,"nextWatermelonLevel":)" +
         std::to_string(next) + R"(,"fruitDatas":[)" + pieces + R"(],"lastGameStartTime":"03/09/2026 21:30:00"})";
}

std::string Pieces(int count) {
  std::string pieces;
  for (int i = 0; i < count; ++i)
    pieces += (i ? "," : "") + std::string(R"({"fruitLevel":1,"posx":0.5,"posy":-2.0})");
  return pieces;
}

class SavedBoardCheckTest : public SaveTest {};

TEST_F(SavedBoardCheckTest, ImpossibleBoardsAreKeptAsideAndReadAsNoSavedGame) {
  // Placed before the bad piece, this valid one shows that the message counts from 0: the second
  // piece is reported as "piece 1".
  const std::string fine = R"({"fruitLevel":4,"posx":-1.5,"posy":-3.5})";
  const struct {
    std::string text;
    const char* problem;
  } cases[] = {
      {Board(R"({"fruitLevel":1,"posx":"NaN","posy":0.0})"), "expected a finite number, found NaN"},
      {Board(fine + R"(,{"fruitLevel":1,"posx":0.0,"posy":"-Infinity"})"), "finite number, found -Infinity"},
      {Board(fine + R"(,{"fruitLevel":2,"posx":1E+30,"posy":0.0})"), "piece 1 lies at (1e+30, 0), outside the play field"},
      {Board(R"({"fruitLevel":3,"posx":0.0,"posy":-40.0})"), "outside the play field"},
      {Board(R"({"fruitLevel":0,"posx":0.0,"posy":0.0})"), "piece 0 has level 0; levels run from 1 to 11"},
      {Board(fine + R"(,{"fruitLevel":12,"posx":0.0,"posy":0.0})"), "piece 1 has level 12"},
      {Board(fine, 9), "the held fruit has level 9; the draw gives levels 1 to 5"},
      {Board(fine, 1, 0), "the next fruit has level 0"},
      {Board(fine, 1, 6), "the next fruit has level 6"},
      {Board(Pieces(1000)), "1000 pieces; a box holds at most 200"},
      {Board(Pieces(100000)), "100000 pieces"},
  };
  for (const auto& c : cases) {
    // Clears the previous case's backup too. With it still there, this text would go to a numbered
    // key such as ".corrupt.2" and the check on ".corrupt" would find the old one.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("playerSave_LevelData", c.text);
    Restart();
    // Opened before the first Instance() call below, because that call does the load and logs the
    // warning.
    engine::LogCapture log;
    EXPECT_TRUE(PlayerSave_LevelManager::Instance().data().fruitDatas.empty()) << c.problem;
    EXPECT_EQ(PlayerSave_LevelManager::Instance().data().lastScore, 0) << c.problem;
    EXPECT_EQ(PlayerPrefs::GetString("playerSave_LevelData.corrupt"), c.text) << c.problem;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, c.problem)) << c.problem;
  }
}

TEST_F(SavedBoardCheckTest, BoardsALiveGameSavesLoad) {
  // These sit on the limits themselves: levels 1 and 11 for pieces, 5 and 1 for the draw, and
  // exactly 200 pieces.
  const std::string cases[] = {
      Board(R"({"fruitLevel":11,"posx":-2.4,"posy":-3.4},{"fruitLevel":1,"posx":2.4,"posy":1.9})", 5, 1),
      Board(Pieces(200)),
      Board("", 9, 0),  // no pieces is no saved game, whatever the levels say
  };
  for (const std::string& text : cases) {
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetString("playerSave_LevelData", text);
    Restart();
    // 40 comes from the stored text, so the load did not fall back to defaults. The message is cut
    // to 120 characters because the 200-piece text is long.
    EXPECT_EQ(PlayerSave_LevelManager::Instance().data().lastScore, 40) << text.substr(0, 120);
    EXPECT_FALSE(PlayerPrefs::HasKey("playerSave_LevelData.corrupt")) << text.substr(0, 120);
  }
}

}  // namespace
}  // namespace plumora
