#include "game/panel_main_game.h"

#include <algorithm>
#include <any>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>

#include "engine/app/log.h"
#include "engine/core/clock.h"
#include "engine/core/time.h"
#include "engine/gui/canvas_group.h"
#include "engine/gui/gui_tweens.h"
#include "engine/scene/scene.h"
#include "engine/task/wait.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "core/updata_manager.h"
#include "game/check_point_mode.h"
#include "game/cloud.h"
#include "game/level_manger.h"
#include "game/main_game_particle_loader.h"
#include "game/next_level_choice.h"
#include "game/panel_lose.h"
#include "game/panel_result.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "rank/rank_drag_model.h"
#include "rank/rank_manager.h"
#include "save/global_data_manager.h"
#include "save/player_save_check_point_manager.h"
#include "save/player_save_level_manager.h"
#include "save/player_save_player_data_manager.h"
#include "save/player_save_score_manager.h"
#include "services/analytics/watermelon_event.h"
#include "skins/skin_manager.h"
#include "ui/popups/localized.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/window_parts.h"
#include "ui/ui_tools.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

constexpr float kDropCooldown = 0.4f;
constexpr float kLineCheckSeconds = 1.5f;
constexpr float kDangerImageCheckSeconds = 2;
constexpr int kClearOutMilliseconds = 2500;
constexpr float kBlinkSeconds = 0.2f;
const engine::Color kDangerRed{1, 0, 0, 1};

// The picture of the skin the player chose for `level`; empty when the level has no skin.
std::shared_ptr<engine::Sprite> SkinPicture(int level) {
  const SkinData* skin = PlayerSave_PlayerDataManager::Instance().GetWatermelonNowSkinSave(level);
  return skin ? SkinManager::Instance().LoadSkinSprite(*skin) : nullptr;
}

}  // namespace

void Panel_MainGame::OnInitProperty(UIWindowProperty& property) { property.windowType = UIWindowType::Normal; }

void Panel_MainGame::OnInit() {
  safeArea = FindWindowPart(*this, "safeArea");
  tra_randWM = FindWindowPart(*this, "tra_randWM");
  img_wm1 = FindWindowPart<engine::Image>(*this, "img_wm1");
  img_wm2 = FindWindowPart<engine::Image>(*this, "img_wm2");
  txt_score = FindWindowPart<engine::Text>(*this, "txt_score");
  txt_HighestScore = FindWindowPart<engine::Text>(*this, "txt_HighestScore");
  coll_lose = FindWindowPart(*this, "coll_lose");
  img_lose = FindWindowPart<engine::Image>(*this, "img_lose");
  tra_pause = FindWindowPart(*this, "tra_pause");
  tra_bg = FindWindowPart(*this, "tra_bg");
  img_levelBg = FindWindowPart(*this, "img_levelBg");
  tra_levelBar = FindWindowPart(*this, "tra_levelBar");
  tra_cpShape = FindWindowPart(*this, "tra_cpShape");
  mainGameParticleLoader = FindWindowPart<MainGameParticleLoader>(*this, "mainGameParticleLoader");
  mask = FindWindowPart(*this, "mask");
  cloud = FindWindowPart<Cloud>(*this, "cloud");
  watermelonCreater = FindWindowPart<WatermelonCreater>(*this, "watermelonCreater");
  rank = FindWindowPart<Rank_DragModel>(*this, "rank");
  if (rank) rank->Init();
  RefreshRank();
  if (mainGameParticleLoader) mainGameParticleLoader->Init();
  levelMode_ = &Node().AddComponent<CheckPointMode>();
  levelMode_->Bind(*this);
  // Registered now rather than at the first frame: the pieces of the first board may merge or
  // reach the danger line before the window's first Start.
  GlobalDataManager::Instance().mainGame = this;
}

void Panel_MainGame::OnStart() {
  if (safeArea) {
    OpeniPhoneX(*safeArea, AdaptBottom::Yes);
    // The box and all in it stay where they stand on a screen without a notch: the physics, and so
    // the replay of a recorded game, must not depend on the device's safe area.
    if (engine::SceneNode* box = FindWindowPart(*this, "tra_box")) {
      const engine::Vector2 moved = (safeArea->OffsetMin() + safeArea->OffsetMax()) * 0.5f;
      box->SetAnchoredPosition(box->AnchoredPosition() - moved);
    }
  }
  timeStart = engine::Time::time();
  canLose.clear();
  if (coll_lose) _losePos = coll_lose->LocalPosition();
  UpdateScore(GlobalDataManager::Instance().score());
  UpdataManager::UpdateScore.Subscribe(this, [this](int score) { UpdateScore(score); });
  if (img_wm1) _bubbleMidPos = img_wm1->Node().LocalPosition();
  if (img_wm2) _bubbleStartPos = img_wm2->Node().LocalPosition();
  _showLoseImg = false;
  runImageLoseAction = true;
  if (coll_lose) coll_lose->SetLocalPosition(_losePos);
  if (img_lose) img_lose->Node().SetLocalPosition(_losePos);
  GlobalDataManager::Instance().mainGame = this;
  timer_Stopwatch_Cloud.emplace(kDropCooldown);
  if (cloud) cloud->SetData([this] { RequestDrop(); });
}

void Panel_MainGame::OnAfterShow(UIWindowContextData* data) {
  GlobalDataManager& global = GlobalDataManager::Instance();
  // The level mode comes with its own window data; without it this is the endless game. The mode
  // is known before the game starts, since each mode starts its own kind of game.
  isChallenge = !data;
  if (data) {
    const bool* highestUnlocked = std::any_cast<bool>(&data->data);
    if (highestUnlocked && *highestUnlocked) global.curCheckPoint = global.passCP();
  }
  RestartGame();
  dangerCheck_.Stop();
  dangerCheck_ = engine::TaskScheduler::Current().Start(DangerImageCheck(), this);
  if (txt_HighestScore) txt_HighestScore->SetText(std::to_string(global.highest_score()));
  ShowModeParts();
  if (!isChallenge) WatermelonEvent::LevelStart(std::to_string(global.curCheckPoint));
}

void Panel_MainGame::ShowModeParts() {
  if (tra_bg) tra_bg->SetActive(isChallenge);
  if (img_levelBg) img_levelBg->SetActive(!isChallenge);
  if (tra_levelBar) tra_levelBar->SetActive(!isChallenge);
  if (tra_cpShape) tra_cpShape->SetActive(!isChallenge);
  // The leaderboards rank endless games; the level bar takes their place in the level mode.
  if (rank) rank->Node().SetActive(isChallenge);
  if (isChallenge) {
    if (engine::SceneNode* target = UITools::FindDeepChild(Node(), "tra_target")) target->SetActive(false);
  }
}

void Panel_MainGame::OnAfterHide(UIWindowContextData* /*data*/) {
  StopGameTasks();
  dangerCheck_.Stop();
  HideDangerImage();
  if (levelMode_) levelMode_->Stop();
}

void Panel_MainGame::OnDestroyWindow() {
  GlobalDataManager& global = GlobalDataManager::Instance();
  if (global.mainGame.Get() == this) global.mainGame = nullptr;
}

GameStanding Panel_MainGame::Standing() const {
  GameStanding standing;
  standing.score = GlobalDataManager::Instance().score();
  standing.merges = LevelManger::Instance().mergeCount;
  // FNV-1a over each piece's level and position bits: equal boards to the last bit, or not.
  uint64_t digest = 14695981039346656037ull;
  auto mix = [&digest](uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      digest ^= (word >> (8 * i)) & 0xff;
      digest *= 1099511628211ull;
    }
  };
  if (watermelonCreater)
    for (const FruitData& piece : watermelonCreater->GetWatermelons()) {
      mix(static_cast<uint32_t>(piece.fruitLevel));
      mix(std::bit_cast<uint32_t>(piece.posx));
      mix(std::bit_cast<uint32_t>(piece.posy));
    }
  standing.boardDigest = digest;
  return standing;
}

void Panel_MainGame::SetState(GameState state) {
  // The game is decided the moment it is over; what follows (the clear-out) is no longer play.
  if (state == GameState::over && m_GameState != GameState::over) GameRecords::Instance().GameDecided(Standing());
  m_GameState = state;
  GameMediation::m_GameState = state;
  if (mask) mask->SetActive(state != GameState::playing);
}

void Panel_MainGame::RestartGame() {
  // A restart in the middle of the clear-out ends the lost game here, so that the clear-out never
  // finishes into the new one; the lost game is still recorded, once.
  if (clearOut_.IsRunning()) {
    clearOut_.Stop();
    clearOut_ = {};
    if (isChallenge) RecordLostGame();
  }
  StopGameTasks();
  GlobalDataManager& global = GlobalDataManager::Instance();
  // Before the board is cleared or resumed and before the first draw of the new game.
  CloudController* aiming = cloud ? cloud->cloudController.Get() : nullptr;
  StartingAim aim = aiming ? aiming->Aim() : StartingAim{};
  GameRecords::Instance().GameStarting(Standing(), isChallenge ? RecordedMode::Endless : RecordedMode::Level,
                                       isChallenge ? 0 : global.curCheckPoint, aim);
  if (aiming) aiming->TakeAim(aim);
  global.score(0);
  global.curMaxLevel = 5;
  global.GameStartEvent();
  global.islose = false;
  timeStart = engine::Time::time();
  SetState(GameState::playing);

  if (Watermelon* held = _tempWatermelon.Get()) engine::Destroy(held->Node());
  _tempWatermelon = nullptr;
  if (watermelonCreater)
    for (engine::SceneNode* piece : watermelonCreater->GetActiveChildren()) engine::Destroy(*piece);

  CreateWatermelonCallBack();
  if (mainGameParticleLoader) mainGameParticleLoader->Recycle();
  if (!isChallenge && levelMode_) levelMode_->StartLevelGame();
  keepSavedGame_ = false;
  ResumeSavedGame();
  if (cloud) cloud->SetEnable();
}

// Each mode resumes only its own saved game, and a level only its own: the endless board waits
// for Continue however many levels are played meanwhile.
void Panel_MainGame::ResumeSavedGame() {
  GlobalDataManager& global = GlobalDataManager::Instance();
  if (isChallenge) {
    PlayerSave_LevelManager& levels = PlayerSave_LevelManager::Instance();
    if (levels.data().fruitDatas.empty()) return NewBoard();
    // The saved board stays until this game is saved again or ends: a crash or a kill in between
    // must not lose the whole game.
    if (!ResumeBoard(levels.data())) KeepUnbuiltSavedGame();
    return;
  }
  PlayerSave_CheckPointManager& checkPoints = PlayerSave_CheckPointManager::Instance();
  const PlayerSave_CheckPointData* found = checkPoints.SavedGameOf(global.curCheckPoint);
  std::optional<PlayerSave_CheckPointData> saved;
  if (found) saved = *found;
  if (!saved || !levelMode_ || !levelMode_->ResumeLevelGame(*saved)) {
    checkPoints.Clean();
    return NewBoard();
  }
  // As the endless board: kept until this game is saved again or ends.
  if (!ResumeBoard(saved->board)) return KeepUnbuiltSavedGame();
  global.curMaxLevel = saved->curMaxLevel;
  timeStart = engine::Time::time() - saved->gameSeconds;
  levelMode_->WinIfNothingIsOpen();
}

void Panel_MainGame::NewBoard() {
  ShowPreview(1);
  LevelManger::Instance().StartGame(engine::Clock::Current().Now(), 0);
  _bubbleNextLvl = _GetWatermelonLevel();
  AddWatermelon();
}

bool Panel_MainGame::ResumeBoard(const PlayerSave_LevelData& saved) {
  if (watermelonCreater && !watermelonCreater->InstantiateWatermelons(saved.fruitDatas)) {
    NewBoard();
    return false;
  }
  GlobalDataManager::Instance().score(saved.lastScore);
  LevelManger::Instance().StartGame(saved.lastGameStartTime, saved.lastGameMergeCount);
  ShowPreview(saved.nextWatermelonLevel);
  _bubbleNextLvl = saved.nowWatermelonLevel;
  AddWatermelon();
  _bubbleNextLvl = saved.nextWatermelonLevel;
  return true;
}

void Panel_MainGame::KeepUnbuiltSavedGame() {
  keepSavedGame_ = true;
  engine::Log::Error("The saved board cannot be rebuilt from the piece template {}; the saved game is kept",
                     Watermelon::kTemplatePath);
  NoticeHelper::ShowNotcie(LocalizedOrKey("The saved game could not be rebuilt; it is kept."),
                           IsStartCoroutine::Yes, 4);
}

void Panel_MainGame::Save() {
  if (keepSavedGame_) return;
  if (m_GameState == GameState::over) return CleanSavedGame();
  std::vector<WatermelonCreater::KeptPiece> pieces;
  if (watermelonCreater) pieces = watermelonCreater->BoardToKeep();
  if (isChallenge) {
    PlayerSave_LevelData board = BoardData(pieces);
    PlayerSave_LevelManager::Instance().SaveChallengeLevelData(board.lastScore, board.nowWatermelonLevel,
                                                               board.nextWatermelonLevel, std::move(board.fruitDatas),
                                                               board.lastGameStartTime, board.lastGameMergeCount);
    GameRecords::Instance().BoardSaved(Standing());
    return;
  }
  if (!levelMode_) return;
  GlobalDataManager& global = GlobalDataManager::Instance();
  PlayerSave_CheckPointData game;
  game.checkPoint = global.curCheckPoint;
  game.step = levelMode_->Step();
  game.curMaxLevel = global.curMaxLevel;
  // A goal fruit still being made counts as it will once its merge ends, and is off the board as
  // it will be then, on its way to its icon.
  game.goalCounts = levelMode_->CountsToKeep(pieces, game.curMaxLevel);
  game.gameSeconds = levelMode_->GameSeconds();
  game.board = BoardData(pieces);
  PlayerSave_CheckPointManager::Instance().SaveGame(std::move(game));
}

PlayerSave_LevelData Panel_MainGame::BoardData(const std::vector<WatermelonCreater::KeptPiece>& pieces) const {
  PlayerSave_LevelData board;
  board.lastScore = GlobalDataManager::Instance().score();
  // Between a drop and the next held fruit nothing hangs from the cloud; the fruit that will hang
  // there next is the previewed one, so that is what a continued game holds.
  Watermelon* held = _tempWatermelon.Get();
  board.nowWatermelonLevel = held ? held->cur_level() : _bubbleNextLvl;
  board.nextWatermelonLevel = _bubbleNextLvl;
  LevelManger& game = LevelManger::Instance();
  board.lastGameStartTime = game.gameStartTime;
  board.lastGameMergeCount = game.mergeCount;
  for (const WatermelonCreater::KeptPiece& piece : pieces) board.fruitDatas.push_back(piece.data);
  if (watermelonCreater) {
    // Counted as the merges end, and stopping at the largest number as they do.
    board.lastGameMergeCount = static_cast<int>(std::min<int64_t>(
        int64_t{board.lastGameMergeCount} + watermelonCreater->MergesUnderWay(), std::numeric_limits<int>::max()));
  }
  return board;
}

// The saved game of the mode being played goes; the other mode's stays.
void Panel_MainGame::CleanSavedGame() {
  if (keepSavedGame_) return;
  if (isChallenge) {
    PlayerSave_LevelManager::Instance().CleanChallengeLevelData();
    GameRecords::Instance().BoardCleared();
  } else
    PlayerSave_CheckPointManager::Instance().Clean();
}

void Panel_MainGame::OnApplicationPause(bool paused) {
  if (!paused) return;
  // A phone may end the game in the background before the clear-out is over: the lost game's
  // scores are kept now, not at its end, or a new best would be gone with the board.
  if (clearOut_.IsRunning() && isChallenge) RecordLostGame();
  Save();
}

// Closing the window leaves the game as going home does (the pause just before saved its board),
// so its recording is kept as a left game too.
void Panel_MainGame::OnApplicationQuit() { GameRecords::Instance().GameLeft(Standing()); }

void Panel_MainGame::RequestDrop() {
  if (!timer_Stopwatch_Cloud || timer_Stopwatch_Cloud->isRun || !_tempWatermelon) return;
  timer_Stopwatch_Cloud->Restart();
  isReady = true;
}

void Panel_MainGame::OnUpdate() {
  if (timer_Stopwatch_Cloud) timer_Stopwatch_Cloud->Update();
  if (!isReady) return;
  isReady = false;
  if (m_GameState == GameState::playing) CreateWatermelonCallBack();
}

void Panel_MainGame::CreateWatermelonCallBack() {
  if (_tempWatermelon) DropWatermelon();
  StartGameTask(SpawnAfterCooldown());
}

void Panel_MainGame::StartGameTask(engine::Task<> task) {
  std::erase_if(gameTasks_, [](const engine::TaskHandle& t) { return !t.IsRunning(); });
  gameTasks_.push_back(engine::TaskScheduler::Current().Start(std::move(task), this));
}

void Panel_MainGame::StopGameTasks() {
  for (engine::TaskHandle& task : gameTasks_) task.Stop();
  gameTasks_.clear();
  canLose.clear();
  _showLoseImg = false;
}

engine::Task<> Panel_MainGame::SpawnAfterCooldown() {
  co_await engine::Wait::Seconds(GlobalDataManager::Instance().wmCD);
  if (m_GameState == GameState::playing) _UpdatePieline();
}

void Panel_MainGame::DropWatermelon() {
  Watermelon* held = _tempWatermelon.Get();
  if (!held) return;
  if (!held->Node().ActiveSelf()) {
    held->Node().SetActive(true);
    return;
  }
  if (watermelonCreater)
    held->Node().SetParent(&watermelonCreater->GetWatermelonParent(), engine::WorldPositionStays::Yes);
  held->EnableWatermelon({0, startSpeed});
  _tempWatermelon = nullptr;
  GameRecords::Instance().CountDrop();
  if (!isChallenge && levelMode_) levelMode_->CountStep();
}

void Panel_MainGame::_UpdatePieline() {
  int level = _GetWatermelonLevel();
  ShowPreview(level);
  if (img_wm2) {
    engine::Vector3 pos = img_wm2->Node().LocalPosition();
    img_wm2->Node().SetLocalPosition({_bubbleMidPos.x, pos.y, pos.z});
  }
  if (img_wm1) img_wm1->Node().SetLocalPosition(_bubbleStartPos);
  AddWatermelon();
  _bubbleNextLvl = level;
}

void Panel_MainGame::ShowPreview(int level) {
  std::shared_ptr<engine::Sprite> picture = SkinPicture(level);
  for (engine::Image* image : {img_wm1.Get(), img_wm2.Get()})
    if (image) image->SetSprite(picture);
}

void Panel_MainGame::AddWatermelon() {
  if (_tempWatermelon || !cloud || !cloud->generatePoint) return;
  engine::SceneNode& hook = *cloud->generatePoint;
  Watermelon* piece = Watermelon::Create(hook);
  if (!piece) return;
  piece->DisabelWatermelon();
  piece->SetWatermelon(_bubbleNextLvl, true);
  piece->Node().SetPosition(hook.Position());
  piece->Node().SetLocalScale({0, 0, 1});
  engine::DOScale(piece->Node(), 1.0f, 0.2f);
  _tempWatermelon = piece;
}

int Panel_MainGame::_GetWatermelonLevel() {
  GlobalDataManager& global = GlobalDataManager::Instance();
  return ChooseNextLevel(global.EvaluateRand, global.curMaxLevel);
}

void Panel_MainGame::UpdateScore(int score) {
  if (txt_score) txt_score->SetText(std::to_string(score));
}

void Panel_MainGame::AddParticleByPosAndLevel(engine::Vector2 localPos, int level) {
  if (!mainGameParticleLoader) return;
  if (engine::ParticleBurst* burst = mainGameParticleLoader->Get(level))
    burst->Node().SetLocalPosition({localPos.x, localPos.y, 0});
}

// --- the danger line and the end of a game

void Panel_MainGame::CheckCanDeath(Watermelon& piece) {
  _showLoseImg = true;
  StopImageLoseAction();
  if (std::any_of(canLose.begin(), canLose.end(), [&](const auto& p) { return p.Get() == &piece; })) return;
  canLose.emplace_back(&piece);
  StartGameTask(LineCheck(engine::Ref<Watermelon>(&piece)));
}

engine::Task<> Panel_MainGame::LineCheck(engine::Ref<Watermelon> piece) {
  co_await engine::Wait::Seconds(kLineCheckSeconds);
  _showLoseImg = false;
  Watermelon* alive = piece.Get();
  if (!alive) {
    engine::Log::Error("出现异常");
    std::erase_if(canLose, [](const auto& p) { return !p; });
    co_return;
  }
  if (m_GameState != GameState::playing || !coll_lose) co_return;
  if (alive->Node().LocalPosition().y + alive->Height() > coll_lose->LocalPosition().y) {
    LoseAction();
    canLose.clear();
  } else {
    std::erase_if(canLose, [&](const auto& p) { return p.Get() == alive; });
  }
}

engine::Task<> Panel_MainGame::DangerImageCheck() {
  while (true) {
    co_await engine::Wait::Seconds(kDangerImageCheckSeconds);
    if (!watermelonCreater || !img_lose || !coll_lose) continue;
    Watermelon* highest = nullptr;
    for (engine::SceneNode* child : watermelonCreater->GetActiveChildren()) {
      auto* piece = child->GetComponent<Watermelon>();
      if (!piece || child->Layer() != Watermelon::kLandedLayer || !piece->Circle() || !piece->Circle()->Enabled())
        continue;
      if (!highest || child->LocalPosition().y > highest->Node().LocalPosition().y) highest = piece;
    }
    if (highest && GlobalDataManager::Instance().islose) {
      HideDangerImage();
    } else if (highest && highest->Node().LocalPosition().y > coll_lose->LocalPosition().y - loseTipOffset) {
      if (_showLoseImg) {
        runImageLoseAction = false;
      } else {
        runImageLoseAction = true;
        if (!blinking_) ImageLoseAction();
      }
    } else {
      runImageLoseAction = false;
      HideDangerImage();
    }
  }
}

void Panel_MainGame::HideDangerImage() {
  if (!img_lose) return;
  // A blink in flight would switch the image on again when its fade ends.
  StopImageLoseAction();
  img_lose->Node().SetActive(false);
}

void Panel_MainGame::ImageLoseAction() {
  if (!img_lose) return;
  img_lose->Node().SetActive(true);
  if (!runImageLoseAction) {
    blinking_ = false;
    return;
  }
  blinking_ = true;
  engine::DOFade(*img_lose, 0, kBlinkSeconds).SetId("hide").SetTarget(this).OnComplete([this] {
    engine::DOFade(*img_lose, 1, kBlinkSeconds).SetId("show").SetTarget(this).OnComplete([this] { ImageLoseAction(); });
  });
}

void Panel_MainGame::StopImageLoseAction() {
  if (!img_lose) return;
  img_lose->Node().SetActive(true);
  img_lose->color = kDangerRed;
  engine::TweenManager& tweens = engine::Tweens();
  tweens.Kill("hide");
  tweens.Kill("show");
  blinking_ = false;
}

void Panel_MainGame::LoseAction() {
  lostScore_ = GlobalDataManager::Instance().score();
  lostGameRecorded_ = false;
  // Physics goes on under the pause panel, so a game can be lost while it is open; its buttons
  // belong to a game in progress.
  if (tra_pause && tra_pause->ActiveSelf()) HideTransAnimation(*tra_pause);
  if (cloud) cloud->SetDisable();
  CleanSavedGame();
  if (!isChallenge && levelMode_) levelMode_->Stop();
  GlobalDataManager& global = GlobalDataManager::Instance();
  global.islose = true;
  if (isChallenge) {
    WatermelonEvent::AchievedLevel(global.passLevel());
    WatermelonEvent::GameFinish(engine::Time::time() - timeStart, 0);  // 0: there are no revivals
  }
  Lose();
}

void Panel_MainGame::Lose() {
  SetState(GameState::over);
  clearOut_ = engine::TaskScheduler::Current().Start(ClearOut(), this);
}

engine::Task<> Panel_MainGame::ClearOut() {
  std::vector<engine::Ref<Watermelon>> pieces;
  if (watermelonCreater)
    for (engine::SceneNode* child : watermelonCreater->GetActiveChildren())
      if (auto* piece = child->GetComponent<Watermelon>()) pieces.emplace_back(piece);
  std::stable_sort(pieces.begin(), pieces.end(), [](const auto& a, const auto& b) {
    return a->Node().LocalPosition().y > b->Node().LocalPosition().y;
  });
  // However many pieces there are, the box empties in about the same time.
  int delay = pieces.empty() ? 0 : kClearOutMilliseconds / static_cast<int>(pieces.size());
  for (auto& ref : pieces) {
    if (Watermelon* piece = ref.Get()) {
      engine::Vector3 at = piece->Node().LocalPosition();
      AddParticleByPosAndLevel({at.x, at.y}, piece->cur_level());
      engine::Destroy(piece->Node());
    }
    co_await engine::Wait::Milliseconds(delay);
  }
  clearOut_ = {};
  AniEnd();
}

void Panel_MainGame::AniEnd() {
  if (isChallenge)
    EndLoseAction();
  else
    ShowWinOrLose(ResultType::Lose);
}

void Panel_MainGame::EndLoseAction() {
  if (coll_lose) coll_lose->SetLocalPosition(_losePos);
  RecordLostGame();
  if (rank) rank->SetLastScore(lostScore_);
  // The submission ends on the game-over window, or on the rank-up popup that leads to it.
  RankManager::Instance().SubmitGameScore(lostScore_);
  engine::Ref<Panel_MainGame> self(this);
  RankManager::Instance().Reacquire([self] {
    if (self) self->RefreshRank();
  });
}

void Panel_MainGame::RefreshRank() {
  if (rank) rank->LoadSixBoards();
}

void Panel_MainGame::RecordLostGame() {
  if (lostGameRecorded_) return;
  lostGameRecorded_ = true;
  GlobalDataManager& global = GlobalDataManager::Instance();
  global.highest_score(std::max(global.highest_score(), lostScore_));
  global.last_Score(lostScore_);
  PlayerSave_ScoreManager::Instance().AddScore(lostScore_);
  PlayerSave_PlayerDataManager& player = PlayerSave_PlayerDataManager::Instance();
  player.gameRounds(player.gameRounds() + 1);
  LevelManger::Instance().EndGame();
  if (txt_HighestScore) txt_HighestScore->SetText(std::to_string(global.highest_score()));
}

// --- the pause panel

void Panel_MainGame::OnClickCollider(engine::SceneNode& go, std::span<const std::any> /*args*/) {
  const std::string& name = go.Name();
  // The pause panel lies above the input mask; once the game is lost its buttons have no game.
  bool pausePanelButton = name == "btn_pause" || name == "btn_close" || name == "btn_main" || name == "btn_restart";
  if (pausePanelButton && m_GameState != GameState::playing) return;
  if (name == "btn_pause") {
    OpenPausePanel();
  } else if (name == "btn_close") {
    ClosePausePanel();
  } else if (name == "btn_main") {
    WatermelonEvent::ReturnClick();
    GameRecords::Instance().GameLeft(Standing());
    Save();
    if (levelMode_) levelMode_->Stop();
    if (cloud) cloud->SetEnable();
    GlobalDataManager::Instance().score(0);
    UIManager::Instance().ShowWindow<Panel_Welcome>();
    Hide(Animate::Yes);
    if (tra_pause) HideTransAnimation(*tra_pause);
  } else if (name == "btn_restart") {
    RestartFromPausePanel();
  } else if (name == "btn_closeStep") {
    if (levelMode_) levelMode_->CloseStep();
  }
}

void Panel_MainGame::RestartFromPausePanel() {
  WatermelonEvent::RetryClick(0);
  CleanSavedGame();
  GameRecords::Instance().StartingBy(StartPath::PausePanel);
  RestartGame();
  if (tra_pause) HideTransAnimation(*tra_pause);
}

void Panel_MainGame::OpenPausePanel(Animate animate) {
  if (cloud) cloud->SetDisable();
  if (!tra_pause) return;
  tra_pause->SetAsLastSibling();
  if (animate == Animate::Yes) return ShowTransAnimation(*tra_pause);
  tra_pause->SetActive(true);
  if (engine::SceneNode* animated = tra_pause->Find("tra_animation")) {
    animated->SetLocalScale({1, 1, 1});
    if (auto* group = animated->GetComponent<engine::CanvasGroup>()) group->alpha = 1;
  }
}

void Panel_MainGame::ClosePausePanel() {
  if (cloud) cloud->SetEnable();
  if (tra_pause) HideTransAnimation(*tra_pause);
}

void Panel_MainGame::OnAndroidBackDown() {
  // Back pauses and back again resumes, as the pause and close buttons do. A game that is over has
  // no pause panel to offer (its clear-out and result are on their way), and a panel still moving
  // in or out is left to finish, so the key never leaves it half open with the cloud off.
  if (m_GameState != GameState::playing || !tra_pause) return;
  if (!curShowTrans.empty() || !curHideTrans.empty()) return;
  if (tra_pause->ActiveSelf())
    ClosePausePanel();
  else
    OpenPausePanel();
}

// --- the level mode

void Panel_MainGame::ShowCheckPointModeLogic() {
  if (levelMode_) levelMode_->ShowCheckPointModeLogic();
}

void Panel_MainGame::TryToAchieveGoals(int level, Watermelon& piece) {
  if (isChallenge || !levelMode_) return;
  levelMode_->TryToAchieveGoals(level, piece);
}

void Panel_MainGame::NextCP() {
  RestartGame();
  WatermelonEvent::LevelStart(std::to_string(GlobalDataManager::Instance().curCheckPoint));
}

void Panel_MainGame::ShowWinOrLose(ResultType result) {
  UIManager::Instance().ShowWindow<Panel_Result>(std::make_shared<UIWindowContextData>("win", result));
}

void Panel_MainGame::EndCheckPointWon() {
  // Merges go on under the pause panel, so a level can be won while it is open.
  if (tra_pause && tra_pause->ActiveSelf()) HideTransAnimation(*tra_pause);
  if (cloud) cloud->SetDisable();
  SetState(GameState::over);
  CleanSavedGame();
}

void Panel_MainGame::LoseCheckPoint() {
  // Lost on steps: the game ends here, so the danger line cannot lose it a second time.
  if (tra_pause && tra_pause->ActiveSelf()) HideTransAnimation(*tra_pause);
  if (cloud) cloud->SetDisable();
  SetState(GameState::over);
  CleanSavedGame();
  ShowWinOrLose(ResultType::Lose);
}

void Panel_MainGame::ShowTransAnimation(engine::SceneNode& panel) {
  if (std::find(curShowTrans.begin(), curShowTrans.end(), &panel) != curShowTrans.end()) return;
  engine::SceneNode* animated = panel.Find("tra_animation");
  if (!animated) return;
  curShowTrans.push_back(&panel);
  animated->SetLocalScale({0, 0, 1});
  panel.SetActive(true);
  if (auto* group = animated->GetComponent<engine::CanvasGroup>()) {
    group->alpha = 0;
    engine::DOFade(*group, 1, 0.3f);
  }
  engine::DOScale(*animated, engine::Vector3{1, 1, 1}, 0.4f)
      .SetEase(engine::EaseType::OutBack)
      .OnComplete([this, &panel] { std::erase(curShowTrans, &panel); });
}

void Panel_MainGame::HideTransAnimation(engine::SceneNode& panel) {
  if (std::find(curHideTrans.begin(), curHideTrans.end(), &panel) != curHideTrans.end()) return;
  engine::SceneNode* animated = panel.Find("tra_animation");
  if (!animated) return;
  curHideTrans.push_back(&panel);
  if (auto* group = animated->GetComponent<engine::CanvasGroup>()) engine::DOFade(*group, 0, 0.3f);
  engine::DOScale(*animated, engine::Vector3{0, 0, 0}, 0.3f)
      .SetEase(engine::EaseType::InBack)
      .OnComplete([this, &panel] {
        panel.SetActive(false);
        std::erase(curHideTrans, &panel);
      });
}

}  // namespace plumora
