#pragma once
// The game's analytics vocabulary: one operation per event, each with its fixed event name and
// parameter names. Every place that reports something calls one of these; none builds an event by
// hand. Main thread only: the operations share one parameter dictionary.
//
//   WatermelonEvent::GameFinish(seconds, aliveNum);      // "s_game_finish", time (float), num (int)
//   WatermelonEvent::LevelStart(std::to_string(cp));     // "s_level_start", level (text)
#include <initializer_list>
#include <string_view>

#include "services/analytics/analytics_event.h"

namespace plumora {

class WatermelonEvent {
 public:
  // "fb_mobile_activate_app": once per launch, when the managers are up.
  static void ActivateApp();
  // "s_game_start", stage: the game counter of this run.
  static void GameStart(int stage);
  // "fb_mobile_level_achieved", level: the stored pass level; just before "s_game_finish".
  static void AchievedLevel(int level);
  // "s_game_finish": time, seconds since the endless game started; num, its revivals.
  static void GameFinish(float time, int num);
  // "s_retry_click", status: 0 from the play window, 1 from the game-over window.
  static void RetryClick(int status);
  // "s_return_click": the play window's way back to the menu.
  static void ReturnClick();
  // "s_level_start", level: the checkpoint number in decimal.
  static void LevelStart(std::string_view level);
  // "s_level_finish": level, the checkpoint number in decimal; time, the seconds since that game
  // started as decimal text. (The operation's spelling is the one every caller knows.)
  static void LevelFinsh(std::string_view level, std::string_view time);
  // "s_AntiCheck", all text: the player's id, the score, the merges of the game and its length.
  static void AntiCheck(std::string_view useID, std::string_view score, std::string_view mergeCount,
                        std::string_view time);
  // The menu's tabs, the shop's pages and the skin purchase.
  static void ClickHomePageButton();        // "s_HomePageButton"
  static void ClickSkinButton();            // "s_SkinButton"
  static void ClickSkinPage_Fruit();        // "s_SkinPage_Fruit"
  static void ClickSkinPage_BackGround();   // "s_SkinPage_BackGround"
  static void ClickSkinPage_Other();        // "s_SkinPage_Other"
  static void ClickSkinPage_Buy_Click();    // "s_SkinPage_Buy_Click": a priced skin tapped
  static void ClickSkinPage_Buy_Success();  // "s_SkinPage_Buy_Success"
  static void ClickSkinPage_Buy_Fail();     // "s_SkinPage_Buy_Fail": not enough gold
  // "s_CartButton": the gold shop opened from the menu or the play field's gold label.
  static void ClickCartButton();
  // The rewarded-video funnel; `prop` is the placement, sent as "type".
  static void VideoTrigger();                         // "s_video_trigger": every request
  static void ClickVideoFail(std::string_view prop);  // "s_user_clickvideo_fail": none ready
  static void ImpVideo(std::string_view prop);        // "s_video_imp": a video starts
  static void ClickVideo(std::string_view prop);      // "s_user_clickvideo": the player taps it

  // Cleared and refilled by every operation.
  static inline EventDictionary eventDic;

 private:
  static void Send(std::string_view name, std::initializer_list<EventDictionary::value_type> parameters = {});
};

}  // namespace plumora
