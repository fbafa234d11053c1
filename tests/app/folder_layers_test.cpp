// The source folders are layered, top to bottom: a file includes only its own layer's folders and
// the layers below. So the engine knows nothing of the game, start-up code never becomes a
// dependency of the subsystems it starts, and the save, the tables and the sound never reach up
// into the features that use them. A stray include compiles fine, which is why it is checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/source_tree.h"
#include "support/temp_dir.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

// Top to bottom. The folders of one layer call on one another: the features (the play, the windows,
// the leaderboards, the rewards, the skins and their shop) open each other's windows, so no order
// among them would hold.
const std::vector<std::vector<std::string>> kLayers = {
    {"app"},
    {"game", "ui", "rank", "rewards", "services", "replay", "skins"},
    {"save"},
    {"config", "sound"},
    {"core"},
    {"engine"},
};

// The layer of a folder under src/, counted from the top; none for a folder no layer holds.
std::optional<std::size_t> LayerOf(const std::string& folder) {
  for (std::size_t layer = 0; layer < kLayers.size(); ++layer)
    if (std::ranges::find(kLayers[layer], folder) != kLayers[layer].end()) return layer;
  return std::nullopt;
}

// What breaks the layers in the source folder `src`: every quoted include that names a folder of a
// higher layer than the including file's, as "file: include", and every folder no layer holds (its
// includes would go unchecked), as "folder/: in no layer". Files directly under src/ (the entry
// point) stand at the top.
std::vector<std::string> LayerFaults(const fs::path& src) {
  const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/[^"]*\")");
  std::vector<std::string> faults;
  for (const auto& entry : fs::directory_iterator(src))
    if (entry.is_directory() && !LayerOf(entry.path().filename().string()))
      faults.push_back(entry.path().filename().string() + "/: in no layer");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), src);
    const std::size_t layer = relative.has_parent_path() ? LayerOf(relative.begin()->string()).value_or(0) : 0;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, include)) continue;
      // A folder of no layer is not ours (a library's headers).
      if (std::optional<std::size_t> included = LayerOf(match[1].str()); included && *included < layer)
        faults.push_back(relative.string() + ": " + line);
    }
  }
  std::ranges::sort(faults);
  return faults;
}

TEST(FolderLayersTest, NoFileIncludesAFolderAboveIt) {
  EXPECT_EQ(LayerFaults(testing::SourceTree() / "src"), std::vector<std::string>{});
}

// A small tree with one include of each kind planted in it.
struct PlantedInclude {
  const char* file;  // under src/
  const char* line;
  bool fault;
};

const PlantedInclude kPlanted[] = {
    {"engine/audio/audio.cpp", R"(#include "core/singleton.h")", true},  // the engine into the game
    {"core/timers.cpp", R"(  #  include "app/boot.h")", true},            // into app/, however spaced
    {"sound/sound_manager.cpp", R"(#include "save/global_data_manager.h")", true},  // one layer up
    {"save/player_save_activity_manager.cpp", R"(#include "ui/redpoint/redpoint_node.h")", true},
    {"config/tavol_tables.cpp", R"(#include "sound/sound_define.h")", false},  // within a layer
    {"skins/skin_purchase.cpp", R"(#include "rewards/item_manager.h")", false},
    {"save/saved_record.cpp", R"(#include "config/tavol_records.h")", false},  // down
    {"engine/scene/scene.cpp", R"(#include "engine/scene/object.h")", false},
    {"main.cpp", R"(#include "app/boot.h")", false},                  // the entry point is the top
    {"ui/ui.cpp", R"(// #include "app/boot.h" before boot moved)", false},  // a comment includes nothing
    {"rank/rank_cache.cpp", R"(#include "nlohmann/json.hpp")", false},      // a library
};

TEST(FolderLayersTest, FindsEveryPlantedIncludeAcrossALayerAndAFolderOfNoLayer) {
  testing::TempDir dir;
  const fs::path src = dir.path / "src";
  std::vector<std::string> expected = {"tools/: in no layer"};
  fs::create_directories(src / "tools");
  for (const PlantedInclude& planted : kPlanted) {
    fs::create_directories((src / planted.file).parent_path());
    std::ofstream(src / planted.file, std::ios::app) << "// a file of the game\n" << planted.line << "\n";
    if (planted.fault) expected.push_back(std::string(planted.file) + ": " + planted.line);
  }
  std::ranges::sort(expected);
  EXPECT_EQ(LayerFaults(src), expected);
}

}  // namespace
}  // namespace plumora
