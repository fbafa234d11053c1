// What the player is told when the game's own files let it down: the whole game booted headless
// over a copy of the packaged assets with one file broken, or over a save file it cannot open.
#include "ui/popups/problem_notice.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_init.h"
#include "engine/app/log.h"
#include "engine/store/player_prefs.h"
#include "engine/store/sqlite_store.h"
#include "game/panel_lose.h"
#include "save/global_data_manager.h"
#include "support/asset_mirror.h"
#include "support/harness.h"
#include "support/temp_dir.h"
#include "ui/popups/panel_messagebox.h"
#include "ui/ui.h"
#include "ui/welcome/panel_welcome.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

using testing::AssetMirror;
using testing::GameHarness;
using testing::TempDir;

// Runs start-up to its end, or as far as it gets, and a little beyond.
void StartUp(GameHarness& game) {
  GlobalDataManager::Instance().UserName("PlumFan");  // a returning player: no name entry on top
  game.RunUntil([&] { return game.Scene().FindObjectOfType<AppInit>()->Finished(); }, 3);
  game.RunSeconds(0.5f);
}

// The message box's text while it is shown; empty otherwise.
std::string BoxText(GameHarness& game) {
  return UIManager::Instance().IsWindowShown<Panel_Messagebox>() ? game.ReadText("txt_Detial") : "";
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

constexpr const char* kUnknownComponent =
    R"({"name": "Panel", "components": [{"type": "NoSuchComponent"}]})";

TEST(ProblemNoticeTest, AFileThatFailsAfterStartUpIsShownInTheMessageBoxAndLoggedAsAnError) {
  const std::string lose = std::string(Panel_Lose::ResourcePath()) + ".json";
  struct Case {
    std::string file;
    std::function<std::string(const AssetMirror&)> broken;
    const char* press;  // what the player taps once the menu is up, or nothing
    const char* shown;  // a part of the reason the box must show
  };
  const Case cases[] = {
      // Preloaded during start-up: the reason waits for the menu.
      {lose, [](const AssetMirror&) { return kUnknownComponent; }, nullptr,
       "unknown component 'NoSuchComponent'"},
      {"UIPrefabs/MainGame/Panel_MainGame.json",
       [](const AssetMirror& m) { return m.Truncated("UIPrefabs/MainGame/Panel_MainGame.json", 900); }, "btn_start",
       "Panel_MainGame cannot open"},
      {"Atlas/Welcome/btn_gold.png", [](const AssetMirror&) { return "not a picture"; }, nullptr, "not a PNG"},
      {"SkinPrefab/Watermelon_1/Fruit_Cherry.json", [](const AssetMirror&) { return "{\"name\": "; }, "btn_start",
       "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AssetMirror mirror;
    mirror.Replace(c.file, c.broken(mirror));
    mirror.UseInGame();
    engine::LogCapture log;
    GameHarness game;
    StartUp(game);
    ASSERT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>()) << "the menu itself is sound";
    std::string shown = BoxText(game);
    if (c.press) {
      UIManager::Instance().HideWindow<Panel_Messagebox>(Animate::No);
      ASSERT_TRUE(game.Tap(c.press));
      game.RunSeconds(3);
      shown += BoxText(game);
    }
    EXPECT_TRUE(Contains(shown, c.file)) << shown;
    EXPECT_TRUE(Contains(shown, c.shown)) << shown;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.file));
    const std::vector<std::string>& failures = ProblemNotice::Instance().Failures();
    ASSERT_FALSE(failures.empty());
    EXPECT_TRUE(Contains(failures.back(), c.file)) << failures.back();
  }
}

TEST(ProblemNoticeTest, AMenuThatCannotOpenLeavesTheCoverUpWithTheReason) {
  AssetMirror mirror;
  mirror.Replace("UIPrefabs/Welcome/Panel_Welcome.json", kUnknownComponent);
  mirror.UseInGame();
  GameHarness game;
  StartUp(game);
  EXPECT_FALSE(UIManager::Instance().IsWindowShown<Panel_Welcome>());
  engine::SceneNode* error = game.Find("img_error");
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->ActiveInHierarchy());
  std::string onCover = game.ReadText("txt_error");
  EXPECT_TRUE(Contains(onCover, "Panel_Welcome cannot open")) << onCover;
  EXPECT_TRUE(Contains(onCover, "UIPrefabs/Welcome/Panel_Welcome.json")) << onCover;
  EXPECT_FALSE(ProblemNotice::Instance().Failures().empty());
}

TEST(ProblemNoticeTest, AWindowThatFailedIsNotReadAgainButTheReasonIsShownAgain) {
  AssetMirror mirror;
  mirror.Replace("UIPrefabs/MainGame/Panel_MainGame.json", kUnknownComponent);
  mirror.UseInGame();
  GameHarness game;
  StartUp(game);
  ASSERT_TRUE(game.Tap("btn_start"));
  game.RunSeconds(1);
  ASSERT_TRUE(Contains(BoxText(game), "Panel_MainGame.json"));
  UIManager::Instance().HideWindow<Panel_Messagebox>(Animate::No);
  game.RunFrames(1);

  const int reads = engine::Resources::Source().ReadCount();
  ASSERT_TRUE(game.Tap("btn_start"));
  game.RunSeconds(1);
  EXPECT_EQ(engine::Resources::Source().ReadCount(), reads) << "the broken template is not read again";
  EXPECT_TRUE(Contains(BoxText(game), "Panel_MainGame.json")) << "the player is told again";
  EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>()) << "and stays on the menu";
  EXPECT_EQ(ProblemNotice::Instance().Failures().size(), 2u) << "the loader's reason, then the window's";
}

// A save file the game cannot open. The game starts as a new player in memory and says why once the
// menu is up, and the file stays exactly as it was.
class UnopenableStoreTest : public ::testing::Test {
 protected:
  ~UnopenableStoreTest() override { engine::PlayerPrefs::Install(nullptr); }

  fs::path File() const { return dir_.path / engine::PlayerPrefs::kFileName; }
  // A store with a few hundred rows, then a page in the middle of its table scribbled over.
  void Damage() {
    {
      std::string error;
      auto store = engine::SqliteStore::Open(File(), error);
      ASSERT_TRUE(store) << error;
      for (int i = 0; i < 200; ++i) store->Set("row" + std::to_string(i), std::string(1000, 'x'));
    }
    std::string bytes = ReadAll(File());
    std::fill(bytes.begin() + 10 * 4096, bytes.begin() + 11 * 4096, '\xA5');
    std::ofstream(File(), std::ios::binary) << bytes;
  }
  // Another program holds the file: a child process keeps the locks SQLite takes to read it until
  // it is told to go.
  pid_t LockFromAnotherProcess() {
    {
      std::string error;
      auto store = engine::SqliteStore::Open(File(), error);
      EXPECT_TRUE(store) << error;
      store->Set("gold", 120);
    }
    int ready[2];
    EXPECT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
      int fd = open(File().c_str(), O_RDWR);
      // SQLite's lock bytes sit at 1 GiB: pending, reserved, then the shared range.
      struct flock lock {};
      lock.l_type = F_WRLCK;
      lock.l_whence = SEEK_SET;
      lock.l_start = 0x40000000;
      lock.l_len = 512 + 2;
      char ok = fd >= 0 && fcntl(fd, F_SETLK, &lock) == 0 ? 'y' : 'n';
      (void)!write(ready[1], &ok, 1);
      pause();
      _exit(0);
    }
    char ok = 0;
    EXPECT_EQ(read(ready[0], &ok, 1), 1);
    EXPECT_EQ(ok, 'y');
    close(ready[0]);
    close(ready[1]);
    return child;
  }

  TempDir dir_;
};

TEST_F(UnopenableStoreTest, TheGameStartsInMemoryAndTheNoticeSaysWhy) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    const char* why;
  };
  pid_t holder = 0;
  const Case cases[] = {
      {"a folder where the file should be", [&] { fs::create_directory(File()); }, "it is a folder"},
      {"damaged pages", [&] { Damage(); }, "malformed"},
      {"held by another program", [&] { holder = LockFromAnotherProcess(); }, "locked"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(File());
    c.prepare();
    const bool wasFolder = fs::is_directory(File());
    const std::string before = wasFolder ? "" : ReadAll(File());
    {
      GameHarness game({.dataDir = dir_.path.string()});
      StartUp(game);
      EXPECT_TRUE(UIManager::Instance().IsWindowShown<Panel_Welcome>()) << "the game plays on";
      std::string shown = BoxText(game);
      EXPECT_TRUE(Contains(shown, "Progress cannot be saved")) << shown;
      EXPECT_TRUE(Contains(shown, File().string())) << shown;
      EXPECT_TRUE(Contains(shown, c.why)) << shown;
      EXPECT_TRUE(ProblemNotice::Instance().Failures().empty()) << "nothing shipped is broken";
      // Progress goes to memory only.
      GlobalDataManager::Instance().UserName("Someone Else");
    }
    if (holder > 0) {
      kill(holder, SIGKILL);
      waitpid(holder, nullptr, 0);
      holder = 0;
    }
    EXPECT_EQ(fs::is_directory(File()), wasFolder);
    if (!wasFolder) {
      EXPECT_EQ(ReadAll(File()), before) << "the file is left as it was";
    }
  }
}

}  // namespace
}  // namespace plumora
