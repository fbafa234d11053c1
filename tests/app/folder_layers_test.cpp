// The source folders are layered: the engine knows nothing of the game, and only the top of the game
// (app/ and the entry point) includes app/, so start-up code never becomes a dependency of the
// subsystems it starts. A stray include compiles fine, which is why it is checked here.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/case_names.h"
#include "support/source_tree.h"

namespace plumora {
namespace {

namespace fs = std::filesystem;

fs::path SourceFolder() { return testing::SourceTree() / "src"; }

// The game's folders under src/: every one but the engine.
std::vector<std::string> GameFolders() {
  std::vector<std::string> folders;
  for (const auto& entry : fs::directory_iterator(SourceFolder()))
    if (entry.is_directory() && entry.path().filename() != "engine") folders.push_back(entry.path().filename());
  return folders;
}

struct LayerRule {
  std::string name;
  std::string folder;                     // under src/, "" for all of it
  std::vector<std::string> exempt;        // entries directly under src/ the rule does not cover
  std::vector<std::string> forbiddenFolders;  // folders whose headers the covered files must not include
  friend void PrintTo(const LayerRule& rule, std::ostream* out) { *out << rule.name; }
};

// Every quoted include of a covered file that names a forbidden folder, as "file: include".
std::vector<std::string> IncludesAcrossTheLayer(const LayerRule& rule) {
  const std::regex include(R"(^\s*#\s*include\s+"([a-z_]+)/[^"]*\")");
  std::vector<std::string> found;
  for (const auto& entry : fs::recursive_directory_iterator(SourceFolder() / rule.folder)) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), SourceFolder());
    if (std::ranges::find(rule.exempt, relative.begin()->string()) != rule.exempt.end()) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch match;
    while (std::getline(in, line)) {
      if (!std::regex_search(line, match, include)) continue;
      if (std::ranges::find(rule.forbiddenFolders, match[1].str()) != rule.forbiddenFolders.end())
        found.push_back(relative.string() + ": " + line);
    }
  }
  return found;
}

class FolderLayersTest : public ::testing::TestWithParam<LayerRule> {};

TEST_P(FolderLayersTest, NoFileIncludesAFolderAboveIt) {
  EXPECT_EQ(IncludesAcrossTheLayer(GetParam()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Layers, FolderLayersTest,
                         ::testing::Values(LayerRule{"the engine knows no game folder", "engine", {}, GameFolders()},
                                           LayerRule{"only the top includes app", "", {"app", "main.cpp"}, {"app"}}),
                         testing::CaseName());

}  // namespace
}  // namespace plumora
