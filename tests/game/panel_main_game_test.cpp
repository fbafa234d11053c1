// The endless game through its real window and the real physics: drops and the spawn pipeline,
// merging, the danger line and the end of a game.
#include "game/panel_main_game.h"

#include <gtest/gtest.h>

#include <limits>

#include "engine/gui/input.h"
#include "engine/physics/rigidbody2d.h"
#include "game/cloud.h"
#include "game/level_manger.h"
#include "game/panel_lose.h"
#include "game/play_fixture.h"
#include "save/global_data_manager.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_score_manager.h"
#include "sound/sound_manager.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// Positions are in the container's units with y = 0 at its middle, which is why the floor lies at
// minus half its height. Tests put pieces relative to Floor() or Line() and then let the real
// physics and timers run.
class PanelMainGameTest : public PlayFixture {
 protected:
  // The box floor's top, in container units.
  float Floor() const { return -game->Creater()->GetWatermelonParent().RectSize().y / 2; }
  float Line() const { return game->DangerLine()->LocalPosition().y; }
  // A piece held in the air where it is put: no gravity, so it stays until something moves it.
  Watermelon& Float(int level, engine::Vector2 local) {
    Watermelon& piece = Place(level, local);
    piece.Body()->SetGravityScale(0);
    piece.gravity = 0;
    return piece;
  }
  int Score() const { return GlobalDataManager::Instance().score(); }
};

TEST_F(PanelMainGameTest, TwoTapsThreeTenthsApartDropOneFruit) {
  ASSERT_TRUE(game->HeldWatermelon());
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  // Two frames at 60 per second are taken off, which leaves a wait of about 0.27 s between the
  // taps.
  harness.RunSeconds(0.3f - 2 / 60.0f);
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  harness.RunSeconds(0.5f);
  EXPECT_EQ(Pieces().size(), 1u) << "the second tap only moves the cloud";
  // A fruit still hanging shows that the cloud was refilled after the first drop and that the
  // second tap did not release the new fruit.
  EXPECT_TRUE(game->HeldWatermelon());
}

TEST_F(PanelMainGameTest, AFruitHangsAgainAFifthOfASecondAfterADropWithThePreviewedLevel) {
  // Read before the drop, because afterwards this level hangs under the cloud and the preview may
  // already name the one after it.
  int previewed = game->NextLevel();
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  // Waiting for the release itself starts the clock at the drop, not at the tap. The checks at
  // 0.15 s and 0.25 s then lie on either side of the 0.2 s spawn delay.
  ASSERT_TRUE(harness.RunUntil([&] { return !game->HeldWatermelon(); }, 0.5f));
  harness.RunSeconds(0.15f);
  EXPECT_FALSE(game->HeldWatermelon()) << "nothing hangs during the spawn delay";
  harness.RunSeconds(0.1f);
  ASSERT_TRUE(game->HeldWatermelon());
  EXPECT_EQ(game->HeldWatermelon()->cur_level(), previewed);
  EXPECT_TRUE(game->HeldWatermelon()->Node().IsChildOf(*game->GetCloud()->generatePoint));
}

TEST_F(PanelMainGameTest, TwoEqualPiecesSideBySideMergeOnceIntoTheNextLevel) {
  float y = Floor() + 70;
  Place(3, {-66, y});
  Place(3, {66, y});
  harness.RunSeconds(1);
  auto pieces = Pieces();
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0]->cur_level(), 4);
  EXPECT_NEAR(pieces[0]->Node().LocalPosition().y, Floor() + pieces[0]->Height() / 2, 5) << "rests on the floor";
  // The score counts the level that merged, not the one that came of it: 1 + 2 + 3 = 6 for two
  // threes.
  EXPECT_EQ(Score(), 6);
  EXPECT_EQ(LevelManger::Instance().mergeCount, 1);
}

TEST_F(PanelMainGameTest, ScoreAndMergeCountStopAtTheLargestNumberInsteadOfWrappingAround) {
  const int most = std::numeric_limits<int>::max();
  // The merge is worth 6 but only 3 are left below the limit, so a plain addition would overflow.
  // The merge count starts at the limit itself, where even one more is too many.
  GlobalDataManager::Instance().score(most - 3);
  LevelManger::Instance().mergeCount = most;
  float y = Floor() + 70;
  Place(3, {-66, y});
  Place(3, {66, y});
  harness.RunSeconds(1);
  ASSERT_EQ(Pieces().size(), 1u);
  EXPECT_EQ(Score(), most);
  EXPECT_EQ(LevelManger::Instance().mergeCount, most);
}

TEST_F(PanelMainGameTest, DifferentLevelsTouchingDoNotMerge) {
  float y = Floor() + 85;
  Place(3, {-80, y});
  Place(4, {80, y});
  harness.RunSeconds(1);
  EXPECT_EQ(Pieces().size(), 2u);
  EXPECT_EQ(Score(), 0);
}

// Nothing comes after level 11, so both pieces vanish, and the score is 1 + 2 + ... + 11 = 66.
TEST_F(PanelMainGameTest, TwoOfTheBiggestScoreSixtySixAndLeaveNothing) {
  float y = Floor() + 330;
  Place(11, {-160, y});
  Place(11, {160, y});
  harness.RunSeconds(1.5f);
  EXPECT_TRUE(Pieces().empty());
  EXPECT_EQ(Score(), 66);
}

TEST_F(PanelMainGameTest, ContactsDoNothingOnceTheGameIsOver) {
  GameMediation::m_GameState = GameState::over;
  float y = Floor() + 70;
  Place(3, {-66, y});
  Place(3, {66, y});
  harness.RunSeconds(1);
  EXPECT_EQ(Pieces().size(), 2u);
  // A contact that counted would have moved the pieces to the landed layer, so this also rules out
  // a mere settling, which the number of pieces would not show.
  for (Watermelon* piece : Pieces()) EXPECT_NE(piece->Node().Layer(), Watermelon::kLandedLayer);
  // The state is static and outlives the fixture, so it is put back for whatever runs next in this
  // process.
  GameMediation::m_GameState = GameState::playing;
}

TEST_F(PanelMainGameTest, APieceThatMergesAtTheLineInTimeDoesNotLose) {
  Float(1, {-40, Line()});
  Float(1, {40, Line()});
  // Must outlast the 1.5 s after which a piece still at the line loses; a shorter run would pass
  // without any merge.
  harness.RunSeconds(2);
  EXPECT_EQ(game->State(), GameState::playing);
  EXPECT_FALSE(GlobalDataManager::Instance().islose);
}

TEST_F(PanelMainGameTest, APieceStillHighAfterOneAndAHalfSecondsLoses) {
  Float(2, {0, Line()});
  // The two runs end at 1.4 s and 1.6 s, which pins the loss to within a tenth of a second of 1.5
  // s.
  harness.RunSeconds(1.4f);
  EXPECT_EQ(game->State(), GameState::playing);
  harness.RunSeconds(0.2f);
  EXPECT_EQ(game->State(), GameState::over);
  EXPECT_TRUE(GlobalDataManager::Instance().islose);
}

TEST_F(PanelMainGameTest, ThePileFallingAwayFromTheLineHidesTheBlinkingDangerImageForGood) {
  // A landed piece close below the line, but not in it: the danger image blinks.
  Watermelon& near = Float(1, {0, Line() - 95});
  // Floating free, the piece touches nothing that would make it land, so the layer is set by hand.
  near.Node().SetLayer(Watermelon::kLandedLayer);
  engine::SceneNode& image = *harness.Find("img_lose");
  harness.RunSeconds(3);
  ASSERT_TRUE(image.ActiveSelf());
  ASSERT_EQ(game->State(), GameState::playing);
  engine::Destroy(near.Node());
  // The box is not left empty: the image has to go because the pile is low, not because there are
  // no pieces.
  Place(1, {0, Floor() + 60});
  harness.RunSeconds(2);
  EXPECT_FALSE(image.ActiveSelf()) << "the check hid it";
  // A further second gives a fade still running from the blink the time to turn the image on
  // again.
  harness.RunSeconds(1);
  EXPECT_FALSE(image.ActiveSelf()) << "and no fade left over from the blink shows it again";
}

// Losing with n pieces in the box: the clear-out takes about 2.5 s however many there are.
class ClearOutTest : public PanelMainGameTest, public ::testing::WithParamInterface<int> {};

// The first n - 1 pieces stand in rows of nine, 100 apart, with levels 1 and 2 in turn. Nine is
// odd, so the piece above another differs in level too and no neighbours could merge. With n = 50
// the last of them, i = 48, is in column 3 of row 5, at x = -120 and 560 above the floor. The nth
// piece floats at the line and loses the game.
TEST_P(ClearOutTest, TakesAboutTwoAndAHalfSeconds) {
  const int n = GetParam();
  // Spread out and weightless, so nothing merges or settles while the line check runs.
  for (int i = 0; i < n - 1; ++i) Float(1 + i % 2, {-420.0f + (i % 9) * 100, Floor() + 60 + (i / 9) * 100.0f});
  Float(3, {0, Line()});
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
  // Taken once the loss is seen, so the time spent waiting for the line check is not part of the
  // 2.5 s.
  float lost = engine::Time::time();
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 4));
  EXPECT_NEAR(engine::Time::time() - lost, 2.5f, 0.1f);
  EXPECT_TRUE(Pieces().empty());
}

INSTANTIATE_TEST_SUITE_P(Pieces, ClearOutTest, ::testing::Values(1, 50));

TEST_F(PanelMainGameTest, AMergeGlidingWhenTheGameIsLostLeavesNothingInTheClearedBox) {
  for (int i = 0; i < 10; ++i) Float(1 + i % 2, {-420.0f + i * 95, Floor() + 400});
  Float(3, {0, Line()});
  // Leaves about 0.05 s until the line check at 1.5 s: enough for the pair to touch and score, too
  // little for its glide to end. Placed much earlier, the pair would be merged before the loss and
  // the test would prove nothing.
  harness.RunSeconds(1.45f);
  // The pair touches just before the line check ends the game; its glide ends during the clear-out.
  Place(2, {-52, Floor() + 58});
  Place(2, {52, Floor() + 58});
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 1));
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 4));
  EXPECT_TRUE(Pieces().empty());
  // Two level 2 pieces score 1 + 2 = 3. This also proves that the merge had begun, as an empty box
  // alone would not.
  EXPECT_EQ(Score(), 3) << "the pair scored before the game ended";
}

TEST_F(PanelMainGameTest, FiftyPiecesGoOneEveryFiftyMilliseconds) {
  for (int i = 0; i < 49; ++i) Float(1 + i % 2, {-420.0f + (i % 9) * 100, Floor() + 60 + (i / 9) * 100.0f});
  Float(3, {0, Line()});
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
  harness.RunSeconds(0.5f);
  // Fifty pieces in 2.5 s make one every 0.05 s, so ten are gone after 0.5 s and 40 remain. One
  // either way allows for where the frames fall.
  EXPECT_NEAR(static_cast<int>(Pieces().size()), 40, 1);
}

TEST_F(PanelMainGameTest, AnEndedGameRecordsItsScores) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  // Starts below the 250 of this game, so the best score has to change.
  global.highest_score(100);
  int rounds = PlayerSave_PlayerDataManager::Instance().gameRounds();
  global.score(250);
  Float(2, {0, Line()});
  // The limit of 6 s covers the 1.5 s line check and the 2.5 s clear-out that come before the lose
  // window.
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 6));
  EXPECT_EQ(global.highest_score(), 250);
  EXPECT_EQ(global.last_Score(), 250);
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().gameRounds(), rounds + 1);
  PlayerSave_ScoreData& lists = PlayerSave_ScoreManager::Instance().data();
  for (const auto* list : {&lists.rankData_Daily_Personal, &lists.rankData_Month_Personal, &lists.rankData_All_Personal})
    EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ(harness.ReadText("txt_HighestScore"), "250");
}

TEST_F(PanelMainGameTest, ALowerScoreKeepsTheBestButIsTheLastScore) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  global.highest_score(900);
  global.score(40);
  Float(2, {0, Line()});
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 6));
  EXPECT_EQ(global.highest_score(), 900);
  EXPECT_EQ(global.last_Score(), 40);
}

TEST_F(PanelMainGameTest, LosingWithThePausePanelOpenClosesItAndIgnoresItsRestart) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  int rounds = PlayerSave_PlayerDataManager::Instance().gameRounds();
  global.score(250);
  Float(2, {0, Line()});
  // The pause panel opens while the line check is already running, and the game is still lost
  // behind it.
  harness.RunSeconds(0.2f);
  ASSERT_TRUE(TapPart("btn_pause"));
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
  // The result is left unchecked because the button may already be gone. What matters is that a
  // tap which does land starts no game and records nothing, as the counts below show.
  TapPart("btn_restart");  // the panel may still be on its way out
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(harness.Find("tra_pause")->ActiveSelf()) << "a lost game closes the pause panel";
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 4));
  EXPECT_EQ(global.last_Score(), 250);
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().gameRounds(), rounds + 1);
  EXPECT_EQ(PlayerSave_ScoreManager::Instance().data().rankData_Daily_Personal.size(), 1u);

  // The lose panel's restart starts the next game, which then goes on undisturbed.
  harness.RunSeconds(0.5f);
  auto* lose = UIManager::Instance().FindWindow(UIWindowClass::Of<Panel_Lose>().id);
  ASSERT_TRUE(TapIn(*lose, "btn_restart"));
  // Longer than a whole clear-out, so anything left of the lost game would have ended the new one
  // by now.
  harness.RunSeconds(4);
  EXPECT_EQ(game->State(), GameState::playing);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Lose>());
  // Still one round: the restart after a recorded loss must not record it a second time.
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().gameRounds(), rounds + 1);
}

TEST_F(PanelMainGameTest, ARestartDuringTheClearOutRecordsTheLostGameOnceAndTheNewGamePlaysOn) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  int rounds = PlayerSave_PlayerDataManager::Instance().gameRounds();
  global.score(250);
  Float(2, {0, Line()});
  ASSERT_TRUE(harness.RunUntil([&] { return game->State() == GameState::over; }, 2));
  // Half a second into the 2.5 s clear-out, so the restart comes before the lose window has been
  // shown.
  harness.RunSeconds(0.5f);
  game->RestartGame();
  // The old clear-out had about 2 s to go. Had it survived the restart, it would have opened the
  // lose window within this time.
  harness.RunSeconds(4);
  EXPECT_EQ(game->State(), GameState::playing);
  EXPECT_TRUE(game->HeldWatermelon());
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Lose>()) << "the new game is not ended by the old one";
  EXPECT_EQ(global.last_Score(), 250);
  EXPECT_EQ(global.highest_score(), 250);
  // The restart cuts the clear-out short, yet the lost game must be recorded, and just once: one
  // round and one entry for today.
  EXPECT_EQ(PlayerSave_PlayerDataManager::Instance().gameRounds(), rounds + 1);
  EXPECT_EQ(PlayerSave_ScoreManager::Instance().data().rankData_Daily_Personal.size(), 1u);
}

TEST_F(PanelMainGameTest, TheMenuAfterABetterGameShowsTheNewBest) {
  GlobalDataManager::Instance().score(480);
  Float(2, {0, Line()});
  ASSERT_TRUE(harness.RunUntil([&] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 6));
  harness.RunSeconds(0.5f);
  // Goes to the menu the way a player does, by restart, pause and Home, so the best score has to
  // last through the start of another game.
  ASSERT_TRUE(TapIn(*UIManager::Instance().FindWindow(UIWindowClass::Of<Panel_Lose>().id), "btn_restart"));
  harness.RunSeconds(1);
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  ASSERT_TRUE(TapPart("btn_main"));
  harness.RunSeconds(1);
  ASSERT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  EXPECT_EQ(harness.ReadText("txt_highest"), "480");
}

TEST_F(PanelMainGameTest, OpeningThePausePanelLeavesTheMusicWhereItIs) {
  SoundManager& sound = SoundManager::Instance();
  ASSERT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  // Moves the music away from its start. Otherwise a track begun afresh by the pause panel could
  // not be told from one that plays on.
  harness.RunSeconds(1);
  float before = sound.BGMSource()->time();
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(sound.IsBGMPlayingWith("bgm_tile"));
  EXPECT_NEAR(sound.BGMSource()->time(), before + 0.5f, 0.05f) << "the music goes on, not from its start";
}

TEST_F(PanelMainGameTest, PausingStopsTheCloudAndClosingBringsItBack) {
  ASSERT_TRUE(TapPart("btn_pause"));
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(harness.Find("tra_pause")->ActiveSelf());
  // The shade over the box takes the touch: nothing drops.
  engine::Vector2 centre = harness.ScreenCenter(*harness.Find("tra_pause"));
  engine::Input::PointerDown(0, centre);
  harness.RunFrames(1);
  engine::Input::PointerUp(0, centre);
  harness.RunSeconds(0.5f);
  EXPECT_TRUE(Pieces().empty());
  ASSERT_TRUE(TapPart("btn_close"));
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(harness.Find("tra_pause")->ActiveSelf());
  // The same area drops a fruit again, so the empty box above was due to the pause and not to a
  // cloud that had stopped working for good.
  ASSERT_TRUE(harness.Tap("img_dragArea"));
  harness.RunSeconds(0.5f);
  EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(PanelMainGameTest, DraggingShowsTheAimLineDownToWhatTheFruitWouldHit) {
  // Above any level a fruit can hang with, so the drop below lands on it without merging.
  Watermelon& below = Place(6, {0, Floor() + 120});
  harness.RunSeconds(1);
  Cloud& cloud = *game->GetCloud();
  engine::Vector2 from = harness.ScreenCenter(*harness.Find("img_dragArea"));
  engine::Input::PointerDown(0, from);
  harness.RunFrames(1);
  // Six steps of 0.5 across and 2 up end at 3 and 12 from the start, the point where the pointer
  // is released below. The small sideways drift keeps the cloud above the piece.
  for (int i = 1; i <= 6; ++i) {
    engine::Input::PointerMove(0, {from.x + i * 0.5f, from.y + i * 2.0f});  // up and down only
    harness.RunFrames(1);
  }
  ASSERT_TRUE(cloud.img_Line->Node().ActiveSelf());
  ASSERT_TRUE(cloud.hit);
  EXPECT_EQ(&cloud.hit->collider->Node(), &below.Node()) << "the fruit under the cloud, not the held one";
  engine::Vector3 start = cloud.line_Start->Position();
  // The line's height is in the cloud's local units and the start is a world position, so the
  // height is scaled before it is subtracted. The result has to meet the point that the cast hit.
  float lineBottom = start.y - cloud.img_Line->Node().RectSize().y * cloud.Node().LossyScale().y;
  EXPECT_NEAR(lineBottom, cloud.hit->point.y, 0.01f);
  engine::Input::PointerUp(0, {from.x + 3, from.y + 12});
  harness.RunSeconds(0.5f);
  EXPECT_FALSE(cloud.img_Line->Node().ActiveSelf());
  EXPECT_EQ(Pieces().size(), 2u) << "the end of the drag dropped the fruit";
}

TEST_F(PanelMainGameTest, OnceTheGameIsLostPiecesFlyingAboveTheBoxBurst) {
  Watermelon& flying = Float(1, {200, Line() + 300});
  harness.RunSeconds(0.2f);
  EXPECT_EQ(Pieces().size(), 1u) << "harmless while the game goes on";
  // Removed so that the last count depends on the second piece alone.
  engine::Destroy(flying.Node());
  // Only this flag is set, without a real loss, so no clear-out is running that could empty the
  // box instead.
  GlobalDataManager::Instance().islose = true;
  Float(1, {200, Line() + 300});
  harness.RunSeconds(0.2f);
  EXPECT_TRUE(Pieces().empty());
}

}  // namespace
}  // namespace plumora::testing
