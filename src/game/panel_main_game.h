#pragma once
// The play window: the walled box with its fruit container, the aiming cloud with the held fruit,
// the next-fruit preview, the score labels and the pause panel. Showing it starts a game (or
// resumes the saved board); the window then runs the game until a piece stays too high at the
// danger line, clears the box and hands over to the result window.
//
//   UIManager::Instance().ShowWindow<Panel_MainGame>();   // the endless game
//   UIManager::Instance().ShowWindow<Panel_MainGame>(     // a level: curCheckPoint, or with the
//       std::make_shared<UIWindowContextData>("", false)); // flag true the highest unlocked one
//
// The drop pipeline: a drop request (the cloud's tap or end of drag) is taken only when a fruit is
// held and the 0.4 s drop cooldown has run out; the next frame drops the fruit, and 0.2 s later the
// previewed level hangs from the cloud while a new level is drawn for the preview.
#include <optional>
#include <string_view>
#include <vector>

#include "core/timers.h"
#include "engine/gui/image.h"
#include "engine/gui/text.h"
#include "engine/task/scheduler.h"
#include "engine/task/task.h"
#include "game/game_mediation.h"
#include "game/watermelon_creater.h"
#include "replay/game_records.h"
#include "save/player_save_level_manager.h"
#include "ui/ui.h"

namespace plumora {

class CheckPointMode;
class Cloud;
class Rank_DragModel;
class MainGameParticleLoader;
class Watermelon;

enum class ResultType { Win = 0, Lose = 1 };

class Panel_MainGame : public BaseWindow {
 public:
  static std::string_view TypeName() { return "Panel_MainGame"; }
  static std::string_view ResourcePath() { return "UIPrefabs/MainGame/Panel_MainGame"; }

  // Vertical velocity of a dropped fruit, world units per second (downwards).
  float startSpeed = -10;
  // The danger image warns while the highest landed piece is within this many units below the line.
  float loseTipOffset = 100;
  bool isChallenge = false;

  // A new game, or the saved board resumed (its saved copy kept until this game is saved or ends).
  virtual void RestartGame();
  // Stores the board for a later continue; a lost game clears the stored board instead.
  virtual void Save();
  // Asks for a drop; ignored while the cooldown runs or nothing is held.
  void RequestDrop();
  // A piece entered the danger line: it loses the game if it is still too high 1.5 s later.
  void CheckCanDeath(Watermelon& piece);
  void AddParticleByPosAndLevel(engine::Vector2 localPos, int level);
  void UpdateScore(int score);
  // Fills the leaderboard pages afresh.
  void RefreshRank();
  // The next fruit's level, drawn by weight from levels 1..curMaxLevel.
  int _GetWatermelonLevel();

  // --- the level mode
  // Goals and shape of curCheckPoint.
  void ShowCheckPointModeLogic();
  // Told of every fruit a merge makes; a goal of its level that is still open takes it.
  void TryToAchieveGoals(int level, Watermelon& piece);
  // A game of the next level, after a win.
  void NextCP();
  // The pause panel's restart: the saved board goes, and the new game starts under the panel,
  // which shrinks away over it.
  void RestartFromPausePanel();
  // The pause panel: the cloud takes no aim while it is open; physics goes on beneath it. Without
  // its animation the panel stands open at once, as it does once a player has it in view.
  void OpenPausePanel(Animate animate = Animate::Yes);
  void ShowWinOrLose(ResultType result);
  // Null until the window has initialised.
  CheckPointMode* LevelMode() const { return levelMode_.Get(); }

  GameState State() const { return m_GameState; }
  // The score, merges and board of the game as it stands, for its recording.
  GameStanding Standing() const;
  Watermelon* HeldWatermelon() const { return _tempWatermelon.Get(); }
  int NextLevel() const { return _bubbleNextLvl; }
  Cloud* GetCloud() const { return cloud.Get(); }
  WatermelonCreater* Creater() const { return watermelonCreater.Get(); }
  engine::SceneNode* DangerLine() const { return coll_lose.Get(); }

 protected:
  void OnInitProperty(UIWindowProperty& property) override;
  void OnInit() override;
  void OnStart() override;
  void OnAfterShow(UIWindowContextData* data) override;
  void OnAfterHide(UIWindowContextData* data) override;
  void OnUpdate() override;
  void OnClickCollider(engine::SceneNode& go, std::span<const std::any> args) override;
  void OnAndroidBackDown() override;
  void OnDestroyWindow() override;

  virtual void DropWatermelon();
  virtual void AddWatermelon();
  virtual void Lose();
  virtual void AniEnd();
  virtual void EndLoseAction();

 private:
  friend class CheckPointMode;

  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void SetState(GameState state);
  void NewBoard();
  // False when the board cannot be rebuilt; the box is then empty and a new board starts.
  bool ResumeBoard(const PlayerSave_LevelData& saved);
  void ResumeSavedGame();
  // A saved game that could not be rebuilt is left as it is for this game, and the player told.
  void KeepUnbuiltSavedGame();
  // The board saved now, holding `pieces` (what the container keeps, less any fruit a goal takes).
  PlayerSave_LevelData BoardData(const std::vector<WatermelonCreater::KeptPiece>& pieces) const;
  void CleanSavedGame();
  void ShowModeParts();
  // The level is decided: no more drops, and nothing can win or lose it again.
  void EndCheckPointWon();
  void LoseCheckPoint();
  void CreateWatermelonCallBack();
  // Line checks and the spawn task belong to the game in progress: a new game or a hidden window
  // stops them, so none of them reaches into the next game or acts behind the menu.
  void StartGameTask(engine::Task<> task);
  void StopGameTasks();
  engine::Task<> SpawnAfterCooldown();
  void _UpdatePieline();
  void ShowPreview(int level);
  void LoseAction();
  // The best and last scores, the personal score lists and the round count of the lost game;
  // once a game, whichever comes first of the clear-out's end, a restart and the background.
  void RecordLostGame();
  engine::Task<> ClearOut();
  engine::Task<> LineCheck(engine::Ref<Watermelon> piece);
  engine::Task<> DangerImageCheck();
  void ImageLoseAction();
  void StopImageLoseAction();
  void HideDangerImage();
  void ClosePausePanel();
  void ShowTransAnimation(engine::SceneNode& panel);
  void HideTransAnimation(engine::SceneNode& panel);

  engine::Ref<engine::SceneNode> safeArea;
  engine::Ref<engine::SceneNode> tra_randWM;
  engine::Ref<engine::Image> img_wm1, img_wm2;
  engine::Ref<engine::Text> txt_score, txt_HighestScore;
  engine::Ref<engine::SceneNode> coll_lose;
  engine::Ref<engine::Image> img_lose;
  engine::Ref<engine::SceneNode> tra_pause;
  engine::Ref<engine::SceneNode> tra_bg;
  engine::Ref<engine::SceneNode> img_levelBg;
  engine::Ref<engine::SceneNode> tra_levelBar;
  engine::Ref<engine::SceneNode> tra_cpShape;
  engine::Ref<CheckPointMode> levelMode_;
  engine::Ref<MainGameParticleLoader> mainGameParticleLoader;
  engine::Ref<engine::SceneNode> mask;
  engine::Ref<Cloud> cloud;
  engine::Ref<WatermelonCreater> watermelonCreater;
  engine::Ref<Rank_DragModel> rank;

  GameState m_GameState = GameState::playing;
  // The saved game failed to rebuild: nothing this game does may save over it or clear it.
  bool keepSavedGame_ = false;
  engine::Ref<Watermelon> _tempWatermelon;
  int _bubbleNextLvl = 0;
  engine::Vector3 _bubbleMidPos, _bubbleStartPos;
  bool isReady = false;
  float timeStart = 0;
  std::optional<Timer_Stopwatch> timer_Stopwatch_Cloud;

  std::vector<engine::Ref<Watermelon>> canLose;
  bool _showLoseImg = false;
  bool runImageLoseAction = true;
  bool blinking_ = false;
  engine::Vector3 _losePos;
  std::vector<engine::SceneNode*> curShowTrans, curHideTrans;
  engine::TaskHandle dangerCheck_;
  std::vector<engine::TaskHandle> gameTasks_;
  engine::TaskHandle clearOut_;
  // The score when the game was lost, which is what the game's records keep.
  int lostScore_ = 0;
  bool lostGameRecorded_ = false;
};

}  // namespace plumora
