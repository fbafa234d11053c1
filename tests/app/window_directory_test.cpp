// Windows opened by their class name over the main menu once start-up is done, as the game opens
// them, and the game's --open and --language flags run as a tester runs them.
#include "app/window_directory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "engine/assets/resources.h"
#include "engine/gui/text.h"
#include "engine/scene/template.h"
#include "engine/store/player_prefs.h"
#include "game/panel_lose.h"
#include "game/panel_main_game.h"
#include "game/panel_map_check_point.h"
#include "game/panel_result.h"
#include "rank/panel_edit_name.h"
#include "rank/panel_rank.h"
#include "rank/panel_rank_up.h"
#include "rewards/panel_daily_check_in.h"
#include "rewards/panel_get_rewards.h"
#include "rewards/panel_gold_shop.h"
#include "services/rating/panel_rating.h"
#include "skins/panel_skin_multiple_choose.h"
#include "skins/panel_watermelon_altas_setting.h"
#include "support/harness.h"
#include "support/loopback_http_server.h"
#include "support/process_run.h"
#include "support/temp_dir.h"
#include "ui/popups/panel_loading.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/popups/panel_notice.h"
#include "ui/popups/panel_waiting.h"
#include "ui/setting/panel_setting.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora::testing {
namespace {

// Returns the first window among the manager's shown ones whose WindowName() equals the name, or
// null when none does. The null result lets the tests both assert on it and poll it, as a null
// pointer counts as false until the window is there.
BaseWindow* ShownWindowNamed(std::string_view name) {
  for (BaseWindow* window : UIManager::Instance().GetAllShownWindows())
    if (window->WindowName() == name) return window;
  return nullptr;
}

// Looks the AppInit object up afresh on each call and counts its absence as not finished, so it
// can be polled from the first frame, even before the object is there.
bool StartUpDone(GameHarness& harness) {
  auto* init = harness.Scene().FindObjectOfType<AppInit>();
  return init && init->Finished();
}

// Gives each listed window a harness and a start-up run of its own. A window passes when it is
// shown, the menu is shown along with it and lies no higher, and nothing was logged at Error level
// or above.
TEST(WindowDirectoryTest, EveryWindowOpensOverTheMenuOnceStartUpIsDone) {
  // A rank service with empty boards, so the leaderboards' fetches log no network errors.
  LoopbackHttpServer rankService([](const LoopbackHttpServer::Request&) { return LoopbackHttpServer::Reply{200, "{}"}; });
  for (const OpenableWindow& window : OpenableWindows()) {
    SCOPED_TRACE(window.name);
    engine::LogCapture log;
    GameHarness harness{{.rankUrl = rankService.Url("/rank")}};
    engine::PlayerPrefs::SetString("UserName", "Tester");
    // The request is made before start-up has been run to its end: the window has to wait for that
    // and open by itself afterwards.
    OpenWindowAfterStartUp(window);
    ASSERT_TRUE(harness.RunUntil([&] { return StartUpDone(harness); }, 5));
    harness.RunSeconds(1);
    BaseWindow* shown = ShownWindowNamed(window.name);
    ASSERT_TRUE(shown);
    BaseWindow* menu = ShownWindowNamed("Panel_Welcome");
    ASSERT_TRUE(menu) << "over the menu, not instead of it";
    // Equal depths pass too, so this only rules out a window that lies below the menu.
    EXPECT_GE(shown->MinPanelDepth(), menu->MinPanelDepth());
    for (const auto& line : log.Lines()) EXPECT_LT(line.level, engine::LogLevel::Error) << line.text;
  }
  EXPECT_FALSE(FindOpenableWindow("Panel_Nope"));
  EXPECT_FALSE(FindOpenableWindow("panel_setting")) << "class names are spelt exactly";
}

// Checks each path twice over: the class record must carry the path written here, and a template
// must load from that same path. The first catches a changed record, the second a template that
// moved or cannot be read. Paths are spelled out because they follow no single rule: Panel_Waiting
// is under UI/Prefabs while the others are under UIPrefabs.
TEST(WindowDirectoryTest, WindowsComeFromTheirTemplatesAtTheWindowTablesPaths) {
  struct Case {
    const UIWindowClass& type;
    std::string_view path;
  };
  const Case cases[] = {
      {UIWindowClass::Of<Panel_Welcome>(), "UIPrefabs/Welcome/Panel_Welcome"},
      {UIWindowClass::Of<Panel_MainGame>(), "UIPrefabs/MainGame/Panel_MainGame"},
      {UIWindowClass::Of<Panel_MapCheckPoint>(), "UIPrefabs/CheckPoint/Panel_MapCheckPoint"},
      {UIWindowClass::Of<Panel_Lose>(), "UIPrefabs/Lose/Panel_Lose"},
      {UIWindowClass::Of<Panel_Result>(), "UIPrefabs/Result/Panel_Result"},
      {UIWindowClass::Of<Panel_DailyCheckIn>(), "UIPrefabs/Panel_DailyCheckIn/Panel_DailyCheckIn"},
      {UIWindowClass::Of<Panel_GetRewards>(), "UIPrefabs/Panel_GetRewards/Panel_GetRewards"},
      {UIWindowClass::Of<Panel_GoldShop>(), "UIPrefabs/Panel_GoldShop/Panel_GoldShop"},
      {UIWindowClass::Of<Panel_SkinMultipleChoose>(), "UIPrefabs/Panel_SkinMultipleChoose/Panel_SkinMultipleChoose"},
      {UIWindowClass::Of<Panel_WatermelonAltasSetting>(),
       "UIPrefabs/Panel_WatermelonAltasSetting/Panel_WatermelonAltasSetting"},
      {UIWindowClass::Of<Panel_Rank>(), "UIPrefabs/Panel_Rank/Panel_Rank"},
      {UIWindowClass::Of<Panel_RankUp>(), "UIPrefabs/Panel_RankUp/Panel_RankUp"},
      {UIWindowClass::Of<Panel_EditName>(), "UIPrefabs/Panel_EditName/Panel_EditName"},
      {UIWindowClass::Of<Panel_Rating>(), "UIPrefabs/Rating/Panel_Rating"},
      {UIWindowClass::Of<Panel_Setting>(), "UIPrefabs/Setting/Panel_Setting"},
      {UIWindowClass::Of<Panel_Messagebox>(), "UIPrefabs/Panel_Messagebox/Panel_Messagebox"},
      {UIWindowClass::Of<Panel_Notice>(), "UIPrefabs/Panel_Notice/Panel_Notice"},
      {UIWindowClass::Of<Panel_Loading>(), "UIPrefabs/Panel_Loading/Panel_Loading"},
      {UIWindowClass::Of<Panel_Waiting>(), "UI/Prefabs/Panel_Waiting/Panel_Waiting"},
  };
  GameHarness harness;  // which knows the game's components, as its templates name them
  for (const Case& c : cases) {
    EXPECT_EQ(c.type.resourcePath, c.path) << c.type.name;
    EXPECT_TRUE(engine::Resources::Load<engine::Template>(std::string(c.path))) << c.path;
  }
}

// Opens the settings window once per language, each time in a new harness, and compares its title
// with the expected word. The two titles differ, so a run that ignored the requested language
// would fail at least one of them.
TEST(WindowDirectoryTest, TheLanguageOfTheRunIsTheOneAskedFor) {
  struct Case {
    engine::Language language;
    const char* title;
  };
  for (const Case& c : {Case{engine::Language::Thai, "ตั้งค่า"}, Case{engine::Language::German, "Einstellungen"}}) {
    SCOPED_TRACE(c.title);
    GameHarness harness{{.language = c.language}};
    engine::PlayerPrefs::SetString("UserName", "Tester");
    OpenWindowAfterStartUp(*FindOpenableWindow("Panel_Setting"));
    ASSERT_TRUE(harness.RunUntil([] { return ShownWindowNamed("Panel_Setting"); }, 5));
    engine::SceneNode* title = ShownWindowNamed("Panel_Setting")->Node().FindDescendant("txt_title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->GetComponent<engine::Text>()->text(), c.title);
  }
}

TEST(OpenFlagTest, AnUnknownWindowListsTheKnownOnesAndStopsWithStatusTwo) {
  ProcessRun run = RunPlumora("--headless --open Panel_Nope", ProcessOutput::Both);
  EXPECT_EQ(run.exitCode, 2);
  // The lines are joined with their line breaks put back, so a list of names that spans several
  // lines can still be found as one piece.
  std::string out;
  for (const std::string& line : run.lines) out += line + "\n";
  EXPECT_NE(out.find("Panel_Nope"), std::string::npos) << out;
  EXPECT_NE(out.find(OpenableWindowNames()), std::string::npos) << out;
}

TEST(OpenFlagTest, AHeadlessLookAtAWindowEndsByItselfWithItsPicture) {
  TempDir dir;
  std::filesystem::path shot = dir.path / "setting.png";
  // The data directory and the picture share the test's own directory, so the picture checked is
  // this run's. The quotes keep each path one argument if it holds spaces.
  ProcessRun run = RunPlumora("--headless --language Thai --open Panel_Setting --data-dir \"" + dir.path.string() +
                              "\" --screenshot \"" + shot.string() + "\"");
  EXPECT_EQ(run.exitCode, 0);
  // Asserted before the size is read, because file_size throws for a file that is not there.
  ASSERT_TRUE(std::filesystem::exists(shot));
  EXPECT_GT(std::filesystem::file_size(shot), 1000u);
}

}  // namespace
}  // namespace plumora::testing
