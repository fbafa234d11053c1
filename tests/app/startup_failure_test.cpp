// The game executable over broken packaged files: a headless run that meets a start-up or a window
// that fails ends with status 1 and names the file, so a script that drives the game notices.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/asset_mirror.h"
#include "support/process_run.h"
#include "support/temp_dir.h"

namespace plumora::testing {
namespace {

// The game started over `assets` instead of the packaged folder, with a data folder of its own;
// what it printed, standard error included.
ProcessRun RunOver(const std::filesystem::path& assets) {
  const std::string packaged = std::getenv("PLUMORA_ASSETS") ? std::getenv("PLUMORA_ASSETS") : "";
  setenv("PLUMORA_ASSETS", assets.c_str(), 1);
  TempDir data;
  ProcessRun run = RunPlumora("--headless --frames 120 --data-dir \"" + data.path.string() + "\"", ProcessOutput::Both);
  packaged.empty() ? unsetenv("PLUMORA_ASSETS") : setenv("PLUMORA_ASSETS", packaged.c_str(), 1);
  return run;
}

std::string Joined(const ProcessRun& run) {
  std::string text;
  for (const std::string& line : run.lines) text += line + "\n";
  return text;
}

TEST(StartupFailureTest, AHeadlessRunEndsWithStatusOneNamingTheBrokenFile) {
  struct Case {
    const char* file;
    const char* bytes;
    const char* named;  // what stderr must name
  };
  const Case cases[] = {
      // The menu's template with a component the game does not know: the cover stays up.
      {"UIPrefabs/Welcome/Panel_Welcome.json", R"({"name": "Panel_Welcome", "components": [{"type": "Nope"}]})",
       "UIPrefabs/Welcome/Panel_Welcome.json"},
      // A scene that holds nothing would stay black for ever.
      {"Scenes/Main.json", R"({"name": "Main"})", "AppInit"},
      {"Scenes/Main.json", "", "Scenes/Main.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + std::string(" <- ") + c.bytes);
    AssetMirror mirror;
    mirror.Replace(c.file, c.bytes);
    ProcessRun run = RunOver(mirror.Root());
    EXPECT_EQ(run.exitCode, 1) << Joined(run);
    EXPECT_NE(Joined(run).find(c.named), std::string::npos) << Joined(run);
  }
}

TEST(StartupFailureTest, AnUnbrokenRunEndsWithStatusZero) {
  AssetMirror mirror;
  ProcessRun run = RunOver(mirror.Root());
  EXPECT_EQ(run.exitCode, 0) << Joined(run);
}

}  // namespace
}  // namespace plumora::testing
