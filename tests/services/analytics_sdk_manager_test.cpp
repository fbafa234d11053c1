// Analytics through the whole game on a real data folder: what is sent before the service is ready
// waits and then goes out in order with its own parameters, nothing sent meanwhile is lost, the
// waiting events are capped, and each event's parameters have the types the service expects.
#include "services/analytics/analytics_sdk_manager.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "engine/core/time.h"
#include "engine/gui/input.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/platform/analytics_sdk.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/watermelon.h"
#include "game/watermelon_creater.h"
#include "save/global_data_manager.h"
#include "services/analytics/watermelon_event.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

using nlohmann::ordered_json;

// Every event delivered to the data folder so far, in file order.
std::vector<ordered_json> DeliveredTo(const std::filesystem::path& dataDir) {
  std::vector<ordered_json> events;
  std::ifstream in(dataDir / engine::AnalyticsSdk::kFileName);
  for (std::string line; std::getline(in, line);) events.push_back(ordered_json::parse(line));
  return events;
}

bool AnalyticsReady() { return AnalyticsSDKManager::Instance().IsAnalyticsReady(); }

class AnalyticsTest : public ::testing::Test {
 protected:
  std::vector<ordered_json> Delivered() const { return DeliveredTo(dir_.path); }
  std::vector<ordered_json> Delivered(std::string_view name) const {
    std::vector<ordered_json> named;
    for (ordered_json& event : Delivered())
      if (event["event"] == name) named.push_back(std::move(event));
    return named;
  }
  void RunUntilReady() {
    ASSERT_TRUE(harness_.RunUntil(AnalyticsReady, 3));
  }

  testing::TempDir dir_;
  testing::GameHarness harness_{{.dataDir = dir_.path.string()}};
};

TEST_F(AnalyticsTest, EventsBeforeReadinessGoOutAfterItInOrderWithTheirOwnParameters) {
  WatermelonEvent::GameFinish(61.0f, 0);
  WatermelonEvent::LevelFinsh("7", "12.5");
  WatermelonEvent::ClickVideoFail("goldShopAd");
  EXPECT_FALSE(AnalyticsSDKManager::Instance().IsAnalyticsReady());
  EXPECT_TRUE(Delivered().empty());

  RunUntilReady();
  std::vector<ordered_json> events = Delivered();
  // The service's own start comes first; the rest of the run's events follow the kept ones.
  ASSERT_GE(events.size(), 4u);
  EXPECT_EQ(events[0]["event"], "SDK");
  EXPECT_EQ(events[0]["params"].begin().value(), "Success");
  EXPECT_EQ(events[1]["event"], "s_game_finish");
  EXPECT_EQ(events[1]["params"].dump(), R"({"time":61.0,"num":0})");
  EXPECT_TRUE(events[1]["params"]["time"].is_number_float());
  EXPECT_EQ(events[2]["event"], "s_level_finish");
  EXPECT_EQ(events[2]["params"].dump(), R"({"level":"7","time":"12.5"})");
  EXPECT_EQ(events[3]["event"], "s_user_clickvideo_fail");
  EXPECT_EQ(events[3]["params"].dump(), R"({"type":"goldShopAd"})");
  EXPECT_EQ(events[1]["time"], "2026-12-23T12:00:00Z");

  // Ready now: straight through.
  WatermelonEvent::RetryClick(1);
  EXPECT_EQ(Delivered().back()["params"].dump(), R"({"status":1})");
  EXPECT_TRUE(AnalyticsSDKManager::Instance().IsSocialReady());
}

// The game booted again in the same process (the replay checker does, game after game): each
// game's events wait for its own check of the service and go to its own data folder, and what a
// game closed before its check ended left waiting goes nowhere.
TEST(AnalyticsAcrossGames, EachGameInTheRunReportsItsOwnEventsOnceItsOwnServiceIsReady) {
  const bool closesBeforeReady[] = {false, true, false};
  for (int status = 0; status < 3; ++status) {
    SCOPED_TRACE(status);
    testing::TempDir dir;
    testing::GameHarness harness{{.dataDir = dir.path.string()}};
    WatermelonEvent::RetryClick(status);
    EXPECT_FALSE(AnalyticsReady());
    if (closesBeforeReady[status]) continue;
    ASSERT_TRUE(harness.RunUntil(AnalyticsReady, 3));
    std::vector<ordered_json> events = DeliveredTo(dir.path);
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0]["event"], "SDK");
    EXPECT_EQ(events[1]["event"], "s_retry_click");
    EXPECT_EQ(events[1]["params"]["status"], status);
  }
}

TEST_F(AnalyticsTest, EveryEventCarriesItsNameAndParameters) {
  RunUntilReady();
  struct Case {
    std::function<void()> send;
    std::string event, params;
  };
  const Case cases[] = {
      {[] { WatermelonEvent::ActivateApp(); }, "fb_mobile_activate_app", "{}"},
      {[] { WatermelonEvent::GameStart(4); }, "s_game_start", R"({"stage":4})"},
      {[] { WatermelonEvent::AchievedLevel(0); }, "fb_mobile_level_achieved", R"({"level":0})"},
      {[] { WatermelonEvent::GameFinish(2.5f, 0); }, "s_game_finish", R"({"time":2.5,"num":0})"},
      {[] { WatermelonEvent::RetryClick(0); }, "s_retry_click", R"({"status":0})"},
      {[] { WatermelonEvent::ReturnClick(); }, "s_return_click", "{}"},
      {[] { WatermelonEvent::LevelStart("12"); }, "s_level_start", R"({"level":"12"})"},
      {[] { WatermelonEvent::LevelFinsh("12", "40.25"); }, "s_level_finish", R"({"level":"12","time":"40.25"})"},
      {[] { WatermelonEvent::AntiCheck("id-1", "120", "33", "00:01:02.5000000"); }, "s_AntiCheck",
       R"({"useID":"id-1","score":"120","mergeCount":"33","time":"00:01:02.5000000"})"},
      {[] { WatermelonEvent::ClickHomePageButton(); }, "s_HomePageButton", "{}"},
      {[] { WatermelonEvent::ClickSkinButton(); }, "s_SkinButton", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_Fruit(); }, "s_SkinPage_Fruit", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_BackGround(); }, "s_SkinPage_BackGround", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_Other(); }, "s_SkinPage_Other", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_Buy_Click(); }, "s_SkinPage_Buy_Click", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_Buy_Success(); }, "s_SkinPage_Buy_Success", "{}"},
      {[] { WatermelonEvent::ClickSkinPage_Buy_Fail(); }, "s_SkinPage_Buy_Fail", "{}"},
      {[] { WatermelonEvent::ClickCartButton(); }, "s_CartButton", "{}"},
      {[] { WatermelonEvent::VideoTrigger(); }, "s_video_trigger", "{}"},
      {[] { WatermelonEvent::ClickVideoFail("dailyCheckIn_DoubleReward"); }, "s_user_clickvideo_fail",
       R"({"type":"dailyCheckIn_DoubleReward"})"},
      {[] { WatermelonEvent::ImpVideo("goldShopAd"); }, "s_video_imp", R"({"type":"goldShopAd"})"},
      {[] { WatermelonEvent::ClickVideo("goldShopAd"); }, "s_user_clickvideo", R"({"type":"goldShopAd"})"},
  };
  for (const Case& c : cases) {
    c.send();
    ordered_json last = Delivered().back();
    EXPECT_EQ(last["event"], c.event);
    EXPECT_EQ(last["params"].dump(), c.params) << c.event;
  }
}

TEST_F(AnalyticsTest, BooleansGoAsTextAndAnEmptyNameSendsNothing) {
  RunUntilReady();
  engine::LogCapture log;
  AnalyticsSDKManager::Instance().SendEvent("probe", {{"on", true}, {"off", false}, {"big", std::int64_t{1} << 40}});
  AnalyticsSDKManager::Instance().SendEvent("", {{"on", true}});
  EXPECT_EQ(Delivered().back()["params"].dump(), R"({"on":"true","off":"false","big":1099511627776})");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "SendEvent error"));
}

TEST_F(AnalyticsTest, AnEventSentFromAnotherThreadDuringTheFlushFollowsTheKeptOnes) {
  // Enough kept events that a sender which did not wait for the flush would land among them.
  constexpr int kKept = 50;
  for (int i = 0; i < kKept; ++i) WatermelonEvent::RetryClick(i);
  std::thread late;
  {
    // The first kept event going out starts a sender on another thread; it must wait for the
    // flush and then be delivered, after the kept events and exactly once.
    engine::Log::Sink previous = engine::Log::SetSink([&](engine::LogLevel, std::string_view text) {
      if (!late.joinable() && text.find("事件名: s_retry_click") != std::string_view::npos)
        late = std::thread([] { AnalyticsSDKManager::Instance().SendEvent("s_return_click"); });
    });
    RunUntilReady();
    engine::Log::SetSink(previous);
  }
  ASSERT_TRUE(late.joinable());
  late.join();
  std::vector<ordered_json> events = Delivered();
  ASSERT_GT(events.size(), static_cast<size_t>(kKept) + 1);
  EXPECT_EQ(events[0]["event"], "SDK");
  for (int i = 0; i < kKept; ++i) EXPECT_EQ(events[i + 1]["params"].dump(), fmt::format(R"({{"status":{}}})", i));
  std::vector<ordered_json> late_events = Delivered("s_return_click");
  EXPECT_EQ(late_events.size(), 1u);
}

TEST_F(AnalyticsTest, AtMostTheNewestThousandEventsWaitForTheService) {
  engine::LogCapture log;
  const int sent = static_cast<int>(AnalyticsSDKManager::kMaxCachedEvents) + 5;
  for (int i = 0; i < sent; ++i) WatermelonEvent::RetryClick(i);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "dropping the oldest"));
  RunUntilReady();
  // The game's own start-up events wait beside them, so the newest thousand are counted in all.
  std::vector<ordered_json> events = Delivered();
  ASSERT_EQ(events.size(), 1 + AnalyticsSDKManager::kMaxCachedEvents);
  std::vector<ordered_json> retries = Delivered("s_retry_click");
  ASSERT_FALSE(retries.empty());
  for (size_t i = 0; i < retries.size(); ++i)
    EXPECT_EQ(retries[i]["params"]["status"], sent - static_cast<int>(retries.size() - i));
  EXPECT_GT(retries.size(), AnalyticsSDKManager::kMaxCachedEvents - 5);
}

class AnalyticsPlayTest : public AnalyticsTest {
 protected:
  void SetUp() override {
    GlobalDataManager::Instance().UserName("PlumFan");  // no name entry over the menu
    AppInit* init = harness_.Scene().FindObjectOfType<AppInit>();
    ASSERT_TRUE(init);
    ASSERT_TRUE(harness_.RunUntil([&] { return init->Finished(); }, 3));
    harness_.RunSeconds(0.2f);
  }
  // Taps a button of one window (several windows have buttons of the same names) and lets the
  // next tap through.
  template <class Window>
  void Press(std::string_view name) {
    BaseWindow* window = UIManager::Instance().FindWindow(UIWindowClass::Of<Window>().id);
    ASSERT_TRUE(window);
    engine::SceneNode* part = window->Node().FindDescendant(name);
    ASSERT_TRUE(part && part->ActiveInHierarchy()) << name;
    engine::Vector2 at = harness_.ScreenCenter(*part);
    engine::Input::PointerDown(0, at);
    harness_.RunFrames(1);
    engine::Input::PointerUp(0, at);
    harness_.RunSeconds(0.6f);
  }
  // The events after the service's own start, by name.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const ordered_json& event : Delivered())
      if (event["event"] != "SDK") names.push_back(event["event"]);
    return names;
  }
};

TEST_F(AnalyticsPlayTest, AStartFromTheMenuCountsTwoGamesInARow) {
  ASSERT_TRUE(harness_.Tap("btn_start"));
  harness_.RunSeconds(1);
  std::vector<ordered_json> starts = Delivered("s_game_start");
  ASSERT_EQ(starts.size(), 2u);
  EXPECT_EQ(starts[0]["params"].dump(), R"({"stage":2})");
  EXPECT_EQ(starts[1]["params"].dump(), R"({"stage":3})");
}

TEST_F(AnalyticsPlayTest, MenuTabsPlayWindowButtonsAndALostGameAreReported) {
  // The menu's creation selects its home tab and the shop page's fruit tab.
  EXPECT_EQ(Names(), (std::vector<std::string>{"fb_mobile_activate_app", "s_SkinPage_Fruit", "s_HomePageButton"}));
  Press<Panel_Welcome>("btn_Shop");
  Press<Panel_Welcome>("btn_Welcome");
  Press<Panel_Welcome>("btn_start");
  Press<Panel_MainGame>("btn_pause");
  float restarted = engine::Time::time();  // the tap lands a frame or two later
  Press<Panel_MainGame>("btn_restart");
  // A weightless piece left on the danger line ends the game.
  Panel_MainGame& game = *GlobalDataManager::Instance().mainGame;
  Watermelon* piece = Watermelon::Create(game.Creater()->GetWatermelonParent());
  ASSERT_TRUE(piece);
  piece->SetWatermelon(2, true);
  piece->Node().SetLocalPosition({0, game.DangerLine()->LocalPosition().y, 0});
  piece->EnableWatermelon({0, 0});
  piece->Body()->SetGravityScale(0);
  piece->gravity = 0;
  ASSERT_TRUE(harness_.RunUntil([&] { return game.State() == GameState::over; }, 3));
  float played = engine::Time::time() - restarted;
  ASSERT_TRUE(harness_.RunUntil([] { return UIManager::Instance().IsWindowShown<Panel_Lose>(); }, 5));
  harness_.RunSeconds(0.6f);
  Press<Panel_Lose>("btn_restart");
  Press<Panel_MainGame>("btn_pause");
  Press<Panel_MainGame>("btn_main");

  EXPECT_EQ(Names(), (std::vector<std::string>{"fb_mobile_activate_app", "s_SkinPage_Fruit", "s_HomePageButton", "s_SkinButton",
                                               "s_HomePageButton", "s_game_start", "s_game_start", "s_retry_click",
                                               "s_game_start", "fb_mobile_level_achieved", "s_game_finish",
                                               "s_AntiCheck", "s_retry_click", "s_game_start", "s_return_click"}));
  EXPECT_EQ(Delivered("s_retry_click")[0]["params"].dump(), R"({"status":0})");
  EXPECT_EQ(Delivered("s_retry_click")[1]["params"].dump(), R"({"status":1})");
  EXPECT_EQ(Delivered("fb_mobile_level_achieved")[0]["params"].dump(), R"({"level":0})");
  // Timed from the restart, not from the menu.
  ordered_json finish = Delivered("s_game_finish")[0]["params"];
  ASSERT_TRUE(finish["time"].is_number_float());
  EXPECT_NEAR(finish["time"].get<double>(), played, 0.05);
  EXPECT_EQ(finish["num"], 0);
  std::vector<ordered_json> starts = Delivered("s_game_start");
  for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i]["params"]["stage"], static_cast<int>(i) + 2);
}

}  // namespace
}  // namespace plumora
