/*
 * Turns the moments worth reporting into named events and hands them to the analytics manager.
 * Each operation passes its event name and parameters to Send, which refills the shared eventDic
 * and forwards both to AnalyticsSDKManager. Between calls the dictionary still holds the latest
 * event's parameters, so whoever reads it sees just that one event.
 */
#include "services/analytics/watermelon_event.h"

#include <string>

#include "services/analytics/analytics_sdk_manager.h"

namespace plumora {

void WatermelonEvent::Send(std::string_view name, std::initializer_list<EventDictionary::value_type> parameters) {
  // The whole content is replaced, so nothing of an earlier event travels with this one. After
  // GameFinish has left time and num behind, ReturnClick empties the dictionary before it sends.
  eventDic.assign(parameters);
  AnalyticsSDKManager::Instance().SendEvent(name, eventDic);
}

void WatermelonEvent::ActivateApp() { Send("fb_mobile_activate_app"); }

void WatermelonEvent::GameStart(int stage) { Send("s_game_start", {{"stage", stage}}); }

// "level" is a number here but text in LevelStart and LevelFinsh, so the key has no single type
// across the events.
void WatermelonEvent::AchievedLevel(int level) { Send("fb_mobile_level_achieved", {{"level", level}}); }

void WatermelonEvent::GameFinish(float time, int num) { Send("s_game_finish", {{"time", time}, {"num", num}}); }

void WatermelonEvent::RetryClick(int status) { Send("s_retry_click", {{"status", status}}); }

void WatermelonEvent::ReturnClick() { Send("s_return_click"); }

// The view is copied because the static dictionary keeps its entries after the call returns, when
// the caller's characters may be gone.
void WatermelonEvent::LevelStart(std::string_view level) { Send("s_level_start", {{"level", std::string(level)}}); }

void WatermelonEvent::LevelFinsh(std::string_view level, std::string_view time) {
  Send("s_level_finish", {{"level", std::string(level)}, {"time", std::string(time)}});
}

// All four arguments have the same type, so two swapped at a call still compile and go out under
// each other's keys.
void WatermelonEvent::AntiCheck(std::string_view useID, std::string_view score, std::string_view mergeCount,
                                std::string_view time) {
  Send("s_AntiCheck", {{"useID", std::string(useID)},
                       {"score", std::string(score)},
                       {"mergeCount", std::string(mergeCount)},
                       {"time", std::string(time)}});
}

void WatermelonEvent::ClickHomePageButton() { Send("s_HomePageButton"); }

void WatermelonEvent::ClickSkinButton() { Send("s_SkinButton"); }

void WatermelonEvent::ClickSkinPage_Fruit() { Send("s_SkinPage_Fruit"); }

void WatermelonEvent::ClickSkinPage_BackGround() { Send("s_SkinPage_BackGround"); }

void WatermelonEvent::ClickSkinPage_Other() { Send("s_SkinPage_Other"); }

void WatermelonEvent::ClickSkinPage_Buy_Click() { Send("s_SkinPage_Buy_Click"); }

void WatermelonEvent::ClickSkinPage_Buy_Success() { Send("s_SkinPage_Buy_Success"); }

void WatermelonEvent::ClickSkinPage_Buy_Fail() { Send("s_SkinPage_Buy_Fail"); }

void WatermelonEvent::ClickCartButton() { Send("s_CartButton"); }

void WatermelonEvent::VideoTrigger() { Send("s_video_trigger"); }

void WatermelonEvent::ClickVideoFail(std::string_view prop) {
  Send("s_user_clickvideo_fail", {{"type", std::string(prop)}});
}

void WatermelonEvent::ImpVideo(std::string_view prop) { Send("s_video_imp", {{"type", std::string(prop)}}); }

void WatermelonEvent::ClickVideo(std::string_view prop) { Send("s_user_clickvideo", {{"type", std::string(prop)}}); }

}  // namespace plumora
